// What a user is shown of a question: the countermodel and the example
// with the fewest elements, the kind of a "does not follow", and every
// minimal explanation. Judged by searches that share nothing with the
// solver: every model on fewer elements, and every subset of the parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "logic/explanations.h"
#include "logic_fixture.h"

namespace {

using namespace logictest;

constexpr LogicPart Premise(int32_t position, uint8_t code, int32_t subject, int32_t predicate) {
  return {kPartPremise, code, position, subject, predicate};
}
constexpr LogicPart Status(int32_t term, uint8_t status) {
  return {kPartStatus, status, term, 0, 0};
}

class FullAnswerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ReleaseDecision();
    gDecisionStop = nullptr;
    gDecisionOptions = DecisionOptions{};
  }
};

// Griechen 1, Menschen 2, Sterblich 3: Alle Griechen sind Menschen, Alle
// Menschen sind Sterblich.
const LogicSituation kBarbara{3, {Premise(1, 4, 1, 2), Premise(2, 4, 2, 3)}};

TEST_F(FullAnswerTest, TheKindOfEachAnswer) {
  const LogicSituation someSome{3, {Premise(1, 16, 1, 2), Premise(2, 16, 2, 3)}};
  const LogicSituation single{2, {Status(1, 1)}};
  struct Case {
    const char* what;
    const LogicSituation& situation;
    LogicQuery query;
    uint8_t verdict, detail;
  } cases[] = {
      {"Einige A sind C from Einige A sind B, Einige B sind C", someSome, RelationQuery(1, 16, 3),
       kDoesNotFollow, kDetailOpen},
      {"Alle Griechen sind Sterblich", kBarbara, RelationQuery(1, 4, 3), kFollows, kDetailNone},
      {"Einige Griechen sind nicht Sterblich", kBarbara, RelationQuery(1, 32, 3), kDoesNotFollow,
       kDetailRefuted},
      {"Etwas an Sterblich ist nicht an Griechen", kBarbara, RelationQuery(3, 64, 1),
       kDoesNotFollow, kDetailRefuted},
      {"Einige Menschen sind nicht Menschen", kBarbara, RelationQuery(2, 32, 2), kDoesNotFollow,
       kDetailNeverTrue},
      {"Alle A sind B und Einige A sind nicht B", single, RelationQuery(1, 4 | 32, 2),
       kDoesNotFollow, kDetailNeverTrue},
      {"Etwas an B ist an B", single, RelationQuery(2, 128, 2), kDoesNotFollow, kDetailOpen},
      {"A ist ein Nicht-Individualbegriff", single, StatusQuery(1, 2), kDoesNotFollow,
       kDetailRefuted},
      {"A ist ein Negat-Individualbegriff: two elements are too few", single, StatusQuery(1, 3),
       kDoesNotFollow, kDetailRefuted},
      {"B ist ein Individualbegriff", single, StatusQuery(2, 1), kDoesNotFollow, kDetailOpen},
  };
  for (const Case& c : cases) {
    const LogicAnswer a = DecideQueryInFull(c.situation, c.query);
    ASSERT_EQ(a.verdict, c.verdict) << c.what;
    EXPECT_EQ(a.detail, c.detail) << c.what;
    EXPECT_EQ(DecideQuery(c.situation, c.query).verdict, c.verdict) << c.what;
    if (a.verdict == kFollows) continue;
    EXPECT_TRUE(IsModelOf(a.model, c.situation)) << c.what;
    EXPECT_FALSE(QueryHolds(a.model, c.query)) << c.what;
    if (a.detail == kDetailOpen) {
      EXPECT_TRUE(IsModelOf(a.example, c.situation)) << c.what;
      EXPECT_TRUE(QueryHolds(a.example, c.query)) << c.what;
    } else {
      EXPECT_EQ(a.example.universe, 0) << c.what;
    }
  }
}

