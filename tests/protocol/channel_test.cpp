// The protocol channel: header, page accounting, key poll.
#include "protocol/channel.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "engine/analysis.h"
#include "engine/situation.h"
#include "matrix/analysis_screen.h"
#include "matrix/matrix_menu.h"
#include "model/settings.h"
#include "platform/clock.h"
#include "platform/crt.h"
#include "platform/dosfile.h"
#include "print/print_menu.h"
#include "support/harness.h"

namespace {

class ChannelTest : public ProgramTest {};

// How often a text came into view on the screens the program showed (a
// test step that ends with a message still up calls Unseen), and the first
// row of the last such screen.
const char* gMarker;
int gShown;
bool gVisible;
std::string gShownRow;
void CountShowings() {
  bool visible = ScreenText().find(gMarker) != std::string::npos;
  if (visible && !gVisible) ++gShown;
  if (visible) gShownRow = RowText(1);
  gVisible = visible;
}
void CountShowingsOf(const char* marker) {
  gMarker = marker;
  gShown = 0;
  gVisible = false;
  HeadlessSetScreenWatch(CountShowings);
}
void Unseen() {
  gVisible = false;
}

// PRN as a pipe whose reader takes nothing: the test holds both ends and
// fills it up to the given room.
int StalledPrinter(int room) {
  if (mkfifo("PRN", 0644) != 0) return -1;
  int fd = ::open("PRN", O_RDWR | O_NONBLOCK);
  if (fd < 0) return -1;
  int capacity = ::fcntl(fd, F_GETPIPE_SZ);
  std::string fill(static_cast<size_t>(capacity - room), 'x');
  if (::write(fd, fill.data(), fill.size()) != static_cast<ssize_t>(fill.size())) return -1;
  return fd;
}

TEST_F(ChannelTest, EveryFileSelectionAppendsAHeader) {
  SelectProtocolTarget(ProtocolTarget::kFile);
  SelectProtocolTarget(ProtocolTarget::kFile);
  std::string header =
      "\r\n        " + std::string(12, ' ') + "KORVANTE\r\n\r\n        10.03.1994    9:07\r\n\r\n";
  EXPECT_EQ(ReadBytes("KORVANTE.PRO"), header + header);
  for (int i = kBoldOn; i <= kCondensedOff; ++i) EXPECT_TRUE(gProtocol.active[i].empty());
}

TEST_F(ChannelTest, HeaderDatePadding) {
  gFixedTime = 762861600;  // 5.03.1994, 10:00
  gSettings.leftMargin = 0;
  WriteProtocolHeader();
  EXPECT_NE(ReadBytes("KORVANTE.PRO").find("\r\n 5.03.1994   10:00\r\n"), std::string::npos);
}

TEST_F(ChannelTest, PrinterTargetCopiesTheControlStrings) {
  ProtocolTarget device = ProtocolTarget::kPrinter;
  CheckPrinter(device);
  EXPECT_EQ(device, ProtocolTarget::kPrinter);
  EXPECT_EQ(ReadBytes("PRN"), std::string("\x1B\x40", 2));
  EXPECT_EQ(Ctl(kUnderlineOn), std::string("\x1B\x2D\x01", 3));
  SelectProtocolTarget(ProtocolTarget::kScreen);
  EXPECT_TRUE(Ctl(kBoldOn).empty());
}

TEST_F(ChannelTest, PrinterNotReadyFallsBackToTheScreen) {
  mkdir("PRN", 0755);
  ProtocolTarget device = ProtocolTarget::kPrinter;
  Keys(" ");
  EXPECT_TRUE(Run([&] { CheckPrinter(device); }));
  EXPECT_EQ(device, ProtocolTarget::kScreen);
  EXPECT_EQ(RowText(1), "Drucker ist nicht bereit und kann nicht initialisiert werden !");
  EXPECT_EQ(RowText(3), "<ENTER>");
  EXPECT_TRUE(Ctl(kBoldOn).empty());
}

TEST_F(ChannelTest, ReserveLinesStartsANewSheet) {
  gSettings.pageLength = 66;
  gSettings.topMargin = 3;
  gSettings.bottomMargin = 3;
  gSettings.endlessPaper = false;
  ProtocolOpen(ProtocolTarget::kPrinter);
  gProtocol.pageLine = 60;
  Keys(" ");  // the new sheet is in
  EXPECT_TRUE(Run([] { ReserveLines(5); }));
  ProtocolClose();
  EXPECT_TRUE(HeadlessScriptEmpty());
  std::string nine;
  for (int i = 0; i < 9; ++i) nine += "\r\n";  // lines 60-66, then the top margin
  EXPECT_EQ(ReadBytes("PRN"), nine);
  EXPECT_EQ(gProtocol.pageLine, 8);
}

TEST_F(ChannelTest, ReservationsAreCappedAtThePrintableLines) {
  // Defaults 72 / 2 / 10: lines 2 to 61 take text, 60 of them.
  ProtocolOpen(ProtocolTarget::kPrinter);
  gProtocol.pageLine = 2;
  ReserveLines(61);
  EXPECT_EQ(gProtocol.pageLine, 62) << "no empty sheet first";
  ReserveLines(1);
  EXPECT_EQ(gProtocol.pageLine, 3);
  // A block longer than a page: the count follows the lines written.
  LineBlock block = ReserveBlock(100);
  EXPECT_EQ(gProtocol.pageLine, 62);
  for (int i = 0; i < 60; ++i) ReserveInBlock(block, 1);
  EXPECT_EQ(gProtocol.pageLine, 62);
  ReserveInBlock(block, 2);
  EXPECT_EQ(gProtocol.pageLine, 4);
  EndBlock(block);
  // A block that fits reserves its lines at once; what it did not write
  // (cut short by ESC) is given back.
  block = ReserveBlock(10);
  EXPECT_EQ(gProtocol.pageLine, 14);
  ReserveInBlock(block, 4);
  EndBlock(block);
  EXPECT_EQ(gProtocol.pageLine, 8);
  ProtocolClose();
}

TEST_F(ChannelTest, TheFinishedPageReachesThePrinterBeforeTheNextSheetIsAskedFor) {
  gSettings.pageLength = 66;
  gSettings.topMargin = 3;
  gSettings.bottomMargin = 3;
  gSettings.endlessPaper = false;
  ProtocolOpen(ProtocolTarget::kPrinter);
  gProtocol.pageLine = 60;
  ProtocolWriteLn("Zeile 60");
  // What PRN held while the screen asked for the next sheet.
  static std::string printedAtPrompt;
  printedAtPrompt = "(no prompt)";
  HeadlessSetScreenWatch([] {
    if (RowText(1) == " Neues Blatt einlegen !" && RowText(3) == "< ENTER >")
      printedAtPrompt = ReadBytes("PRN");
  });
  Keys(" ");
  EXPECT_TRUE(Run([] { ReserveLines(5); }));
  HeadlessSetScreenWatch(nullptr);
  ProtocolClose();
  EXPECT_TRUE(HeadlessScriptEmpty());
  auto lineEnds = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "\r\n";
    return s;
  };
  // Lines 60-66 were on PRN at the prompt; the top margin follows it.
  EXPECT_EQ(printedAtPrompt, "Zeile 60" + lineEnds(8));
  EXPECT_EQ(ReadBytes("PRN"), "Zeile 60" + lineEnds(10));
  EXPECT_EQ(RowText(1), "") << "the prompt is gone once the sheet is in";
}

