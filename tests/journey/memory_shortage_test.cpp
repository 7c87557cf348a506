// Memory shortage everywhere: one journey through the whole program (terms,
// premises, matrix build, viewer and editing, analysis, result lists,
// protocol file and viewer, print functions, save, load with the picker,
// help, rule and configuration menus) replayed with the k-th record
// allocation failing, and with every allocation from the k-th on failing,
// for every k the journey reaches. Each run must show the shortage (or,
// where the help index ran short, switch help off), end or stop without a
// crash, and leave every list and the matrix consistent.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "journey/journey_fixture.h"
#include "model/lists.h"
#include "model/settings.h"
#include "platform/crt.h"
#include "platform/heap.h"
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
  // Matrix: build on the screen, view, decompose a cell, analyse.
  HeadlessKeys("me ");
  Then("s" + Ext(77) + kEsc + "\x84" + Ext(80) + kEnter + "z" + kEnter + kEsc + kEsc + "a");
  // The consequence lists.
  Then("be" + kEsc + "k" + Ext(80) + kEsc + kEsc);
  // Protocol to the file: build, analyse, view the file.
  HeadlessKeys("pme ");
  Then(kEsc + "a");
  Then("o" + Ext(81) + Ext(81) + Ext(72) + Ext(73) + Ext(80) + kEsc);
  // Save, load by name, load through the picker.
  HeadlessKeys("sTEST" + kEnter + "lTEST.KOR" + kEnter + "l*.KOR" + kEnter + kEnter);
  // Help, rule selection.
  HeadlessKeys(Ext(59) + Ext(81) + kEsc + "rje" + kEsc + kEsc);
  // Rebuild and analyse, then every print function.
  HeadlessKeys("me ");
  Then(kEsc + "a");
  Then("dm ");
  Then("a ");
  Then("e1" + kEnter + "2" + kEnter);
  Then("l ");
  Then("h ");
  Then("s");
  Then(kEsc);
  // Configuration: change, save, help analysis; delete the protocol file,
  // the matrix and the term situation; leave.
  HeadlessKeys("kpsdj" + kEsc + kEnter + "b " + kEsc + "t ");
  HeadlessKeys("mlx" + kEsc + "bl " + kEsc + kEsc + "x");
}

// What the screens showed while allocations were failing.
struct Observed {
  bool shortageShown;
  bool helpSwitchedOff;
};
Observed gObserved;

void WatchScreens() {
  if (gHeap.failures == 0) return;
  if (!gSettings.helpOn) gObserved.helpSwitchedOff = true;
  if (!gObserved.shortageShown && ScreenText().find("Speicherplatz") != std::string::npos)
    gObserved.shortageShown = true;
}

// A run that neither ends nor waits for a key is a hang: stop with the run's name.
char gRunName[64];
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

  // One run; the allocation count it reached.
  long Replay(long failAt, bool onward) {
    FreshRun(failAt, onward);
    gObserved = Observed{};
    QueueJourney();
    HeadlessSetScreenWatch(WatchScreens);
    snprintf(gRunName, sizeof gRunName, "failAt=%ld onward=%d", failAt, onward ? 1 : 0);
    signal(SIGALRM, OnHang);
    alarm(20);
    bool ended = RunWholeProgram();
    alarm(0);
    HeadlessSetScreenWatch(nullptr);
    std::string context = gRunName;
    if (failAt == 0) {
      EXPECT_TRUE(ended) << "the journey without failures runs to the exit";
      baseline_ = Outcome();
    }
    if (gHeap.failures > 0) {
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
    return gHeap.allocations;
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

}  // namespace
