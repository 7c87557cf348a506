// The conclusion log: the list of random term situations through build,
// analysis under every preset, a rename and a deletion of terms, as saved
// bytes, compared with what the list of copied names gave; its cost per
// entry; names that name no term; shortages of memory.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "engine/analysis.h"
#include "engine/rule_table.h"
#include "engine/store.h"
#include "entry/entry.h"
#include "files/term_files.h"
#include "matrix/analysis_screen.h"
#include "matrix/matrix_fixture.h"
#include "matrix/matrix_menu.h"
#include "model/settings.h"
#include "platform/heap.h"
#include "protocol/channel.h"
#include "support/conclusions.h"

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
      TermShape shape{names[static_cast<size_t>(t)]};
      std::string v1 = some(), v2 = some(), e1 = some(), e2 = some();
      if (below(4) == 0) shape = TermShape{shape.name, v1, v2, {}, {}, 0, true};
      if (below(5) == 0) {
        shape.et = true;
        shape.et1 = e1;
        shape.et2 = e2;
      }
      for (int s = 1; s <= 4; ++s)
        if (below(6) == 0) shape.statuses |= 1 << (s - 1);
      AddTerm(shape);
    }
    const int premises = 1 + below(2 * n);
    // One draw a statement, the later argument first: the situation of a
    // seed must not depend on a compiler's order of arguments.
    for (int p = 0; p < premises; ++p) {
      const std::string predicate = some();
      const std::string subject = some();
      const auto relation = static_cast<uint8_t>(1u << below(8));
      AddPremise(relation, subject, predicate);
    }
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
    KeyAfterRun();
    EXPECT_TRUE(Run([] { DeductiveAnalysis(); }));
  }

  // One line: the saved bytes after each step.
  std::string Case(unsigned seed, char preset) {
    InitialiseProgram();
    ApplyDefaults();
    gSettings.helpOn = false;
    gSettings.leftMargin = 0;
    gProtocol.target = ProtocolTarget::kFile;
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
      std::string(KORVANTE_SOURCE_DIR) + "/tests/engine/data/conclusion_lists.txt";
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

std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string s;
  for (std::string_view l : lines) {
    s.append(l);
    s += "\r\n";
  }
  return s;
}

class ConclusionLogTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    gSettings.leftMargin = 0;
    gProtocol.target = ProtocolTarget::kFile;
    gRules.manualChoice = 0;
    gSettings.analysisType = 'S';
  }
  void BuildAndAnalyse() {
    Keys("x");
    ASSERT_TRUE(Run([] { BuildInitialMatrix(); }));
    KeyAfterRun();
    ASSERT_TRUE(Run([] { DeductiveAnalysis(); }));
  }
};

TEST_F(ConclusionLogTest, AConclusionCostsAFewBytesNotANodeWithTwoNames) {
  for (int t = 1; t <= 300; ++t) AddTerm({"T" + std::to_string(t)});
  for (int t = 1; t < 300; ++t) AddPremise(4, "T" + std::to_string(t), "T" + std::to_string(t + 1));
  Keys("x");
  ASSERT_TRUE(Run([] { BuildInitialMatrix(); }));
  const long bytes = gHeap.bytesInUse;
  const int32_t before = ConclusionCount();
  KeyAfterRun();
  ASSERT_TRUE(Run([] { DeductiveAnalysis(); }));
  ASSERT_EQ(ConclusionCount() - before, 300 * 299 / 2 - 299);
  // Blocks that grow by doubling hold up to twice what they need.
  EXPECT_LT(static_cast<double>(gHeap.bytesInUse - bytes) / (ConclusionCount() - before), 32.0);
}

TEST_F(ConclusionLogTest, ARenamedTwinKeepsTheOldEntriesAndTheNewOnesTakeTheirNames) {
  AddTerms({"A", "B", "D", "A"});
  AddPremise(4, "A", "B");
  AddPremise(4, "B", "D");
  Keys("x");
  ASSERT_TRUE(Run([] { BuildInitialMatrix(); }));
  EXPECT_EQ(ConclusionText(), "4:A/A,4:B/B,4:D/D,4:A/A,4:A/B,4:B/D,");
  // Renaming the twin renames every entry that was copied as "A".
  TermAt(gModel.terms, 4)->name.Set("C");
  RenameReferences("A", "C");
  EXPECT_EQ(ConclusionText(), "4:C/C,4:B/B,4:D/D,4:C/C,4:C/B,4:B/D,");
  // Term 1 is still called A: what the analysis enters for it says so.
  KeyAfterRun();
  ASSERT_TRUE(Run([] { DeductiveAnalysis(); }));
  const std::vector<ConclusionEntry> entries = ConclusionEntries();
  ASSERT_GT(entries.size(), 6u);
  EXPECT_EQ(entries[6].subject + "/" + entries[6].predicate, "A/D");
  EXPECT_EQ(gConclusions.generationCount, 2);
  EXPECT_TRUE(ConclusionLogConsistent());
}

