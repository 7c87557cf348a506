// The line editor's edge cases, and the term list pop-up it opens with F2.
#include <string>

#include "app/app.h"
#include "entry/entry.h"
#include "model/lists.h"
#include "platform/crt.h"
#include "platform/heap.h"
#include "support/harness.h"
#include "ui/screen.h"
#include "ui/shell.h"

namespace {

const std::string kUp = Ext(72), kDown = Ext(80), kLeft = Ext(75), kRight = Ext(77), kIns = Ext(82),
                  kDel = Ext(83), kF2 = Ext(60);

class LineEditorTest : public ProgramTest {
 protected:
  // Edits text in a field at column 5 of row 3; true when the editor returned.
  // outcome_ is the editor's answer.
  bool Edit(std::string& text, std::string_view keys, EditKeys with = EditKeys::kPlain) {
    FullWindow();
    NormalColours();
    ClrScr();
    GotoXY(5, 3);
    Keys(keys);
    outcome_ = EditOutcome::kAccepted;
    return Run([&] { outcome_ = EditLine(text, '.', with); });
  }
  EditOutcome outcome_ = EditOutcome::kAccepted;
  void AddTerms(int count) {
    TermList& l = gModel.terms;
    for (int i = 1; i <= count; ++i) {
      TermNode* n = AppendEntry(l);
      ASSERT_NE(n, nullptr);
      n->name.Set("Begriff" + std::to_string(i));
    }
  }
};

TEST_F(LineEditorTest, KeySequences) {
  const struct {
    const char* name;
    const char* text;
    std::string keys;
    const char* result;
    bool cancel;
  } cases[] = {
      {"enter first keeps the text", "Hallo", "\r", "Hallo", false},
      // ENTER takes the whole line wherever the cursor stands.
      {"up then enter keeps the line", "Hallo", kUp + "\r", "Hallo", false},
      {"left left enter keeps the line", "Hallo", kLeft + kLeft + "\r", "Hallo", false},
      {"a word mended in the middle", "",
       "Alle Katzen sind Hundfreunde" + kLeft + kLeft + kLeft + kLeft + kLeft + kLeft + kLeft +
           kIns + "e\r",
       "Alle Katzen sind Hundefreunde", false},
      {"overwritten in the middle", "Hallo", kUp + kRight + "e\r", "Hello", false},
      {"first letter replaces", "Hallo", "Xy\r", "Xy", false},
      {"backspace first keeps", "Hallo", "\bX\r", "HallX", false},
      {"del first keeps", "Hallo", kDel + "X\r", "HalloX", false},
      {"cursor first keeps", "Hallo", kLeft + "X\r", "HallX", false},
      {"home key first keeps", "Hallo", Ext(71) + "X" + kDown + "\r", "HalloX", false},
      {"ins inserts", "abc", kUp + kIns + "XY" + kDown + "\r", "XYabc", false},
      {"ins then cursor key overwrites", "abc", kUp + kIns + kRight + "X" + kDown + "\r", "aXc",
       false},
      {"ins then backspace overwrites", "abc", kUp + kRight + kRight + kIns + "\bX" + kDown + "\r",
       "aX", false},
      {"ins then del overwrites", "abc", kUp + kIns + kDel + "X" + kDown + "\r", "Xc", false},
      {"overwrite at the end appends", "ab", kLeft + "XYZ\r", "aXYZ", false},
      {"right stops at the end", "ab", kRight + kRight + "X\r", "abX", false},
      {"left stops at the start", "ab", kUp + kLeft + "X" + kDown + "\r", "Xb", false},
      {"del in the middle", "abc", kLeft + kLeft + kDel + kDown + "\r", "ac", false},
      {"backspace at the start", "abc", kUp + "\b" + kDown + "\r", "abc", false},
      {"esc keeps the text", "Hallo", "Xyz\x1b", "Hallo", true},
      {"esc first", "Hallo", "\x1b", "Hallo", true},
      {"f2 in a plain field does nothing", "Hallo", kF2 + "\r", "Hallo", false},
      {"umlauts are characters", "", Cp("Ä") + Cp("ß") + "\r", "\x8e\xe1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.text;
    outcome_ = c.cancel ? EditOutcome::kAccepted : EditOutcome::kCancelled;
    ASSERT_TRUE(Edit(text, c.keys));
    EXPECT_EQ(text, c.result);
    EXPECT_EQ(outcome_, c.cancel ? EditOutcome::kCancelled : EditOutcome::kAccepted);
    EXPECT_EQ(WhereX(), 1);  // the editor ends with a line end
    EXPECT_EQ(WhereY(), 4);
  }
}

TEST_F(LineEditorTest, FieldOnTheScreen) {
  const struct {
    const char* name;
    const char* text;
    std::string keys;  // the script runs out while the editor waits
    const char* row;
    int cursor;  // column of the cursor
  } cases[] = {
      {"old text and cursor after it", "Hallo", "", "    Hallo", 10},
      {"first letter fills the old text", "Hallo", "X", "    X....", 6},
      {"backspace leaves a fill character", "Hallo", "\b", "    Hall.", 9},
      {"del closes the gap", "Hallo", kUp + kDel, "    allo.", 5},
      {"insert shifts the rest", "Hallo", kUp + kIns + "X", "    XHallo", 6},
      {"right stops after the text", "ab", kRight + kRight, "    ab", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.text;
    EXPECT_FALSE(Edit(text, c.keys));
    EXPECT_EQ(RowText(3), c.row);
    EXPECT_EQ(gCrt.cursorX, c.cursor);
    EXPECT_EQ(gCrt.cursorY, 3);
    EXPECT_EQ(text, c.text);  // nothing is stored before Enter
  }
}

TEST_F(LineEditorTest, F2OpensTheTermListInATermListField) {
  AddTerms(2);
  std::string text = "Hallo";
  EXPECT_FALSE(Edit(text, kF2, EditKeys::kTermList));
  EXPECT_EQ(RowText(9), "                    ║  1. Begriff: Begriff1      ║");
  EXPECT_TRUE(gCrt.cursorHidden);

  text = "Hallo";
  EXPECT_FALSE(Edit(text, kF2));
  EXPECT_EQ(RowText(9), "");
  EXPECT_EQ(RowText(3), "    Hallo");

  // Closing the pop-up gives the field back for further editing.
  text = "Hallo";
  EXPECT_TRUE(Edit(text, kF2 + "\x1b" + "\b\r", EditKeys::kTermList));
  EXPECT_EQ(text, "Hall");
  EXPECT_FALSE(gCrt.cursorHidden);
  EXPECT_EQ(RowText(9), "");
  EXPECT_EQ(RowText(3), "    Hall.");
}

// The direct-edit prompt of the matrix: a field from column 33 of row 25 to
// the screen's edge. 140 digits fit the buffer; the screen shows the last
// ones and changes nowhere else.
TEST_F(LineEditorTest, FieldAtTheLastRowNeverWritesOutsideIt) {
  FullWindow();
  for (int y = 0; y < kScreenRows; ++y)
    for (int x = 0; x < kScreenColumns; ++x)
      gCrt.video.cell[y][x] = {static_cast<uint8_t>('A' + (x + y) % 26),
                               static_cast<uint8_t>((x * 7 + y) % 128)};
  GotoXY(1, 25);
  NormalColours();
  Write("Einzuschreibende Beziehung(en): ");
  ASSERT_EQ(WhereX(), 33);
  const VideoMemory before = gCrt.video;
  std::string digits;
  for (int i = 0; i < 140; ++i) digits += static_cast<char>('0' + i % 10);
  Keys(digits);
  std::string text;
  EXPECT_FALSE(Run([&] { (void)EditLine(text, ' '); }));
  for (int y = 1; y <= kScreenRows; ++y)
    for (int x = 1; x <= kScreenColumns; ++x) {
      if (y == 25 && x >= 33) continue;
      const VideoCell& was = before.cell[y - 1][x - 1];
      const VideoCell& is = gCrt.video.cell[y - 1][x - 1];
      EXPECT_TRUE(was.glyph == is.glyph && was.attribute == is.attribute)
          << "column " << x << ", row " << y;
    }
  // 47 digits before the cursor, which stands in column 80.
  EXPECT_EQ(ScreenRow(25).substr(32, 47), digits.substr(140 - 47));
  EXPECT_EQ(gCrt.cursorX, 80);
  EXPECT_EQ(gCrt.cursorY, 25);
  EXPECT_EQ(gCrt.windowTop, 1);

  // The whole buffer is kept.
  Keys(digits + "\r");
  EXPECT_TRUE(Run([&] { (void)EditLine(text, ' '); }));
  EXPECT_EQ(text, digits);
}

TEST_F(LineEditorTest, LongTextScrollsSideways) {
  const std::string kHome = kUp, kEnd = kDown;
  const struct {
    const char* name;
    const char* text;
    std::string keys;   // the script runs out while the editor waits
    const char* field;  // columns 71 to 80 of row 3
    int cursor;
  } cases[] = {
      {"typed past the edge", "", "abcdefghijklmno", "ghijklmno ", 80},
      {"home shows the start", "", "abcdefghijklmno" + kHome, "abcdefghij", 71},
      {"right inside the field", "", "abcdefghijklmno" + kHome + kRight + kRight, "abcdefghij", 73},
      {"end shows the end again", "", "abcdefghijklmno" + kHome + kEnd, "ghijklmno.", 80},
      {"left past the start of the view", "",
       "abcdefghijklmno" + std::string(kLeft) + kLeft + kLeft + kLeft + kLeft + kLeft + kLeft +
           kLeft + kLeft + kLeft,
       "fghijklmno", 71},
      {"backspace brings the start back", "", "abcdefghijklmno" + std::string(10, '\b'),
       "abcde.... ", 76},
      {"insert at the start of a long text", "", "abcdefghijklmno" + kHome + kIns + "XY",
       "XYabcdefgh", 73},
      {"old long text shows its end", "0123456789ABCDEFGHIJ", "", "BCDEFGHIJ ", 80},
      {"exactly the field's width", "", "abcdefghij", "bcdefghij ", 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FullWindow();
    NormalColours();
    ClrScr();
    PutText(1, 2, std::string(80, '-'));
    PutText(1, 4, std::string(80, '-'));
    GotoXY(71, 3);
    Keys(c.keys);
    std::string text = c.text;
    EXPECT_FALSE(Run([&] { (void)EditLine(text, '.'); }));
    EXPECT_EQ(ScreenRow(3).substr(70), c.field);
    EXPECT_EQ(RowText(3).substr(0, 70), std::string(70, ' '));
    EXPECT_EQ(RowText(2), std::string(80, '-'));
    EXPECT_EQ(RowText(4), std::string(80, '-'));
    EXPECT_EQ(gCrt.cursorX, c.cursor);
    EXPECT_EQ(gCrt.cursorY, 3);
  }
  // Enter keeps the whole text, also the part scrolled out of the field.
  std::string text;
  GotoXY(71, 3);
  Keys("abcdefghijklmno" + std::string(kUp) + "\r");
  EXPECT_TRUE(Run([&] { (void)EditLine(text, '.'); }));
  EXPECT_EQ(text, "abcdefghijklmno");
}

// A field inside a narrower window ends at the window's edge.
TEST_F(LineEditorTest, FieldEndsAtTheWindowEdge) {
  FullWindow();
  NormalColours();
  ClrScr();
  PutText(61, 5, "|frame");
  Window(11, 3, 60, 10);
  GotoXY(41, 3);  // column 51, row 5 of the screen
  Keys("abcdefghijklmnopqrstuvwxyz");
  std::string text;
  EXPECT_FALSE(Run([&] { (void)EditLine(text, '.'); }));
  EXPECT_EQ(RowText(5), std::string(50, ' ') + "rstuvwxyz |frame");
  EXPECT_EQ(gCrt.cursorX, 60);
  EXPECT_EQ(RowText(6), "");
}

// Ctrl keys, Tab and DEL never enter the text, typed or given.
TEST_F(LineEditorTest, ControlBytesNeverEnterTheText) {
  const struct {
    const char* name;
    std::string text;
    std::string keys;  // DOS codes; none: terminal bytes "Br", Ctrl-G, "a", Ctrl-V, ...
    const char* result;
  } cases[] = {
      {"between letters", "", "Br\aav\x01o\t\x1c\x1f\x7f\r", "Bravo"},
      {"a control key first keeps the text", "Hallo", "\a\r", "Hallo"},
      {"a control key first, then a letter replaces", "Hallo", "\x01X\r", "X"},
      {"control bytes in the given text", "Br\aavo\t", "\r", "Bravo"},
      {"ctrl keys from the terminal", "", "", "Bravo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.text;
    if (c.keys.empty()) HeadlessTerminalBytes("Br\aa\x16v\x01o\t\r");
    ASSERT_TRUE(Edit(text, c.keys));
    EXPECT_EQ(text, c.result);
  }
  // Nothing of them shows in the field either.
  std::string text = "Br\aavo";
  EXPECT_FALSE(Edit(text, "\a"));
  EXPECT_EQ(RowText(3), "    Bravo");
}

// Pasted text goes into the open field; a line break in it is Enter, and
// what follows it goes into the next field, or nowhere: never into a menu.
TEST_F(LineEditorTest, PastedText) {
  std::string a = "alt", b = "alt";
  HeadlessTerminalBytes("\x1b[200~Alle Griechen \xc3\xa4\x1b[201~x\r");
  EXPECT_TRUE(Edit(a, ""));
  EXPECT_EQ(a, Cp("Alle Griechen äx"));

  // The line break ends the field; the rest goes on in the next field.
  HeadlessTerminalBytes("\x1b[200~eins\r\nzwei\x1b[201~\r");
  EXPECT_TRUE(Edit(a, "") && Run([&] { (void)EditLine(b, '.'); }));
  EXPECT_EQ(a, "eins");
  EXPECT_EQ(b, "zwei");

  // A key read between the fields skips the rest of the paste.
  HeadlessTerminalBytes("\x1b[200~eins\nzwei\x1b[201~x");
  uint8_t k = 0;
  EXPECT_TRUE(Edit(a, "") && Run([&] { k = ReadKey(); }));
  EXPECT_EQ(a, "eins");
  EXPECT_EQ(k, 'x');
  EXPECT_TRUE(HeadlessScriptEmpty());
}

// A character that code page 437 has not goes into no field: the notice
// on row 25 names it until a key typed as such, which puts the row back;
// after it a pasted line break ends no field and the rest of the paste
// goes nowhere. What was typed stays.
TEST_F(LineEditorTest, CharacterOutsideTheCodePageIsRefusedWithANotice) {
  const std::string kNotice = " Zeichen nicht darstellbar: U+20AC ";
  const std::string kLegend = "< ESC > Zurück";
  auto field = [&](int row) {
    FullWindow();
    NormalColours();
    ClrScr();
    GotoXY(1, 25);
    Write(Cp(kLegend));
    GotoXY(5, row);
  };
  std::string text = "alt";
  field(3);
  HeadlessTerminalBytes("\x1b[200~Alle Griechen sind 5 € wert\x1b[201~");
  EXPECT_FALSE(Run([&] { (void)EditLine(text, '.'); }));
  EXPECT_EQ(RowText(3), "    Alle Griechen sind 5  wert");
  EXPECT_EQ(RowText(25), kNotice.substr(0, kNotice.size() - 1));
  EXPECT_EQ(Background(1, 25), 7);
  EXPECT_EQ(Background(kNotice.size(), 25), 7);
  EXPECT_EQ(Background(kNotice.size() + 1, 25), 0);
  EXPECT_EQ(gCrt.cursorY, 3);
  EXPECT_EQ(gCrt.cursorX, 5 + 26);

  struct Case {
    const char* name;
    std::string bytes;
    int row;              // of the field
    const char* text;     // as EditLine gives it back, empty: still editing
    const char* rowText;  // of the notice row (25, or 24 under a field on 25) at the end
  } cases[] = {
      {"a typed key takes the notice back", "\x1b[200~ab€\x1b[201~c\r", 3, "abc", "< ESC > Zurück"},
      {"typed as a key", "ab€", 3, "", " Zeichen nicht darstellbar: U+20AC"},
      {"a paste's line break after it ends no field", "\x1b[200~eins€\r\nzwei\x1b[201~", 3, "",
       " Zeichen nicht darstellbar: U+20AC"},
      {"typed enter ends it", "\x1b[200~eins€\r\nzwei\x1b[201~\r", 3, "eins", "< ESC > Zurück"},
      {"a field on row 25", "ab€", 25, "", " Zeichen nicht darstellbar: U+20AC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    text.clear();
    field(c.row);
    HeadlessTerminalBytes(c.bytes);
    const bool returned = Run([&] { (void)EditLine(text, '.'); });
    EXPECT_EQ(returned, *c.text != 0);
    if (returned) {
      EXPECT_EQ(text, c.text);
    }
    EXPECT_EQ(RowText(c.row == 25 ? 24 : 25), c.rowText);
    if (c.row == 25) {
      EXPECT_EQ(RowText(25).substr(4, 2), "ab");
    }
    // Put back in its colours too.
    if (*c.rowText == '<') {
      EXPECT_EQ(Background(1, 25), 0);
    }
    EXPECT_TRUE(HeadlessScriptEmpty());
  }
  // What the paste left after its line break went nowhere, also not into
  // the next field.
  text.clear();
  std::string next;
  field(3);
  HeadlessTerminalBytes("\x1b[200~eins€\r\nzwei\x1b[201~\rdrei\r");
  EXPECT_TRUE(Run([&] { (void)EditLine(text, '.'); }) && Run([&] { (void)EditLine(next, '.'); }));
  EXPECT_EQ(text, "eins");
  EXPECT_EQ(next, "drei");
}

// Two lines pasted into the premise editor: the first is entered, and the
// second (which begins with "A", the key for inserting at the start) acts
// as no key of the list.
TEST_F(LineEditorTest, TwoLinesPastedIntoThePremiseEditor) {
  AddTerms(3);
  Keys("\r");  // the empty list's first line
  HeadlessTerminalBytes(
      "\x1b[200~Alle Begriff1 sind Begriff2\r\nAlle Begriff2 sind Begriff3\r\n\x1b[201~");
  EXPECT_FALSE(Run([] {
    EditJudgementList(gModel.premises, Cp("Prämisse"), 0, gModel.terms.count, gModel.terms, true);
  }));
  EXPECT_EQ(gModel.premises.count, 1);
  EXPECT_EQ(gModel.premises.first->subject.view(), "Begriff1");
  EXPECT_EQ(gModel.premises.first->predicate.view(), "Begriff2");
  EXPECT_EQ(RowText(1), "   1. Prämisse: Alle Begriff1 sind Begriff2");
  EXPECT_EQ(RowText(21).substr(0, 7), "< ESC >");  // the list's legend, no open field
}

class TermListPopupTest : public LineEditorTest {};

TEST_F(TermListPopupTest, Pages) {
  const struct {
    int terms;
    std::string keys;
    int firstShown;  // number of the first term on the page where the script ran out
    int rows;        // term rows on that page
    bool closed;
  } cases[] = {
      {0, "", 0, 0, false},    {0, " ", 0, 0, true},  {8, "", 1, 8, false},
      {8, " ", 0, 0, true},    {9, "", 1, 8, false},  {9, " ", 9, 1, false},
      {9, "\x1b", 0, 0, true}, {9, "  ", 0, 0, true}, {9, Ext(80), 9, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.terms) + " terms, keys " + std::to_string(c.keys.size()));
    ReleaseProgram();
    InitialiseProgram();
    AddTerms(c.terms);
    FullWindow();
    NormalColours();
    ClrScr();
    GotoXY(1, 1);
    Write("darunter");
    Keys(c.keys);
    gShell.lastKey = 'x';
    bool closed = Run([] { ShowTermListPopup(); });
    EXPECT_EQ(closed, c.closed);
    if (closed) {
      EXPECT_EQ(RowText(1), "darunter");
      EXPECT_EQ(RowText(8), "");
      EXPECT_EQ(gShell.lastKey, ' ');
      EXPECT_FALSE(gCrt.cursorHidden);
      EXPECT_EQ(gModel.terms.current, gModel.terms.first);
      continue;
    }
    EXPECT_EQ(
        RowText(8), "                    ╔" + [] {
          std::string s;
          for (int i = 0; i < 28; ++i) s += "═";
          return s;
        }() + "╗");
    for (int r = 0; r < 8; ++r) {
      std::string row = ScreenRow(9 + r).substr(23, 28);  // after 20 blanks and a 3-byte "║"
      std::string expected = "";
      if (r < c.rows) {
        int n = c.firstShown + r;
        expected =
            (n < 10 ? "  " : " ") + std::to_string(n) + ". Begriff: Begriff" + std::to_string(n);
      }
      expected.resize(28, ' ');
      EXPECT_EQ(row, expected) << "row " << r + 1;
    }
    EXPECT_EQ(RowText(18), "                    ║ <ENTER> weiter <ESC> Zurü. ║");
    EXPECT_EQ(Background(24, 18), 7);
    EXPECT_EQ(Background(29, 18), 0);
    EXPECT_TRUE(gCrt.cursorHidden);
  }
}

}  // namespace
