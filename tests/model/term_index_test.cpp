// The name index of the term list: first positions of duplicate names, the
// names the index leaves out, and an index that memory could not hold.
#include "model/term_index.h"

#include "platform/heap.h"
#include "support/harness.h"

namespace {

class TermIndexTest : public ProgramTest {};

TEST_F(TermIndexTest, FirstPositionOfEveryName) {
  for (const char* name : {"Mensch", "Tier", "Mensch", "", "Stein"})
    AppendEntry(gModel.terms)->name.Set(name);
  TermIndex index{};
  ASSERT_TRUE(MakeTermIndex(index, gModel.terms, 4));  // Stein is not indexed
  EXPECT_EQ(index.n, 4);
  const struct {
    const char* name;
    int32_t position;
  } cases[] = {{"Mensch", 1}, {"Tier", 2}, {"", 4}, {"Stein", 5}, {"mensch", 5}, {"Fehlt", 5}};
  for (const auto& c : cases) {
    EXPECT_EQ(IndexedPosition(index, c.name), c.position) << c.name;
    if (c.position <= 4) {
      EXPECT_EQ(IndexedPosition(index, c.name), FindTermPosition(c.name, gModel.terms.first));
    }
  }
  for (int32_t i = 1; i <= 4; ++i) EXPECT_EQ(index.nodes[i], TermAt(gModel.terms, i)) << i;
  FreeTermIndex(index);
  EXPECT_EQ(index.n, 0);
  EXPECT_EQ(index.block, nullptr);
}

TEST_F(TermIndexTest, NoIndexWithoutMemoryOrTerms) {
  AppendEntry(gModel.terms)->name.Set("A");
  TermIndex index{};
  EXPECT_FALSE(MakeTermIndex(index, gModel.terms, 2));  // the list is shorter
  EXPECT_EQ(index.n, 0);
  EXPECT_FALSE(MakeTermIndex(index, gModel.terms, 0));
  gHeap.failAt = gHeap.allocations + 1;
  EXPECT_FALSE(MakeTermIndex(index, gModel.terms, 1));
  gHeap.failAt = 0;
  EXPECT_EQ(index.n, 0);
  EXPECT_EQ(index.block, nullptr);
  const long records = gHeap.recordsInUse;
  ASSERT_TRUE(MakeTermIndex(index, gModel.terms, 1));
  ASSERT_TRUE(MakeTermIndex(index, gModel.terms, 1));  // the old one goes
  EXPECT_EQ(gHeap.recordsInUse, records + 1);
  FreeTermIndex(index);
}

}  // namespace
