// The menu loop: keys in either case, umlauts, extended keys, F1 and ESC,
// two-letter commands, redrawing, the series of independent tests and the
// shortage boundary; the item texts; the whole keys it reads.
#include "ui/menu.h"

#include <new>
#include <string>

#include "model/settings.h"
#include "platform/crt.h"
#include "support/harness.h"
#include "ui/shell.h"

namespace {

// What the test menus did, in order: a letter per action, 'd' per drawing,
// 'h' and the topic per help call, '!' and the key per shortage.
std::string gDone;

void DrawTest() {
  gDone += 'd';
}
void ActB() {
  gDone += 'B';
  gShell.lastKey = ' ';
}
void ActU() {
  gDone += 'U';
  gShell.lastKey = ' ';
}
void ActEnter() {
  gDone += 'N';
  gShell.lastKey = ' ';
}
// Leaves the last key as it found it, as a switch does.
void ActKeep() {
  gDone += 'K';
}
// Leaves the key of a later item behind: that item runs too.
void ActHandOn() {
  gDone += 'H';
  gShell.lastKey = 'B';
}
void ActThrow() {
  gDone += 'T';
  throw std::bad_alloc();
}
void ShowHelpForTest(int topic) {
  gDone += "h" + std::to_string(topic);
}
void Shortage(uint8_t k) {
  gDone += "!" + std::string(1, static_cast<char>(k));
}

constexpr MenuItem kItems[] = {
    {'H', 0, 0, "", ActHandOn, false},
    {'B', 0, 3, "~B~egriffe", ActB, true},
    {kCapitalUe, 0, 4, "~Ü~berschreiben"_cp437, ActU, false},
    {'S', 0, 5, "S~c~hnitt", ActKeep, false},
    {key::Enter, 0, 0, "", ActEnter, false},
    {'T', 0, 0, "", ActThrow, false},
};
const Menu kTestMenu = {.items = kItems, .draw = DrawTest, .help = kHelpPrintFunctions};

constexpr MenuItem kPairs[] = {
    {'F', 'E', 2, "~F~ettschrift ~E~IN", ActB, true},
    {'E', 'P', 6, "~E~ndlos~p~apier", ActKeep, false},
};
const Menu kPairMenu = {.items = kPairs, .draw = DrawTest, .help = kHelpPrinterInstallation};

class MenuTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    gDone.clear();
    gMenuHooks.showHelp = ShowHelpForTest;
  }
  // Runs the menu on the keys; true when it returned (ESC).
  bool RunOn(const Menu& menu, const std::string& keys) {
    HeadlessReset();
    gDone.clear();
    Keys(keys);
    return Run([&menu] { RunMenu(menu); });
  }
};

