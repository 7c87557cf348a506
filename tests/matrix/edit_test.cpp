// Direct matrix editing: the cell cursor over the tiles and the three cell
// functions with their protocol lines.
#include "matrix/edit.h"

#include <string>

#include "engine/store.h"
#include "matrix/tiles.h"
#include "matrix_fixture.h"
#include "model/settings.h"
#include "platform/crt.h"
#include "protocol/channel.h"
#include "ui/shell.h"

namespace {

// Drives EditMatrix with typed keys and checks where an edit shows: in the matrix cells, on the
// screen and in the protocol. A test fills the matrix, queues its keys and runs the editor, which
// begins at cell (1, 1) on a new run. Run gives false when the keys end with the editor still
// open, and true once EditMatrix has returned. An edit at (row, column) also reaches the mirrored
// cell (column, row), which is why cells are stored and checked in pairs.
class EditTest : public ProgramTest {
 protected:
  // Offsets count from 1 inside the tile: first row 11 with offset 2 is row 11 + 2 - 1 = 12.
  static int32_t Row() { return gMatrixEdit.origin.firstRow + gMatrixEdit.rowOffset - 1; }
  static int32_t Column() { return gMatrixEdit.origin.firstColumn + gMatrixEdit.columnOffset - 1; }
  void UseFileTarget() {
    gProtocol.target = ProtocolTarget::kFile;
    SelectProtocolTarget(ProtocolTarget::kFile);
  }
  // The protocol file without the header of the target selection.
  static std::string ProtocolAfterHeader() {
    std::string s = ReadBytes("KORVANTE.PRO");
    size_t p = s.find("9:07\r\n\r\n");
    // The mark is 8 bytes long, four characters and two line ends. If it is missing, the whole
    // file comes back, so a failed comparison shows what was written.
    return p == std::string::npos ? s : s.substr(p + 8);
  }
};

std::string Times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

const std::string kDown = Ext(80), kUp = Ext(72), kLeft = Ext(75), kRight = Ext(77);

TEST_F(EditTest, CursorWrapsAcrossTilesAtTwelve) {
  struct Case {
    std::string keys;
    int row, column, firstRow, firstColumn;
  };
  // Tiles hold ten rows and columns, so with 12 terms the second one starts at 11. Ten steps down
  // from row 1 reach row 11 and change the tile; twelve wrap back to row 1 and the first tile.
  const Case cases[] = {
      {Times(kDown, 9), 10, 1, 1, 1},
      {Times(kDown, 10), 11, 1, 11, 1},
      {Times(kDown, 11), 12, 1, 11, 1},
      {Times(kDown, 12), 1, 1, 1, 1},
      {kUp, 12, 1, 11, 1},
      {kUp + kUp, 11, 1, 11, 1},
      {kUp + kUp + kUp, 10, 1, 1, 1},
      {kLeft, 1, 12, 1, 11},
      {Times(kRight, 12), 1, 1, 1, 1},
      {kUp + kLeft + "q", 12, 12, 11, 11},
  };
  MakeMatrix(12);
  CellStore(12, 12, 12, 6);
  for (const Case& c : cases) {
    Keys(c.keys);
    EXPECT_FALSE(Run([] { EditMatrix(); }));
    SCOPED_TRACE(cp437::ToUtf8(c.keys));
    EXPECT_EQ(Row(), c.row);
    EXPECT_EQ(Column(), c.column);
    EXPECT_EQ(gMatrixEdit.origin.firstRow, c.firstRow);
    EXPECT_EQ(gMatrixEdit.origin.firstColumn, c.firstColumn);
    // Eleven characters take in the blanks behind the number, so a digit left over from a longer
    // row number would show.
    EXPECT_EQ(ScreenRow(4).substr(ScreenRow(4).size() - 11),
              "Y: " + std::to_string(c.row) + (c.row < 10 ? "       " : "      "));
  }
  // The last case stands on (12, 12): its value is highlighted in its field.
  int x = 6 * gMatrixEdit.columnOffset + 3, y = 2 * gMatrixEdit.rowOffset + 2;
  const std::string cells = "│  12 ║     │   6 │";
  EXPECT_EQ(RowText(y).substr(0, cells.size()), cells);
  EXPECT_EQ(Background(x, y), 7);
  EXPECT_EQ(Background(x - 6, y), 0);
  EXPECT_EQ(RowText(5).substr(RowText(5).size() - 5), "X: 12");
  EXPECT_EQ(RowText(2).substr(RowText(2).size() - 9), "Position:");
  EXPECT_EQ(RowText(25), "< ESC > Zurück  < ENTER > Funktionen   ↑ ← ↓ →  ± 1 Feld");
  EXPECT_EQ(gCrt.cursorX, 58);
}

TEST_F(EditTest, EinschreibenOf16WithFileProtocol) {
  AddTerms({"A", "B", "C"});
  AllocateMatrix();
  CellStore(2, 3, 3, 4);
  CellStore(3, 2, 3, 2);
  UseFileTarget();
  // Two steps right and one down lead to cell (2, 3). Einschreiben adds to what is there: 4
  // becomes 20, and the mirrored 2 becomes 18, as 16 is its own mirror.
  Keys(kRight + kRight + kDown + "\re16\r");
  EXPECT_FALSE(Run([] { EditMatrix(); }));
  EXPECT_EQ(CellValue(2, 3, 3), 4 | 16);
  EXPECT_EQ(CellValue(3, 2, 3), 2 | 16);
  const std::string m(8, ' ');
  EXPECT_EQ(ProtocolAfterHeader(),
            m + "Direkter Matrixeintrag:\r\n\r\n" + m + " 16: Einige B sind C\r\n\r\n");
  // The consequence lists are not touched by hand edits.
  EXPECT_EQ(ConclusionCount(), 0);
}

TEST_F(EditTest, UeberschreibenOfZeroListsTheOldForms) {
  AddTerms({"A", "B"});
  AllocateMatrix();
  CellStore(1, 2, 2, 4 | 32);
  CellStore(2, 1, 2, 2 | 64 | 1);
  UseFileTarget();
  // The Ü stands in a string of its own because a hex escape takes every hex digit that follows:
  // the 0 would become part of it.
  Keys(kRight + "\r" + std::string(1, '\x9a') + "0\r");
  EXPECT_FALSE(Run([] { EditMatrix(); }));
  EXPECT_EQ(CellValue(1, 2, 2), 0);
  EXPECT_EQ(CellValue(2, 1, 2), 0);
  const std::string m(8, ' ');
  // The old forms come from the cell under the cursor, highest value first: 36 gives 32 and 4. The
  // 1 that only the mirrored cell held is erased without a line. A new value of 0 leaves the
  // second list empty.
  EXPECT_EQ(ProtocolAfterHeader(),
            Cp(m + "Direkter Matrixeintrag:\r\n\r\n" + m + "Gelöscht werden:\r\n\r\n" + m +
               " 32: Einige A sind nicht B\r\n" + m + "  4: Alle A sind B\r\n\r\n" + m +
               "Eingetragen werden:\r\n\r\n\r\n"));
}

// Values may be decimal or, after $, hexadecimal, with leading blanks and a plus sign; 300 and -1
// lie outside a cell's 0 to 255 and change nothing. After text that is no number, or a bare ENTER,
// the prompt still takes a value, and ESC gives it up. The mirror of 32 is 64, while 1, 16 and 255
// mirror to themselves.
TEST_F(EditTest, ValuePromptCases) {
  struct Case {
    std::string function;  // E or Ü (0x9a) / ü (0x81)
    std::string typed;
    uint8_t cell, mirrored;
    bool protocolled;
  };
  // Cell (1, 2) holds 4 (mirrored 2) before every case.
  const Case cases[] = {
      {"e", "300\r", 4, 2, false},
      {"e", "\x1b", 4, 2, false},
      {"e", "-1\r", 4, 2, false},
      {"e", "$10\r", 4 | 16, 2 | 16, true},
      {"E", "  +32\r", 4 | 32, 2 | 64, true},
      {"e", "abc\r\r1\r", 4 | 1, 2 | 1, true},
      {"\x81", "$ff\r", 255, 255, true},
      {"\x9a", "$1G\r\x1b", 4, 2, false},
      {"\x9a", "16\r", 16, 16, true},
  };
  AddTerms({"A", "B"});
  AllocateMatrix();
  UseFileTarget();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Both halves are set again, since the previous case may have changed them and CellStore
    // writes just the one cell.
    CellStore(1, 2, 2, 4);
    CellStore(2, 1, 2, 2);
    std::string before = ReadBytes("KORVANTE.PRO");
    Keys(kRight + "\r" + c.function + c.typed);
    EXPECT_FALSE(Run([] { EditMatrix(); }));
    EXPECT_EQ(CellValue(1, 2, 2), c.cell);
    EXPECT_EQ(CellValue(2, 1, 2), c.mirrored);
    EXPECT_EQ(ReadBytes("KORVANTE.PRO") != before, c.protocolled);
  }
}