// Three elements suffice: one in A and B, one in B and C, one in none.
TEST_F(FullAnswerTest, TheCountermodelHasTheFewestElements) {
  const LogicSituation s{3, {Premise(1, 16, 1, 2), Premise(2, 16, 2, 3)}};
  const LogicAnswer a = DecideQueryInFull(s, RelationQuery(1, 16, 3));
  ASSERT_EQ(a.verdict, kDoesNotFollow);
  EXPECT_EQ(a.model.universe, 3);
  EXPECT_EQ(a.example.universe, 3);
  std::set<std::vector<int32_t>> kinds;
  for (const ElementKind& k : ModelKinds(a.model)) kinds.insert(k.terms);
  EXPECT_TRUE(kinds.count({1, 2}) && kinds.count({2, 3})) << ModelKinds(a.model).size();
}

// No universe below three, even where every term is empty.
TEST_F(FullAnswerTest, NeverFewerThanThreeElements) {
  const LogicSituation empty{1, {}};
  LogicAnswer a = DecideQueryInFull(empty, RelationQuery(1, 16, 1));
  ASSERT_EQ(a.verdict, kDoesNotFollow);
  EXPECT_EQ(a.detail, kDetailOpen);
  EXPECT_EQ(a.model.universe, 3);
  EXPECT_EQ(a.example.universe, 3);
  a = DecideQueryInFull(empty, StatusQuery(1, 1));
  ASSERT_EQ(a.verdict, kDoesNotFollow);
  EXPECT_EQ(a.model.universe, 3);
  EXPECT_EQ(a.example.universe, 3);
  // Everything is A: on three elements A is not an Individualbegriff.
  const LogicSituation all{1, {Premise(1, 1, 1, 1)}};
  a = DecideQueryInFull(all, StatusQuery(1, 2));
  ASSERT_EQ(a.verdict, kFollows);
  EXPECT_EQ(a.grounds, all.parts);
  a = DecideQueryInFull(all, StatusQuery(1, 1));
  ASSERT_EQ(a.verdict, kDoesNotFollow);
  EXPECT_EQ(a.detail, kDetailRefuted);
  EXPECT_EQ(a.model.universe, 3);
}

// Five disjoint terms, none empty, on a first universe of three: the
// universe grows, and the smallest models are those of five elements.
TEST_F(FullAnswerTest, TheFewestElementsOnAGrowingUniverse) {
  gDecisionOptions.firstElements = 3;
  LogicSituation s{6, {}};
  for (int t = 1; t <= 5; ++t) {
    s.parts.push_back(Premise(static_cast<int32_t>(s.parts.size()) + 1, 16, t, t));
    for (int u = t + 1; u <= 5; ++u)
      s.parts.push_back(Premise(static_cast<int32_t>(s.parts.size()) + 1, 8, t, u));
  }
  const LogicAnswer a = DecideQueryInFull(s, RelationQuery(6, 16, 6));
  ASSERT_EQ(a.verdict, kDoesNotFollow);
  EXPECT_EQ(a.detail, kDetailOpen);
  EXPECT_EQ(a.model.universe, 5);
  EXPECT_EQ(a.example.universe, 5);
  EXPECT_TRUE(IsModelOf(a.example, s));
  // T6 an Individualbegriff outside the five: six.
  const LogicAnswer b = DecideQueryInFull(s, RelationQuery(6, 4 | 16, 6));  // "Alle T6 sind T6"
  ASSERT_EQ(b.verdict, kDoesNotFollow);
  EXPECT_EQ(b.model.universe, 5);
  LogicSituation outside = s;
  outside.parts.push_back(Status(6, 1));
  for (int t = 1; t <= 5; ++t)
    outside.parts.push_back(Premise(static_cast<int32_t>(outside.parts.size()) + 1, 8, 6, t));
  const LogicAnswer c = DecideQueryInFull(outside, RelationQuery(1, 16, 2));
  ASSERT_EQ(c.verdict, kDoesNotFollow);
  EXPECT_EQ(c.detail, kDetailRefuted);
  EXPECT_EQ(c.model.universe, 6);
}