TEST_F(MenuTest, KeysActInEitherCaseAndOthersDoNothing) {
  const std::string ue(1, static_cast<char>(kCapitalUe)), ueSmall(1, static_cast<char>(129));
  const struct {
    const char* name;
    std::string keys;
    const char* done;
  } cases[] = {
      {"capital", "B", "dBd"},
      {"small", "b", "dBd"},
      {"capital umlaut", ue, "dU"},
      {"small umlaut", ueSmall, "dU"},
      {"enter", "\r", "dN"},
      {"second key letter of a row, not its first", "cs", "dK"},
      {"unknown keys", "zq9 \t" + std::string(1, static_cast<char>(148)), "d"},  // ö
      {"extended keys", Ext(key::Up) + Ext(key::F2) + Ext(75) + Ext(48), "d"},
      // Alt+] has the second code 27: it is no ESC.
      {"alt+]", Ext(27) + "b", "dBd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(RunOn(kTestMenu, c.keys));
    EXPECT_EQ(gDone, c.done);
  }
}

TEST_F(MenuTest, EscLeavesWithTheLastKeyABlank) {
  EXPECT_TRUE(RunOn(kTestMenu, "b\x1b"));
  EXPECT_EQ(gDone, "dBd");
  EXPECT_EQ(gShell.lastKey, ' ');
}

TEST_F(MenuTest, F1OpensTheMenuTopicWhileHelpIsOn) {
  const Menu redrawing = {
      .items = kItems, .draw = DrawTest, .help = kHelpMatrixMenu, .drawAfterHelp = true};
  const struct {
    const char* name;
    const Menu* menu;
    bool helpOn;
    const char* done;
  } cases[] = {
      {"help on", &kTestMenu, true, "dh16"},
      {"help off", &kTestMenu, false, "d"},
      {"drawn again after the help", &redrawing, true, "dh5d"},
      {"help off, not drawn again", &redrawing, false, "d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gSettings.helpOn = c.helpOn;
    EXPECT_FALSE(RunOn(*c.menu, Ext(key::F1)));
    EXPECT_EQ(gDone, c.done);
  }
  gMenuHooks.showHelp = nullptr;
  gSettings.helpOn = true;
  EXPECT_FALSE(RunOn(kTestMenu, Ext(key::F1)));
  EXPECT_EQ(gDone, "d");
}

TEST_F(MenuTest, DrawnBeforeEveryKeyWhenItShowsValues) {
  const Menu everyKey = {.items = kItems,
                         .draw = DrawTest,
                         .help = kHelpConfigurationMenu,
                         .drawBeforeEveryKey = true};
  EXPECT_TRUE(RunOn(everyKey, "bz" + Ext(key::Up) + "\x1b"));
  EXPECT_EQ(gDone,
            "dBd"
            "ddd");  // B's own redraw, then one before each key
}

// Each item tests the last key as the actions before it left it.
TEST_F(MenuTest, IndependentTestsOfTheLastKey) {
  EXPECT_FALSE(RunOn(kTestMenu, "h"));
  EXPECT_EQ(gDone, "dHBd");
}

TEST_F(MenuTest, PastedTextIsNoKey) {
  HeadlessReset();
  gDone.clear();
  HeadlessTerminalBytes("\x1b[200~bB\r\x1b\x1b[201~");
  EXPECT_FALSE(Run([] { RunMenu(kTestMenu); }));
  EXPECT_EQ(gDone, "d");
}

TEST_F(MenuTest, TwoLetterCommands) {
  gSettings.helpOn = true;
  const struct {
    const char* name;
    std::string keys;
    const char* done;
    bool left;
  } cases[] = {
      {"a pair", "fe", "dBd", false},
      {"either case",
       "Fe"
       "eP",
       "dBdK", false},
      {"an unknown pair", "fafx", "d", false},
      {"esc second is no way out",
       "f\x1b"
       "fe",
       "dBd", false},
      {"an extended second key drops the pair", "f" + Ext(key::Up) + "fe", "dBd", false},
      {"f1 first opens the help", Ext(key::F1) + "fe", "dh19Bd", false},
      {"esc first leaves", "\x1b", "d", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunOn(kPairMenu, c.keys), c.left);
    EXPECT_EQ(gDone, c.done);
  }
}

TEST_F(MenuTest, AShortageEndsTheFunctionAtTheBoundary) {
  const Menu guarded = {
      .items = kItems, .draw = DrawTest, .help = kHelpMainMenu, .shortage = Shortage};
  EXPECT_FALSE(RunOn(guarded, "tb"));
  EXPECT_EQ(gDone, "dT!tBd");
  // Without a boundary the failure goes on to the caller.
  HeadlessReset();
  gDone.clear();
  Keys("tb");
  bool thrown = false;
  try {
    RunMenu(kTestMenu);
  } catch (const std::bad_alloc&) {
    thrown = true;
  } catch (HeadlessScriptEnd&) {
  }
  EXPECT_TRUE(thrown);
  EXPECT_EQ(gDone, "dT");
}

TEST_F(MenuTest, ItemTextsShowTheirKeyLettersInverse) {
  ClrScr();
  DrawMenuItems(kItems);
  DrawMenuItems(kPairs);
  EXPECT_EQ(RowText(1), "");
  EXPECT_EQ(RowText(2), " F ettschrift  E IN");
  EXPECT_EQ(RowText(3), " B egriffe");
  EXPECT_EQ(RowText(4), " Ü berschreiben");
  EXPECT_EQ(RowText(5), "S c hnitt");
  EXPECT_EQ(RowText(6), " E ndlos p apier");
  for (int x : {1, 2, 3, 15, 16, 17}) EXPECT_EQ(Background(x, 2), 7) << x;
  for (int x : {4, 14, 18}) EXPECT_EQ(Background(x, 2), 0) << x;
  EXPECT_EQ(Foreground(2, 3), 8);
  EXPECT_EQ(Foreground(4, 3), 3);
  EXPECT_EQ(Background(1, 5), 0);
  EXPECT_EQ(Background(2, 5), 7);
  EXPECT_EQ(Background(5, 5), 0);
}

TEST(IsLetterKeyTest, EitherCase) {
  const struct {
    uint8_t k, capital;
    bool same;
  } cases[] = {
      {'b', 'B', true},  {'B', 'B', true},  {'c', 'B', false}, {'C', 'B', false},
      {132, 142, true},  {142, 142, true},  {148, 153, true},  {129, 154, true},
      {132, 'A', false}, {'a', 142, false}, {13, 13, true},    {13 + 32, 13, false},
      {'[', ';', false}, {'{', '[', false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsLetterKey(c.k, c.capital), c.same) << int(c.k) << " " << int(c.capital);
}

// Whole keys: an extended key with its second code, whatever form the
// terminal sent it in; Alt+] is no ESC.
TEST_F(MenuTest, WholeKeys) {
  const struct {
    const char* name;
    std::string bytes;  // terminal bytes
    const char* keys;   // "x" a key, "0.n" an extended key, "p" pasted, "r" a late remainder
  } cases[] = {
      {"a letter", "b", "98 "},
      {"down", "\x1b[B", "0.80 "},
      {"f1 as ss3", "\x1bOP", "0.59 "},
      {"alt+b",
       "\x1b"
       "b",
       "0.48 "},
      {"alt+]", "\x1b]", "0.27 "},
      {"pasted", "\x1b[200~a\x1b[201~", "97p "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessReset();
    ResetCrt();
    HeadlessTerminalBytes(c.bytes);
    std::string got;
    EXPECT_FALSE(Run([&] {
      for (;;) {
        KeyEvent e = ReadKeyEvent();
        got += std::to_string(e.code) + (e.extended ? "." + std::to_string(e.second) : "") +
               (e.pasted ? "p" : "") + (e.remainder ? "r" : "") + " ";
      }
    }));
    EXPECT_EQ(got, c.keys);
  }
  // The late rest of a split arrow key, and DOS codes.
  HeadlessReset();
  ResetCrt();
  HeadlessTerminalBytes("\x1b");
  HeadlessTerminalGap(300);
  HeadlessTerminalBytes("[B");
  HeadlessKeys(Ext(key::Up) + "x");
  std::string got;
  EXPECT_FALSE(Run([&] {
    for (;;) {
      KeyEvent e = ReadKeyEvent();
      got += std::to_string(e.code) + (e.extended ? "." + std::to_string(e.second) : "") +
             (e.remainder ? "r" : "") + " ";
    }
  }));
  EXPECT_EQ(got, "27 0.80r 0.72 120 ");
}

}  // namespace
