// The evaluator of concrete models against the table of forms, statuses and
// definitions: it judges every answer of the decision tests.
#include "logic/semantics.h"

#include <gtest/gtest.h>

namespace {

// Universe 1..4: A = {1, 2}, B = {2, 3}, U = everything, E = {}, S = {2},
// N = {1, 2, 3} (all but one), X = {4}.
constexpr int A = 1, B = 2, U = 3, E = 4, S = 5, N = 6, X = 7;

// Every term used by the tests on this model gets its extension here, so changing one element
// shifts expected values in several of them. E has no entry in the list and therefore stays empty.
LogicModel Example() {
  LogicModel m = EmptyModel(4, 7);
  for (auto [t, e] : {std::pair{A, 1},
                      {A, 2},
                      {B, 2},
                      {B, 3},
                      {U, 1},
                      {U, 2},
                      {U, 3},
                      {U, 4},
                      {S, 2},
                      {N, 1},
                      {N, 2},
                      {N, 3},
                      {X, 4}})
    PutElement(m, t, e);
  return m;
}

// Each of the eight codes is tried on four pairs. The pairs with E pin down the empty cases: 4
// holds for E,A because no element of E lies outside A, while 16 fails for E,U because there is
// nothing to share.
TEST(SemanticsTest, FormsAsTheTableStates) {
  const LogicModel m = Example();
  struct Case {
    uint8_t code;
    int i, k;
    bool holds;
  } cases[] = {
      {1, A, B, false},  {1, N, X, true},    {1, U, E, true},   {1, E, E, false},  // I u K = U
      {2, A, S, true},   {2, S, A, false},   {2, U, B, true},   {2, A, E, true},   // K c I
      {4, S, A, true},   {4, A, S, false},   {4, E, A, true},   {4, A, B, false},  // I c K
      {8, A, X, true},   {8, A, B, false},   {8, E, E, true},   {8, S, S, false},  // I n K = {}
      {16, A, B, true},  {16, A, X, false},  {16, S, S, true},  {16, E, U, false},
      {32, A, B, true},  {32, S, A, false},  {32, E, A, false}, {32, U, N, true},
      {64, A, B, true},  {64, A, S, false},  {64, N, U, true},  {64, U, E, false},
      {128, A, B, true}, {128, N, X, false}, {128, E, E, true}, {128, U, E, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormHolds(m, c.code, c.i, c.k), c.holds)
        << "code " << int(c.code) << " on " << c.i << "," << c.k;
    // Each form and its contradictory partner: exactly one holds.
    const uint8_t partner = static_cast<uint8_t>(128 / c.code);  // (1, 128), (2, 64), ...
    // The division is exact because each code is a single bit. For instance 8 gives 16: A and X
    // share nothing, so 8 holds and 16 must fail.
    EXPECT_NE(FormHolds(m, partner, c.i, c.k), c.holds) << "partner of " << int(c.code);
  }
  EXPECT_TRUE(RelationHolds(m, 2 | 4 | 16, A, A));
  // A combined code needs all its forms at once. 16 holds through the shared element 2, but 4
  // fails because element 1 is not in B.
  EXPECT_FALSE(RelationHolds(m, 4 | 16, A, B));
  EXPECT_FALSE(FormHolds(m, 4, A, 8));  // no term 8
}

// Codes 1 and 3 ask for exactly one element, in the term or outside it; 2 and 4 are their
// negations. N has three of the four elements, so 3 holds. E and U have zero on one side and four
// on the other, so neither 1 nor 3 holds.
TEST(SemanticsTest, StatusesCountTheTermAndItsComplement) {
  const LogicModel m = Example();
  struct Case {
    int term;
    bool individual, negat;
  } cases[] = {{S, true, false},  {N, false, true},  {X, true, false},
               {E, false, false}, {U, false, false}, {A, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(StatusHolds(m, 1, c.term), c.individual) << c.term;
    EXPECT_EQ(StatusHolds(m, 2, c.term), !c.individual) << c.term;
    EXPECT_EQ(StatusHolds(m, 3, c.term), c.negat) << c.term;
    EXPECT_EQ(StatusHolds(m, 4, c.term), !c.negat) << c.term;
  }
}

TEST(SemanticsTest, DefinitionsAndModels) {
  const LogicModel m = Example();
  // Kvel is checked as union and kEt as intersection: {1, 2} and {2, 3} give {1, 2, 3}, which is
  // N, and {2}, which is S.
  EXPECT_TRUE(DefinitionHolds(m, kVel, N, A, B));
  EXPECT_TRUE(DefinitionHolds(m, kEt, S, A, B));
  EXPECT_FALSE(DefinitionHolds(m, kVel, S, A, B));
  EXPECT_FALSE(DefinitionHolds(m, kEt, N, A, B));
  EXPECT_TRUE(DefinitionHolds(m, kVel, U, N, X));
  // The third value of a part depends on its kind: the defined term, the term with the status, or
  // merely the position of a premise.
  LogicSituation s{7,
                   {{kPartDefinition, kVel, N, A, B},
                    {kPartStatus, 1, S, 0, 0},
                    {kPartPremise, 4 | 16, S, 0 + A, 0}}};
  s.parts[2].predicate = A;
  EXPECT_TRUE(IsModelOf(m, s));
  // A and B share element 2, so this premise is false, and one false part is enough to reject the
  // model.
  s.parts.push_back({kPartPremise, 8, 9, A, B});
  EXPECT_FALSE(IsModelOf(m, s));
  // Two elements are too few for a model.
  LogicModel small = EmptyModel(2, 7);
  EXPECT_FALSE(IsModelOf(small, LogicSituation{7, {}}));
  // Three elements are the least accepted; with no parts to satisfy, terms that are all empty do
  // no harm.
  EXPECT_TRUE(IsModelOf(EmptyModel(3, 7), LogicSituation{7, {}}));
}

TEST(SemanticsTest, ModelsBeyondOneWord) {
  LogicModel m = EmptyModel(130, 2);
  for (int e = 1; e <= 130; ++e) PutElement(m, 1, e);
  // Element 130 is the only difference between the two terms, so the checks below turn on the last
  // element.
  for (int e = 1; e <= 129; ++e) PutElement(m, 2, e);
  EXPECT_EQ(ExtensionSize(m, 1), 130);
  EXPECT_TRUE(FormHolds(m, 1, 1, 1));
  EXPECT_FALSE(FormHolds(m, 1, 2, 2));
  EXPECT_TRUE(StatusHolds(m, 3, 2));
  EXPECT_TRUE(FormHolds(m, 64, 2, 1));
  EXPECT_TRUE(ElementIn(m, 2, 129));
  EXPECT_FALSE(ElementIn(m, 2, 130));
  // An element past the universe is answered with false.
  EXPECT_FALSE(ElementIn(m, 2, 131));
}

// Kinds in order of their first element; an element in no term is a kind
// too, and elements beyond the first word are counted with the rest.
TEST(SemanticsTest, ModelKindsGroupElementsByTheirTerms) {
  const std::vector<ElementKind> kinds = ModelKinds(Example());
  // Each entry holds the terms in ascending order, then the count and the first element.
  const std::vector<std::pair<std::vector<int32_t>, std::pair<int32_t, int32_t>>> expected = {
      {{A, U, N}, {1, 1}}, {{A, B, U, S, N}, {1, 2}}, {{B, U, N}, {1, 3}}, {{U, X}, {1, 4}}};
  ASSERT_EQ(kinds.size(), expected.size());
  for (size_t k = 0; k < kinds.size(); ++k) {
    EXPECT_EQ(kinds[k].terms, expected[k].first) << k;
    EXPECT_EQ(kinds[k].count, expected[k].second.first) << k;
    EXPECT_EQ(kinds[k].first, expected[k].second.second) << k;
  }
  LogicModel m = EmptyModel(130, 2);
  for (int e = 2; e <= 130; e += 2) PutElement(m, 1, e);
  PutElement(m, 2, 129);
  const std::vector<ElementKind> wide = ModelKinds(m);
  // Stops here on a wrong size, since the lines below index three kinds.
  ASSERT_EQ(wide.size(), 3u);
  EXPECT_EQ(wide[0].terms, std::vector<int32_t>{});
  EXPECT_EQ(wide[0].count, 64);  // the odd ones but 129
  EXPECT_EQ(wide[1].terms, std::vector<int32_t>{1});
  EXPECT_EQ(wide[1].count, 65);
  EXPECT_EQ(wide[1].first, 2);
  EXPECT_EQ(wide[2].terms, std::vector<int32_t>{2});
  EXPECT_EQ(wide[2].first, 129);
}

}  // namespace