TEST_F(FullAnswerTest, ConflictsAndBadQuestionsAsDecideQueryGivesThem) {
  const LogicSituation s{2, {Premise(1, 4, 1, 2), Premise(2, 32, 1, 2), Premise(3, 16, 1, 1)}};
  const LogicAnswer a = DecideQueryInFull(s, RelationQuery(1, 4, 1));
  ASSERT_EQ(a.verdict, kPremisesConflict);
  EXPECT_EQ(a.detail, kDetailNone);
  ReleaseDecision();
  EXPECT_EQ(a.conflict, CheckSituation(s).conflict);
  EXPECT_TRUE(DecideQueryInFull(s, RelationQuery(1, 4, 3)).badQuery);
  gDecisionStop = [] { return true; };
  const LogicAnswer stopped = DecideQueryInFull(kBarbara, RelationQuery(1, 16, 3));
  EXPECT_TRUE(stopped.stopped);
  EXPECT_EQ(stopped.verdict, kNoVerdict);
  gDecisionStop = nullptr;
  EXPECT_EQ(DecideQueryInFull(kBarbara, RelationQuery(1, 16, 3)).detail, kDetailOpen);
}

// The models of a situation on each number of elements up to kMost, found
// by trying every model on that many elements.
constexpr int32_t kMost = 5;
struct ModelsBySize {
  std::vector<LogicModel> models[kMost + 1];
};
ModelsBySize SmallModels(const LogicSituation& s) {
  ModelsBySize r;
  for (int32_t u = 3; u <= kMost; ++u)
    ForEachModelOfSize(s.termCount, u, [&](const LogicModel& m) {
      if (IsModelOf(m, s)) r.models[u].push_back(m);
    });
  return r;
}

// No model on fewer elements than `model` has in which the sentence is
// true (wanted) or false (!wanted); false when that was not searched to
// the end.
bool NoneSmaller(const ModelsBySize& small, const LogicModel& model, const LogicQuery& q,
                 bool wanted) {
  for (int32_t u = 3; u < model.universe && u <= kMost; ++u)
    for (const LogicModel& m : small.models[u])
      EXPECT_NE(QueryHolds(m, q), wanted) << u << " elements suffice, not " << model.universe;
  return model.universe <= kMost + 1;
}

// Whether one of the models makes the sentence true.
bool TrueInOne(const std::vector<LogicModel>& models, const LogicQuery& q) {
  for (const LogicModel& m : models)
    if (QueryHolds(m, q)) return true;
  return false;
}

// Whether the sentence is true in some model at all, as ForEachModel finds
// them.
bool EverTrue(int32_t termCount, const LogicQuery& q) {
  bool found = false;
  const std::vector<int> terms = {q.subject, q.status ? q.subject : q.predicate};
  EXPECT_TRUE(ForEachModel(LogicSituation{termCount, {}}, terms,
                           [&](const LogicModel& m) { found = found || QueryHolds(m, q); }));
  return found;
}

TEST_F(FullAnswerTest, SmallestModelsAndKindsOnRandomSituations) {
  std::mt19937 random(4242);
  long checked = 0, searchedToTheEnd = 0, details[4] = {};
  for (int round = 0; round < 80; ++round) {
    if (round % 2) gDecisionOptions.firstElements = 3;
    const LogicSituation s = RandomSituation(random, {3, round % 3 == 2, 1, 2 + round % 3});
    const ModelsBySize small = SmallModels(s);
    std::vector<LogicModel> all;  // every model up to what sentences tell apart
    const bool allKnown = ModelsOf(s, all);
    ReleaseDecision();
    if (CheckSituation(s).verdict != kFollows) continue;
    for (const LogicQuery& q : AllQueries(s)) {
      const LogicAnswer a = DecideQueryInFull(s, q);
      ASSERT_EQ(a.verdict, DecideQuery(s, q).verdict) << Describe(s) << " / " << Describe(q);
      if (a.verdict != kDoesNotFollow) {
        EXPECT_EQ(a.detail, kDetailNone);
        continue;
      }
      SCOPED_TRACE(Describe(s) + " / " + Describe(q));
      ++checked;
      ++details[a.detail];
      EXPECT_TRUE(IsModelOf(a.model, s));
      EXPECT_FALSE(QueryHolds(a.model, q));
      searchedToTheEnd += NoneSmaller(small, a.model, q, false);
      if (a.detail == kDetailOpen) {
        EXPECT_TRUE(IsModelOf(a.example, s));
        EXPECT_TRUE(QueryHolds(a.example, q));
        NoneSmaller(small, a.example, q, true);
      }
      if (!EverTrue(s.termCount, q)) {
        EXPECT_EQ(a.detail, kDetailNeverTrue);
      } else if (allKnown) {
        EXPECT_EQ(a.detail, TrueInOne(all, q) ? kDetailOpen : kDetailRefuted);
      }
    }
    gDecisionOptions = DecisionOptions{};
  }
  EXPECT_GT(searchedToTheEnd, checked * 9 / 10);
  EXPECT_GT(details[kDetailRefuted], 0);
  EXPECT_GT(details[kDetailNeverTrue], 0);
  EXPECT_GT(details[kDetailOpen], 0);
  EXPECT_EQ(details[kDetailNone], 0);
}

