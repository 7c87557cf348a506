// Every protocol of the build and the analysis, byte for byte, against the
// fingerprints of protocols kept in golden_protocols.txt: the examples and
// seeded random term situations of every kind (VEL and ET terms, statuses,
// particular premises), under every preset, to KORVANTE.PRO, to the printer
// with control strings, to the command line's UTF-8 output and to the
// protocol window (bytes and colours as the channel hands them to the
// screen).
// KORVANTE_GOLDEN_OUT=path writes the table instead of comparing.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "engine/analysis.h"
#include "engine/rules.h"
#include "files/term_files.h"
#include "matrix/analysis_screen.h"
#include "matrix/matrix_menu.h"
#include "model/settings.h"
#include "platform/crt.h"
#include "protocol/channel.h"
#include "situation.h"
#include "support/harness.h"

namespace {

using namespace situation;

// FNV-1a over the bytes (and for the screen over attribute and byte).
struct Fingerprint {
  uint64_t hash = 1469598103934665603ull;
  uint64_t size = 0;
  void Add(uint8_t b) {
    hash ^= b;
    hash *= 1099511628211ull;
  }
  void Bytes(std::string_view s) {
    for (char c : s) Add(static_cast<uint8_t>(c));
    size += s.size();
  }
};

Fingerprint gScreen;

void TapScreen(std::string_view bytes, uint8_t attribute) {
  for (char c : bytes) {
    gScreen.Add(attribute);
    gScreen.Add(static_cast<uint8_t>(c));
  }
  gScreen.size += bytes.size();
}

enum Target { kFile, kPrinter, kUtf8, kScreen };
const char* const kTargetNames[] = {"file", "printer", "utf8", "screen"};

void Chain(int n) {
  for (int t = 1; t <= n; ++t) Term("KETTENGLIED" + std::to_string(t % 10));
  for (int t = 1; t < n; ++t) Premise(t, 4, t + 1);
}

struct Situation {
  std::string name;
  std::string example;  // a file of examples/, or empty
  unsigned seed;
  int fewest, spread;
  bool chain;
  bool screen;  // also through the protocol window
};

std::vector<Situation> Situations() {
  std::vector<Situation> all;
  for (const char* e :
       {"BARBARA", "CELARENT", "DARII", "FERIO", "INDIVID", "SORITES", "VELET", "WIDERSPR"})
    all.push_back({e, e, 0, 0, 0, false, true});
  for (unsigned seed = 1; seed <= 24; ++seed)
    all.push_back({"random" + std::to_string(seed), "", seed, 3, 12, false, true});
  for (unsigned seed = 101; seed <= 103; ++seed)
    all.push_back({"random" + std::to_string(seed), "", seed, 40, 30, false, seed == 101});
  all.push_back({"chain181", "", 0, 181, 0, true, false});
  return all;
}

Fingerprint Protocol(const Situation& s, char preset, Target target) {
  InitialiseProgram();
  ApplyDefaults();
  gSettings.helpOn = false;
  gSettings.analysisType = preset;
  gSettings.endlessPaper = true;
  gSettings.leftMargin = target == kFile ? 0 : target == kPrinter ? 5 : target == kUtf8 ? 8 : 2;
  const char* controls[] = {"<F>", "</F>", "<U>", "</U>", "<W>", "</W>", "<S>", "</S>"};
  for (int i = kBoldOn; i <= kCondensedOff; ++i) gSettings.control[i] = controls[i - kBoldOn];
  std::filesystem::remove(kProtocolFileName);
  std::filesystem::remove(kPrinterFileName);
  std::filesystem::remove("SINK.PRO");
  if (!s.example.empty()) {
    EXPECT_TRUE(LoadTermSituationFile(std::string(KORVANTE_SOURCE_DIR) + "/examples/" + s.example +
                                      ".KOR"));
  } else if (s.chain) {
    Chain(s.fewest);
  } else {
    RandomTerms({s.seed, s.fewest, s.spread, "R", 7, 1});
  }
  int sink = -1;
  if (target == kUtf8) {
    sink = ::open("SINK.PRO", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    gProtocol.fileSinkFd = sink;
    gProtocol.fileSinkUtf8 = true;
    gProtocol.fileSinkHeader = false;
  }
  gProtocol.target = target == kPrinter  ? ProtocolTarget::kPrinter
                     : target == kScreen ? ProtocolTarget::kScreen
                                         : ProtocolTarget::kFile;
  SelectProtocolTarget(gProtocol.target);
  gScreen = Fingerprint{};
  gProtocolScreenTap = target == kScreen ? TapScreen : nullptr;
  HeadlessKeys("x");  // the build's confirmation
  // On the screen a run waits at its end for a key that closes its window.
  const auto closingKey = [target] {
    if (target != kScreen) return;
    HeadlessWaitForBlockingRead();
    HeadlessKeys(" ");
  };
  closingKey();
  BuildInitialMatrix();
  closingKey();
  if (gMatrix.valid) {
    // On the file and the printer the analysis ends with its line until a key.
    if (target == kFile || target == kPrinter) KeyAfterRun();
    DeductiveAnalysis();
  }
  gProtocolScreenTap = nullptr;
  if (sink >= 0) ::close(sink);
  gProtocol.fileSinkFd = -1;
  if (target == kScreen) return gScreen;
  Fingerprint f;
  f.Bytes(ReadBytes(target == kPrinter ? kPrinterFileName
                    : target == kUtf8  ? "SINK.PRO"
                                       : kProtocolFileName));
  return f;
}

std::string Line(const std::string& key, const Fingerprint& f) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(f.hash));
  return key + " " + std::to_string(f.size) + " " + hex;
}

class GoldenProtocolsTest : public ProgramTest {};

TEST_F(GoldenProtocolsTest, EveryProtocolIsTheKeptOne) {
  const char* out = std::getenv("KORVANTE_GOLDEN_OUT");
  std::map<std::string, std::string> kept;
  if (!out) {
    std::ifstream in(std::string(KORVANTE_SOURCE_DIR) + "/tests/engine/golden_protocols.txt");
    ASSERT_TRUE(in.good());
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] != '#') kept[line.substr(0, line.find(' '))] = line;
    ASSERT_FALSE(kept.empty());
  }
  std::ostringstream table;
  int compared = 0;
  for (const Situation& s : Situations()) {
    for (char preset : {'N', 'S', 'M', 'J'}) {
      for (Target target : {kFile, kPrinter, kUtf8, kScreen}) {
        if (target == kScreen && !s.screen) continue;
        const std::string key = s.name + "/" + preset + "/" + kTargetNames[target];
        const std::string line = Line(key, Protocol(s, preset, target));
        table << line << "\n";
        if (out) continue;
        auto k = kept.find(key);
        ASSERT_NE(k, kept.end()) << key;
        EXPECT_EQ(line, k->second);
        ++compared;
      }
    }
  }
  if (out) {
    std::ofstream(out) << "# name/preset/target bytes fnv1a64\n" << table.str();
    return;
  }
  EXPECT_EQ(compared, static_cast<int>(kept.size()));
}

}  // namespace