TEST_F(ConclusionLogTest, NamesOfNoTermSurviveLoadRenameAndSaveByteForByte) {
  const std::string terms = Lines({"1", "0", "0"});
  const std::string term = Lines({"X", "0", "", "", "0", "", "", "0", "0", "0", "0"}) +
                           Lines({"", "0", "", "", "0", "", "", "0", "0", "0", "0"}) +
                           Lines({"", "", "0"});
  struct Case {
    const char* what;
    std::string conclusions;  // the count and the records
    std::string renamed;      // after renaming "Nirgends" to "Da"
  };
  const Case cases[] = {
      {"names of no term",
       Lines({"3", "Nirgends", "", "5", "????????????", "X", "255", "", "", "0"}),
       Lines({"3", "Da", "", "5", "????????????", "X", "255", "", "", "0"})},
      // With count 0 the first record is written as it was read, and no
      // rename reaches it.
      {"a first record beyond the count", Lines({"0", "Nirgends", "R", "64"}),
       Lines({"0", "Nirgends", "R", "64"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = terms + c.conclusions.substr(0, c.conclusions.find("\r\n") + 2) +
                             term + c.conclusions.substr(c.conclusions.find("\r\n") + 2);
    ASSERT_TRUE(LoadTermSituationBytes(file));
    EXPECT_TRUE(ConclusionLogConsistent());
    EXPECT_EQ(TermSituationBytes(), file);
    RenameReferences("Nirgends", "Da");
    const std::string renamed = terms + c.renamed.substr(0, c.renamed.find("\r\n") + 2) + term +
                                c.renamed.substr(c.renamed.find("\r\n") + 2);
    EXPECT_EQ(TermSituationBytes(), renamed);
  }
  // The viewer shows the first record of count 0 as line 1, and one of a
  // relation other than 0 stays an entry afterwards.
  Keys("\x1b");
  EXPECT_TRUE(Run([] { ViewConclusionList(); }));
  EXPECT_EQ(RowText(1), "   1. Konklusion: Etwas an Nirgends ist nicht an R");
  EXPECT_EQ(ConclusionCount(), 1);
}

// Each allocation of a build and an analysis fails once: a conclusion the
// log could not take is the only one missing, the message says so, and the
// protocol is the same.
TEST_F(ConclusionLogTest, AFailedGrowthLosesOneConclusionWithTheMessage) {
  auto situation = [] {
    ClearTermSituation();
    for (int t = 1; t <= 12; ++t) AddTerm({"T" + std::to_string(t)});
    for (int t = 1; t < 12; ++t)
      AddPremise(4, "T" + std::to_string(t), "T" + std::to_string(t + 1));
  };
  static bool shown;
  auto watch = [] {
    HeadlessSetScreenWatch([] {
      if (ScreenText().find("Die Konsequenzenlisten werden unvollständig sein") !=
          std::string::npos)
        shown = true;
    });
  };
  situation();
  const long start = gHeap.allocations;
  BuildAndAnalyse();
  const long allocations = gHeap.allocations - start;
  const std::string protocol = ReadBytes(kProtocolFileName);
  const std::vector<ConclusionEntry> full = ConclusionEntries();
  const int32_t results = gModel.results.count;
  auto same = [](const ConclusionEntry& a, const ConclusionEntry& b) {
    return a.relation == b.relation && a.subject == b.subject && a.predicate == b.predicate;
  };
  int losses = 0;
  for (long k = 1; k <= allocations; ++k) {
    SCOPED_TRACE(k);
    situation();
    std::remove(kProtocolFileName);
    shown = false;
    watch();
    gHeap.failAt = gHeap.allocations + k;
    Keys("x");
    HeadlessWaitForBlockingRead();
    Keys(" ");
    Run([] { BuildInitialMatrix(); });
    HeadlessWaitForBlockingRead();
    Keys(" ");  // the lists' message, where it comes
    KeyAfterRun();
    Run([] { DeductiveAnalysis(); });
    gHeap.failAt = 0;
    HeadlessReset();
    ASSERT_TRUE(ConclusionLogConsistent());
    // Other records of the runs failing stop them with messages of their own.
    if (ReadBytes(kProtocolFileName) != protocol) continue;
    const std::vector<ConclusionEntry> now = ConclusionEntries();
    if (now.size() == full.size()) {
      // The message is the result term list's as well.
      EXPECT_EQ(shown, gModel.results.count < results);
      continue;
    }
    ++losses;
    EXPECT_TRUE(shown);
    // The same list without one entry.
    ASSERT_EQ(now.size() + 1, full.size());
    size_t at = 0;
    while (at < now.size() && same(now[at], full[at])) ++at;
    for (size_t r = at; r < now.size(); ++r) ASSERT_TRUE(same(now[r], full[r + 1])) << r;
  }
  HeadlessSetScreenWatch(nullptr);
  EXPECT_GT(losses, 2);
}

}  // namespace
