// The conclusion list of random term situations through build, analysis
// under every preset, a rename and a deletion of terms, as saved bytes:
// compared with what the list of copied names gave.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/rule_table.h"
#include "entry/entry.h"
#include "files/settings.h"
#include "files/term_files.h"
#include "matrix/matrix_menu.h"
#include "matrix/store.h"
#include "matrix_fixture.h"
#include "protocol/channel.h"
#include "shell/shell.h"

namespace {

uint64_t Fnv(std::string_view bytes) {
  uint64_t h = 1469598103934665603ULL;
  for (char c : bytes) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ULL;
  return h;
}

class ConclusionLogGoldenTest : public ProgramTest {
 protected:
  // Terms with twins and now and then an empty name, compounds of known and
  // unknown components, statuses, premises of every form, one naming no term.
  static void RandomSituation(unsigned seed) {
    std::mt19937 random(seed);
    auto below = [&](int k) { return static_cast<int>(random() % static_cast<unsigned>(k)); };
    const int n = seed > 40 ? 30 + below(30) : 3 + below(8);
    const bool badNames = seed % 7 == 0;  // the build then leaves the matrix invalid
    std::vector<std::string> names;
    for (int t = 1; t <= n; ++t) {
      std::string name = "T" + std::to_string(t);
      if (t > 1 && below(6) == 0) name = names[static_cast<size_t>(below(t - 1))];
      if (badNames && below(4) == 0) name.clear();
      names.push_back(name);
    }
    auto some = [&]() -> std::string {
      return badNames && below(5) == 0 ? "X?" : names[static_cast<size_t>(below(n))];
    };
    for (int t = 0; t < n; ++t) {
      TermSpec spec{names[static_cast<size_t>(t)]};
      std::string v1 = some(), v2 = some(), e1 = some(), e2 = some();
      if (below(4) == 0) spec = TermSpec{spec.name, v1, v2, {}, {}, 0, true};
      if (below(5) == 0) {
        spec.et = true;
        spec.et1 = e1;
        spec.et2 = e2;
      }
      for (int s = 1; s <= 4; ++s)
        if (below(6) == 0) spec.statuses |= 1 << (s - 1);
      AddTerm(spec);
    }
    const int premises = 1 + below(2 * n);
    for (int p = 0; p < premises; ++p)
      AddPremise(static_cast<uint8_t>(1u << below(8)), some(), some());
  }

  static std::string Step() {
    const std::string bytes = TermSituationBytes();
    char text[40];
    std::snprintf(text, sizeof text, " %ld:%016llx", static_cast<long>(bytes.size()),
                  static_cast<unsigned long long>(Fnv(bytes)));
    return text;
  }

  void Analyse(char preset) {
    gSettings.analysisType = preset;
    gRules.manualChoice = 0;
    EXPECT_TRUE(Run([] { DeductiveAnalysis(); }));
  }

  // One line: the saved bytes after each step.
  std::string Case(unsigned seed, char preset) {
    InitialiseProgram();
    ApplyDefaults();
    gSettings.helpOn = false;
    gSettings.leftMargin = 0;
    gProtocol.target = kTargetFile;
    std::remove(kProtocolFileName);
    RandomSituation(seed);
    std::string line = std::to_string(seed) + " " + preset;
    Keys("x");
    EXPECT_TRUE(Run([] { BuildInitialMatrix(); }));
    line += Step();
    // A rename, of a twin where there is one: every name equal to the old one
    // changes, and the analysis then enters the twin under its own name.
    const int32_t n = gModel.terms.count;
    int32_t k = 1 + static_cast<int32_t>(seed % static_cast<unsigned>(n));
    for (int32_t t = 2; t <= n; ++t)
      if (FindTermPosition(TermAt(gModel.terms, t)->name.view(), gModel.terms.first) < t) k = t;
    TermNode* renamed = TermAt(gModel.terms, k);
    const std::string old(renamed->name.view());
    renamed->name.Set("R" + old);
    RenameReferences(old, "R" + old);
    line += Step();
    Analyse(preset);
    line += Step();
    Analyse(preset);
    line += Step();
    // A deletion: the missing-term name takes the deleted one's place.
    const int32_t d = 1 + static_cast<int32_t>((seed / 3) % static_cast<unsigned>(n));
    ClearReferences(std::string(TermAt(gModel.terms, d)->name.view()));
    DeleteAt(gModel.terms, d);
    InvalidateMatrix();
    line += Step();
    return line;
  }
};

TEST_F(ConclusionLogGoldenTest, SavedListsAreThoseOfTheCopiedNames) {
  const std::string golden =
      std::string(KORVANTE_SOURCE_DIR) + "/tests/matrix/data/conclusion_lists.txt";
  std::vector<std::string> lines;
  for (unsigned seed = 1; seed <= 44; ++seed)
    for (char preset : {'N', 'S', 'M', 'J'}) lines.push_back(Case(seed, preset));
  if (std::getenv("KORVANTE_WRITE_GOLDEN")) {
    std::ofstream out(golden, std::ios::binary);
    for (const std::string& l : lines) out << l << "\n";
    return;
  }
  std::ifstream in(golden, std::ios::binary);
  ASSERT_TRUE(in) << golden;
  std::string expected;
  for (const std::string& l : lines) {
    ASSERT_TRUE(std::getline(in, expected));
    EXPECT_EQ(l, expected);
  }
}

}  // namespace
