// The rule groups of the passes, each as a whole protocol: syllogistic,
// VEL and ET, cut, and the individual families.
#include "analysis_fixture.h"

namespace {

using namespace situation;

// Each test enters terms, compounds, statuses and premises before Build, which turns them into the
// matrix, and runs Analyse last. The whole protocol is compared, so an extra, missing or reordered
// derivation fails the test.
class RulesTest : public AnalysisTest {};

// The leading newline belongs to the closing text: after a heading that already ends in a blank
// line the protocol shows a second one.
const char kEnd[] = "\nEnde der Analyse !\n\n";

// PassHeading(1) gives "  1. Durchlauf:" and a blank line. A pass that derived something is
// followed by another, so these expectations end with the heading of a pass that found nothing
// new.
std::string PassHeading(int pass) {
  return "  " + std::to_string(pass) + ". Durchlauf:\n\n";
}

// Rule 1.3 chains two universal statements. The single conclusion A-C closes a circle through the
// premise A 2 C, and the circle then yields B-A and C-B in the same pass.
TEST_F(RulesTest, SyllogismWithItsGroundsAndTheIdentityCheckAfterIt) {
  int a = Term("A"), b = Term("B"), c = Term("C");
  Premise(a, 4, b);
  Premise(b, 4, c);
  // Form 2 reads "Alles an A ist an C" and, seen from C, "Alle C sind A". That converse is the
  // second ground of the derivation "Alle B sind A".
  Premise(a, 2, c);  // with the derived 4 a total identity of A and C
  Build();
  Choose({"1.3"}, {true, false, false});
  const std::string syllogistic = "     Auswertung der syllogistischen Regeln:\n\n";
  // Each identity block stands directly under the derivation that completed it, before the next
  // rule is tried. The identity heading above pass 1 stays empty because the premises alone make
  // no two terms identical.
  EXPECT_EQ(Analyse(), Protocol(Head() + "Untersuchung auf Totalidentitäten:\n\n" + PassHeading(1) +
                                syllogistic +
                                "       Nach Regel 1.3:\n\n"
                                "             Alle A sind C\n\n"
                                "       weil: Alle A sind B\n"
                                "        und: Alle B sind C\n\n"
                                "                   A und C sind total identisch\n\n"
                                "             weil: Alles an A ist an C\n"
                                "              und: Alle A sind C\n\n"
                                "       Nach Regel 1.3:\n\n"
                                "             Alle B sind A\n\n"
                                "       weil: Alle B sind C\n"
                                "        und: Alle C sind A\n\n"
                                "                   B und A sind total identisch\n\n"
                                "             weil: Alles an B ist an A\n"
                                "              und: Alle B sind A\n\n"
                                "       Nach Regel 1.3:\n\n"
                                "             Alle C sind B\n\n"
                                "       weil: Alle C sind A\n"
                                "        und: Alle A sind B\n\n"
                                "                   C und B sind total identisch\n\n"
                                "             weil: Alles an C ist an B\n"
                                "              und: Alle C sind B\n\n" +
                                PassHeading(2) + syllogistic + kEnd));
  // One diagonal entry for each of the three terms, three premises and three uses of rule 1.3. The
  // three identities add nothing to the count.
  EXPECT_EQ(ConclusionCount(), 3 + 3 + 3);  // diagonal, premises, derivations
}

// U is X or Y, so U excludes M only when both components do. The two premises of form 8 are the
// two grounds printed.
TEST_F(RulesTest, VelRuleFromBothComponents) {
  int x = Term("X"), y = Term("Y"), m = Term("M"), u = Term("U");
  Compound(u, kVel, x, y);
  Premise(x, 8, m);
  Premise(y, 8, m);
  Build();
  Choose({"1.4a"}, {false, false, false});
  // The VEL heading appears because U is a VEL term. It is written in each pass, also in the
  // second, where no rule finds anything.
  const std::string groups =
      "     Auswertung der syllogistischen Regeln:\n\n"
      "     Auswertung der VEL - Regeln:\n\n";
  EXPECT_EQ(Analyse(), Protocol(Head() + PassHeading(1) + groups +
                                "       Nach Regel 1.4a:\n\n"
                                "             Alle U sind nicht M\n\n"
                                "       weil: Alle X sind nicht M\n"
                                "        und: Alle Y sind nicht M\n\n" +
                                PassHeading(2) + groups + kEnd));
}

TEST_F(RulesTest, AsymmetricVelRuleInBothOrientations) {
  // M is an odd term number (stored order first), N an even one.
  int x = Term("X"), y = Term("Y"), m = Term("M"), n = Term("N"), u = Term("U");
  // Whatever lies in U but outside one component must lie in the other. M is in U and excluded
  // from X, so it falls to Y; N is excluded from Y, so it falls to X. Each component thus serves
  // once as the excluded one.
  Compound(u, kVel, x, y);
  Premise(x, 8, m);
  Premise(u, 2, m);
  Premise(y, 8, n);
  Premise(u, 2, n);
  Build();
  Choose({"1.5a"}, {false, false, false});
  const std::string groups =
      "     Auswertung der syllogistischen Regeln:\n\n"
      "     Auswertung der VEL - Regeln:\n\n";
  // The conclusions keep form 2, the form of the premise about U, with the remaining component in
  // U's place.
  EXPECT_EQ(Analyse(), Protocol(Head() + PassHeading(1) + groups +
                                "       Nach Regel 1.5a:\n\n"
                                "             Alles an Y ist an M\n\n"
                                "       weil: Alle X sind nicht M\n"
                                "        und: Alles an U ist an M\n\n"
                                "       Nach Regel 1.5a:\n\n"
                                "             Alles an X ist an N\n\n"
                                "       weil: Alle Y sind nicht N\n"
                                "        und: Alles an U ist an N\n\n" +
                                PassHeading(2) + groups + kEnd));
}

// Only E is entered as a compound. F gets its components through the identity, and rule 1.4b must
// then fire for both terms on the same two grounds.
TEST_F(RulesTest, TermThatBecameEtThroughAnIdentityTakesPart) {
  int e = Term("E"), f = Term("F"), a = Term("A"), b = Term("B"), m = Term("M");
  Compound(e, kEt, a, b);
  // The two opposite premises make the identity. The second is printed from E's side, as "Alles an
  // E ist an F".
  Premise(e, 4, f);
  Premise(f, 4, e);
  Premise(a, 1, m);
  Premise(b, 1, m);
  Build();
  // The identity test runs ahead of pass 1 and makes F an ET term there, so F is already a
  // compound when the ET group is reached.
  Choose({"1.4b"}, {true, false, false});
  const std::string groups =
      "     Auswertung der syllogistischen Regeln:\n\n"
      "     Auswertung der ET - Regeln:\n\n";
  EXPECT_EQ(Analyse(), Protocol(Head() +
                                "Untersuchung auf Totalidentitäten:\n\n"
                                "      E und F sind total identisch\n\n"
                                "weil: Alles an E ist an F\n"
                                " und: Alle E sind F\n\n"
                                "      F ist ein ET-Begriff\n\n"
                                "weil: E und F total identisch sind\n\n" +
                                PassHeading(1) + groups +
                                "       Nach Regel 1.4b:\n\n"
                                "             Alles an E ist nicht an M\n\n"
                                "       weil: Alles an A ist nicht an M\n"
                                "        und: Alles an B ist nicht an M\n\n"
                                "       Nach Regel 1.4b:\n\n"
                                "             Alles an F ist nicht an M\n\n"
                                "       weil: Alles an A ist nicht an M\n"
                                "        und: Alles an B ist nicht an M\n\n" +
                                PassHeading(2) + groups + kEnd));
}

// Both cut tests hold a VEL and an ET term, so both group headings come before the cut group's
// own.
const char kCutGroups[] =
    "     Auswertung der syllogistischen Regeln:\n\n"
    "     Auswertung der VEL - Regeln:\n\n"
    "     Auswertung der ET - Regeln:\n\n"
    "     Auswertung der Schnitt-Regel und deren Umkehrungen:\n\n";

// Z is the shared component of U = X vel Z and E = Y et Z. A Y is in U, hence X or Z; if it is Z
// it is also E, and every E is X. Either way it is X.
TEST_F(RulesTest, CutRuleOnASharedComponent) {
  int x = Term("X"), y = Term("Y"), z = Term("Z"), u = Term("U"), e = Term("E");
  Compound(u, kVel, x, z);
  Compound(e, kEt, y, z);
  Premise(y, 4, u);
  Premise(e, 4, x);
  Build();
  Choose({"1.8"}, {true, false, false});
  EXPECT_EQ(Analyse(), Protocol(Head() + "Untersuchung auf Totalidentitäten:\n\n" + PassHeading(1) +
                                kCutGroups +
                                "       Nach Regel 1.8:\n\n"
                                "             Alle Y sind X\n\n"
                                "       weil: Alle Y sind U\n"
                                "        und: Alle E sind X\n\n" +
                                PassHeading(2) + kCutGroups + kEnd));
}

// P and Q are both components of U and of E, so the cut applies once with each as the shared one.
// With P shared the conclusions speak of Q, and with Q shared of P.
TEST_F(RulesTest, TwoSharedComponentsApplyTheRecordsTwice) {
  int p = Term("P"), q = Term("Q"), u = Term("U"), e = Term("E");
  Compound(u, kVel, p, q);
  Compound(e, kEt, p, q);
  // Form 32 from a term to itself, "Einige Q sind nicht Q", supplies the particular ground that
  // 2.8a and 2.8b need. Their other grounds, such as "Alle Q sind U", are not entered here but
  // follow from the compounds.
  Premise(q, 32, q);
  Premise(p, 32, p);
  Build();
  // Rule 1.8 is on but writes nothing: with these components it could only conclude "Alle Q sind
  // Q" or "Alle P sind P".
  Choose({"1.8", "2.8a", "2.8b"}, {false, false, false});
  EXPECT_EQ(Analyse(), Protocol(Head() + PassHeading(1) + kCutGroups +
                                "       Nach Regel 2.8a:\n\n"
                                "             Einige E sind nicht Q\n\n"
                                "       weil: Alle Q sind U\n"
                                "        und: Einige Q sind nicht Q\n\n"
                                "       Nach Regel 2.8b:\n\n"
                                "             Einige Q sind nicht U\n\n"
                                "       weil: Alle E sind Q\n"
                                "        und: Einige Q sind nicht Q\n\n"
                                "       Nach Regel 2.8a:\n\n"
                                "             Einige E sind nicht P\n\n"
                                "       weil: Alle P sind U\n"
                                "        und: Einige P sind nicht P\n\n"
                                "       Nach Regel 2.8b:\n\n"
                                "             Einige P sind nicht U\n\n"
                                "       weil: Alle E sind P\n"
                                "        und: Einige P sind nicht P\n\n" +
                                PassHeading(2) + kCutGroups + kEnd));
}

const char kIndividualGroups[] =
    "     Auswertung der syllogistischen Regeln:\n\n"
    "     Auswertung der Individuen- und Nicht-Individuen- Regeln:\n\n";

// An individual term has a single bearer, so a particular statement about it holds universally:
// form 32 between A and B becomes form 8.
TEST_F(RulesTest, IndividualExtension) {
  int a = Term("A"), b = Term("B");
  Status(a, 1);
  Premise(a, 32, b);
  Build();
  Choose({"6.31a"}, {false, false, false});
  EXPECT_EQ(Analyse(), Protocol(Head() + PassHeading(1) + kIndividualGroups +
                                "       Nach Regel 6.31a:\n\n"
                                "             Alle A sind nicht B\n\n"
                                "       weil: Einige A sind nicht B\n"
                                "        und: A ein Individualbegriff ist\n\n" +
                                PassHeading(2) + kIndividualGroups + kEnd));
}

TEST_F(RulesTest, CompoundStatusDerivedOnce) {
  int x = Term("X"), y = Term("Y"), u = Term("U");
  Compound(u, kVel, x, y);
  Status(x, 1);
  Status(y, 1);
  // Without this premise X and Y could be the same individual, and U would then not have to cover
  // two.
  Premise(x, 8, y);
  Build();
  Choose({"6.6a"}, {false, false, false});
  const std::string groups =
      "     Auswertung der syllogistischen Regeln:\n\n"
      "     Auswertung der VEL - Regeln:\n\n"
      "     Auswertung der Individuen- und Nicht-Individuen- Regeln:\n\n";
  EXPECT_EQ(Analyse(), Protocol(Head() + PassHeading(1) + groups +
                                "       Nach Regel 6.6a:\n\n"
                                "             U ist ein Nicht-Individualbegriff\n\n"
                                "       weil: Alle X sind nicht Y\n"
                                "        und: X ein Individualbegriff ist\n"
                                "        und: Y ein Individualbegriff ist\n\n" +
                                PassHeading(2) + groups + kEnd));
  // Status is indexed by its number, and 2 is the non-individual one. Both inputs have status 1,
  // so this entry and the matrix flag below can only come from the derivation.
  EXPECT_EQ(TermAt(gModel.results, u)->status[2], 1);
  EXPECT_TRUE(gMatrix.hasNonIndividual);
}

TEST_F(RulesTest, NewStatusReappliesPresetNWithTheRuleListInThePass) {
  int a = Term("A"), b = Term("B");
  Status(a, 1);
  // Status 3 is printed as "Negat-Individualbegriff". With A's status 1 it lets 6.8a and 6.8b each
  // derive one new status.
  Status(b, 3);
  Build();
  gSettings.analysisType = 'N';  // no manual choice: the preset is applied first
  // The rules preset N switches on for the statuses as entered. The two ZLI(4) rules are absent
  // and join only as new statuses are derived.
  std::set<std::string> on = {"1.1",   "1.2a",  "1.2b",  "1.3",   "2.1a",  "2.1b",  "2.2aa",
                              "2.2ab", "2.2ba", "2.2bb", "2.3a",  "2.3b",  "4.0a",  "4.0b",
                              "4.1a",  "4.1b",  "6.31a", "6.32a", "6.31b", "6.32b", "6.6a",
                              "6.6b",  "6.7a",  "6.7b",  "6.8a",  "6.8b"};
  const Switches all{true, true, true};
  std::string expected = HeadText(on, all) +
                         "Untersuchung auf Totalidentitäten:\n\n"
                         "Untersuchung auf widersprüchliche und inhaltsleere Begriffe:\n\n"
                         "Auswertung partikulärer Prämissen für die Diagonale:\n\n" +
                         PassHeading(1) + kIndividualGroups +
                         "       Nach Regel 6.8a:\n\n"
                         "             A ist ein Nicht-Negat-Individualbegriff\n\n"
                         "       weil: A ein Individualbegriff ist\n\n";
  // The status derived for A switches on ZLI(4)b, and the rule list is written again in the middle
  // of pass 1. The set must grow before RuleListText is called, since that text is built from it.
  on.insert("ZLI(4)b");
  expected += RuleListText(on, all) +
              "       Nach Regel 6.8b:\n\n"
              "             B ist ein Nicht-Individualbegriff\n\n"
              "       weil: B ein Negat-Individualbegriff ist\n\n";
  // B's new status does the same for ZLI(4)a. Pass 2 then finds nothing, and the contradiction
  // heading follows because the third switch is on.
  on.insert("ZLI(4)a");
  expected += RuleListText(on, all) + PassHeading(2) + kIndividualGroups +
              "Untersuchung auf Kontradiktionen:\n\n" + kEnd;
  EXPECT_EQ(Analyse(), Protocol(expected));
  EXPECT_EQ(*RuleFlag("ZLI(4)b"), 1);
}

TEST_F(RulesTest, ExclusionRuleOnlyAfterAQuietPassAndOneMorePass) {
  int a = Term("A"), b = Term("B"), c = Term("C");
  Status(a, 1);
  // Forms 1 and 8 together say that B is exactly what A is not. With A an individual, that makes B
  // a Negat-Individualbegriff.
  Premise(a, 1, b);
  Premise(a, 8, b);
  Premise(a, 32, c);  // keeps pass 1 busy with 6.31a
  Build();
  Choose({"6.7a", "6.31a"}, {false, false, false});
  // The grounds of 6.7a hold from the start, yet it is missing from pass 1, where 6.31a derived
  // something. It comes after the group headings of pass 2, and its conclusion calls for pass 3.
  EXPECT_EQ(Analyse(), Protocol(Head() + PassHeading(1) + kIndividualGroups +
                                "       Nach Regel 6.31a:\n\n"
                                "             Alle A sind nicht C\n\n"
                                "       weil: Einige A sind nicht C\n"
                                "        und: A ein Individualbegriff ist\n\n" +
                                PassHeading(2) + kIndividualGroups +
                                "       Nach Regel 6.7a:\n\n"
                                "             B ist ein Negat-Individualbegriff\n\n"
                                "       weil: A ein Individualbegriff ist\n\n"
                                "        und: Alles an A ist nicht an B\n"
                                "        und: Alle A sind nicht B\n\n" +
                                PassHeading(3) + kIndividualGroups + kEnd));
  // No term was entered with status 3, so the flag shows that the derived status reached the
  // matrix as well as the protocol.
  EXPECT_TRUE(gMatrix.hasNegatIndividual);
}

}  // namespace