// ----- every explanation

using PartSets = std::vector<std::vector<LogicPart>>;

PartSets Sorted(PartSets sets) {
  auto key = [](const std::vector<LogicPart>& set) {
    std::vector<int32_t> k;
    for (const LogicPart& p : set) k.insert(k.end(), {p.kind, p.code, p.number, p.subject});
    return k;
  };
  std::sort(sets.begin(), sets.end(),
            [&](const auto& a, const auto& b) { return key(a) < key(b); });
  return sets;
}

// Every minimal set by trying every subset of the parts on every model the
// fixture's search knows (any set of parts on at most three terms has a
// model among them if it has one at all). With query null: the sets
// without a model.
PartSets EveryMinimalSet(const LogicSituation& s, const LogicQuery* q) {
  const size_t n = s.parts.size();
  std::vector<int> terms;
  for (int t = 1; t <= s.termCount; ++t) terms.push_back(t);
  std::set<uint32_t> truths;  // the parts each model (falsifying the query) makes true
  EXPECT_TRUE(ForEachModel(LogicSituation{s.termCount, {}}, terms, [&](const LogicModel& m) {
    if (q && QueryHolds(m, *q)) return;
    uint32_t t = 0;
    for (size_t k = 0; k < n; ++k)
      if (PartHolds(m, s.parts[k])) t |= 1u << k;
    truths.insert(t);
  }));
  auto follows = [&](uint32_t mask) {
    for (uint32_t t : truths)
      if ((mask & t) == mask) return false;
    return true;
  };
  PartSets sets;
  for (uint32_t mask = 0; mask < (1u << n); ++mask) {
    if (!follows(mask)) continue;
    bool minimal = true;
    for (size_t k = 0; k < n; ++k)
      if ((mask >> k & 1) && follows(mask & ~(1u << k))) minimal = false;
    if (!minimal) continue;
    std::vector<LogicPart> set;
    for (size_t k = 0; k < n; ++k)
      if (mask >> k & 1) set.push_back(s.parts[k]);
    sets.push_back(set);
  }
  return sets;
}

bool InSituationOrder(const LogicSituation& s, const std::vector<LogicPart>& set) {
  size_t at = 0;
  for (const LogicPart& p : set) {
    while (at < s.parts.size() && !(s.parts[at] == p)) ++at;
    if (at == s.parts.size()) return false;
    ++at;
  }
  return true;
}

