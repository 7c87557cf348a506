// Memory shortage everywhere: one journey through the whole program (terms,
// premises, matrix build, viewer and editing, analysis, result lists,
// protocol file and viewer, print functions, save, load with the picker,
// help, rule and configuration menus) replayed with the k-th record
// allocation failing, and with every allocation from the k-th on failing,
// for every k the journey reaches. Each run must show the shortage (or,
// where the help index ran short, switch help off), end or stop without a
// crash, and leave every list and the matrix consistent.
// Then every other allocation too (buffers, strings, the C++ library's):
// the analyser and the whole program on a large term situation, each run
// in a process of its own under a series of address-space limits, must end
// with their result or their shortage message, never with a signal.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store.h"
#include "files/term_files.h"
#include "journey/journey_fixture.h"
#include "model/lists.h"
#include "model/settings.h"
#include "platform/crt.h"
#include "platform/heap.h"
#include "support/failing_new.h"
#include "ui/shell.h"

namespace {

const std::string kEnter = "\r";
const std::string kEsc = "\x1b";

// Keys typed after a protocol run or print job wait for it to end, as a
// user's would: nothing is waiting for its key polls.
void Then(const std::string& keys) {
  HeadlessWaitForBlockingRead();
  HeadlessKeys(keys);
}

void QueueJourney() {
  // Terms: five, one individual, one VEL term of two others; one more
  // inserted and deleted again.
  HeadlessKeys("bb" + kEnter + "MENSCH" + kEnter + "wLEBEWESEN" + kEnter + "wSOKRATES" + kEnter +
               "iwTIER" + kEnter + "wWESEN" + kEnter + "v" + kEnter + "mensch" + kEnter + "tier" +
               kEnter + "wWEG" + kEnter + "l " + Ext(80) + Ext(72) + kEsc);
  // Premises, with the term list pop-up on the way.
  HeadlessKeys("p" + kEnter + "Alle MENSCH sind LEBEWESEN" + kEnter + "wAlle SOKRATES sind MENSCH" +
               kEnter + "wAlle TIER sind LEBEWESEN" + kEnter + Ext(60) + kEsc + kEsc + kEsc);
  // Matrix: build on the screen, view, decompose a cell, analyse (a key
  // closes the protocol window at the end of each run on the screen).
  HeadlessKeys("me ");
  Then(" s" + Ext(77) + kEsc + "\x84" + Ext(80) + kEnter + "z" + kEnter + kEsc + kEsc + "a");
  // The consequence lists.
  Then(" be" + kEsc + "k" + Ext(80) + kEsc + kEsc);
  // Protocol to the file: build, analyse (a key after its closing line),
  // view the file.
  HeadlessKeys("pme ");
  Then(kEsc + "a");
  Then(" o" + Ext(81) + Ext(81) + Ext(72) + Ext(73) + Ext(80) + kEsc);
  // Save, load by name, load through the picker.
  HeadlessKeys("sTEST" + kEnter + "lTEST.KOR" + kEnter + "l*.KOR" + kEnter + kEnter);
  // Help, rule selection.
  HeadlessKeys(Ext(59) + Ext(81) + kEsc + "rje" + kEsc + kEsc);
  // Rebuild and analyse, then every print function.
  HeadlessKeys("me ");
  Then(kEsc + "a");
  Then(" dm ");
  Then("a ");
  Then("e1" + kEnter + "2" + kEnter);
  Then("l ");
  Then("h ");
  Then("s");
  Then(kEsc);
  // Configuration: change, save, help analysis; delete the protocol file,
  // the matrix and the term situation; leave.
  HeadlessKeys("kpsdj" + kEsc + kEnter + "b " + kEsc + "t ");
  HeadlessKeys("mlx" + kEsc + "bl " + kEsc + kEsc + "j");
}

// Besides the records, every operator new of the program can be made to
// throw, as the C++ library does when the address space is exhausted: the
// call numbered gNewThrowAt since the count was reset (0: none) and, with
// gNewThrowOnward, every call after it.
// A request of gNewRefuseFrom bytes or more throws too (0: none).
long gNewCalls, gNewThrowAt;
bool gNewThrowOnward, gNewThrown;
size_t gNewRefuseFrom;

// Whether the screen shows a word; reads cells and allocates nothing, as it
// runs while allocations fail.
bool ScreenShows(std::string_view word) {
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column + static_cast<int>(word.size()) - 1 <= 80; ++column) {
      size_t k = 0;
      while (k < word.size() && ScreenGlyph(column + static_cast<int>(k), row) == word[k]) ++k;
      if (k == word.size()) return true;
    }
  return false;
}