TEST_F(ChannelTest, AStalledPrinterIsNotReadyAfterAFewSecondsOrAtEsc) {
  struct Case {
    const char* what;
    std::string keys;  // typed while the printer stalls
    bool escaped;
  };
  const Case cases[] = {
      {"no key", "", false},
      {"ESC while it waits", "\x1b", true},
  };
  // The keys, then the one for the message once it waits.
  auto keys = [](const std::string& typed) {
    HeadlessKeys(typed);
    HeadlessWaitForBlockingRead();
    HeadlessKeys(" ");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    unlink("PRN");
    int holder = StalledPrinter(0);
    ASSERT_GE(holder, 0);
    CountShowingsOf("Drucker ist nicht bereit");
    signal(SIGALRM, [](int) {
      (void)!write(2, "the printer write did not give up\n", 34);
      _exit(3);
    });
    alarm(10);
    // Checking the printer: the initialisation string does not go out.
    ProtocolTarget device = ProtocolTarget::kPrinter;
    gProtocol.continueRun = true;
    long long before = HeadlessClockMs();
    keys(c.keys);
    EXPECT_TRUE(Run([&] { CheckPrinter(device); }));
    long long waited = HeadlessClockMs() - before;
    EXPECT_EQ(device, ProtocolTarget::kScreen);
    EXPECT_EQ(gShown, 1);
    EXPECT_TRUE(HeadlessScriptEmpty());
    if (c.escaped) {
      EXPECT_LT(waited, 1000);
    } else {
      EXPECT_GE(waited, 5000);
      EXPECT_LT(waited, 7000);
    }
    // A run on it: ESC at the stalled write ends the run there, which goes
    // on (to its end) on the screen.
    gProtocol.target = ProtocolTarget::kPrinter;
    CountShowingsOf("Drucker ist nicht bereit");
    keys(c.keys);
    int written = 0;
    EXPECT_TRUE(Run([&] {
      ProtocolRunBegin();
      for (; written < 20000 && gProtocol.continueRun; ++written)
        ProtocolWriteLn("Zeile " + std::to_string(written));
      ProtocolRunEnd();
    }));
    alarm(0);
    EXPECT_EQ(gShown, 1);
    EXPECT_EQ(gProtocol.target, ProtocolTarget::kScreen);
    EXPECT_EQ(written < 20000, c.escaped);
    HeadlessSetScreenWatch(nullptr);
    ::close(holder);
  }
}

