// Framed windows: the frame, the title rule, the window inside, and the
// screen and cursor given back on close.
#include "ui/screen.h"

#include <string>

#include "platform/crt.h"
#include "platform/dos_errors.h"
#include "platform/dosfile.h"
#include "support/harness.h"
#include "ui/shell.h"

namespace {

class FramedWindowTest : public ProgramTest {};

std::string Repeat(std::string_view s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// Code page bytes of columns x1..x2 of a row.
std::string Glyphs(int row, int x1, int x2) {
  std::string s;
  for (int x = x1; x <= x2; ++x) s += static_cast<char>(ScreenGlyph(x, row));
  return s;
}

TEST_F(FramedWindowTest, TitleCutToTheLast78AndCentred) {
  std::string letters;
  for (int i = 0; i < 90; ++i) letters += static_cast<char>('A' + i % 26);
  const struct {
    int length;
    int column;  // where the padded title starts: 41 - padded length div 2
  } cases[] = {{1, 40}, {2, 39}, {3, 39}, {20, 30}, {77, 2}, {78, 1}, {79, 1}, {90, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE("title length " + std::to_string(c.length));
    ResetCrt();
    std::string title = letters.substr(0, static_cast<size_t>(c.length));
    OpenFramedWindow(1, 2, 78, 5, title);
    std::string shown = c.length > 78 ? title.substr(title.size() - 78) : title;
    std::string padded = " " + shown + " ";
    int last = c.column + static_cast<int>(padded.size()) - 1;
    EXPECT_EQ(Glyphs(2, c.column, last), padded);
    for (int x = c.column; x <= last; ++x) {
      EXPECT_EQ(Foreground(x, 2), 8) << x;
      EXPECT_EQ(Background(x, 2), 7) << x;
    }
    // The frame row goes on on both sides of the title.
    if (c.column > 1) {
      EXPECT_EQ(ScreenGlyph(c.column - 1, 2), c.column == 2 ? 0xC9 : 0xCD);
    }
    if (last < 80) {
      EXPECT_EQ(ScreenGlyph(last + 1, 2), last + 1 == 80 ? 0xBB : 0xCD);
    }
    CloseFramedWindow();
  }
}

TEST_F(FramedWindowTest, FrameWindowAndRestore) {
  FullWindow();
  NormalColours();
  ClrScr();
  GotoXY(3, 4);
  Write("unter dem Fenster");
  GotoXY(7, 9);
  std::string before = ScreenText();

  OpenFramedWindow(21, 8, 28, 10, "");
  EXPECT_EQ(ScreenRow(8).substr(0, 20), std::string(20, ' '));
  EXPECT_EQ(ScreenRow(8).substr(20), "╔" + Repeat("═", 28) + "╗" + std::string(30, ' '));
  EXPECT_EQ(ScreenRow(12).substr(20), "║" + std::string(28, ' ') + "║" + std::string(30, ' '));
  EXPECT_EQ(ScreenRow(19).substr(20), "╚" + Repeat("═", 28) + "╝" + std::string(30, ' '));
  EXPECT_EQ(Foreground(21, 8), 15);
  EXPECT_EQ(Foreground(50, 19), 15);
  // The text area is the window now, cleared in the normal colours.
  EXPECT_EQ(gCrt.windowLeft, 22);
  EXPECT_EQ(gCrt.windowTop, 9);
  EXPECT_EQ(gCrt.windowRight, 49);
  EXPECT_EQ(gCrt.windowBottom, 18);
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 1);
  EXPECT_EQ(Foreground(22, 9), 3);
  Write(std::string(300, 'x'));  // fills and scrolls the window, never the frame
  EXPECT_EQ(ScreenGlyph(21, 9), 0xBA);
  EXPECT_EQ(ScreenGlyph(50, 18), 0xBA);
  EXPECT_EQ(ScreenGlyph(35, 19), 0xCD);

  CloseFramedWindow();
  EXPECT_EQ(ScreenText(), before);
  EXPECT_EQ(gCrt.windowLeft, 1);
  EXPECT_EQ(gCrt.windowBottom, 25);
  EXPECT_EQ(WhereX(), 7);
  EXPECT_EQ(WhereY(), 9);
}

// Whatever window and colours were in place come back with the screen:
// framed windows, the help viewer and a protocol run's matrix view keep what
// they cover in one snapshot.
TEST_F(FramedWindowTest, ClosingPutsBackWindowCursorAndColours) {
  FullWindow();
  ClrScr();
  Window(5, 3, 60, 20);
  InverseColours();
  GotoXY(4, 2);
  const uint8_t attribute = gCrt.attribute;
  const std::string before = ScreenText();
  OpenFramedWindow(1, 1, 78, 22, "Protokoll");
  WhiteText();
  Write("im Fenster");
  CloseFramedWindow();
  EXPECT_EQ(ScreenText(), before);
  EXPECT_EQ(gCrt.windowLeft, 5);
  EXPECT_EQ(gCrt.windowTop, 3);
  EXPECT_EQ(gCrt.windowRight, 60);
  EXPECT_EQ(gCrt.windowBottom, 20);
  EXPECT_EQ(WhereX(), 4);
  EXPECT_EQ(WhereY(), 2);
  EXPECT_EQ(gCrt.attribute, attribute);
}

TEST_F(FramedWindowTest, FrameEndingInTheLastCellDoesNotScroll) {
  OpenFramedWindow(1, 1, 78, 23, "Titel");
  EXPECT_EQ(ScreenRow(25), "╚" + Repeat("═", 78) + "╝");
  EXPECT_EQ(ScreenRow(1).substr(0, 3), "╔");
  EXPECT_NE(ScreenRow(1).find(" Titel "), std::string::npos);
  CloseFramedWindow();
}

TEST_F(FramedWindowTest, CaptionsAndMessageScreen) {
  FullWindow();
  ClrScr();
  WriteCaption(" ESC ", "> Zurück"_cp437);
  Write(" ");
  WriteMenuKey(" B ", "egriffe");
  Write(" ");
  WriteUpDownArrows();
  WriteLeftRightArrows();
  EXPECT_EQ(RowText(1), "< ESC > Zurück  B egriffe  ↑ ↓  ← →");
  const struct {
    int column, foreground, background;
  } colours[] = {{1, 3, 0},  {2, 8, 7},  {6, 8, 7},  {7, 3, 0},
                 {16, 8, 7}, {19, 3, 0}, {27, 8, 7}, {36, 8, 7}};
  for (const auto& c : colours) {
    EXPECT_EQ(Foreground(c.column, 1), c.foreground) << c.column;
    EXPECT_EQ(Background(c.column, 1), c.background) << c.column;
  }

  Keys("x");
  EXPECT_TRUE(Run([] { MessageScreen(" Erst Begriffe eingeben ! "); }));
  EXPECT_EQ(RowText(1), " Erst Begriffe eingeben !");
  EXPECT_EQ(Background(1, 1), 7);
  EXPECT_EQ(RowText(2), "");
  EXPECT_EQ(RowText(3), "< ENTER >");
  EXPECT_EQ(Background(2, 3), 7);
  EXPECT_EQ(Background(9, 3), 0);
  EXPECT_EQ(WhereY(), 5);
}

// Confirmations and messages wait for one key; Alt and a key (ESC and the
// key in one read) answers nothing, so it can neither confirm a deletion
// nor cancel it.
TEST_F(FramedWindowTest, WaitForAnyKeyPassesOverAltKeys) {
  const struct {
    const char* name;
    std::string bytes;  // terminal bytes
    int key;
  } cases[] = {
      {"alt+b, then esc", "\x1b" + std::string("b") + "\x1b", 27},
      {"alt+enter, then a letter", "\x1b\rj", 'j'},
      {"an arrow key answers", "\x1b[B", 0},
      {"alt+b alone", "\x1b" + std::string("b"), -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessReset();
    ResetCrt();
    HeadlessTerminalBytes(c.bytes);
    int k = -1;
    Run([&] { k = WaitForAnyKey(); });
    EXPECT_EQ(k, c.key);
    EXPECT_TRUE(HeadlessScriptEmpty());
  }
}

// Without anybody at the keyboard a message waits for no key, a question
// is answered with ESC, and a shortage is counted for the caller; keys that
// happen to wait are left alone.
TEST_F(FramedWindowTest, UnattendedMessagesWaitForNoKey) {
  ResetUi(/*unattended=*/true);
  Keys("j");
  int answer = -1;
  EXPECT_TRUE(Run([&] {
    MessageScreen(" Erst Begriffe eingeben ! ");
    answer = WaitForAnyKey();
    ShowOutOfMemory();
  }));
  EXPECT_EQ(answer, 27);
  EXPECT_EQ(gShell.shortagesShown, 1);
  EXPECT_EQ(RowText(1), "Nicht genug Speicherplatz !");
  EXPECT_FALSE(HeadlessScriptEmpty());
  ResetUi();
  EXPECT_FALSE(gShell.unattended);
  EXPECT_EQ(gShell.shortagesShown, 0);
}

// Every DOS code the program names has its own text; others get the
// message that there is none.
TEST_F(FramedWindowTest, EveryNamedDosCodeHasItsText) {
  const std::string_view none = DosErrorText(1);
  EXPECT_EQ(none, Cp("Keine Fehler-Bezeichnung vorhanden"));
  const int named[] = {kDosFileNotFound,       kDosPathNotFound,   kDosAccessDenied,
                       kDosInvalidHandle,      kDosOutOfMemory,    kDosInvalidFileMode,
                       kDosCannotRenameAcross, kDosDiskRead,       kDosDiskWrite,
                       kDosBadNumber,          kDosWriteProtected, kDosWriteFault,
                       kDosHardwareFailure};
  for (int code : named) EXPECT_NE(DosErrorText(code), none) << code;
  EXPECT_EQ(DosErrorText(kDosTooManyOpenFiles), none);  // the one code without a text
  EXPECT_EQ(DosErrorText(kDosBadNumber), Cp("Ungültiges numerisches Format!"));
}

}  // namespace
