// The traditional reading (existential import): every term that occurs in
// a premise or in the sentence has an element. The categorical syllogisms
// in both readings, what the reading adds and what it leaves alone, and the
// decision under it against an exhaustive search of models.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "logic/explanations.h"
#include "logic_fixture.h"

namespace {

using namespace logictest;

constexpr LogicPart Premise(int32_t position, uint8_t code, int32_t subject, int32_t predicate) {
  return {kPartPremise, code, position, subject, predicate};
}

class ReadingTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ReleaseDecision();
    gDecisionOptions = DecisionOptions{};
  }
};

// S 1, M 2, P 3. The forms a, e, i, o; the major premise joins M and P, the
// minor S and M, in the order of the figure; the conclusion S-P.
constexpr int32_t kS = 1, kM = 2, kP = 3;
constexpr char kLetters[4] = {'a', 'e', 'i', 'o'};
constexpr uint8_t kCodes[4] = {4, 8, 16, 32};

LogicSituation Syllogism(int figure, int major, int minor, bool traditional) {
  const bool middleFirstInMajor = figure == 1 || figure == 3;
  const bool middleFirstInMinor = figure == 3 || figure == 4;
  LogicSituation s{3, {}, traditional};
  s.parts.push_back(middleFirstInMajor ? Premise(1, kCodes[major], kM, kP)
                                       : Premise(1, kCodes[major], kP, kM));
  s.parts.push_back(middleFirstInMinor ? Premise(2, kCodes[minor], kM, kS)
                                       : Premise(2, kCodes[minor], kS, kM));
  return s;
}

// The valid moods: figure and letters (major, minor, conclusion) -> name;
// traditional: only with existential import.
struct Mood {
  int figure;
  const char* letters;
  const char* name;
  bool traditional;
};
const Mood kValidMoods[] = {
    {1, "aaa", "Barbara", false}, {1, "eae", "Celarent", false},  {1, "aii", "Darii", false},
    {1, "eio", "Ferio", false},   {1, "aai", "Barbari", true},    {1, "eao", "Celaront", true},
    {2, "eae", "Cesare", false},  {2, "aee", "Camestres", false}, {2, "eio", "Festino", false},
    {2, "aoo", "Baroco", false},  {2, "eao", "Cesaro", true},     {2, "aeo", "Camestros", true},
    {3, "iai", "Disamis", false}, {3, "aii", "Datisi", false},    {3, "oao", "Bocardo", false},
    {3, "eio", "Ferison", false}, {3, "aai", "Darapti", true},    {3, "eao", "Felapton", true},
    {4, "aee", "Calemes", false}, {4, "iai", "Dimatis", false},   {4, "eio", "Fresison", false},
    {4, "aai", "Bamalip", true},  {4, "eao", "Fesapo", true},     {4, "aeo", "Calemos", true},
};

// Every one of the 256 syllogisms in both readings: exactly the moods of the
// table follow; every countermodel is a model of the premises in which the
// conclusion is false, and under the traditional reading S, M and P all
// have elements in it. Asked once on the universe that grows from three
// elements, once on the whole bound: the same verdicts.
TEST_F(ReadingTest, TheSyllogismsThatFollowInEachReading) {
  for (const int first : {3, 0}) {
    gDecisionOptions.firstElements = first;
    for (const bool traditional : {false, true}) {
      std::set<std::string> expected, found;
      for (const Mood& m : kValidMoods)
        if (traditional || !m.traditional)
          expected.insert(std::to_string(m.figure) + m.letters + " " + m.name);
      for (int figure = 1; figure <= 4; ++figure)
        for (int major = 0; major < 4; ++major)
          for (int minor = 0; minor < 4; ++minor)
            for (int conclusion = 0; conclusion < 4; ++conclusion) {
              const LogicSituation s = Syllogism(figure, major, minor, traditional);
              const LogicQuery q = RelationQuery(kS, kCodes[conclusion], kP);
              const std::string letters = {kLetters[major], kLetters[minor], kLetters[conclusion]};
              SCOPED_TRACE(std::to_string(figure) + letters + (traditional ? " traditional" : ""));
              const LogicAnswer a = DecideQueryInFull(s, q);
              ASSERT_TRUE(a.verdict == kFollows || a.verdict == kDoesNotFollow);
              if (a.verdict == kFollows) {
                std::string name = "?";
                for (const Mood& m : kValidMoods)
                  if (m.figure == figure && letters == m.letters) name = m.name;
                found.insert(std::to_string(figure) + letters + " " + name);
                continue;
              }
              EXPECT_TRUE(IsModelOf(a.model, s));
              EXPECT_FALSE(QueryHolds(a.model, q));
              if (traditional) {
                for (int32_t t : {kS, kM, kP}) EXPECT_GT(ExtensionSize(a.model, t), 0) << t;
              }
            }
      EXPECT_EQ(found, expected);
      EXPECT_EQ(found.size(), traditional ? 24u : 15u);
    }
  }
}

