// The rule table judged by the set semantics: on random term situations the
// real build and analysis (every rule on) derive only what follows, the
// relation bits, the statuses and the kinds of the results alike.
#include <cstdio>
#include <filesystem>

#include "engine/analysis.h"
#include "engine/rule_table.h"
#include "engine/store.h"
#include "logic_fixture.h"
#include "matrix/analysis_screen.h"
#include "matrix/matrix_menu.h"
#include "model/settings.h"
#include "protocol/channel.h"
#include "support/harness.h"

namespace {

using namespace logictest;

class AnalysisSoundnessTest : public ProgramTest {
 protected:
  void TearDown() override {
    ReleaseDecision();
    ProgramTest::TearDown();
  }
};

// What the analysis says a result term is (kind of result node t with its
// components) as a question: a copy of the situation with one more term
// defined so, asked to be identical with t.
bool KindFollows(const LogicSituation& s, int32_t t, int kind, int32_t a, int32_t b) {
  LogicSituation extended = s;
  extended.termCount += 1;
  extended.parts.push_back({kPartDefinition, static_cast<uint8_t>(kind), extended.termCount, a, b});
  const uint8_t verdict =
      DecideQuery(extended, RelationQuery(t, 2 | 4, extended.termCount)).verdict;
  return verdict == kFollows || verdict == kPremisesConflict;
}

TEST_F(AnalysisSoundnessTest, EveryDerivedFactFollows) {
  std::mt19937 random(97);
  long follow = 0, derived = 0, consistent = 0;
  for (int round = 0; round < 60; ++round) {
    ClearTermSituation();
    std::filesystem::remove(kProtocolFileName);
    const LogicSituation s =
        RandomSituation(random, {3 + round % 3, round % 3 == 2 ? 1 : round % 3, 2, 6});
    PutIntoLists(s);
    LogicSituation read{};
    ASSERT_TRUE(ReadLogicSituation(read));
    ASSERT_EQ(read, s) << Describe(s);
    gSettings.analysisType = 'J';
    gRules.manualChoice = 0;
    gProtocol.target = ProtocolTarget::kFile;
    Keys("x");
    ASSERT_TRUE(Run([] { BuildInitialMatrix(); }));
    KeyAfterRun();
    ASSERT_TRUE(Run([] { DeductiveAnalysis(); }));
    ASSERT_EQ(gRules.presetLetter, 'J');
    const int32_t n = s.termCount;
    const bool conflict = CheckSituation(s).verdict == kPremisesConflict;
    consistent += !conflict;
    for (int32_t i = 1; i <= n; ++i) {
      for (int32_t k = 1; k <= n; ++k) {
        const uint8_t cell = CellValue(i, k, n);
        for (int bit = 0; bit < 8; ++bit) {
          const uint8_t code = static_cast<uint8_t>(1u << bit);
          const LogicAnswer a = DecideQuery(s, RelationQuery(i, code, k));
          ASSERT_NE(a.verdict, kNoVerdict);
          if (cell & code) {
            EXPECT_NE(a.verdict, kDoesNotFollow)
                << Describe(s) << ": derived " << int(code) << " on " << i << "," << k;
          }
          if (!conflict && a.verdict == kFollows) {
            ++follow;
            derived += (cell & code) != 0;
          }
        }
      }
    }
    for (int32_t t = 1; t <= n; ++t) {
      const TermNode* result = TermAt(gModel.results, t);
      ASSERT_NE(result, nullptr);
      for (uint8_t status = 1; status <= 4; ++status) {
        if (result->status[status] != 1) continue;
        EXPECT_NE(DecideQuery(s, StatusQuery(t, status)).verdict, kDoesNotFollow)
            << Describe(s) << ": derived status " << int(status) << " of " << t;
      }
      for (int kind = kVel; kind <= kEt; ++kind) {
        if (result->kind[kind] != 1) continue;
        const int32_t a = FindTermPosition(result->component[kind][1].view(), gModel.terms.first);
        const int32_t b = FindTermPosition(result->component[kind][2].view(), gModel.terms.first);
        ASSERT_TRUE(a <= n && b <= n);
        EXPECT_TRUE(KindFollows(s, t, kind, a, b))
            << Describe(s) << ": derived kind " << kind << " of " << t;
      }
    }
  }
  EXPECT_GT(consistent, 20);
  std::printf(
      "[ completeness ] %ld consistent situations: %ld of %ld relation bits that follow "
      "derived (%.1f %%)\n",
      consistent, derived, follow, follow ? 100.0 * derived / follow : 0.0);
}

}  // namespace
