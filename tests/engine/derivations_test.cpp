// Derivation trees: every fact the build and the analysis establish has one
// whose leaves are what the build entered, and every step is an instance of
// its rule as the rule table states it, on grounds established before it.
#include "engine/derivations.h"

#include <cstring>
#include <string>

#include "analysis_fixture.h"
#include "app/app.h"
#include "files/term_files.h"
#include "matrix/analysis_screen.h"
#include "matrix/matrix_menu.h"
#include "model/judgement.h"
#include "support/derivation_checks.h"

namespace {

using namespace situation;
using namespace derivation_checks;

class DerivationsTest : public AnalysisTest {
 protected:
  void BuildAndAnalyse(char preset) {
    gSettings.analysisType = preset;
    gRules.manualChoice = 0;
    Keys("x");
    ASSERT_TRUE(Run([] { BuildInitialMatrix(); }));
    ASSERT_TRUE(gMatrix.valid);
    KeyAfterRun();
    ASSERT_TRUE(Run([] { DeductiveAnalysis(); }));
  }
  // The rules and sources the trees went through.
  void Tally(const DerivationTree& t) {
    for (int32_t k = 0; k < t.nodeCount; ++k) {
      seen_.insert(t.nodes[k].by == kByRule ? std::string(t.nodes[k].label)
                                            : "by " + std::to_string(t.nodes[k].by));
    }
  }
  std::set<std::string> seen_;
  static std::string Tree(const Fact& f, DerivationTree& t) {
    if (!BuildDerivation(f, t)) return Describe(f) + ": no derivation";
    return CheckTree(t);
  }
};

TEST_F(DerivationsTest, BarbaraGivesRuleOneThreeFromTheTwoPremises) {
  ASSERT_TRUE(LoadTermSituationFile(std::string(KORVANTE_SOURCE_DIR) + "/examples/BARBARA.KOR"));
  BuildAndAnalyse('S');
  // Menschen 1, Sterblich 2, Griechen 3; premise 1 Menschen to Sterblich, 2 Griechen to Menschen.
  DerivationTree t{};
  ASSERT_EQ(Tree({kFactCell, 4, 3, 2}, t), "");
  ASSERT_EQ(t.nodeCount, 3);
  EXPECT_STREQ(t.nodes[0].label, "1.3");
  EXPECT_EQ(t.nodes[0].by, kByRule);
  ASSERT_EQ(t.nodes[0].groundCount, 2);
  const DerivationGround* g = t.grounds + t.nodes[0].firstGround;
  EXPECT_TRUE(g[0].fact == (Fact{kFactCell, 4, 3, 1}));
  EXPECT_TRUE(g[1].fact == (Fact{kFactCell, 4, 1, 2}));
  EXPECT_EQ(t.nodes[g[0].node].by, kByPremise);
  EXPECT_EQ(t.nodes[g[0].node].premise, 2);
  EXPECT_EQ(t.nodes[g[1].node].by, kByPremise);
  EXPECT_EQ(t.nodes[g[1].node].premise, 1);
  // The converse, "Alles an Sterblich ist an Griechen", is the same step.
  ASSERT_EQ(Tree({kFactCell, 2, 2, 3}, t), "");
  EXPECT_TRUE(t.nodes[0].converse);
  EXPECT_STREQ(t.nodes[0].label, "1.3");
  // The diagonal premise of rule 1.0 and its converse form, which is no
  // other sentence read backwards.
  ASSERT_EQ(Tree({kFactCell, 2, 1, 1}, t), "");
  EXPECT_FALSE(t.nodes[0].converse);
  EXPECT_EQ(t.nodes[0].by, kByDiagonalPremise);
  EXPECT_STREQ(t.nodes[0].label, "1.0");
  // A fact nothing established has no derivation.
  EXPECT_FALSE(BuildDerivation({kFactCell, 4, 2, 3}, t));
  EXPECT_EQ(t.nodeCount, 0);
  DerivationStep step;
  ASSERT_TRUE(ConclusionStep(ConclusionCount(), step));
  FreeDerivation(t);
}

TEST_F(DerivationsTest, EveryFactOfRandomSituationsHasASoundTreeDownToTheBuild) {
  long trees = 0;
  for (unsigned seed = 1; seed <= 30; ++seed) {
    for (char preset : {'N', 'S', 'M', 'J'}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " preset " << preset);
      InitialiseProgram();
      ApplyDefaults();
      gSettings.helpOn = false;
      gProtocol.target = ProtocolTarget::kFile;
      std::remove(kProtocolFileName);
      RandomTerms({seed, 3, 7});
      const int32_t n = gModel.terms.count;
      BuildAndAnalyse(preset);
      DerivationTree t{};
      for (int32_t i = 1; i <= n; ++i) {
        for (int32_t j = 1; j <= n; ++j)
          for (int b = 1; b <= 128; b *= 2) {
            if (!(Cell(i, j) & b)) continue;
            ASSERT_EQ(Tree({kFactCell, static_cast<uint8_t>(b), i, j}, t), "");
            Tally(t);
          }
        const TermNode* term = TermAt(gModel.terms, i);
        const TermNode* result = TermAt(gModel.results, i);
        for (int s = 1; s <= 4; ++s) {
          if (!term->status[s] && !result->status[s]) continue;
          ASSERT_EQ(Tree({kFactStatus, static_cast<uint8_t>(s), i, 0}, t), "");
          Tally(t);
        }
        for (int kind = kVel; kind <= kEt; ++kind) {
          if (!term->kind[kind] && !result->kind[kind]) continue;
          ASSERT_EQ(Tree({kFactKind, static_cast<uint8_t>(kind), i, 0}, t), "");
          Tally(t);
        }
      }
      trees += t.nodeCount > 0;
      FreeDerivation(t);
      // Every conclusion's own step names the source its tree starts from,
      // and the tree of the conclusion itself is sound too.
      DerivationStep step;
      for (int32_t k = 1; k <= ConclusionCount(); ++k) {
        ASSERT_TRUE(ConclusionStep(k, step));
        ASSERT_NE(step.by, kNotRecorded) << k;
        ASSERT_TRUE(BuildConclusionDerivation(k, t)) << k;
        ASSERT_EQ(CheckTree(t), "") << k;
        EXPECT_TRUE(t.nodes[0].entered == step.entered) << k;
        EXPECT_STREQ(t.nodes[0].label, step.label) << k;
        EXPECT_EQ(t.nodes[0].groundCount, step.groundCount) << k;
      }
      FreeDerivation(t);
    }
  }
  EXPECT_GT(trees, 100);
  // Every family of rules and every source of the build took part.
  for (const char* label : {"1.3", "2.2aa", "1.4a", "1.4b", "2.8a", "4.0a", "4.1a", "4.6a",
                            "0.3 oder 3.2", "6.31a", "6.6a", "6.7a", "6.8a", "ZLI(4)a"})
    EXPECT_EQ(seen_.count(label), 1u) << label;
  for (int by : {kByIdentity, kByDiagonalPremise, kByDefinition, kByStatusEntry, kByPremise,
                 kByTermStatus, kByTermKind})
    EXPECT_EQ(seen_.count("by " + std::to_string(by)), 1u) << by;
}

}  // namespace