// What the screens showed while allocations were failing.
struct Observed {
  bool shortageShown;
  bool helpSwitchedOff;
};
Observed gObserved;

void WatchScreens() {
  if (gHeap.failures == 0 && !gNewThrown) return;
  if (!gSettings.helpOn) gObserved.helpSwitchedOff = true;
  if (!gObserved.shortageShown && ScreenShows("Speicherplatz")) gObserved.shortageShown = true;
}

// A run that neither ends nor waits for a key is a hang: stop with the run's name.
char gRunName[128];
void OnHang(int) {
  (void)!write(2, gRunName, strlen(gRunName));
  (void)!write(2, ": no key read for 20 s\n", 23);
  _exit(3);
}

class MemoryShortageTest : public JourneyTest {
 protected:
  // What a run leaves behind: the printer output and the saved files.
  std::string Outcome() {
    return ReadBytes("PRN") + "|" + ReadBytes("TEST.KOR") + "|" + ReadBytes("KORVANTE.CFG");
  }

  // One run; the allocation count it reached (records, or with throwAt
  // the operator new calls).
  long Replay(long failAt, bool onward, long throwAt = 0, bool throwOnward = false) {
    FreshRun(failAt, onward);
    gObserved = Observed{};
    QueueJourney();
    HeadlessSetScreenWatch(WatchScreens);
    snprintf(gRunName, sizeof gRunName, "failAt=%ld onward=%d throwAt=%ld onward=%d", failAt,
             onward ? 1 : 0, throwAt, throwOnward ? 1 : 0);
    signal(SIGALRM, OnHang);
    alarm(20);
    gNewCalls = 0;
    gNewThrown = false;
    gNewThrowAt = throwAt;
    gNewThrowOnward = throwOnward;
    bool ended = false, escaped = false;
    try {
      ended = RunWholeProgram();
    } catch (const std::bad_alloc&) {
      escaped = true;
    }
    gNewThrowAt = 0;
    alarm(0);
    HeadlessSetScreenWatch(nullptr);
    std::string context = gRunName;
    EXPECT_FALSE(escaped) << context << ": a shortage escaped the program";
    if (failAt == 0) {
      EXPECT_TRUE(ended) << "the journey without failures runs to the exit";
      baseline_ = Outcome();
    }
    if (gHeap.failures > 0 || gNewThrown) {
      // A failure that changed nothing needs no word to the user: deleting
      // the matrix takes a one-cell head again, which the next build replaces.
      bool unchanged = ended && Outcome() == baseline_;
      EXPECT_TRUE(gObserved.shortageShown || gObserved.helpSwitchedOff || unchanged)
          << context << ": a failed allocation was not reported";
    }
    if (!gShell.startupOk) {
      EXPECT_NE(ScreenText().find("nicht genug Speicherplatz"), std::string::npos) << context;
    } else {
      ExpectConsistent(context);
    }
    return throwAt ? gNewCalls : gHeap.allocations;
  }

  std::string baseline_;
};

TEST_F(MemoryShortageTest, JourneyWithoutFailuresReachesEveryScreen) {
  long total = Replay(0, false);
  EXPECT_GT(total, 100);
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/TEST.KOR"));
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/PRN"));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/KORVANTE.PRO"));
  EXPECT_EQ(gModel.terms.count, 0);
}

TEST_F(MemoryShortageTest, EveryAllocationFailingOnce) {
  long total = Replay(0, false);
  for (long k = 1; k <= total && !HasFatalFailure(); ++k) Replay(k, false);
}

TEST_F(MemoryShortageTest, EveryAllocationFailingFromThereOn) {
  long total = Replay(0, false);
  for (long k = 1; k <= total && !HasFatalFailure(); ++k) Replay(k, true);
}

TEST_F(MemoryShortageTest, TextsAndBuffersFailing) {
  Replay(0, false);
  const long total = Replay(0, false, LONG_MAX);
  EXPECT_GT(total, 100);
  for (long k = 1; k <= total && !HasFatalFailure(); ++k) Replay(0, false, k);
  for (long k = 1; k <= total && !HasFatalFailure(); ++k) Replay(0, false, k, true);
}

// The sanitizer reserves terabytes of shadow memory; an address-space
// limit says nothing about such a build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

long long AddressSpaceInUse() {
  long long pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%lld", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  return pages * sysconf(_SC_PAGESIZE);
}

