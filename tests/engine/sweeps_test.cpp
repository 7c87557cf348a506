// The fast sweeps against plain loops on random term situations (whole
// protocols and final state), and the nesting depth of the term checks for
// the largest term count on a small stack.
#include <pthread.h>

#include "analysis_fixture.h"
#include "app/app.h"
#include "matrix/analysis_screen.h"
#include "matrix/matrix_menu.h"
#include "support/conclusions.h"

namespace {

using namespace situation;

// The loops as they read, one cell test after another.
void PlainSyllogisticSweep(const SyllogisticRule& rule) {
  const int32_t n = gAnalysis.n;
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t k = 1; k <= n; ++k)
      if (CellHas(j, k, rule.p1) && Running())
        for (int32_t l = 1; l <= n; ++l)
          if (CellHas(k, l, rule.p2) && Running() && !CellHas(j, l, rule.p3) && Running())
            DeriveSyllogistic(rule, j, k, l);
}

void PlainExtensionSweep(const IndividualExtensionRule& rule) {
  const int32_t n = gAnalysis.n;
  for (int32_t j = 1; j <= n; ++j)
    if (HasStatus(j, rule.status))
      for (int32_t k = 1; k <= n; ++k)
        if (CellHas(j, k, rule.premise) && !CellHas(j, k, rule.conclusion) && Running())
          DeriveExtension(rule, j, k);
}

// The exchange of the components stays from one m to the next.
void PlainCompoundSweep(const CompoundRule& rule, int kind) {
  const int32_t n = gAnalysis.n;
  for (int32_t t = 1; t <= n; ++t) {
    int32_t v[4];
    if (!KindComponents(t, kind, v[1], v[2])) continue;
    v[3] = t;
    for (int32_t m = 1; m <= n; ++m) {
      TryCompoundRule(rule, v, m);
      std::swap(v[1], v[2]);
      TryCompoundRule(rule, v, m);
    }
  }
}

void RandomSituation(unsigned seed, int fewest, int spread) {
  RandomTerms({seed, fewest, spread});
  Build();
}

struct Outcome {
  std::string protocol, cells, results;
};

Outcome AnalyseRandom(unsigned seed, bool plain, int fewest = 3, int spread = 9) {
  InitialiseProgram();
  ApplyDefaults();
  gSettings.helpOn = false;
  gSettings.leftMargin = 0;
  gSettings.analysisType = seed % 2 ? 'J' : 'N';
  gProtocol.target = ProtocolTarget::kFile;
  gAnalysis.syllogisticSweep = plain ? PlainSyllogisticSweep : nullptr;
  gAnalysis.extensionSweep = plain ? PlainExtensionSweep : nullptr;
  gAnalysis.compoundSweep = plain ? PlainCompoundSweep : nullptr;
  RandomSituation(seed, fewest, spread);
  KeyAfterRun();
  DeductiveAnalysis();
  Outcome o;
  o.protocol = ReadBytes(kProtocolFileName);
  o.cells.assign(reinterpret_cast<const char*>(gMatrix.cells),
                 static_cast<size_t>(gMatrix.cellCount));
  for (const TermNode* r = gModel.results.first; r; r = r->next) {
    for (int k = 1; k <= 2; ++k) o.results += static_cast<char>('0' + r->kind[k]);
    for (int s = 1; s <= 4; ++s) o.results += static_cast<char>('0' + r->status[s]);
  }
  return o;
}

class SweepsTest : public AnalysisTest {};

// What a build leaves: its protocol, the cells and both consequence lists.
std::string Built() {
  std::string s = ReadBytes(kProtocolFileName) + '|';
  s.append(reinterpret_cast<const char*>(gMatrix.cells), static_cast<size_t>(gMatrix.cellCount));
  for (const TermNode* r = gModel.results.first; r; r = r->next)
    s += std::string(r->name.view()) + "|";
  for (const ConclusionEntry& c : ConclusionEntries())
    s += c.subject + ' ' + std::to_string(c.relation) + ' ' + c.predicate + '|';
  return s + std::to_string(gMatrix.valid) + std::to_string(gMatrix.hasVelAndEt);
}

// The fixture builds the matrix as key E of the matrix menu does.
TEST_F(SweepsTest, FixtureBuildIsTheMatrixMenusBuild) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    InitialiseProgram();
    gProtocol.target = ProtocolTarget::kFile;
    RandomSituation(seed, 3, 9);
    const std::string fixture = Built();
    InitialiseProgram();
    gProtocol.target = ProtocolTarget::kFile;
    RandomTerms({seed, 3, 9});
    Keys(" ");
    ASSERT_TRUE(Run([] { BuildInitialMatrix(); }));
    ASSERT_EQ(fixture, Built());
  }
}

TEST_F(SweepsTest, FastSweepsWriteWhatThePlainLoopsWrite) {
  for (unsigned seed = 1; seed <= 150; ++seed) {
    Outcome fast = AnalyseRandom(seed, false);
    Outcome plain = AnalyseRandom(seed, true);
    ASSERT_EQ(fast.protocol, plain.protocol) << "seed " << seed;
    ASSERT_EQ(fast.cells, plain.cells) << "seed " << seed;
    ASSERT_EQ(fast.results, plain.results) << "seed " << seed;
  }
  // Rows of several words, whose spans the scans rely on.
  for (unsigned seed = 151; seed <= 156; ++seed) {
    Outcome fast = AnalyseRandom(seed, false, 65, 80);
    Outcome plain = AnalyseRandom(seed, true, 65, 80);
    // Compared without a printed difference, which would be megabytes.
    ASSERT_TRUE(fast.protocol == plain.protocol) << "seed " << seed;
    ASSERT_TRUE(fast.cells == plain.cells) << "seed " << seed;
    ASSERT_TRUE(fast.results == plain.results) << "seed " << seed;
  }
}

void* AnalyseOnThread(void*) {
  DeductiveAnalysis();
  return nullptr;
}

TEST_F(SweepsTest, DeepestNestingOfChecksFitsASmallStack) {
  // T(i) = T(i+1) VEL Z: once T(1) is contentless, each term's emptiness is
  // found inside the consequences of the one before.
  const int n = kMaxTerms;
  for (int t = 1; t < n; ++t) Term("T" + std::to_string(t));
  int z = Term("Z");
  for (int t = 1; t < n - 2; ++t) Compound(t, kVel, t + 1, z);
  Premise(1, 1, 1);
  Build();
  Choose({"4.1a", "4.6a"}, {false, false, false});
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 2 << 20);  // a quarter of the usual main stack
  pthread_t thread;
  KeyAfterRun();
  ASSERT_EQ(pthread_create(&thread, &attributes, AnalyseOnThread, nullptr), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_GE(gAnalysis.maxDepth, n - 3);
  for (int t = 1; t <= n - 3; ++t) ASSERT_EQ(Cell(t, t) & 1, 1) << t;
  EXPECT_EQ(Cell(n - 2, n - 2) & 1, 0);  // the last of the chain is no VEL term
}

}  // namespace