TEST_F(ChannelTest, APrintJobOnAPrinterThatStallsIsDroppedOnce) {
  // Room for the initialisation string only.
  int holder = StalledPrinter(100);
  ASSERT_GE(holder, 0);
  CountShowingsOf("Drucker ist nicht bereit");
  signal(SIGALRM, [](int) {
    (void)!write(2, "the print job did not give up\n", 30);
    _exit(3);
  });
  alarm(10);
  gProtocol.target = ProtocolTarget::kScreen;
  Keys(" ");  // the confirmation
  HeadlessWaitForBlockingRead();
  Keys(" ");  // the message
  EXPECT_TRUE(Run([] { PrintLexicon(); }));
  alarm(0);
  HeadlessSetScreenWatch(nullptr);
  EXPECT_EQ(gShown, 1);
  EXPECT_TRUE(HeadlessScriptEmpty());
  EXPECT_EQ(gProtocol.target, ProtocolTarget::kScreen);
  EXPECT_EQ(gProtocol.pageLine, 1) << "leaving the menu asks for no page feed";
  EXPECT_EQ(RowText(1), "Druck - Funktionen");
  ::close(holder);
}

TEST_F(ChannelTest, AHeaderThatCannotBeWrittenIsShownOncePerChoice) {
  mkdir("KORVANTE.PRO", 0755);
  CountShowingsOf("Die Protokolldatei KORVANTE.PRO kann nicht beschrieben werden !");
  gProtocol.target = ProtocolTarget::kFile;
  Keys(" ");
  EXPECT_TRUE(Run([] { SelectProtocolTarget(ProtocolTarget::kFile); }));
  Unseen();
  EXPECT_EQ(gShown, 1);
  EXPECT_EQ(gShownRow, "Fehlermeldung 5: Dateizugriff verweigert!");
  EXPECT_TRUE(HeadlessScriptEmpty());
  // The target stays the file, and the same failure again (the end of a
  // print job) is not shown again.
  EXPECT_EQ(gProtocol.target, ProtocolTarget::kFile);
  EXPECT_TRUE(Run([] { SelectProtocolTarget(ProtocolTarget::kFile); }));
  EXPECT_EQ(gShown, 1);
  // Choosing the file with P is answered every time; the next P still
  // reaches the printer.
  gProtocol.target = ProtocolTarget::kScreen;
  Keys(" ");
  EXPECT_TRUE(Run([] { SwitchProtocolTarget(); }));
  EXPECT_EQ(gShown, 2);
  EXPECT_EQ(gProtocol.target, ProtocolTarget::kFile);
  EXPECT_TRUE(Run([] { SwitchProtocolTarget(); }));
  EXPECT_EQ(gProtocol.target, ProtocolTarget::kPrinter);
  HeadlessSetScreenWatch(nullptr);
}

