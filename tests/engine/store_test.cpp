// Matrix store and consequence lists.
#include "engine/store.h"

#include "model/judgement.h"
#include "platform/heap.h"
#include "protocol/channel.h"
#include "support/harness.h"

namespace {

// Checks how relations enter the matrix, its bit rows and the conclusion log, and what happens
// outside the matrix or when memory runs out. The tests fill the term list first, because
// AllocateMatrix sizes the matrix by it, and then name terms by their 1-based numbers. Where the
// printed lines matter, the entries run inside ProtocolOf, which returns the file they wrote.
std::string_view Name(int32_t t) {
  return TermNameAt(gModel.terms.first, t);
}

class StoreTest : public ProgramTest {
 protected:
  void Terms(std::initializer_list<const char*> names) {
    for (const char* name : names) AppendEntry(gModel.terms)->name.Set(name);
  }
  // The file is read only after ProtocolClose, so that it holds everything the body wrote.
  std::string ProtocolOf(const std::function<void()>& body) {
    gSettings.leftMargin = 0;
    ProtocolOpen(ProtocolTarget::kFile);
    body();
    ProtocolClose();
    return ReadBytes("KORVANTE.PRO");
  }
};

TEST_F(StoreTest, EnterRelationOnTheDiagonalOnce) {
  Terms({"A", "B"});
  AllocateMatrix();
  ASSERT_FALSE(gMatrix.absent);
  std::string p = ProtocolOf([] {
    EnterRelation(1, 1, 4, 15, 2, Name(1), Name(1));
    EnterRelation(1, 1, 4, 15, 2, Name(1), Name(1));
  });
  EXPECT_EQ(p, std::string(14, ' ') + "Alle A sind A\r\n");
  // On the diagonal a relation and its converse share one cell: 4 | 2 = 6. The second entry finds
  // its bit set and adds neither a line nor a conclusion.
  EXPECT_EQ(CellValue(1, 1, 2), 6);
  EXPECT_EQ(MatrixCellAt(1), 6);
  EXPECT_EQ(ConclusionCount(), 1);
  EXPECT_EQ(ConclusionAt(1).relation, 4);
}

TEST_F(StoreTest, ConverseFromTheOtherSideAddsNothing) {
  Terms({"A", "B"});
  AllocateMatrix();
  std::string p = ProtocolOf([] {
    EnterRelation(1, 2, 2, 15, 2, Name(1), Name(2));
    // The first entry already stored the converse 4 in cell (2, 1), so this one brings nothing
    // new.
    EnterRelation(2, 1, 4, 15, 2, Name(2), Name(1));
  });
  EXPECT_EQ(CellValue(1, 2, 2), 2);
  EXPECT_EQ(CellValue(2, 1, 2), 4);
  EXPECT_EQ(MatrixCellAt(3), 4);  // cell numbers j + n (i - 1)
  EXPECT_EQ(ConclusionCount(), 1);
  EXPECT_EQ(p, std::string(14, ' ') + "Alles an A ist an B\r\n");
}

TEST_F(StoreTest, QuietEntryAlwaysAppendsAndKeepsBitRows) {
  Terms({"A", "B", "C"});
  AllocateMatrix();
  EnterRelationQuietly(1, 3, 32, 3);
  EnterRelationQuietly(1, 3, 32, 3);
  EXPECT_EQ(ConclusionCount(), 2);
  EXPECT_EQ(Cell(3, 1), 64);
  // Column k is bit k - 1 of the row: column 3 gives 1 << 2 here, column 1 gives 1 << 0 below.
  EXPECT_EQ(BitRow(32, 1)[0], 1u << 2);
  EXPECT_EQ(BitRow(64, 3)[0], 1u << 0);
  // Overwriting a cell must clear its bit in the bit row as well, or the row would still report
  // the old relation.
  CellStore(1, 3, 3, 0);
  EXPECT_EQ(BitRow(32, 1)[0], 0u);
}

TEST_F(StoreTest, NoCellOutsideTheMatrixIsAddressed) {
  Terms({"A", "B"});
  AllocateMatrix();
  CellOr(3, 1, 2, 4);
  CellOr(0, 1, 2, 4);
  CellOr(1, 1, 999, 4);  // built for 2 terms: cell 1 is still cell 1
  EXPECT_EQ(CellValue(5, 5, 2), 0);
  EXPECT_EQ(MatrixCellAt(5), 0);
  EXPECT_EQ(MatrixCellAt(-1), 0);
  // Only the third CellOr landed; it sets the bare bit 4, without the converse that an entered
  // relation brings.
  EXPECT_EQ(CellValue(1, 1, 2), 4);
}

TEST_F(StoreTest, AppendResultTermKeepsNamesUnique) {
  AppendResultTerm("A");
  AppendResultTerm("A");
  AppendResultTerm("");
  AppendResultTerm("");
  AppendResultTerm("B");
  // The empty name counts as a name like any other and is also kept once: "A", "" and "B" remain.
  EXPECT_EQ(gModel.results.count, 3);
  EXPECT_EQ(ChainLength(gModel.results), 3);
}

TEST_F(StoreTest, FailedConclusionAppendLeavesTheCount) {
  Terms({"A", "B"});
  AllocateMatrix();
  AppendConclusion(1, 2, 4);
  // Makes just the next allocation fail, so the append further down succeeds again.
  gHeap.failAt = gHeap.allocations + 1;
  EXPECT_FALSE(Run([] { AppendConclusion(1, 2, 8); }));  // waits on the message
  EXPECT_EQ(RowText(1),
            "Die Konsequenzenlisten werden unvollständig sein, da kein Speicherplatz mehr");
  EXPECT_EQ(ConclusionCount(), 1);
  AppendConclusion(2, 1, 16);
  EXPECT_EQ(ConclusionCount(), 2);
  EXPECT_TRUE(ConclusionLogConsistent());
  // The lost relation 8 leaves no gap: the next conclusion takes number 2.
  EXPECT_EQ(ConclusionAt(2).relation, 16);
}

TEST_F(StoreTest, AllocateMatrixForOneTermAndOnShortage) {
  Terms({"A"});
  EXPECT_TRUE(AllocateMatrix());
  EXPECT_FALSE(gMatrix.absent);
  EXPECT_EQ(gMatrix.cellCount, 1);
  FreeMatrix();
  EXPECT_TRUE(gMatrix.absent);
  Terms({"B", "C"});
  gHeap.failAt = gHeap.allocations + 1;
  // The shortage is the caller's to show (the matrix menu's build does).
  EXPECT_FALSE(AllocateMatrix());
  EXPECT_TRUE(gMatrix.absent);
  // After the failure cellCount still has its old value, so absent, not the count, tells whether
  // there is a matrix; reading a cell then gives 0.
  EXPECT_EQ(gMatrix.cellCount, 1);
  EXPECT_EQ(CellValue(2, 2, 3), 0);
}

}  // namespace
