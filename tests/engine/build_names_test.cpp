// The build's name lookups with terms of one name: the first term of a name
// is the one components and premises mean, the result term list holds each
// name once, and the build does the same without memory for its name table.
#include <string>

#include "engine/store.h"
#include "matrix/matrix_fixture.h"
#include "matrix/matrix_menu.h"
#include "protocol/channel.h"

namespace {

class BuildNamesTest : public ProgramTest {
 protected:
  struct Outcome {
    std::string protocol, results, conclusions, cells;
  };
  Outcome BuildWithTwins(long failAt) {
    AddTerms({"A", "B", "A"});
    AddTerm({"C", "A", "B", {}, {}, 0, true});
    AddTerm({"B"});
    AddPremise(16, "B", "C");
    AddPremise(16, "A", "Zz");
    gProtocol.target = ProtocolTarget::kFile;
    SelectProtocolTarget(ProtocolTarget::kFile);
    Keys(" ");
    gHeap.failAt = failAt ? gHeap.allocations + failAt : 0;
    EXPECT_TRUE(Run([] { BuildInitialMatrix(); }));
    gHeap.failAt = 0;
    Outcome o;
    o.protocol = ReadBytes(kProtocolFileName);
    for (const TermNode* t = gModel.results.first; t; t = t->next)
      o.results += std::string(t->name.view()) + ",";
    for (int32_t k = 1; k <= ConclusionCount(); ++k) {
      const ConclusionView j = ConclusionAt(k);
      o.conclusions +=
          std::to_string(j.relation) + std::string(j.subject) + std::string(j.predicate) + ",";
    }
    for (int32_t k = 1; k <= gMatrix.cellCount; ++k)
      o.cells += std::to_string(MatrixCellAt(k)) + ",";
    return o;
  }
};

TEST_F(BuildNamesTest, TwinsResolveToTheFirstTerm) {
  Outcome o = BuildWithTwins(0);
  EXPECT_EQ(o.results, "A,B,C,");
  // Cell (4, 1) is C with the first A, (4, 2) with the first B; the premise
  // B to C lands in (2, 4); the twins at 3 and 5 get only their diagonal.
  EXPECT_EQ(o.cells,
            "6,0,0,4,0,"
            "0,6,0,20,0,"
            "0,0,6,0,0,"
            "2,18,0,6,0,"
            "0,0,0,0,6,");
  EXPECT_EQ(o.conclusions, "4AA,4BB,4AA,4CC,4BB,2CA,2CB,16BC,");
  EXPECT_FALSE(gMatrix.valid);  // the premise naming Zz
}

TEST_F(BuildNamesTest, WithoutTheNameTableTheBuildIsTheSame) {
  Outcome with = BuildWithTwins(0);
  TearDown();
  SetUp();
  // Cells, bit rows, then the name table.
  Outcome without = BuildWithTwins(3);
  EXPECT_EQ(gHeap.failures, 1);
  EXPECT_EQ(without.protocol, with.protocol);
  EXPECT_EQ(without.results, with.results);
  EXPECT_EQ(without.conclusions, with.conclusions);
  EXPECT_EQ(without.cells, with.cells);
}

}  // namespace