TEST_F(ChannelTest, ReserveLinesIsInactiveOffThePrinter) {
  ProtocolOpen(ProtocolTarget::kFile);
  gProtocol.pageLine = 60;
  ReserveLines(50);
  ProtocolClose();
  EXPECT_EQ(gProtocol.pageLine, 60);
}

TEST_F(ChannelTest, PollKeys) {
  gProtocol.target = ProtocolTarget::kScreen;
  gProtocol.continueRun = true;
  Keys("\x05");  // Ctrl-E
  PollProtocolKeys(0);
  EXPECT_TRUE(gProtocol.singleStep);
  Keys("\x1b");  // ESC in single step: ends it and the run
  PollProtocolKeys(0);
  EXPECT_FALSE(gProtocol.singleStep);
  EXPECT_FALSE(gProtocol.continueRun);
  for (ProtocolTarget target : {ProtocolTarget::kFile, ProtocolTarget::kPrinter}) {
    gProtocol.target = target;
    gProtocol.continueRun = true;
    Keys("\x05\x0f");
    PollProtocolKeys(0);
    PollProtocolKeys(0);
    EXPECT_FALSE(gProtocol.singleStep);
    EXPECT_TRUE(gProtocol.continueRun);
    Keys("\x1b");
    PollProtocolKeys(0);
    EXPECT_FALSE(gProtocol.continueRun);
  }
  // Without a waiting key the poll does not block.
  EXPECT_TRUE(Run([] { PollProtocolKeys(0); }));
}

// An extended key is one key to the poll: one step in single-step mode,
// and Alt+] (0 and 27) is no ESC.
TEST_F(ChannelTest, PollTakesAnExtendedKeyWhole) {
  gProtocol.target = ProtocolTarget::kScreen;
  gProtocol.continueRun = true;
  gProtocol.singleStep = true;
  Keys(Ext(key::Down) + "\x1b");
  PollProtocolKeys(0);
  EXPECT_TRUE(gProtocol.continueRun);
  PollProtocolKeys(0);
  EXPECT_FALSE(gProtocol.continueRun);
  gProtocol.continueRun = true;
  Keys(Ext(27));
  PollProtocolKeys(0);
  PollProtocolKeys(0);
  EXPECT_TRUE(gProtocol.continueRun);
  EXPECT_TRUE(HeadlessScriptEmpty());
}

TEST_F(ChannelTest, ScreenTargetWritesIntoTheProtocolWindow) {
  gProtocol.target = ProtocolTarget::kScreen;
  gSettings.leftMargin = 2;
  ProtocolRunBegin();
  for (int i = 0; i < 30; ++i) {
    WriteMargin(gSettings.leftMargin);
    ProtocolWriteLn("Zeile " + std::to_string(i));
  }
  EXPECT_EQ(RowText(1).substr(0, 3), "╔");
  EXPECT_EQ(RowText(22), "║  Zeile 29" + std::string(68, ' ') + "║");
  EXPECT_EQ(RowText(25).substr(0, 15), "< ESC > Zurück");
  EXPECT_NE(RowText(25).find("< Ctrl E > Einzelschritt EIN/AUS  < Ctrl O > Matrix sehen"),
            std::string::npos);
  ProtocolRunEnd();
  EXPECT_EQ(RowText(1), "");
}

