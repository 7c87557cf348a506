// The decision on random term situations, judged by means of its own: the
// evaluator checks every countermodel and model, an exhaustive search of
// models checks every "follows" on situations small enough for it, and
// every conflicting set is shown unsatisfiable and minimal.
#include <gtest/gtest.h>

#include "logic_fixture.h"

namespace {

using namespace logictest;

class RandomDecisionTest : public ::testing::Test {
 protected:
  void TearDown() override { ReleaseDecision(); }

  // Unsatisfiable (exhaustively where the search can, else by a solver made
  // for the set alone), and every part needed: without it the evaluator
  // accepts a model.
  void ExpectMinimalConflict(const LogicSituation& s, const std::vector<LogicPart>& conflict) {
    ASSERT_FALSE(conflict.empty()) << Describe(s);
    for (const LogicPart& p : conflict)
      EXPECT_NE(std::find(s.parts.begin(), s.parts.end(), p), s.parts.end()) << Describe(s);
    const LogicSituation core = Subset(s, conflict);
    bool model = false;
    if (ForEachModel(core, {}, [&](const LogicModel& m) { model = model || IsModelOf(m, core); })) {
      EXPECT_FALSE(model) << Describe(core);
    } else {
      ReleaseDecision();
      EXPECT_EQ(CheckSituation(core).verdict, kPremisesConflict) << Describe(core);
    }
    for (size_t drop = 0; drop < conflict.size(); ++drop) {
      const LogicSituation rest = Without(core, drop);
      LogicAnswer a = CheckSituation(rest);
      ASSERT_EQ(a.verdict, kFollows) << "not minimal: " << Describe(core);
      EXPECT_TRUE(IsModelOf(a.model, rest)) << Describe(rest);
    }
  }

  // The sentence follows from the grounds alone, and from no fewer.
  void ExpectMinimalGrounds(const LogicSituation& s, const LogicQuery& q,
                            const std::vector<LogicPart>& grounds) {
    const LogicSituation base = Subset(s, grounds);
    const std::vector<int> terms = {q.subject, q.status ? q.subject : q.predicate};
    bool refuted = false;
    const bool searched = ForEachModel(base, terms, [&](const LogicModel& m) {
      if (IsModelOf(m, base) && !QueryHolds(m, q)) refuted = true;
    });
    if (searched) {
      EXPECT_FALSE(refuted) << Describe(base) << " / " << Describe(q);
    }
    for (size_t drop = 0; drop < grounds.size(); ++drop) {
      const LogicSituation rest = Without(base, drop);
      LogicAnswer a = DecideQuery(rest, q);
      ASSERT_EQ(a.verdict, kDoesNotFollow) << "not minimal: " << Describe(base);
      EXPECT_TRUE(IsModelOf(a.model, rest));
      EXPECT_FALSE(QueryHolds(a.model, q));
    }
  }

  // Asks every question; checks each answer against the evaluator, the
  // models found so far and, when given, all models of the situation.
  void CheckAnswers(const LogicSituation& s, const std::vector<LogicModel>* allModels) {
    LogicAnswer whole = CheckSituation(s);
    ASSERT_NE(whole.verdict, kNoVerdict);
    if (allModels) {
      EXPECT_EQ(whole.verdict == kPremisesConflict, allModels->empty()) << Describe(s);
    }
    if (whole.verdict == kPremisesConflict) {
      ++conflicts_;
      ExpectMinimalConflict(s, whole.conflict);
      EXPECT_EQ(DecideQuery(s, RelationQuery(1, 4, 1)).verdict, kPremisesConflict);
      return;
    }
    ASSERT_TRUE(IsModelOf(whole.model, s)) << Describe(s);
    std::vector<LogicModel> seen = {whole.model};
    std::vector<LogicQuery> followed;
    int asked = 0;
    for (const LogicQuery& q : AllQueries(s)) {
      const bool minimal = ++asked % 11 == 0;
      LogicAnswer a = DecideQuery(s, q, minimal);
      ASSERT_TRUE(a.verdict == kFollows || a.verdict == kDoesNotFollow)
          << Describe(s) << " / " << Describe(q);
      if (a.verdict == kDoesNotFollow) {
        ++countermodels_;
        EXPECT_TRUE(IsModelOf(a.model, s)) << Describe(s) << " / " << Describe(q);
        EXPECT_FALSE(QueryHolds(a.model, q)) << Describe(s) << " / " << Describe(q);
        EXPECT_LE(a.model.universe, UniverseBound(s));
        seen.push_back(a.model);
      } else {
        ++follows_;
        followed.push_back(q);
        if (minimal) ExpectMinimalGrounds(s, q, a.grounds);
      }
      if (allModels) {
        bool everywhere = true;
        for (const LogicModel& m : *allModels) everywhere = everywhere && QueryHolds(m, q);
        EXPECT_EQ(a.verdict == kFollows, everywhere) << Describe(s) << " / " << Describe(q);
      }
    }
    // What follows holds in every model any answer showed.
    for (const LogicQuery& q : followed)
      for (const LogicModel& m : seen)
        EXPECT_TRUE(QueryHolds(m, q)) << Describe(s) << " / " << Describe(q);
  }

  long conflicts_ = 0, countermodels_ = 0, follows_ = 0;
};

TEST_F(RandomDecisionTest, AgreesWithEveryModelOnSmallSituations) {
  std::mt19937 random(21);
  for (int round = 0; round < 60; ++round) {
    const LogicSituation s = RandomSituation(random, {3, round % 3, 1, 1 + round % 5});
    std::vector<LogicModel> models;
    ASSERT_TRUE(ModelsOf(s, models)) << Describe(s);
    CheckAnswers(s, &models);
  }
  // The rounds meet every verdict.
  EXPECT_GT(conflicts_, 0);
  EXPECT_GT(countermodels_, 0);
  EXPECT_GT(follows_, 0);
}

// The universe that grows from three elements against the one of the
// situation's whole bound (the reference): the same verdict for every
// question, and each answer checked as above.
TEST_F(RandomDecisionTest, AGrowingUniverseAnswersAsTheWholeBound) {
  std::mt19937 random(77);
  for (int round = 0; round < 40; ++round) {
    const LogicSituation s = RandomSituation(random, {4 + round % 3, round % 2, 2, 6 + round % 5});
    std::vector<uint8_t> reference;
    gDecisionOptions.firstElements = 0;
    ReleaseDecision();
    reference.push_back(CheckSituation(s).verdict);
    for (const LogicQuery& q : AllQueries(s)) reference.push_back(DecideQuery(s, q).verdict);
    gDecisionOptions.firstElements = 3;
    ReleaseDecision();
    std::vector<uint8_t> growing;
    growing.push_back(CheckSituation(s).verdict);
    for (const LogicQuery& q : AllQueries(s)) growing.push_back(DecideQuery(s, q).verdict);
    EXPECT_EQ(growing, reference) << Describe(s);
    CheckAnswers(s, nullptr);
    gDecisionOptions.firstElements = DecisionOptions{}.firstElements;
  }
  EXPECT_GT(conflicts_, 0);
  EXPECT_GT(countermodels_, 0);
  EXPECT_GT(follows_, 0);
}

TEST_F(RandomDecisionTest, CountermodelsAndConflictsOnLargerSituations) {
  std::mt19937 random(1812);
  for (int round = 0; round < 30; ++round) {
    const LogicSituation s = RandomSituation(random, {4 + round % 2, round % 2, 2, 8});
    CheckAnswers(s, nullptr);
  }
  EXPECT_GT(conflicts_, 0);
  EXPECT_GT(countermodels_, 0);
}

}  // namespace