void ExpectEveryExplanation(const LogicSituation& s, const LogicQuery* q, bool stepByStep) {
  const PartSets expected = EveryMinimalSet(s, q);
  ReleaseDecision();
  const Explanations e = EnumerateExplanations(s, q, 1000);
  EXPECT_TRUE(e.complete);
  EXPECT_FALSE(e.stopped || e.shortage);
  EXPECT_EQ(Sorted(e.sets), Sorted(expected));
  for (const auto& set : e.sets) EXPECT_TRUE(InSituationOrder(s, set));
  std::vector<LogicPart> unused;
  for (const LogicPart& p : s.parts) {
    bool used = false;
    for (const auto& set : expected)
      used = used || std::find(set.begin(), set.end(), p) != set.end();
    if (!used) unused.push_back(p);
  }
  EXPECT_EQ(UnusedParts(s, e.sets), unused);
  if (!e.sets.empty()) {
    // The first is the one the decision shows, each on a solver of its own.
    ReleaseDecision();
    const LogicAnswer a = q ? DecideQuery(s, *q, true) : CheckSituation(s);
    EXPECT_EQ(e.sets.front(), q ? a.grounds : a.conflict);
  }
  if (!stepByStep) return;
  // One at a time, each call on its own, with what was shown before.
  PartSets shown;
  std::vector<LogicPart> next;
  for (;;) {
    ReleaseDecision();
    const EnumerationStep step = NextExplanation(s, q, shown, next);
    if (step != EnumerationStep::kFound) {
      EXPECT_EQ(step, EnumerationStep::kNoMore);
      break;
    }
    ASSERT_EQ(std::find(shown.begin(), shown.end(), next), shown.end()) << "found twice";
    shown.push_back(next);
    ASSERT_LE(shown.size(), expected.size());
  }
  EXPECT_EQ(Sorted(shown), Sorted(expected));
}

TEST_F(FullAnswerTest, EveryExplanationOnRandomSituations) {
  std::mt19937 random(909);
  long sets = 0, several = 0, situations = 0;
  for (int round = 0; round < 60; ++round) {
    if (round % 2) gDecisionOptions.firstElements = 3;
    const Shape shape = round % 3 ? Shape{3, 0, 2, 7} : Shape{2, 1, 2, 6};
    const LogicSituation s = RandomSituation(random, shape);
    if (s.parts.size() > 8) continue;
    ++situations;
    SCOPED_TRACE(Describe(s));
    ExpectEveryExplanation(s, nullptr, round % 4 == 0);
    ReleaseDecision();
    if (CheckSituation(s).verdict != kFollows) continue;
    int asked = 0;
    for (const LogicQuery& q : AllQueries(s)) {
      if (DecideQuery(s, q).verdict != kFollows || ++asked % 3) continue;
      SCOPED_TRACE(Describe(q));
      ExpectEveryExplanation(s, &q, asked % 4 == 0);
      const PartSets found = EnumerateExplanations(s, &q, 1000).sets;
      sets += static_cast<long>(found.size());
      several += found.size() > 1;
    }
    gDecisionOptions = DecisionOptions{};
  }
  EXPECT_GT(situations, 40);
  EXPECT_GT(sets, several);
  EXPECT_GT(several, 10);
}