TEST_F(ChannelTest, CtrlOCallsTheInstalledMatrixViewAndRestoresTheWindow) {
  static int32_t shown;
  shown = 0;
  gProtocol.target = ProtocolTarget::kScreen;
  ProtocolRunBegin();
  ProtocolWriteLn("Zeile");
  std::string before = ScreenText();
  gProtocolHooks.showMatrix = [](int32_t n) {
    shown = n;
    ClrScr();
  };
  Keys("\x0f");
  PollProtocolKeys(7);
  EXPECT_EQ(shown, 7);
  EXPECT_EQ(ScreenText(), before);
  // Without a view installed Ctrl-O does nothing.
  gProtocolHooks.showMatrix = nullptr;
  Keys("\x0f");
  PollProtocolKeys(7);
  EXPECT_EQ(ScreenText(), before);
  EXPECT_TRUE(gProtocol.continueRun);
  ProtocolRunEnd();
}

// A run on the screen that 100 lines were written in, ended with its end
// line; the keys come once the end waits.
void ScreenRunOfHundredLines(const std::string& keys) {
  gProtocol.target = ProtocolTarget::kScreen;
  gSettings.leftMargin = 0;
  HeadlessWaitForBlockingRead();
  HeadlessKeys(keys);
  ProtocolRunBegin();
  for (int i = 0; i < 100; ++i) ProtocolWriteLn("Zeile " + std::to_string(i));
  ProtocolRunEnd("Ende der Analyse !");
}

const std::string kRunEndRow = "Ende der Analyse ! < Taste >  < ↑ ↓ PgUp PgDn Home End > blättern";

// The screen as it was when the last key of the script was taken.
struct LastScreen {
  std::string first, last, legend;
  int legendColours[3];  // of columns 1, 21 (foreground) and 21 (background)
} gLastScreen;
void WatchForTheLastKey() {
  if (!HeadlessScriptEmpty() || !gLastScreen.first.empty()) return;
  gLastScreen = {RowText(2),
                 RowText(23),
                 RowText(25),
                 {Foreground(1, 25), Foreground(21, 25), Background(21, 25)}};
}

TEST_F(ChannelTest, ARunOnTheScreenWaitsAtItsEndAndPagesBack) {
  const std::string home = Ext(71), end = Ext(79), up = Ext(72), down = Ext(80), pageUp = Ext(73),
                    pageDown = Ext(81);
  const struct {
    const char* what;
    std::string keys;
    int top;  // the line in the window's first row
  } cases[] = {
      {"the end of the run", "", 79},
      {"Home: the first line", home, 0},
      {"Up at the first line", home + up, 0},
      {"a page on from the first", home + pageDown, 22},
      {"two lines on from the first", home + down + down, 2},
      {"a page back from the end", pageUp, 57},
      {"a line back from the end", up, 78},
      {"Down at the end", down, 79},
      {"PgDn back to the end", pageUp + pageDown + pageDown, 79},
      {"End", home + end, 79},
  };
  HeadlessSetScreenWatch(WatchForTheLastKey);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gLastScreen = LastScreen{};
    // A blank closes the window; it is the last key.
    EXPECT_TRUE(Run([&] { ScreenRunOfHundredLines(c.keys + " "); }));
    const std::string line = "Zeile " + std::to_string(c.top);
    EXPECT_EQ(gLastScreen.first, "║" + line + std::string(78 - line.size(), ' ') + "║");
    EXPECT_EQ(gLastScreen.last.substr(0, 3), "║");
    EXPECT_EQ(gLastScreen.legend, kRunEndRow);
    EXPECT_EQ(gLastScreen.legendColours[0], 3);  // normal colours, " Taste " in inverse
    EXPECT_EQ(gLastScreen.legendColours[1], 8);
    EXPECT_EQ(gLastScreen.legendColours[2], 7);
    EXPECT_EQ(RowText(1), "");  // closed
  }
  HeadlessSetScreenWatch(nullptr);
  // Any other key closes it too, an extended one as well; without a key it stays.
  for (const std::string& key : {std::string("\x1b"), Ext(59)}) {
    EXPECT_TRUE(Run([&] { ScreenRunOfHundredLines(home + key); }));
    EXPECT_EQ(RowText(1), "");
    EXPECT_FALSE(gCrt.cursorHidden);
  }
  EXPECT_FALSE(Run([&] { ScreenRunOfHundredLines(""); }));
  EXPECT_EQ(RowText(25), kRunEndRow);
}