// What the reading adds to a check and what not: the subalterns, a
// conflict of premises that an empty subject satisfies in the modern
// reading, the premise that brings a term in as a ground of its own, a
// sentence never true, and a definition that makes no term occur. The
// solver is made anew when only the reading changes.
TEST_F(ReadingTest, WhatTheReadingChanges) {
  const LogicSituation allAB{2, {Premise(1, 4, 1, 2)}};
  LogicSituation traditional = allAB;
  traditional.existentialImport = true;
  EXPECT_FALSE(allAB == traditional);
  const LogicQuery someAB = RelationQuery(1, 16, 2);
  EXPECT_EQ(DecideQuery(allAB, someAB).verdict, kDoesNotFollow);
  LogicAnswer a = DecideQuery(traditional, someAB, true);
  EXPECT_EQ(a.verdict, kFollows);
  EXPECT_EQ(a.grounds, allAB.parts);
  EXPECT_EQ(DecideQuery(allAB, someAB).verdict, kDoesNotFollow);

  // Alle A sind B, Alle A sind nicht B: A is empty, or they conflict.
  LogicSituation both{2, {Premise(1, 4, 1, 2), Premise(2, 8, 1, 2)}};
  EXPECT_EQ(CheckSituation(both).verdict, kFollows);
  both.existentialImport = true;
  a = CheckSituation(both);
  EXPECT_EQ(a.verdict, kPremisesConflict);
  EXPECT_EQ(a.conflict, both.parts);

  // C = A ET B alone leaves C free to be empty, even with A and B filled by
  // the sentence; a premise on C fills it, and it is one of the grounds.
  const LogicPart defined{kPartDefinition, kEt, 3, 1, 2};
  const LogicSituation definitionOnly{4, {defined}, true};
  a = DecideQueryInFull(definitionOnly, someAB);
  ASSERT_EQ(a.verdict, kDoesNotFollow);
  EXPECT_EQ(ExtensionSize(a.model, 3), 0);
  EXPECT_TRUE(QueryTermsNotEmpty(a.model, someAB));
  const LogicSituation withPremise{4, {defined, Premise(1, 4, 3, 4), Premise(2, 4, 4, 4)}, true};
  const Explanations e = EnumerateExplanations(withPremise, &someAB, 10);
  EXPECT_TRUE(e.complete);
  const std::vector<std::vector<LogicPart>> sets = {{defined, Premise(1, 4, 3, 4)}};
  EXPECT_EQ(e.sets, sets);

  // Alle A sind nicht A: true of an empty A only.
  const LogicQuery noneAA = RelationQuery(1, 8, 1);
  EXPECT_EQ(DecideQueryInFull(LogicSituation{2, {}}, noneAA).detail, kDetailOpen);
  EXPECT_EQ(DecideQueryInFull(LogicSituation{2, {}, true}, noneAA).detail, kDetailNeverTrue);
  // Einige A sind A follows from nothing at all; A ist ein Individualbegriff
  // fails on two elements of A, not on none.
  a = DecideQuery(LogicSituation{2, {}, true}, RelationQuery(1, 16, 1), true);
  EXPECT_EQ(a.verdict, kFollows);
  EXPECT_TRUE(a.grounds.empty());
  a = DecideQueryInFull(LogicSituation{2, {}, true}, StatusQuery(1, 1));
  ASSERT_EQ(a.verdict, kDoesNotFollow);
  EXPECT_EQ(ExtensionSize(a.model, 1), 2);

  // Four terms with elements, no two of them sharing one: no model on the
  // three elements the decision starts on, one on four.
  gDecisionOptions.firstElements = 3;
  LogicSituation apart{4, {}, true};
  for (int32_t i = 1; i <= 4; ++i)
    for (int32_t k = i + 1; k <= 4; ++k)
      apart.parts.push_back(Premise(static_cast<int32_t>(apart.parts.size()) + 1, 8, i, k));
  a = CheckSituation(apart);
  ASSERT_EQ(a.verdict, kFollows);
  EXPECT_TRUE(IsModelOf(a.model, apart));
  EXPECT_EQ(a.model.universe, 4);

  EXPECT_EQ(UniverseBound(allAB), 3 + 1);
  EXPECT_EQ(UniverseBound(traditional), 3 + 3 + 2);
}

