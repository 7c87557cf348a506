// List records and operations: the first-node convention and its edge cases.
#include "model/lists.h"

#include "engine/store.h"
#include "platform/heap.h"
#include "support/harness.h"

namespace {

class ListsTest : public ProgramTest {
 protected:
  TermNode* Term(std::string_view name) {
    TermNode* n = NewRecord<TermNode>();
    n->name.Set(name);
    return n;
  }
  void Append(std::string_view name) { AppendEntry(gModel.terms)->name.Set(name); }
  std::string Names() {
    std::string s;
    for (TermNode* n = gModel.terms.first; n; n = n->next) s += std::string(n->name.view()) + ",";
    // Links must agree in both directions.
    std::string back;
    for (TermNode* n = gModel.terms.last; n; n = n->previous)
      back = std::string(n->name.view()) + "," + back;
    EXPECT_EQ(s, back);
    return s;
  }
};

TEST_F(ListsTest, FindTermPositionOnEmptyAndDuplicateNames) {
  EXPECT_EQ(FindTermPosition("", gModel.terms.first), 1);
  EXPECT_EQ(FindTermPosition("A", gModel.terms.first), 2);
  Append("A");
  Append("B");
  Append("A");
  EXPECT_EQ(FindTermPosition("A", gModel.terms.first), 1);
  EXPECT_EQ(FindTermPosition("a", gModel.terms.first), 4);
  EXPECT_EQ(TermNameAt(gModel.terms.first, 0), "A");
  EXPECT_EQ(TermNameAt(gModel.terms.first, 2), "B");
  EXPECT_EQ(TermNameAt(gModel.terms.first, 4), "????????????");
}

TEST_F(ListsTest, NamesAreCutToTwelve) {
  TermName n = MakeName("Dreizehnzeich");
  EXPECT_EQ(n.view(), "Dreizehnzeic");
  std::string s = Cp("äöü aßz 1");
  UpperCaseGerman(s);
  EXPECT_EQ(s, Cp("ÄÖÜ AßZ 1"));
}

TEST_F(ListsTest, InsertAndDeleteKeepTheChainConsistent) {
  Append("A");
  Append("C");
  InsertAfter(gModel.terms, 1, Term("B"));
  InsertFirst(gModel.terms, Term("0"));
  EXPECT_EQ(Names(), "0,A,B,C,");
  EXPECT_EQ(gModel.terms.count, 4);
  DeleteAt(gModel.terms, 1);  // first of several: the second becomes first
  EXPECT_EQ(Names(), "A,B,C,");
  DeleteAt(gModel.terms, 3);  // last
  EXPECT_EQ(Names(), "A,B,");
  DeleteAt(gModel.terms, 2);
  DeleteAt(gModel.terms, 1);  // the only one: one cleared node stays
  EXPECT_EQ(gModel.terms.count, 0);
  EXPECT_EQ(ChainLength(gModel.terms), 1);
  EXPECT_TRUE(gModel.terms.first->name.empty());
}

// The first entry goes into the permanent first node, cleared of whatever
// it held; later ones are new records behind the last. Without memory the
// list stays as it was.
TEST_F(ListsTest, AppendEntryKnowsThePermanentFirstNode) {
  JudgementList& l = gModel.premises;
  JudgementNode* const head = l.first;
  head->relation = 8;  // left behind by an emptied list
  JudgementNode* first = AppendEntry(l);
  EXPECT_EQ(first, head);
  EXPECT_EQ(first->relation, 0);
  EXPECT_EQ(l.count, 1);
  EXPECT_EQ(l.last, head);
  first->relation = 4;
  JudgementNode* second = AppendEntry(l);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, head);
  EXPECT_EQ(l.count, 2);
  EXPECT_EQ(l.last, second);
  EXPECT_EQ(head->next, second);
  EXPECT_EQ(second->previous, head);
  EXPECT_EQ(second->next, nullptr);
  gHeap.failAt = gHeap.allocations + 1;
  EXPECT_EQ(AppendEntry(l), nullptr);
  gHeap.failAt = 0;
  EXPECT_EQ(l.count, 2);
  EXPECT_EQ(l.last, second);
  EXPECT_EQ(ChainLength(l), 2);
}

TEST_F(ListsTest, ClearTermSituationLeavesOneClearedNodePerList) {
  Append("A");
  Append("B");
  AllocateMatrix();
  AppendResultTerm("A");
  AppendConclusion(1, 2, 4);
  AppendConclusion(2, 1, 2);
  ClearTermSituation();
  for (auto count :
       {gModel.terms.count, gModel.results.count, gModel.premises.count, ConclusionCount()})
    EXPECT_EQ(count, 0);
  EXPECT_EQ(ChainLength(gModel.terms), 1);
  const ConclusionView first = ConclusionAt(1);
  EXPECT_EQ(first.relation, 0);
  EXPECT_EQ(first.subject, "");
  EXPECT_EQ(first.predicate, "");
  EXPECT_TRUE(ConclusionLogConsistent());
  EXPECT_TRUE(gMatrix.absent);
}

}  // namespace