// How a child process ended.
struct Ending {
  bool signalled;
  int code;  // exit status, or the signal
};
Ending WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) return {true, WTERMSIG(status)};
  return {false, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// The bytes of a chain "Alle T1 sind T2", ... of n terms, made by the
// program's own writer.
std::string ChainFile(int n) {
  ClearTermSituation();
  for (int t = 1; t <= n; ++t) AppendEntry(gModel.terms)->name.Set("T" + std::to_string(t));
  for (int t = 1; t < n; ++t) {
    JudgementNode* node = AppendEntry(gModel.premises);
    node->subject.Set("T" + std::to_string(t));
    node->predicate.Set("T" + std::to_string(t + 1));
    node->relation = 4;
  }
  std::string bytes = TermSituationBytes();
  ClearTermSituation();
  return bytes;
}

std::vector<std::string> FolderNames() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator("."))
    names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Whether a screen row shows the shortage; reads cells, allocates nothing,
// as it runs while the limit holds.
bool gShortageSeen;
void WatchForShortage() {
  static constexpr char kWord[] = "Speicherplatz";
  const size_t length = sizeof kWord - 1;
  for (int row = 1; row <= 25 && !gShortageSeen; ++row)
    for (int column = 1; column + static_cast<int>(length) - 1 <= 80 && !gShortageSeen; ++column) {
      size_t k = 0;
      while (k < length && ScreenGlyph(column + static_cast<int>(k), row) == kWord[k]) ++k;
      gShortageSeen = k == length;
    }
}

TEST_F(MemoryShortageTest, AnalyserUnderAddressSpaceLimits) {
  if (kSanitized) GTEST_SKIP() << "address-space limits do not apply to a sanitizer build";
  WriteBytes("CHAIN.KOR", ChainFile(999));
  const std::string tool = std::string(KORVANTE_BINARY_DIR) + "/korvante-analyse";
  auto run = [&](long long limit) {
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      struct rlimit l = {static_cast<rlim_t>(limit), RLIM_INFINITY};
      if (limit > 0 && setrlimit(RLIMIT_AS, &l) != 0) _exit(120);
      // The C locale needs no file: every run writes the same bytes.
      setenv("LC_ALL", "C", 1);
      int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int out = open("/dev/null", O_WRONLY);
      if (err < 0 || out < 0 || dup2(err, 2) < 0 || dup2(out, 1) < 0) _exit(121);
      execl(tool.c_str(), tool.c_str(), "--matrix", "--save", "RESULT.KOR", "-o", "OUT.txt",
            "CHAIN.KOR", static_cast<char*>(nullptr));
      _exit(122);
    }
    return WaitFor(pid);
  };
  Ending full = run(0);
  ASSERT_FALSE(full.signalled);
  ASSERT_EQ(full.code, 0) << ReadBytes("stderr.txt");
  const std::string protocol = ReadBytes("OUT.txt"), result = ReadBytes("RESULT.KOR");
  ASSERT_GT(protocol.size(), 50u << 20);
  int shortages = 0;
  bool done = false;
  for (long long megabytes = 4; megabytes <= 512 && !done && !HasFailure(); ++megabytes) {
    SCOPED_TRACE("RLIMIT_AS " + std::to_string(megabytes) + " MiB");
    WriteBytes("OUT.txt", "old");
    WriteBytes("RESULT.KOR", "old");
    const std::vector<std::string> before = FolderNames();
    Ending e = run(megabytes << 20);
    const std::string err = ReadBytes("stderr.txt");
    ASSERT_FALSE(e.signalled) << "signal " << e.code << ": " << err;
    EXPECT_EQ(FolderNames(), before) << "no temporary file left behind";
    // Below what the system needs to load the program at all.
    if (e.code == 127 && err.rfind("korvante-analyse: ", 0) != 0) continue;
    if (e.code == 0) {
      done = true;
      EXPECT_TRUE(ReadBytes("OUT.txt") == protocol);
      EXPECT_TRUE(ReadBytes("RESULT.KOR") == result);
      continue;
    }
    ++shortages;
    EXPECT_EQ(e.code, 2) << err;
    // One line; before anything could be read it names no file.
    EXPECT_TRUE(err == "korvante-analyse: CHAIN.KOR: Nicht genug Speicherplatz\n" ||
                err == "korvante-analyse: Nicht genug Speicherplatz\n")
        << err;
    EXPECT_TRUE(ReadBytes("OUT.txt") == "old");
    EXPECT_TRUE(ReadBytes("RESULT.KOR") == "old");
  }
  EXPECT_TRUE(done) << "the analysis never had enough memory";
  EXPECT_GE(shortages, 10);
}