// Random small situations under the traditional reading against every model
// the fixture's search knows: a sentence follows exactly when it holds in
// every model of the situation in which its terms have elements; the
// situation has a model exactly when one of them is a model; every answer's
// model and every explanation is checked on its own. Half of them on a
// universe that grows from three elements.
TEST_F(ReadingTest, AgreesWithEveryModel) {
  std::mt19937 random(4711);
  long follows = 0, countermodels = 0, conflicts = 0;
  for (int round = 0; round < 50; ++round) {
    gDecisionOptions.firstElements = round % 2 ? 3 : DecisionOptions{}.firstElements;
    LogicSituation s = RandomSituation(random, {3, round % 2, 1, 2 + round % 4});
    s.existentialImport = true;
    SCOPED_TRACE(Describe(s));
    std::vector<LogicModel> models;
    ASSERT_TRUE(ModelsOf(s, models));
    ReleaseDecision();
    const LogicAnswer whole = CheckSituation(s);
    ASSERT_NE(whole.verdict, kNoVerdict);
    EXPECT_EQ(whole.verdict == kPremisesConflict, models.empty());
    if (whole.verdict == kPremisesConflict) {
      ++conflicts;
      // Without any one part of the conflict a model exists.
      for (size_t drop = 0; drop < whole.conflict.size(); ++drop) {
        LogicSituation rest = Subset(s, whole.conflict);
        rest.existentialImport = true;
        rest.parts.erase(rest.parts.begin() + static_cast<std::ptrdiff_t>(drop));
        const LogicAnswer r = CheckSituation(rest);
        ASSERT_EQ(r.verdict, kFollows);
        EXPECT_TRUE(IsModelOf(r.model, rest));
      }
      continue;
    }
    EXPECT_TRUE(IsModelOf(whole.model, s));
    int asked = 0;
    for (const LogicQuery& q : AllQueries(s)) {
      SCOPED_TRACE(Describe(q));
      bool everywhere = true;
      for (const LogicModel& m : models)
        if (QueryTermsNotEmpty(m, q) && !QueryHolds(m, q)) everywhere = false;
      const LogicAnswer a = DecideQuery(s, q);
      ASSERT_TRUE(a.verdict == kFollows || a.verdict == kDoesNotFollow);
      EXPECT_EQ(a.verdict == kFollows, everywhere);
      if (a.verdict == kDoesNotFollow) {
        ++countermodels;
        EXPECT_TRUE(IsModelOf(a.model, s));
        EXPECT_TRUE(QueryTermsNotEmpty(a.model, q));
        EXPECT_FALSE(QueryHolds(a.model, q));
        EXPECT_LE(a.model.universe, UniverseBound(s));
        continue;
      }
      ++follows;
      if (++asked % 5) continue;
      // Each explanation: the sentence follows from it alone in the
      // reading, and from none of its subsets with one part less.
      for (const std::vector<LogicPart>& set : EnumerateExplanations(s, &q, 20).sets) {
        LogicSituation base = Subset(s, set);
        base.existentialImport = true;
        EXPECT_EQ(DecideQuery(base, q).verdict, kFollows);
        for (size_t drop = 0; drop < set.size(); ++drop) {
          LogicSituation rest = Without(base, drop);
          rest.existentialImport = true;
          EXPECT_EQ(DecideQuery(rest, q).verdict, kDoesNotFollow);
        }
      }
    }
  }
  EXPECT_GT(follows, 0);
  EXPECT_GT(countermodels, 0);
  EXPECT_GT(conflicts, 0);
}

}  // namespace
