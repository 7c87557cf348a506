// Main menu, exit confirmation and the guard of key A.
#include <string>
#include <vector>

#include "app/app.h"
#include "engine/rule_table.h"
#include "engine/situation_file.h"
#include "engine/store.h"
#include "entry/entry.h"
#include "files/config.h"
#include "files/file_picker.h"
#include "files/term_files.h"
#include "help/help.h"
#include "matrix/edit.h"
#include "matrix/matrix_menu.h"
#include "model/settings.h"
#include "model/term_index.h"
#include "platform/crt.h"
#include "platform/heap.h"
#include "print/print_menu.h"
#include "print/protocol_file.h"
#include "protocol/channel.h"
#include "rules_menu/rules_menu.h"
#include "support/harness.h"
#include "ui/screen.h"
#include "ui/shell.h"

namespace {

class MainMenuTest : public ProgramTest {};

TEST_F(MainMenuTest, LayoutRowByRow) {
  gSettings.helpOn = true;
  EXPECT_FALSE(Run([] { MainLoop(); }));
  EXPECT_EQ(
      ScreenRow(1), " ╔" + std::string() + [] {
        std::string s;
        for (int i = 0; i < 76; ++i) s += "═";
        return s;
      }() + "╗ ");
  EXPECT_EQ(ScreenRow(3).substr(0, 6), " ║  ");
  EXPECT_NE(ScreenRow(3).find(" KORVANTE "), std::string::npos);
  EXPECT_EQ(ScreenRow(4).substr(0, 20), " ║   Version 1.3  ");
  EXPECT_EQ(RowText(7), " B egriffslage eingeben / ändern");
  EXPECT_EQ(RowText(8), " M atrix erstellen / löschen / ändern / sehen");
  EXPECT_EQ(RowText(9), " R egelauswahl");
  EXPECT_EQ(RowText(10), " A nalyse durchführen");
  EXPECT_EQ(RowText(11), " F olgerung prüfen ( Herleitung / Gegenmodell )");
  EXPECT_EQ(RowText(12), " D ruck - Funktionen");
  EXPECT_EQ(RowText(13), " S peichern einer Begriffslage");
  EXPECT_EQ(RowText(14), " L aden einer Begriffslage");
  EXPECT_EQ(RowText(16), " P rotokoll auf   BILDSCHIRM");
  EXPECT_EQ(RowText(17), "Pr o tokoll ausgeben");
  EXPECT_EQ(RowText(18), "Pro t okolldatei löschen");
  EXPECT_EQ(RowText(20), " K onfiguration ändern");
  for (int free : {6, 15, 19, 21, 22, 24, 25}) EXPECT_EQ(RowText(free), "") << free;
  EXPECT_EQ(RowText(23), "< ESC > Ende  < F1 > Hilfe");
  // Banner white on blue, key letters inverse, the rest cyan on black.
  EXPECT_EQ(Foreground(2, 1), 15);
  EXPECT_EQ(Background(2, 1), 1);
  EXPECT_EQ(Foreground(37, 3), 8);
  EXPECT_EQ(Background(37, 3), 7);
  EXPECT_EQ(Background(2, 7), 7);
  EXPECT_EQ(Foreground(4, 7), 3);
  EXPECT_EQ(Background(2, 11), 7);
  EXPECT_EQ(Background(4, 11), 0);
  EXPECT_EQ(Background(18, 16), 7);
  EXPECT_EQ(ScreenRow(4).substr(ScreenRow(4).size() - 24), "562144 Bytes frei ! ║ ");
  EXPECT_EQ(ScreenGlyph(59, 4), '5');
  // A long figure stays inside the frame.
  gFreeMemoryOverride = {24272187392, 0};
  ShowMainMenu();
  EXPECT_EQ(ScreenRow(4).substr(ScreenRow(4).size() - 4), "║ ");
  EXPECT_EQ(ScreenGlyph(79, 4), 0xBA);
  EXPECT_NE(ScreenRow(4).find(" Bytes frei !"), std::string::npos);
}

// The measurement never finds the largest block smaller than the total (see
// MeasureFreeMemory), so the program shows one figure; the two-figure form
// of the banner is reached only through the override, and this pins its
// layout, not a state the program can be in.
TEST_F(MainMenuTest, TwoFigureFormOfTheOverrideStaysInTheFrame) {
  gFreeMemoryOverride = {562144, 65520};
  ShowMainMenu();
  EXPECT_EQ(ScreenRow(4).substr(ScreenRow(4).size() - 35), "  65520 - 562144 Bytes frei !  ║ ");
  EXPECT_EQ(ScreenGlyph(50, 4), '6');
}

TEST_F(MainMenuTest, HelpCaptionOnlyWithHelpSwitch) {
  gSettings.helpOn = false;
  EXPECT_FALSE(Run([] { MainLoop(); }));
  EXPECT_EQ(RowText(23), "< ESC > Ende");
}

TEST_F(MainMenuTest, EscEscRedrawsAndEscOtherKeyEnds) {
  Keys("\x1b\x1b");
  EXPECT_FALSE(Run([] { MainLoop(); }));
  EXPECT_EQ(RowText(7), " B egriffslage eingeben / ändern");
  Keys("\x1b");
  EXPECT_FALSE(Run([] { MainLoop(); }));
  EXPECT_EQ(RowText(1), "< ESC > Abbruch der Funktion:  Programmabbruch");
  Keys("\x1bx");
  EXPECT_TRUE(Run([] { MainLoop(); }));
}

// With the term situation changed since it was last loaded or saved, the
// exit question says so and only J ends; after a save any key does again.
TEST_F(MainMenuTest, UnsavedWorkEndsOnlyWithJ) {
  Keys("bb" + Cp("Griechen") + "\r\x1b\x1b");
  EXPECT_FALSE(Run([] { MainLoop(); }));
  ASSERT_EQ(gModel.terms.count, 1);
  for (const char* stray : {"x", "b", "\r", "n", "\x1b"}) {
    SCOPED_TRACE(stray);
    Keys(std::string("\x1b") + stray);
    EXPECT_FALSE(Run([] { MainLoop(); }));
  }
  Keys("\x1b");
  EXPECT_FALSE(Run([] { MainLoop(); }));
  EXPECT_EQ(RowText(3), " Die Begriffslage ist nicht gespeichert !");
  Keys("\x1bj");
  EXPECT_TRUE(Run([] { MainLoop(); }));
  Keys("\x1bJ");
  EXPECT_TRUE(Run([] { MainLoop(); }));
  ASSERT_TRUE(SaveTermSituationFile("SAVED.KOR"));
  Keys("\x1b");
  EXPECT_FALSE(Run([] { MainLoop(); }));
  EXPECT_EQ(RowText(3), "");
  Keys("\x1bx");
  EXPECT_TRUE(Run([] { MainLoop(); }));
  // A change after the load counts again.
  ASSERT_TRUE(LoadTermSituationFile("SAVED.KOR"));
  NoteSituationChanged();
  Keys("\x1bx");
  EXPECT_FALSE(Run([] { MainLoop(); }));
}

// Alt+letter, an extended key, pasted text or the late rest of a split key
// never end the program: only a plain key confirms.
TEST_F(MainMenuTest, OnlyAPlainKeyConfirmsTheEnd) {
  struct Piece {
    std::string bytes;  // terminal bytes
    int gapAfter;       // milliseconds
  };
  const std::string kMenu = " B egriffslage eingeben / ändern";
  const std::string kAsked = "< ESC > Abbruch der Funktion:  Programmabbruch";
  const struct {
    const char* name;
    std::vector<Piece> pieces;
    bool ended;
    int row;  // where the screen shows ...
    const std::string& text;
  } cases[] = {
      {"alt+b in one read", {{"\x1b" + std::string("b"), 0}}, false, 7, kMenu},
      {"alt+b at the question", {{"\x1b", 200}, {"\x1b" + std::string("b"), 0}}, false, 1, kAsked},
      {"alt+enter at the question", {{"\x1b", 200}, {"\x1b\r", 0}}, false, 1, kAsked},
      {"arrow key at the question", {{"\x1b", 200}, {"\x1b[B", 0}}, false, 1, kAsked},
      {"late rest of a split arrow key", {{"\x1b", 300}, {"[B", 0}}, false, 1, kAsked},
      {"arrow key split by 40 ms", {{"\x1b", 40}, {"[B", 0}}, false, 7, kMenu},
      {"pasted text", {{"\x1b", 200}, {"\x1b[200~x\r\x1b[201~", 0}}, false, 1, kAsked},
      {"a typed letter ends", {{"\x1b", 200}, {"x", 0}}, true, 0, kMenu},
      {"enter ends", {{"\x1b", 200}, {"\r", 0}}, true, 0, kMenu},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessReset();
    ResetCrt();
    for (const Piece& p : c.pieces) {
      HeadlessTerminalBytes(p.bytes);
      HeadlessTerminalGap(p.gapAfter);
    }
    EXPECT_EQ(Run([] { MainLoop(); }), c.ended);
    if (!c.ended) {
      EXPECT_EQ(RowText(c.row), c.text);
    }
  }
  // The same for an extended key given as DOS codes.
  Keys(std::string("\x1b") + Ext(72));
  EXPECT_FALSE(Run([] { MainLoop(); }));
  EXPECT_EQ(RowText(1), kAsked);
}

TEST_F(MainMenuTest, IgnoredKeysLeaveTheScreen) {
  EXPECT_FALSE(Run([] { MainLoop(); }));
  std::string before = ScreenText();
  Keys(Ext(72) + Ext(80) + Ext(60) + "zq9");
  EXPECT_FALSE(Run([] { MainLoop(); }));
  EXPECT_EQ(ScreenText(), before);
}

TEST_F(MainMenuTest, AnalysisGuardWithoutTerms) {
  Keys("a");
  EXPECT_FALSE(Run([] { MainLoop(); }));
  EXPECT_EQ(RowText(1), " Erst Begriffe eingeben !");
  EXPECT_EQ(RowText(3), "< ENTER >");
  Keys(" ");
  EXPECT_FALSE(Run([] { MainLoop(); }));
  EXPECT_EQ(RowText(7), " B egriffslage eingeben / ändern");
}

TEST_F(MainMenuTest, ProtocolTargetCycles) {
  Keys("p");
  EXPECT_FALSE(Run([] { MainLoop(); }));
  EXPECT_EQ(RowText(16), " P rotokoll auf   DATEI KORVANTE.PRO");
  Keys("p");
  EXPECT_FALSE(Run([] { MainLoop(); }));
  EXPECT_EQ(RowText(16), " P rotokoll auf   DRUCKER PRN");
  Keys("p");
  EXPECT_FALSE(Run([] { MainLoop(); }));
  EXPECT_EQ(RowText(16), " P rotokoll auf   BILDSCHIRM");
}

// Every function of the main menu returns without drawing the main menu;
// the main loop draws it again after each of them.
struct MenuFunction {
  const char* key;    // the letter in the main menu
  const char* leave;  // keys that lead out of the function again
  void (*run)();
};
const MenuFunction kMenuFunctions[] = {
    {"b", "\x1b", TermSituationMenu},
    {"m", " ", MatrixMenu},  // no terms: a message and any key
    {"r", "\x1b", RuleSelectionMenu},
    {"a", " ", RunAnalysis},  // no terms: a message and any key
    {"d", "\x1b", PrintMenu},
    {"s", "\x1b", SaveTermSituation},
    {"l", "\x1b", LoadTermSituation},
    {"o", " ", ViewProtocolFile},  // no file: a message and any key
    {"p", "", SwitchProtocolTarget},
    {"t", "\x1b", DeleteProtocolFile},
    {"k", "\x1b", ConfigurationMenu},
};

TEST_F(MainMenuTest, FunctionsLeaveTheMenuToTheMainLoop) {
  const std::string menuRow = " B egriffslage eingeben / ändern";
  ASSERT_TRUE(WriteConfigurationFile(kConfigFileName));  // help off: the menu asks nothing
  for (const MenuFunction& f : kMenuFunctions) {
    SCOPED_TRACE(f.key);
    ClrScr();
    Keys(f.leave);
    void (*run)() = f.run;
    EXPECT_TRUE(Run([run] { run(); }));
    EXPECT_EQ(gShell.lastKey, ' ');
    EXPECT_NE(RowText(7), menuRow);
    // Through the main loop the menu is back after the function.
    ClrScr();
    Keys(std::string(f.key) + f.leave);
    EXPECT_FALSE(Run([] { MainLoop(); }));
    EXPECT_EQ(RowText(7), menuRow);
    EXPECT_EQ(RowText(23).substr(0, 12), "< ESC > Ende");
  }
}

// A start after a session leaves nothing of it in any layer: each puts its
// own state right.
TEST_F(MainMenuTest, StartingAgainResetsEveryLayer) {
  WriteBytes("A.KOR", "0");
  ASSERT_TRUE(BuildEntryList("./", "*.KOR"));
  gTermFiles.saveName = "ALT.KOR";
  gTermFiles.loadName = "*.ALT";
  gMatrixEdit = {{11, 21}, 3, 4};
  gMatrix.valid = true;
  gHelp = {true, 12, 3};
  SetAllRules(1);
  gProtocol.singleStep = true;
  gProtocol.pageLine = 17;
  gProtocolHooks.showMatrix = nullptr;
  gSettings.leftMargin = 3;
  gShell.lastKey = 'x';
  OpenFramedWindow(10, 10, 20, 5, "offen");
  ASSERT_TRUE(AppendHelpIndexEntry(4));
  AppendEntry(gModel.terms)->name.Set("A");
  ASSERT_TRUE(MakeTermIndex(gTermIndex, gModel.terms, 1));  // a run stopped from outside

  InitialiseProgram();
  EXPECT_TRUE(gShell.startupOk);
  EXPECT_EQ(gShell.lastKey, 0);
  EXPECT_EQ(gPicker.first, nullptr);
  EXPECT_EQ(gPicker.count, 0);
  EXPECT_EQ(gTermFiles.saveName, "");
  EXPECT_EQ(gTermFiles.loadName, "*.KOR");
  EXPECT_EQ(gMatrixEdit.origin.firstRow, 0);
  EXPECT_EQ(gMatrixEdit.rowOffset, 0);
  EXPECT_TRUE(gMatrix.absent);
  EXPECT_FALSE(gMatrix.valid);
  EXPECT_EQ(gMatrix.cellCount, 1);
  EXPECT_EQ(gHelp.page, 0);
  EXPECT_FALSE(gHelp.found);
  EXPECT_EQ(gSettings.helpFirst, nullptr);
  EXPECT_FALSE(gSettings.helpOn);
  EXPECT_EQ(gSettings.analysisType, ' ');
  EXPECT_EQ(gSettings.leftMargin, 0);
  EXPECT_EQ(*RuleFlag("1.1"), 0);
  EXPECT_EQ(gRules.contradictionSwitch, 0);
  EXPECT_FALSE(gProtocol.singleStep);
  EXPECT_EQ(gProtocol.pageLine, 1);
  EXPECT_NE(gProtocolHooks.showMatrix, nullptr);
  EXPECT_EQ(gModel.terms.count, 0);
  EXPECT_NE(gModel.terms.first, nullptr);
  EXPECT_EQ(gTermIndex.n, 0);
  EXPECT_EQ(gModel.kindNames[1], std::string("VEL"));
  EXPECT_EQ(gCrt.windowRight, 80);
  EXPECT_EQ(RowText(10), "");
}

// A shortage that ended an analysis half-way leaves no name index behind
// that a later change of the terms would make stale.
TEST_F(MainMenuTest, ShortageRecoveryDropsTheNameIndex) {
  AppendEntry(gModel.terms)->name.Set("A");
  ASSERT_TRUE(MakeTermIndex(gTermIndex, gModel.terms, 1));
  Keys(" ");
  EXPECT_TRUE(Run([] { RecoverFromShortage('a'); }));
  EXPECT_EQ(gTermIndex.n, 0);
  EXPECT_EQ(gTermIndex.block, nullptr);
  EXPECT_EQ(RowText(7), " B egriffslage eingeben / ändern");
}

class StartupFailureTest : public ProgramTest {};

TEST_F(StartupFailureTest, FirstAllocationFailing) {
  ReleaseProgram();
  ResetHeapCounters();
  gHeap.failAt = 1;
  Keys(" ");
  EXPECT_TRUE(Run([] { InitialiseProgram(); }));
  EXPECT_FALSE(gShell.startupOk);
  EXPECT_EQ(RowText(1), "Nicht genug Speicherplatz !");
  ShowStartupFailure();
  EXPECT_EQ(RowText(1),
            " Ihr Rechner hat nicht genug Speicherplatz, um dieses Programm auch nur zu");
  EXPECT_EQ(RowText(4), " Sollte es auch danach nicht starten, haben Sie Pech !");
  gHeap.failAt = 0;
}

}  // namespace