TEST_F(EditTest, NotANumberPromptsAgain) {
  MakeMatrix(2);
  Keys("\re12x\r");
  EXPECT_FALSE(Run([] { EditMatrix(); }));
  // The 12 in front of the x is not taken: the prompt stands again and the cell stays 0.
  EXPECT_EQ(RowText(25), "Einzuschreibende Beziehung(en):");
  EXPECT_EQ(CellValue(1, 1, 2), 0);
}

TEST_F(EditTest, OverwritingTheDiagonalKeepsTheValue) {
  MakeMatrix(2);
  Keys(std::string("\r\x9a") + "4\r");
  EXPECT_FALSE(Run([] { EditMatrix(); }));
  // Cell (1, 1) is its own mirror, so 4 and its mirrored form 2 meet there: 4 | 2 = 6. Storing the
  // mirror over the value would leave 2.
  EXPECT_EQ(CellValue(1, 1, 2), 6);
}

TEST_F(EditTest, ZerlegenOnTheScreen) {
  AddTerms({"A", "B"});
  AllocateMatrix();
  CellStore(2, 1, 2, 128 | 2);
  // One step down leads to (2, 1), so the row's term B is the subject and the column's term A the
  // predicate. 130 splits into 128 and 2.
  Keys(kDown + "\rz");
  EXPECT_FALSE(Run([] { EditMatrix(); }));
  const std::string m(8, ' ');
  EXPECT_EQ(RowText(1), m + "130 besteht aus:");
  EXPECT_EQ(RowText(2), "");
  EXPECT_EQ(RowText(3), m + "128: Etwas an B ist an A");
  EXPECT_EQ(RowText(4), m + "  2: Alles an B ist an A");
  EXPECT_EQ(RowText(5), "");
  EXPECT_EQ(RowText(6), "< ENTER >");
  EXPECT_EQ(gModel.terms.position, 1);

  // An empty cell: the heading, an empty line, no forms.
  Keys("\rz");
  EXPECT_FALSE(Run([] { EditMatrix(); }));
  EXPECT_EQ(RowText(1), m + "  0 besteht aus:");
  EXPECT_EQ(RowText(3), "");
  EXPECT_EQ(RowText(4), "< ENTER >");
}