// Without the memory for its large protocol buffer an analysis writes the
// same protocol through a small one, and says nothing of it.
TEST_F(MemoryShortageTest, AnalysisWithoutItsLargeBufferWritesTheSameProtocol) {
  const std::string chain = ChainFile(300);
  std::string protocols[2];
  for (int refused = 0; refused < 2; ++refused) {
    FreshRun(0, false);
    WriteBytes("CHAIN.KOR", chain);
    HeadlessKeys("plCHAIN.KOR" + kEnter + "me ");
    Then(kEsc + "a");
    Then(" " + kEsc + "j");  // the analysis's closing line, then the end
    gShortageSeen = false;
    HeadlessSetScreenWatch(WatchForShortage);
    gNewRefuseFrom = refused ? 1 << 20 : 0;
    bool ended = false;
    try {
      ended = RunWholeProgram();
    } catch (const std::bad_alloc&) {
    }
    gNewRefuseFrom = 0;
    HeadlessSetScreenWatch(nullptr);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(gShortageSeen);
    protocols[refused] = ReadBytes("KORVANTE.PRO");
  }
  EXPECT_NE(protocols[0].find("Ende der Analyse !"), std::string::npos);
  EXPECT_GT(protocols[0].size(), 1u << 20);
  EXPECT_TRUE(protocols[0] == protocols[1]);
}

// The whole program in a process of its own (this test binary run again
// for this test alone), so that no memory freed by earlier tests serves it:
// a chain of terms loaded, built and analysed with the protocol on the
// file, under the address-space limit in use plus the room that
// KORVANTE_JOURNEY_ROOM gives. It ends the process: 0 the analysis ran to
// its end, 10 the shortage was shown, 1 a check failed, 2 neither result
// nor message.
TEST_F(MemoryShortageTest, JourneyUnderTheLimitOfItsProcess) {
  const char* room = getenv("KORVANTE_JOURNEY_ROOM");
  if (!room) GTEST_SKIP() << "run by WholeProgramUnderAddressSpaceLimits";
  const std::string chain = ChainFile(600);
  FreshRun(0, false);
  WriteBytes("CHAIN.KOR", chain);
  gShortageSeen = false;
  HeadlessKeys("plCHAIN.KOR" + kEnter + "me ");
  Then(kEsc + "a");
  Then(" " + kEsc + "j");  // the analysis's closing line, then the end
  HeadlessSetScreenWatch(WatchForShortage);
  ReserveStack(1 << 20, StackReserve::kAlways);
  struct rlimit old;
  getrlimit(RLIMIT_AS, &old);
  struct rlimit limited = {static_cast<rlim_t>(AddressSpaceInUse() + std::atoll(room)),
                           old.rlim_max};
  if (setrlimit(RLIMIT_AS, &limited) != 0) _exit(3);
  bool ended = RunWholeProgram();
  setrlimit(RLIMIT_AS, &old);
  HeadlessSetScreenWatch(nullptr);
  if (gShell.startupOk) ExpectConsistent("under the limit");
  if (HasFailure()) _exit(1);
  if (gShortageSeen) _exit(10);
  _exit(ended && ReadBytes("KORVANTE.PRO").find("Ende der Analyse !") != std::string::npos ? 0 : 2);
}

TEST_F(MemoryShortageTest, WholeProgramUnderAddressSpaceLimits) {
  if (kSanitized) GTEST_SKIP() << "address-space limits do not apply to a sanitizer build";
  int shortages = 0;
  bool done = false;
  for (long long room = 0; room <= (256LL << 20) && !done && !HasFailure(); room += 512 << 10) {
    SCOPED_TRACE("room under RLIMIT_AS " + std::to_string(room >> 10) + " KiB");
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      const std::string value = std::to_string(room);
      setenv("KORVANTE_JOURNEY_ROOM", value.c_str(), 1);
      int out = open("journey.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(121);
      execl("/proc/self/exe", "test_journey", "--gtest_filter=*.JourneyUnderTheLimitOfItsProcess",
            static_cast<char*>(nullptr));
      _exit(122);
    }
    Ending e = WaitFor(pid);
    ASSERT_FALSE(e.signalled) << "signal " << e.code << "\n" << ReadBytes("journey.txt");
    ASSERT_TRUE(e.code == 0 || e.code == 10) << "status " << e.code << "\n"
                                             << ReadBytes("journey.txt");
    done = e.code == 0;
    shortages += e.code == 10;
  }
  EXPECT_TRUE(done) << "the analysis never had enough memory";
  EXPECT_GE(shortages, 4);
}

}  // namespace

// The throw the sweep asks for.
bool RefuseNew(std::size_t bytes) {
  if (gNewRefuseFrom && bytes >= gNewRefuseFrom) return true;
  if (gNewThrowAt > 0 &&
      (++gNewCalls == gNewThrowAt || (gNewThrowOnward && gNewCalls > gNewThrowAt))) {
    gNewThrown = true;
    return true;
  }
  return false;
}