TEST_F(FullAnswerTest, HandMadeExplanations) {
  // A c B, B c C, A c D, D c C, and an idle one: two ways to Alle A sind C.
  const LogicSituation twoWays{4,
                               {Premise(1, 4, 1, 2), Premise(2, 4, 2, 3), Premise(3, 4, 1, 4),
                                Premise(4, 4, 4, 3), Premise(5, 16, 2, 4)}};
  const LogicQuery aInC = RelationQuery(1, 4, 3);
  Explanations e = EnumerateExplanations(twoWays, &aInC, 10);
  EXPECT_TRUE(e.complete);
  const PartSets ways = {{twoWays.parts[0], twoWays.parts[1]},
                         {twoWays.parts[2], twoWays.parts[3]}};
  EXPECT_EQ(Sorted(e.sets), ways);
  EXPECT_EQ(UnusedParts(twoWays, e.sets), std::vector<LogicPart>{twoWays.parts[4]});
  // Up to max, then not complete; the rest one at a time.
  e = EnumerateExplanations(twoWays, &aInC, 1);
  ASSERT_EQ(e.sets.size(), 1u);
  EXPECT_FALSE(e.complete);
  std::vector<LogicPart> next;
  ASSERT_EQ(NextExplanation(twoWays, &aInC, e.sets, next), EnumerationStep::kFound);
  EXPECT_NE(next, e.sets.front());
  e.sets.push_back(next);
  EXPECT_EQ(Sorted(e.sets), ways);
  EXPECT_EQ(NextExplanation(twoWays, &aInC, e.sets, next), EnumerationStep::kNoMore);
  // A known set in another order is the same set.
  const PartSets reversed = {{twoWays.parts[1], twoWays.parts[0]}};
  ASSERT_EQ(NextExplanation(twoWays, &aInC, reversed, next), EnumerationStep::kFound);
  EXPECT_EQ(next, ways[1]);

  // Alle A sind A follows from nothing: one explanation, the empty set.
  const LogicQuery aInA = RelationQuery(1, 4, 1);
  e = EnumerateExplanations(twoWays, &aInA, 10);
  EXPECT_TRUE(e.complete);
  EXPECT_EQ(e.sets, PartSets{{}});
  EXPECT_EQ(UnusedParts(twoWays, e.sets), twoWays.parts);
  EXPECT_EQ(NextExplanation(twoWays, &aInA, e.sets, next), EnumerationStep::kNoMore);

  // What does not follow, and a situation with a model, have none.
  const LogicQuery someAC = RelationQuery(1, 16, 3);
  for (const LogicQuery* q : {&someAC, static_cast<const LogicQuery*>(nullptr)}) {
    e = EnumerateExplanations(twoWays, q, 10);
    EXPECT_TRUE(e.complete);
    EXPECT_TRUE(e.sets.empty());
    EXPECT_EQ(NextExplanation(twoWays, q, {}, next), EnumerationStep::kNoMore);
  }
  // A term outside the situation: nothing.
  const LogicQuery bad = RelationQuery(1, 4, 5);
  EXPECT_EQ(NextExplanation(twoWays, &bad, {}, next), EnumerationStep::kNoMore);

  // Two conflicts apart from each other.
  const LogicSituation conflicts{4,
                                 {Status(1, 1), Premise(1, 8, 1, 1), Premise(2, 16, 2, 3),
                                  Premise(3, 4, 3, 4), Premise(4, 8, 2, 4)}};
  e = EnumerateExplanations(conflicts, nullptr, 10);
  EXPECT_TRUE(e.complete);
  const PartSets both = {{conflicts.parts[0], conflicts.parts[1]},
                         {conflicts.parts[2], conflicts.parts[3], conflicts.parts[4]}};
  EXPECT_EQ(Sorted(e.sets), Sorted(both));
  EXPECT_TRUE(UnusedParts(conflicts, e.sets).empty());
}

TEST_F(FullAnswerTest, AStopEndsTheSearchAndTheNextOneRuns) {
  const LogicSituation twoWays{
      4, {Premise(1, 4, 1, 2), Premise(2, 4, 2, 3), Premise(3, 4, 1, 4), Premise(4, 4, 4, 3)}};
  const LogicQuery aInC = RelationQuery(1, 4, 3);
  static int asked;
  asked = 0;
  gDecisionStop = [] {
    ++asked;
    return true;
  };
  for (int warm = 0; warm < 2; ++warm) {  // on a fresh solver, then on one that knows the answer
    const Explanations e = EnumerateExplanations(twoWays, &aInC, 10);
    EXPECT_TRUE(e.stopped);
    EXPECT_FALSE(e.complete);
    std::vector<LogicPart> next;
    EXPECT_EQ(NextExplanation(twoWays, &aInC, {}, next), EnumerationStep::kStopped);
    gDecisionStop = nullptr;
    EXPECT_EQ(DecideQuery(twoWays, aInC, true).verdict, kFollows);
    gDecisionStop = [] { return true; };
  }
  EXPECT_GT(asked, 0);
  gDecisionStop = nullptr;
  // Stopped after the first set: that one stays.
  static int left;
  left = 1;
  ReleaseDecision();
  EXPECT_EQ(DecideQuery(twoWays, aInC, true).verdict, kFollows);
  gDecisionStop = [] { return left-- <= 0; };
  const Explanations e = EnumerateExplanations(twoWays, &aInC, 10);
  EXPECT_TRUE(e.stopped);
  EXPECT_EQ(e.sets.size(), 1u);
  gDecisionStop = nullptr;
  EXPECT_EQ(EnumerateExplanations(twoWays, &aInC, 10).sets.size(), 2u);
}

}  // namespace