// The key after the listing is taken whole: Alt+] (0 and 27) is no answer
// and no ESC, so the editor stays open; an arrow key answers.
TEST_F(EditTest, ZerlegenWaitsForOneWholeKey) {
  MakeMatrix(2);
  Keys("\rz" + Ext(27));
  EXPECT_FALSE(Run([] { EditMatrix(); }));
  EXPECT_EQ(RowText(4), "< ENTER >");
  Keys("\rz" + Ext(27) + kDown);
  EXPECT_FALSE(Run([] { EditMatrix(); }));
  // RowText gives UTF-8, where ü takes two bytes: these 14 characters are 15 bytes.
  EXPECT_EQ(RowText(25).substr(0, 15), "< ESC > Zurück");
  EXPECT_NE(RowText(1), "Matrix erstellen / löschen / ändern / sehen");
}

TEST_F(EditTest, FunctionChoiceAndLeaving) {
  MakeMatrix(2);
  Keys("\r");
  EXPECT_FALSE(Run([] { EditMatrix(); }));
  EXPECT_EQ(RowText(25), "< ESC > Zurück  < E > Einschreiben  < Ü > Überschreiben  < Z > Zerlegen");
  // The panel's term list caption is gone while the functions are offered.
  EXPECT_EQ(RowText(8), "");
  EXPECT_EQ(RowText(9), "");
  // The first ESC leaves the choice of functions, the second the editor.
  Keys("\r\x1b\x1b");
  EXPECT_TRUE(Run([] { EditMatrix(); }));
  EXPECT_EQ(RowText(1), "Matrix erstellen / löschen / ändern / sehen");
  EXPECT_EQ(gShell.lastKey, ' ');

  // With the matrix invalid, a single key is enough to get back to the menu.
  InvalidateMatrix();
  Keys(" ");
  EXPECT_TRUE(Run([] { EditMatrix(); }));
  EXPECT_EQ(RowText(1), "Matrix erstellen / löschen / ändern / sehen");
}

TEST_F(EditTest, PrinterEntryOnAFreshPageAndEjectAtTheEnd) {
  MakeMatrix(2);
  gSettings.leftMargin = 0;
  gSettings.pageLength = 12;
  gSettings.topMargin = 3;
  gSettings.bottomMargin = 2;
  gSettings.control[kBoldOn] = "<b>";
  gSettings.control[kBoldOff] = "</b>";
  gProtocol.target = ProtocolTarget::kPrinter;
  SelectProtocolTarget(ProtocolTarget::kPrinter);
  // $80 is 128, and the ESC at the end leaves the editor, which is what ejects the page.
  Keys(kRight + "\re" + "$80\r\x1b");
  EXPECT_TRUE(Run([] { EditMatrix(); }));
  // Top margin, heading (counter 3 + 2), one form (6), the line end (7),
  // then the page is filled from line 7 to 12.
  EXPECT_EQ(ReadBytes("PRN"),
            "\r\n\r\nDirekter Matrixeintrag:\r\n\r\n<b>128: Etwas an T1 ist an T2</b>\r\n\r\n" +
                std::string("\r\n\r\n\r\n\r\n\r\n\r\n"));
  EXPECT_EQ(gProtocol.pageLine, 1);
}

}  // namespace
