// The initial phase: total identities with their transfers, contentless
// terms and their consequences, the diagonal rules.
#include "analysis_fixture.h"

namespace {

using namespace situation;

class ChecksTest : public AnalysisTest {};

// The two premises are each other's reverse. "Alle A sind B" sets bit 4 in cell (A, B) and its
// converse, bit 2, in cell (B, A); the second premise does the same the other way round. Cell (A,
// B) then holds 2 | 4, the two grounds the protocol quotes for the identity.
TEST_F(ChecksTest, TotalIdentityReportedOnceWithKindAndStatusTransfers) {
  int a = Term("A"), b = Term("B"), x = Term("X"), y = Term("Y");
  Compound(a, kVel, x, y);
  // The statuses sit on opposite terms, so the test sees a transfer in both directions: 1 goes
  // from A to B, 3 from B to A.
  Status(a, 1);
  Status(b, 3);
  Premise(a, 4, b);
  Premise(b, 4, a);
  Build();
  Choose({}, {true, false, false});
  // Kept apart because both runs must end with the same text, whether or not the identity brought
  // transfers.
  const std::string passes =
      "  1. Durchlauf:\n\n"
      "     Auswertung der syllogistischen Regeln:\n\n"
      "     Auswertung der VEL - Regeln:\n\n"
      "     Auswertung der Individuen- und Nicht-Individuen- Regeln:\n\n"
      "\nEnde der Analyse !\n\n";
  const std::string identity =
      "Untersuchung auf Totalidentitäten:\n\n"
      "      A und B sind total identisch\n\n"
      "weil: Alles an A ist an B\n"
      " und: Alle A sind B\n\n";
  // The pair is reported once, as A and B, not again as B and A. What B gains comes first, the
  // kind before the status, then what A gains.
  EXPECT_EQ(Analyse(), Protocol(Head() + identity +
                                "      B ist ein VEL-Begriff\n\n"
                                "weil: A und B total identisch sind\n\n"
                                "      B ist ein Individualbegriff\n\n"
                                "weil: A und B total identisch sind\n\n"
                                "      A ist ein Negat-Individualbegriff\n\n"
                                "weil: A und B total identisch sind\n\n" +
                                passes));
  // Transfers are written to the result terms, so the derived kind, components and statuses are
  // looked up there.
  const TermNode* rb = TermAt(gModel.results, b);
  EXPECT_EQ(rb->kind[kVel], 1);
  EXPECT_EQ(rb->component[kVel][1].view(), "X");
  EXPECT_EQ(rb->component[kVel][2].view(), "Y");
  EXPECT_EQ(rb->status[1], 1);
  EXPECT_EQ(TermAt(gModel.results, a)->status[3], 1);
  EXPECT_EQ(TermAt(gModel.terms, b)->kind[kVel], 0);  // the user's terms stay as entered

  // A second analysis reports the identity again and derives nothing new.
  int32_t conclusions = ConclusionCount();
  // The transfer lines are missing this time because the results already hold the kind and both
  // statuses.
  EXPECT_EQ(Analyse(), Protocol(Head() + identity + passes));
  EXPECT_EQ(ConclusionCount(), conclusions);
}

// Cell (A, B) holds 1 | 2, which makes A contentless by 4.1a and sets bit 1 on its diagonal. Rule
// 4.0a then relates A to the other terms, but B yields no line because both its bits are already
// there; only C is new.
TEST_F(ChecksTest, ContentlessTermRelatedToEveryTermInTermOrder) {
  int a = Term("A"), b = Term("B"), c = Term("C");
  Premise(a, 1, b);
  Premise(a, 2, b);
  Build();
  Choose({"4.1a", "4.0a"}, {false, false, false});
  EXPECT_EQ(Analyse(),
            Protocol(Head() + "Untersuchung auf widersprüchliche und inhaltsleere Begriffe:\n\n"
                              "Nach Regel 4.1a:\n\n"
                              "      A ist inhaltsleer\n\n"
                              "weil: Alles an A ist nicht an B\n"
                              " und: Alles an A ist an B\n\n"
                              "Nach Regel 4.0a:\n\n"
                              "      Alles an A ist nicht an C\n\n"
                              "weil: A inhaltsleer ist\n\n"
                              "Nach Regel 4.0a:\n\n"
                              "      Alles an A ist an C\n\n"
                              "weil: A inhaltsleer ist\n\n"
                              "  1. Durchlauf:\n\n"
                              "     Auswertung der syllogistischen Regeln:\n\n"
                              "\nEnde der Analyse !\n\n"));
  // Masked because the diagonal also carries bits the build entered.
  EXPECT_EQ(Cell(a, a) & 1, 1);
  // Read from C's side: relation 1 is its own converse, while the converse of 2 is 4.
  EXPECT_EQ(Cell(c, a), 1 | 4);
}

TEST_F(ChecksTest, EmptinessStatedAsPremiseFiresInTheInitialPhase) {
  int a = Term("A"), b = Term("B");
  Premise(a, 1, a);
  Build();
  Choose({"4.1a", "4.0a"}, {false, false, false});
  // Taken after the build, so that only entries made by the analysis count.
  int32_t conclusions = ConclusionCount();
  EXPECT_EQ(Analyse(),
            Protocol(Head() + "Untersuchung auf widersprüchliche und inhaltsleere Begriffe:\n\n"
                              "Nach Regel 4.1a:\n\n"
                              "      A ist inhaltsleer\n\n"
                              "weil: Alles an A ist nicht an A\n"
                              " und: Alles an A ist an A\n\n"
                              "Nach Regel 4.0a:\n\n"
                              "      Alles an A ist nicht an B\n\n"
                              "weil: A inhaltsleer ist\n\n"
                              "Nach Regel 4.0a:\n\n"
                              "      Alles an A ist an B\n\n"
                              "weil: A inhaltsleer ist\n\n"
                              "  1. Durchlauf:\n\n"
                              "     Auswertung der syllogistischen Regeln:\n\n"
                              "\nEnde der Analyse !\n\n"));
  // The bit was there already; the judgement is listed once more all the same.
  EXPECT_EQ(ConclusionCount(), conclusions + 3);
  EXPECT_EQ(Cell(a, b), 1 | 2);
}

// A particular judgement in a row gives that row's term a particular judgement about itself. Row B
// is reached through the converses: 16 from A gives "Einige B sind B", and 64 from C, the converse
// of 32, gives "Etwas an B ist an B".
TEST_F(ChecksTest, DiagonalRulesForParticularPremises) {
  int a = Term("A"), b = Term("B"), c = Term("C");
  Premise(a, 16, b);
  Premise(c, 32, b);
  Build();
  Choose({}, {false, true, false});
  int32_t conclusions = ConclusionCount();
  EXPECT_EQ(Analyse(), Protocol(Head() + "Auswertung partikulärer Prämissen für die Diagonale:\n\n"
                                         "Nach Regel 0.3 oder 3.2:\n\n"
                                         "      Einige A sind A\n\n"
                                         "weil: Einige A sind B\n\n"
                                         "Nach Regel 0.3 oder 3.2:\n\n"
                                         "      Einige B sind B\n\n"
                                         "weil: Einige B sind A\n\n"
                                         "Nach Regel 0.3 oder 3.2:\n\n"
                                         "      Etwas an B ist an B\n\n"
                                         "weil: Etwas an B ist nicht an C\n\n"
                                         "Nach Regel 0.3 oder 3.2:\n\n"
                                         "      Einige C sind C\n\n"
                                         "weil: Einige C sind nicht B\n\n"
                                         "  1. Durchlauf:\n\n"
                                         "     Auswertung der syllogistischen Regeln:\n\n"
                                         "\nEnde der Analyse !\n\n"));
  // The four diagonal judgements appear in the protocol and the matrix but add no entry to the
  // conclusion list.
  EXPECT_EQ(ConclusionCount(), conclusions);
  // 2 | 4 come from the build, 16 and 128 from the two lines about B.
  EXPECT_EQ(Cell(b, b), 2 | 4 | 16 | 128);
}

}  // namespace