// ESC during the run, the file and the printer, and a run without an end
// line close the window after the pause, as before, without a key.
TEST_F(ChannelTest, NoWaitAfterEscOrOffTheScreen) {
  const struct {
    const char* what;
    ProtocolTarget target;
    bool escape;
    std::string endLine;
  } cases[] = {
      {"ESC during the run", ProtocolTarget::kScreen, true, "Ende der Analyse !"},
      {"the file", ProtocolTarget::kFile, false, "Ende der Analyse !"},
      {"the printer", ProtocolTarget::kPrinter, false, "Ende der Analyse !"},
      {"no end line", ProtocolTarget::kScreen, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gProtocol.target = c.target;
    const long long clock = HeadlessClockMs();
    if (c.escape) Keys("\x1b");
    EXPECT_TRUE(Run([&] {
      ProtocolRunBegin();
      ProtocolWriteLn("Zeile");
      PollProtocolKeys(0);
      ProtocolRunEnd(c.endLine);
    }));
    EXPECT_EQ(HeadlessClockMs() - clock, 500);
    EXPECT_EQ(RowText(1), "");
  }
}

// The build and the analysis end with their own end lines.
TEST_F(ChannelTest, BuildAndAnalysisEndWithTheirEndLines) {
  gProtocol.target = ProtocolTarget::kScreen;
  situation::Term("Mensch");
  situation::Term("Tier");
  situation::Premise(1, 4, 2);
  Keys(" ");  // the confirmation
  EXPECT_FALSE(Run([] { BuildInitialMatrix(); }));
  EXPECT_EQ(RowText(25),
            "Ende der Matrixerstellung ! < Taste >  < ↑ ↓ PgUp PgDn Home End > blättern");
  EXPECT_NE(ScreenText().find("Alle Mensch sind Tier"), std::string::npos);
  Keys(" ");
  EXPECT_FALSE(Run([] { BuildInitialMatrix(); }));  // closed; the matrix menu waits
  EXPECT_TRUE(gMatrix.valid);
  EXPECT_FALSE(Run([] { DeductiveAnalysis(); }));
  EXPECT_EQ(RowText(25), kRunEndRow);
  EXPECT_NE(ScreenText().find("Ende der Analyse !"), std::string::npos);
}

// Ctrl-O during a run shows the matrix and gives the window back with
// every row written, also those not presented yet.
TEST_F(ChannelTest, MatrixViewDuringARunKeepsTheWindowsRows) {
  gProtocol.target = ProtocolTarget::kScreen;
  gSettings.leftMargin = 0;
  situation::Term("A");
  situation::Term("B");
  situation::Build();
  ProtocolRunBegin();
  for (int i = 0; i < 30; ++i) ProtocolWriteLn("Zeile " + std::to_string(i));
  Keys("\x0f\x1b");  // Ctrl-O, and ESC in the matrix viewer
  PollProtocolKeys(2);
  ProtocolWriteLn("Zeile 30");
  for (int row = 2; row <= 22; ++row) {
    const std::string line = "Zeile " + std::to_string(row + 8);
    EXPECT_EQ(RowText(row), "║" + line + std::string(78 - line.size(), ' ') + "║");
  }
  EXPECT_EQ(RowText(25).substr(0, 15), "< ESC > Zurück");
}

}  // namespace
