// The decision on hand-made term situations: the three verdicts, what takes
// part, questions as typed sentences, and the solver kept between questions.
#include "logic/decision.h"

#include "logic_fixture.h"
#include "support/harness.h"

namespace {

using namespace situation;

class DecisionTest : public ProgramTest {
 protected:
  void TearDown() override {
    ReleaseDecision();
    ProgramTest::TearDown();
  }
  LogicAnswer Ask(std::string_view sentence, bool minimalGrounds = false) {
    LogicQuery q{};
    EXPECT_TRUE(ParseQuery(Cp(sentence), gModel.terms, q)) << sentence;
    return DecideOnTermSituation(q, minimalGrounds);
  }
  LogicSituation Current() {
    LogicSituation s{};
    EXPECT_TRUE(ReadLogicSituation(s));
    return s;
  }
  // Griechen 1, Menschen 2, Sterblich 3 with the two premises of Barbara.
  void Barbara() {
    Term("Griechen");
    Term("Menschen");
    Term("Sterblich");
    Premise(1, 4, 2);
    Premise(2, 4, 3);
  }
};

TEST_F(DecisionTest, BarbaraFollows) {
  Barbara();
  LogicAnswer a = Ask("Alle Griechen sind Sterblich", true);
  EXPECT_EQ(a.verdict, kFollows);
  EXPECT_FALSE(a.shortage);
  const std::vector<LogicPart> grounds = {{kPartPremise, 4, 1, 1, 2}, {kPartPremise, 4, 2, 2, 3}};
  EXPECT_EQ(a.grounds, grounds);
}

TEST_F(DecisionTest, SomeGreeksAreMortalDoesNotFollowWithNoGreeks) {
  Barbara();
  LogicAnswer a = Ask("Einige Griechen sind Sterblich");
  ASSERT_EQ(a.verdict, kDoesNotFollow);
  EXPECT_EQ(ExtensionSize(a.model, 1), 0);  // no Greeks at all
  EXPECT_GE(a.model.universe, 3);
  EXPECT_TRUE(IsModelOf(a.model, Current()));
  EXPECT_FALSE(QueryHolds(a.model, RelationQuery(1, 16, 3)));
}

TEST_F(DecisionTest, EitherOfTwoConflictsIsMinimal) {
  Term("A");
  Term("B");
  Term("C");
  Premise(1, 16, 3);  // Einige A sind C
  Premise(1, 4, 2);   // Alle A sind B
  Premise(2, 8, 3);   // Alle B sind nicht C
  Premise(3, 4, 3);
  Premise(1, 32, 2);  // Einige A sind nicht B
  LogicAnswer a = Ask("Alle C sind A");
  ASSERT_EQ(a.verdict, kPremisesConflict);
  // Two conflicts: {1, 2, 3} (a syllogism) and {2, 5} (a contradictory pair);
  // either is minimal, each part needed.
  ASSERT_FALSE(a.conflict.empty());
  for (size_t drop = 0; drop < a.conflict.size(); ++drop) {
    std::vector<LogicPart> rest = a.conflict;
    rest.erase(rest.begin() + static_cast<long>(drop));
    ReleaseDecision();
    EXPECT_EQ(CheckSituation(LogicSituation{3, rest}).verdict, kFollows);
  }
}

TEST_F(DecisionTest, OnlyContradictoryPairGivesThatPair) {
  Term("A");
  Term("B");
  Term("C");
  Premise(2, 4, 3);
  Premise(1, 4, 2);  // Alle A sind B
  Premise(3, 16, 1);
  Premise(1, 32, 2);  // Einige A sind nicht B
  LogicAnswer a = Ask("Alle C sind A");
  ASSERT_EQ(a.verdict, kPremisesConflict);
  const std::vector<LogicPart> pair = {{kPartPremise, 4, 2, 1, 2}, {kPartPremise, 32, 4, 1, 2}};
  EXPECT_EQ(a.conflict, pair);
}

// On two elements an Individualbegriff would also be a Negat-Individualbegriff.
TEST_F(DecisionTest, TheUniverseHasAtLeastThreeElements) {
  Term("A");
  Status(1, 1);
  EXPECT_EQ(Ask("A ist ein Nicht-Negat-Individualbegriff").verdict, kFollows);
  Status(1, 3);
  LogicAnswer a = Ask("A ist ein Individualbegriff");
  ASSERT_EQ(a.verdict, kPremisesConflict);
  const std::vector<LogicPart> both = {{kPartStatus, 1, 1, 0, 0}, {kPartStatus, 3, 1, 0, 0}};
  EXPECT_EQ(a.conflict, both);
}

// Everything is A, B or C, each a single element: the universe is exactly
// three, so the elements the encoding has to spare must be able to stay
// out, and A, B, C are three different elements.
TEST_F(DecisionTest, AUniverseNoLargerThanItsIndividuals) {
  Term("A");
  Term("B");
  Term("C");
  Term("BoderC");
  Compound(4, kVel, 2, 3);
  for (int t = 1; t <= 3; ++t) Status(t, 1);
  Premise(1, 1, 4);  // Alles an A ist nicht an BoderC
  LogicAnswer a = CheckSituation(Current());
  ASSERT_EQ(a.verdict, kFollows);
  EXPECT_EQ(a.model.universe, 3);
  EXPECT_EQ(Ask("Alle A sind nicht B").verdict, kFollows);
  EXPECT_EQ(Ask("BoderC ist ein Negat-Individualbegriff").verdict, kFollows);
  EXPECT_EQ(Ask("A ist ein Negat-Individualbegriff").verdict, kDoesNotFollow);
}

// The diagonal: 1 on (a, a) says a is everything, 8 that a is empty.
TEST_F(DecisionTest, DiagonalMeanings) {
  Term("A");
  Term("B");
  Premise(1, 8, 1);
  Premise(2, 1, 2);
  EXPECT_EQ(Ask("Alle A sind nicht B").verdict, kFollows);
  EXPECT_EQ(Ask("Alles an B ist an A").verdict, kFollows);
  EXPECT_EQ(Ask("Einige B sind B").verdict, kFollows);
  EXPECT_EQ(Ask("B ist ein Nicht-Negat-Individualbegriff").verdict, kFollows);
  EXPECT_EQ(Ask("B ist ein Nicht-Individualbegriff").verdict, kFollows);  // three or more
  LogicAnswer a = Ask("Einige A sind A");
  ASSERT_EQ(a.verdict, kDoesNotFollow);
  EXPECT_TRUE(IsModelOf(a.model, Current()));
}

TEST_F(DecisionTest, VelIsTheUnionAndEtTheIntersection) {
  Term("A");
  Term("B");
  Term("AoderB");
  Term("AundB");
  Compound(3, kVel, 1, 2);
  Compound(4, kEt, 1, 2);
  Premise(1, 8, 2);  // Alle A sind nicht B
  EXPECT_EQ(Ask("Alle AundB sind nicht AundB").verdict, kFollows);
  EXPECT_EQ(Ask("Alle AoderB sind A").verdict, kDoesNotFollow);
  Premise(1, 16, 1);  // Einige A sind A
  Premise(3, 2, 2);   // Alles an AoderB ist an B: nothing new
  EXPECT_EQ(Ask("Einige AoderB sind nicht B").verdict, kFollows);
  EXPECT_EQ(Ask("Etwas an B ist nicht an AoderB").verdict, kFollows);
  EXPECT_EQ(Ask("Etwas an AoderB ist nicht an B").verdict, kDoesNotFollow);
}

TEST_F(DecisionTest, PartsNamingNoTermTakeNoPart) {
  Term("A");
  Term("B");
  Term("C");
  Term("A");  // a second A: every name means the first term of that name
  Compound(3, kVel, 1, 2);
  Node(3)->component[kVel][2] = MakeName("Zeus");  // C VEL of A and a missing term
  Compound(4, kEt, 1, 2);
  Status(2, 2);
  Premise(1, 4, 2);
  Premise(1, 32, 2);
  JudgementNode* last = gModel.premises.last;
  last->predicate = MakeName("Zeus");  // Einige A sind nicht Zeus
  Premise(4, 0, 2);                    // an empty entry
  const LogicSituation s = Current();
  const std::vector<LogicPart> parts = {
      {kPartDefinition, kEt, 4, 1, 2}, {kPartStatus, 2, 2, 0, 0}, {kPartPremise, 4, 1, 1, 2}};
  EXPECT_EQ(s.termCount, 4);
  EXPECT_EQ(s.parts, parts);
  EXPECT_EQ(Ask("Alle A sind B").verdict, kFollows);
}

TEST_F(DecisionTest, RelationSetsHoldWhenEveryCodeHolds) {
  Term("A");
  Term("B");
  Premise(1, 4, 2);
  Premise(2, 4, 1);
  LogicQuery q = RelationQuery(1, 2 | 4, 2);
  EXPECT_EQ(DecideOnTermSituation(q).verdict, kFollows);
  q.relation = 4 | 16;
  LogicAnswer a = DecideOnTermSituation(q);
  ASSERT_EQ(a.verdict, kDoesNotFollow);
  EXPECT_TRUE(RelationHolds(a.model, 4, 1, 2));
  EXPECT_FALSE(RelationHolds(a.model, 16, 1, 2));
}

TEST_F(DecisionTest, SentencesAsTyped) {
  Term("Griechen");
  Term(Cp("Bäume"));
  struct Case {
    const char* text;
    bool ok;
    LogicQuery query;
  } cases[] = {
      {"  alle   griechen sind BÄUME ", true, RelationQuery(1, 4, 2)},
      {"Einige Bäume sind nicht Griechen", true, RelationQuery(2, 32, 1)},
      {"Griechen ist ein Individualbegriff", true, StatusQuery(1, 1)},
      {"bäume IST EIN nicht-negat-individualbegriff", true, StatusQuery(2, 4)},
      {"Griechen ist ein Negat-Individualbegriff", true, StatusQuery(1, 3)},
      {"Griechen  ist ein  Nicht-Individualbegriff", true, StatusQuery(1, 2)},
      {"Zeus ist ein Individualbegriff", false, {}},
      {"Griechen ist Individualbegriff", false, {}},
      {"Alle Griechen sind Zeus", false, {}},
  };
  for (const Case& c : cases) {
    LogicQuery q{};
    EXPECT_EQ(ParseQuery(Cp(c.text), gModel.terms, q), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(q.relation, c.query.relation) << c.text;
    EXPECT_EQ(q.status, c.query.status) << c.text;
    EXPECT_EQ(q.subject, c.query.subject) << c.text;
    EXPECT_EQ(q.predicate, c.query.predicate) << c.text;
  }
  EXPECT_EQ(QuerySentence(StatusQuery(2, 3), gModel.terms.first),
            Cp("Bäume ist ein Negat-Individualbegriff"));
  EXPECT_EQ(QuerySentence(RelationQuery(1, 2 | 4, 2), gModel.terms.first),
            Cp("Alles an Griechen ist an Bäume und Alle Griechen sind Bäume"));
}

TEST_F(DecisionTest, OneSolverAnswersManyQuestionsUntilTheSituationChanges) {
  Barbara();
  const long builds = gDecisionCounters.builds;
  EXPECT_EQ(Ask("Alle Griechen sind Sterblich").verdict, kFollows);
  EXPECT_EQ(Ask("Einige Griechen sind Sterblich").verdict, kDoesNotFollow);
  EXPECT_EQ(Ask("Alle Griechen sind Sterblich").verdict, kFollows);  // the query before is retired
  EXPECT_EQ(Ask("Griechen ist ein Nicht-Individualbegriff").verdict, kDoesNotFollow);
  EXPECT_EQ(Ask("Griechen ist ein Individualbegriff").verdict, kDoesNotFollow);
  EXPECT_EQ(gDecisionCounters.builds, builds + 1);
  Premise(1, 16, 1);  // Einige Griechen sind Griechen
  EXPECT_EQ(Ask("Einige Griechen sind Sterblich").verdict, kFollows);
  EXPECT_EQ(gDecisionCounters.builds, builds + 2);
  Premise(3, 8, 3);  // Alle Sterblich sind nicht Sterblich
  EXPECT_EQ(Ask("Einige Griechen sind Sterblich").verdict, kPremisesConflict);
  DeleteAt(gModel.premises, 4);  // back to Barbara
  DeleteAt(gModel.premises, 3);
  EXPECT_EQ(Ask("Einige Griechen sind Sterblich").verdict, kDoesNotFollow);
}

// The variables a question leaves behind do not pile up without end.
TEST_F(DecisionTest, ALongSeriesOfQuestionsRenewsTheSolver) {
  Barbara();
  const LogicSituation s = Current();
  const long builds = gDecisionCounters.builds;
  // "Alle Griechen sind Sterblich" is asked on element 0 alone; the other
  // question's negation has two existential witnesses, whose variables
  // stay behind.
  for (int k = 0; k < 2000; ++k) {
    const bool follows = k % 2;
    const LogicAnswer a = DecideQuery(s, RelationQuery(1, follows ? 4 : 4 | 2, 3));
    ASSERT_EQ(a.verdict, follows ? kFollows : kDoesNotFollow) << k;
  }
  EXPECT_GE(gDecisionCounters.builds, builds + 2);
  EXPECT_LE(gDecisionCounters.builds, builds + 10);
}

TEST_F(DecisionTest, BadQuestionsGetNoVerdict) {
  Barbara();
  LogicSituation s = Current();
  for (LogicQuery q : {RelationQuery(0, 4, 1), RelationQuery(1, 4, 4), RelationQuery(1, 0, 2),
                       StatusQuery(1, 5), StatusQuery(4, 1)}) {
    LogicAnswer a = DecideQuery(s, q);
    EXPECT_EQ(a.verdict, kNoVerdict) << logictest::Describe(q);
    EXPECT_TRUE(a.badQuery);
  }
}

TEST_F(DecisionTest, CheckSituationGivesAModel) {
  Barbara();
  Status(2, 1);
  Premise(1, 16, 3);
  LogicAnswer a = CheckSituation(Current());
  ASSERT_EQ(a.verdict, kFollows);
  EXPECT_TRUE(IsModelOf(a.model, Current()));
  EXPECT_EQ(ExtensionSize(a.model, 2), 1);
}

TEST_F(DecisionTest, TheBoundCountsWitnesses) {
  LogicSituation s{2,
                   {{kPartDefinition, kVel, 2, 1, 1},
                    {kPartStatus, 1, 1, 0, 0},
                    {kPartStatus, 2, 2, 0, 0},
                    {kPartPremise, 4 | 16 | 128, 1, 1, 2},
                    {kPartPremise, 8, 2, 2, 1}}};
  EXPECT_EQ(UniverseBound(s), 3 + 1 + 2 + 2 + 1);
}

// A check asked to stop ends without a verdict, and the next question on
// the same situation is answered as before.
TEST_F(DecisionTest, AStoppedCheckHasNoVerdictAndTheNextOneIsAnswered) {
  Barbara();
  static int asked;
  asked = 0;
  gDecisionStop = [] {
    ++asked;
    return true;
  };
  LogicAnswer a = Ask("Alle Griechen sind Sterblich");
  EXPECT_TRUE(a.stopped);
  EXPECT_EQ(a.verdict, kNoVerdict);
  EXPECT_GT(asked, 0);
  gDecisionStop = nullptr;
  a = Ask("Alle Griechen sind Sterblich", true);
  EXPECT_FALSE(a.stopped);
  EXPECT_EQ(a.verdict, kFollows);
  EXPECT_EQ(a.grounds.size(), 2u);
  EXPECT_EQ(Ask("Einige Griechen sind Sterblich").verdict, kDoesNotFollow);
}

// Five pairwise disjoint terms that are not empty need five elements: on a
// first universe of three the solver finds them conflicting, and that
// conflict needs more elements than it had, so the universe grows until a
// model shows.
TEST_F(DecisionTest, AConflictOfTooSmallAUniverseGrowsIt) {
  const int32_t first = gDecisionOptions.firstElements;
  gDecisionOptions.firstElements = 3;
  for (int t = 1; t <= 5; ++t) Term("T" + std::to_string(t));
  for (int t = 1; t <= 5; ++t) {
    Premise(t, 16, t);  // Einige T sind T
    for (int u = t + 1; u <= 5; ++u) Premise(t, 8, u);
  }
  LogicAnswer a = CheckSituation(Current());
  ASSERT_EQ(a.verdict, kFollows);
  EXPECT_TRUE(IsModelOf(a.model, Current()));
  EXPECT_GE(a.model.universe, 5);
  // A sixth term that is empty, or not: "Einige T6 sind T6" does not follow,
  // and its countermodel also has room for the five.
  Term("T6");
  a = Ask("Einige T6 sind T6");
  ASSERT_EQ(a.verdict, kDoesNotFollow);
  EXPECT_TRUE(IsModelOf(a.model, Current()));
  // An Individualbegriff among them that is also in a second one conflicts,
  // however large the universe.
  Status(1, 1);
  Premise(1, 4, 2);
  a = CheckSituation(Current());
  ASSERT_EQ(a.verdict, kPremisesConflict);
  gDecisionOptions.firstElements = first;
}

}  // namespace
