// The line editor's edge cases, and the term list pop-up it opens with F2.
#include <string>

#include "app/app.h"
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
  bool Edit(std::string& text, std::string_view keys) {
    FullWindow();
    NormalColours();
    ClrScr();
    GotoXY(5, 3);
    Keys(keys);
    return Run([&] { EditLine(text, '.'); });
  }
  void AddTerms(int count) {
    TermList& l = gModel.terms;
    for (int i = 1; i <= count; ++i) {
      TermNode* n = l.count == 0 ? l.first : NewRecord<TermNode>();
      ASSERT_NE(n, nullptr);
      n->name.Set("Begriff" + std::to_string(i));
      if (n == l.first)
        ++l.count;
      else
        AppendLast(l, n);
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
      {"up then enter empties", "Hallo", kUp + "\r", "", false},
      {"left left enter drops two", "Hallo", kLeft + kLeft + "\r", "Hal", false},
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
      {"f2 with the flag off does nothing", "Hallo", kF2 + "\r", "Hallo", false},
      {"umlauts are characters", "", Cp("Ä") + Cp("ß") + "\r", "\x8e\xe1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.text;
    gEditor.cancel = !c.cancel;  // the editor sets it either way
    ASSERT_TRUE(Edit(text, c.keys));
    EXPECT_EQ(text, c.result);
    EXPECT_EQ(gEditor.cancel, c.cancel);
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

TEST_F(LineEditorTest, F2OpensTheTermListWhenTheFlagIsOn) {
  AddTerms(2);
  gEditor.termListKey = true;
  std::string text = "Hallo";
  EXPECT_FALSE(Edit(text, kF2));
  EXPECT_EQ(RowText(9), "                    ║  1. Begriff: Begriff1      ║");
  EXPECT_TRUE(gCrt.cursorHidden);

  gEditor.termListKey = false;
  text = "Hallo";
  EXPECT_FALSE(Edit(text, kF2));
  EXPECT_EQ(RowText(9), "");
  EXPECT_EQ(RowText(3), "    Hallo");

  // Closing the pop-up gives the field back for further editing.
  gEditor.termListKey = true;
  text = "Hallo";
  EXPECT_TRUE(Edit(text, kF2 + "\x1b" + "\b\r"));
  EXPECT_EQ(text, "Hall");
  EXPECT_FALSE(gCrt.cursorHidden);
  EXPECT_EQ(RowText(9), "");
  EXPECT_EQ(RowText(3), "    Hall.");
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
