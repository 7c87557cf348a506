// The printer installation: screen, two-key commands, the byte editor and
// the number editor.
#include "files/printer_install.h"

#include <string>

#include "model/settings.h"
#include "platform/crt.h"
#include "support/harness.h"
#include "ui/shell.h"

namespace {

// Feeds scripted keystrokes to the printer setup screen and its two editors, then checks the
// stored settings and the text, colours and cursor on the screen. Run returns true when the called
// routine came back by itself and false when it still wanted a key after the script had ended.
// Tests of a result therefore end their script with a leaving key, while tests of a screen stop
// short so that the picture stays up. Settings are global, so the tests that change several of
// them call ApplyDefaults before each case.
class PrinterInstallTest : public ProgramTest {};

// Builds the string byte by byte because control strings may hold 0x00, at which a plain literal
// would end when converted to std::string.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

TEST_F(PrinterInstallTest, ByteEditorCases) {
  // The values 0 to 19 fill all twenty positions. Among them are 0x0A and 0x0D, so the case that
  // uses this string also shows that line ends already stored survive, although typing them is
  // refused.
  std::string twenty;
  for (int k = 0; k < 20; ++k) twenty += static_cast<char>(k);
  struct Case {
    const char* what;
    std::string before, keys, after;
  };
  // Two hex digits make one byte, written over the current position or appended just past the end.
  // ENTER goes one position on, but no further than that: with one byte stored, four ENTERs stop
  // at position 2, so 40 gives 1B 40. With twenty bytes it stops at position 21, where AA is
  // dropped.
  const Case cases[] = {
      {"typing into an empty string", "", "1B40EX", Bytes({0x1B, 0x40})},
      {"lower-case digits", "", "1b40ex", Bytes({0x1B, 0x40})},
      {"W K at position 2 cuts from there", Bytes({0x1B, 0x2D, 0x01}), "\rWKEX", Bytes({0x1B})},
      {"W K at the end changes nothing", Bytes({0x1B}), "\rwkex", Bytes({0x1B})},
      {"Left at position 1 stays", Bytes({0x1B}), Ext(75) + "FFEX", Bytes({0xFF})},
      {"Left steps back", Bytes({0x1B, 0x2D}), "\r\r" + Ext(75) + "00EX", Bytes({0x1B, 0x00})},
      {"a pair like Z 1 only moves on", Bytes({0x1B, 0x2D}), "Z1FFEX", Bytes({0x1B, 0xFF})},
      {"another extended key moves on", Bytes({0x1B, 0x2D}), Ext(72) + "FFEX", Bytes({0x1B, 0xFF})},
      {"ENTER past the end stops there", Bytes({0x1B}), "\r\r\r\r40EX", Bytes({0x1B, 0x40})},
      {"position 21 of 20 bytes", twenty, std::string(25, '\r') + "AAEX", twenty},
      {"a line end is refused", Bytes({0x41}), "0D0AEX", Bytes({0x41})},
      {"ESC leaves as E X does", Bytes({0x1B}), "\x1b", Bytes({0x1B})},
      {"ESC after the first digit leaves too", Bytes({0x1B}), "4\x1b", Bytes({0x1B})},
      {"ESC after a byte keeps it", "", "1B\x1b", Bytes({0x1B})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string control = c.before;
    Keys(c.keys);
    // Every script ends in E X or ESC, so a false result means that the editor missed its leaving
    // key.
    EXPECT_TRUE(Run([&] { EditControlString(control, "Test"); }));
    EXPECT_EQ(control, c.after);
  }
}

TEST_F(PrinterInstallTest, ByteEditorScreenAndCursor) {
  std::string control = Bytes({0x1B, 0x40});
  Keys("\r");
  // The script has no leaving key, so the editor is still open when the rows are read.
  EXPECT_FALSE(Run([&] { EditControlString(control, "Fettschrift EIN"); }));
  EXPECT_EQ(RowText(1), "Fettschrift EIN");
  std::string placeholders;
  for (int k = 0; k < 16; ++k) placeholders += "__  ";
  EXPECT_EQ(ScreenRow(3).substr(0, 72), "1B  40  " + placeholders);
  EXPECT_EQ(RowText(23),
            "< ENTER > Weiter  < EX > Zurück  < WK > Lösch. ab dies. Pos.  < ← > - 1 Pos.");
  EXPECT_EQ(Background(3, 23), 7);
  EXPECT_EQ(Background(12, 23), 0);
  // Each byte takes four columns, two digits and two blanks, so position p starts at column 4 * (p
  // - 1) + 1, here 5.
  EXPECT_EQ(WhereX(), 5);  // ENTER moved on to position 2
  EXPECT_EQ(WhereY(), 3);

  // Bytes 19 and 20 stand beyond the placeholders; a cut clears them.
  std::string twenty(20, '\x00');
  twenty[18] = '\xAB';
  twenty[19] = '\xCD';
  EXPECT_FALSE(Run([&] { EditControlString(twenty, "T"); }));
  // Placeholders fill only the first 18 cells, 18 * 4 = 72 columns; bytes 19 and 20 therefore
  // start at offsets 72 and 76 of the row.
  EXPECT_EQ(ScreenRow(3).substr(72), "AB  CD  ");
  EXPECT_EQ(ScreenRow(3).substr(0, 8), "00  00  ");
  Keys(std::string(10, '\r') + "WK");
  EXPECT_FALSE(Run([&] { EditControlString(twenty, "T"); }));
  // The cut at position 11 is already in the caller's string although the editor never returned:
  // it edits in place, not on a copy handed back at the end.
  EXPECT_EQ(twenty.size(), 10u);
  EXPECT_EQ(RowText(3).size(), 70u);  // ten bytes and eight placeholders
  EXPECT_EQ(WhereX(), 41);
}

TEST_F(PrinterInstallTest, NumberEditor) {
  struct Case {
    const char* what;
    std::string keys;
    int* setting;
    int after;
  };
  // The limits depend on the other settings, since at least one line must stay printable. With
  // page length 72 and bottom margin 10, a top margin of 61 leaves 72 - 61 - 10 = 1 line and 62
  // leaves none. A refused entry keeps the editor open, which is why those scripts go on with a
  // valid number or ESC.
  const Case cases[] = {
      {"a number is taken", "60\r", &gSettings.pageLength, 60},
      {"letters are refused, then a number", "abc\r66\r", &gSettings.pageLength, 66},
      {"ESC keeps the old value", "99\x1b", &gSettings.pageLength, 72},
      {"blank text is refused", "\x08\x08\r\x1b", &gSettings.pageLength, 72},
      {"beyond 16 bits is refused", "99999\r\x1b", &gSettings.leftMargin, 8},
      {"a top margin leaving no line is refused", "62\r\x1b", &gSettings.topMargin, 2},
      {"the last printable line is allowed", "61\r", &gSettings.topMargin, 61},
      {"a negative bottom margin is refused", "-1\r0\r", &gSettings.bottomMargin, 0},
      // The number rules of every prompt: leading blanks, a sign, $ for hexadecimal.
      {"hexadecimal is a number", "$3C\r", &gSettings.pageLength, 60},
      {"leading blanks and zeros", "  +0000000066\r", &gSettings.pageLength, 66},
      {"nothing after the digits", "66 \r\x1b", &gSettings.pageLength, 72},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The table points into gSettings, so the value taken by the previous case has to be reset
    // here, or it would shift the limits of the next one.
    ApplyDefaults();
    Keys(c.keys);
    EXPECT_TRUE(Run([&] { EditNumber(*c.setting, Cp("Blattlänge")); }));
    EXPECT_EQ(*c.setting, c.after);
  }
  // A refused text shows the old value again.
  ApplyDefaults();
  Keys("abcdef\r");
  // The refusal leaves the editor waiting for another entry, hence false.
  EXPECT_FALSE(Run([] { EditNumber(gSettings.pageLength, Cp("Blattlänge")); }));
  EXPECT_EQ(RowText(1), "Blattlänge");
  EXPECT_EQ(RowText(3), "72");
  EXPECT_EQ(RowText(23), "< ESC > Zurück");
}

TEST_F(PrinterInstallTest, ARefusedNumberNamesTheAllowedRange) {
  struct Case {
    const char* what;
    std::string keys;
    int* setting;
    const char* range;
  };
  // The defaults: page length 72, top margin 2, bottom margin 10.
  const Case cases[] = {
      {"letters for the page length", "abc\r", &gSettings.pageLength,
       " Erlaubt sind 13 bis 1000 !"},
      {"a page length leaving no line", "12\r", &gSettings.pageLength,
       " Erlaubt sind 13 bis 1000 !"},
      {"a top margin too large", "62\r", &gSettings.topMargin, " Erlaubt sind 1 bis 61 !"},
      {"a negative bottom margin", "-1\r", &gSettings.bottomMargin, " Erlaubt sind 0 bis 69 !"},
      {"beyond 16 bits", "99999\r", &gSettings.leftMargin, " Erlaubt sind 0 bis 255 !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ApplyDefaults();
    int before = *c.setting;
    Keys(c.keys);
    // The script ends right after the refused ENTER, while the range message is still on row 5.
    EXPECT_FALSE(Run([&] { EditNumber(*c.setting, "Test"); }));
    EXPECT_EQ(RowText(5), c.range);
    EXPECT_EQ(Background(1, 5), 7);
    EXPECT_EQ(*c.setting, before);
  }
  // A value that is taken shows no range.
  ApplyDefaults();
  Keys("60\r");
  EXPECT_TRUE(Run([] { EditNumber(gSettings.pageLength, "Test"); }));
  EXPECT_EQ(RowText(5), "");
}

TEST_F(PrinterInstallTest, InstallationScreen) {
  gSettings.helpOn = true;
  EXPECT_FALSE(Run([] { PrinterInstallation(); }));
  // Indexed by screen row from 1; a row left null must be empty on the screen.
  const char* rows[26] = {};
  rows[1] = "Druckerinstallation ändern";
  rows[3] = " D rucker  I nitialisieren";
  rows[5] = " F ettschrift     E IN";
  rows[6] = " F ettschrift     A US";
  rows[7] = " U nterstreichen  E IN";
  rows[8] = " U nterstreichen  A US";
  rows[9] = " W eitschrift     E IN";
  rows[10] = " W eitschrift     A US";
  rows[11] = " S chmalschrift   E IN";
  rows[12] = " S chmalschrift   A US";
  rows[14] = " E ndlos p apier   EIN";
  rows[15] = " B latt l änge";
  rows[16] = " R and  O ben";
  rows[17] = " R and  U nten";
  rows[18] = " R and  L inks";
  rows[23] = "< ESC > Zurück  < F1 > Hilfe";
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(RowText(r), rows[r] ? rows[r] : "") << "row " << r;
  EXPECT_EQ(Foreground(1, 1), 15);
  // Column 19 is the blank before EIN and column 9 the blank before the p: the highlight covers
  // the blanks around a state or key letter too.
  EXPECT_EQ(Background(19, 14), 7);
  EXPECT_EQ(Background(9, 14), 7);
}

TEST_F(PrinterInstallTest, TwoKeyCommands) {
  // E P toggles endless paper and redraws.
  Keys("ep");
  // Only the settings screen itself is open here, and it waits for the next command after the
  // toggle.
  EXPECT_FALSE(Run([] { PrinterInstallation(); }));
  EXPECT_FALSE(gSettings.endlessPaper);
  EXPECT_EQ(RowText(14), " E ndlos p apier   AUS");

  struct Case {
    std::string keys;
    const char* title;
  };
  // Upper and lower case are mixed on purpose, as both must be accepted. The script ends inside
  // the opened editor, whose title on row 1 tells which command was recognised.
  const Case cases[] = {
      {"di", "Drucker Initialisierung"},
      {"FE", "Fettschrift EIN"},
      {"fa", "Fettschrift AUS"},
      {"ue", "Unterstreichen EIN"},
      {"ua", "Unterstreichen AUS"},
      {"we", "Weitschrift EIN"},
      {"wa", "Weitschrift AUS"},
      {"se", "Schmalschrift EIN"},
      {"sa", "Schmalschrift AUS"},
      {"bl", "Blattlänge"},
      {"ro", "Oberer Rand"},
      {"ru", "Unterer Rand"},
      {"rl", "Linken Rand setzen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Keys(c.keys);
    EXPECT_FALSE(Run([] { PrinterInstallation(); }));
    EXPECT_EQ(RowText(1), c.title);
  }

  // Each command edits its own setting and comes back to the screen.
  ApplyDefaults();
  // Enters 1B 00 for wide print off, cuts whatever the default holds from position 3 on and
  // leaves; then sets the left margin to 3. The unknown pair zz and the two extended keys must
  // neither close the screen nor alter these values before ESC ends it.
  Keys(
      "wA"
      "1B00WKEX"
      "rl"
      "3\r"
      "zz" +
      Ext(59) + Ext(72) + "\x1b");
  EXPECT_TRUE(Run([] { PrinterInstallation(); }));
  EXPECT_EQ(gSettings.control[kWideOff], Bytes({0x1B, 0x00}));
  // The neighbouring string keeps its default, so the edit reached the off string alone.
  EXPECT_EQ(gSettings.control[kWideOn], Bytes({0x1B, 0x57, 0x01}));
  EXPECT_EQ(gSettings.leftMargin, 3);
  EXPECT_EQ(RowText(1), "Druckerinstallation ändern");
  EXPECT_EQ(gShell.lastKey, ' ');
}

}  // namespace
