// Matrix tiles on the screen and the viewer's paging.
#include "matrix/tiles.h"

#include <string>
#include <vector>

#include "engine/store.h"
#include "matrix_fixture.h"
#include "model/settings.h"
#include "platform/crt.h"
#include "protocol/channel.h"
#include "ui/shell.h"

namespace {

// Draws matrix tiles and pages through them, comparing the screen text with the expected frames.
// DrawMatrixTile takes the number of terms and the tile's first row and column; MatrixViewer picks
// that origin from the arrow keys. A tile shows up to ten rows and columns, and its frame closes
// only on a side where the matrix ends. An unusable matrix is treated differently by the two:
// drawing frees its cells, the viewer just reports it.
class TileTest : public ProgramTest {
 protected:
  std::vector<std::string> Rows(int from, int to) {
    std::vector<std::string> rows;
    for (int r = from; r <= to; ++r) rows.push_back(RowText(r));
    return rows;
  }
};

// The frame characters take several bytes in UTF-8, so they are repeated as strings, not as single
// chars.
std::string Repeat(std::string_view s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

TEST_F(TileTest, ThreeTermsInOneClosedTile) {
  MakeMatrix(3);
  CellStore(1, 1, 3, 6);
  CellStore(2, 3, 3, 255);
  CellStore(3, 1, 3, 16);
  ASSERT_TRUE(Run([] { DrawMatrixTile(3, {1, 1}); }));
  std::vector<std::string> expected = {
      "┌─────╥─────┬─────┬─────┐", "│     ║   1 │   2 │   3 │",
      "╞═════╬═════╪═════╪═════╡", "│   1 ║   6 │     │     │",
      "├─────╫─────┼─────┼─────┤", "│   2 ║     │     │ 255 │",
      "├─────╫─────┼─────┼─────┤", "│   3 ║  16 │     │     │",
      "└─────╨─────┴─────┴─────┘", "",
  };
  // Three terms need 2 * 3 + 3 = 9 screen rows; the tenth must be blank. Cells holding 0 are drawn
  // empty.
  EXPECT_EQ(Rows(1, 10), expected);
}

TEST_F(TileTest, TwelveTermsOpenAndClosedSides) {
  MakeMatrix(12);
  CellStore(10, 10, 12, 6);
  CellStore(1, 12, 12, 128);
  CellStore(12, 11, 12, 34);
  ASSERT_TRUE(Run([] { DrawMatrixTile(12, {1, 1}); }));
  std::string header = "│     ║";
  // Numbers are right-aligned in four places with a blank behind, so 10 gets one leading blank
  // fewer than 9.
  for (int c = 1; c <= 10; ++c) header += (c < 10 ? "   " : "  ") + std::to_string(c) + " │";
  EXPECT_EQ(RowText(1), "┌─────╥" + Repeat("─────┬", 10));
  EXPECT_EQ(RowText(2), header);
  EXPECT_EQ(RowText(3), "╞═════╬" + Repeat("═════╪", 10));
  EXPECT_EQ(RowText(4), "│   1 ║" + Repeat("     │", 10));
  EXPECT_EQ(RowText(21), "├─────╫" + Repeat("─────┼", 10));
  // Matrix row r of a tile stands on screen row 2 * r + 2, which puts the tenth on 22.
  EXPECT_EQ(RowText(22), "│  10 ║" + Repeat("     │", 9) + "   6 │");
  EXPECT_EQ(RowText(23), "├─────╫" + Repeat("─────┼", 10));
  EXPECT_EQ(RowText(24), "");

  // The tile with column 12 and row 12 closes on the right and at the bottom.
  ASSERT_TRUE(Run([] { DrawMatrixTile(12, {11, 11}); }));
  std::vector<std::string> expected = {
      "┌─────╥─────┬─────┐", "│     ║  11 │  12 │", "╞═════╬═════╪═════╡", "│  11 ║     │     │",
      "├─────╫─────┼─────┤", "│  12 ║  34 │     │", "└─────╨─────┴─────┘", "",
  };
  // Row 8 is blank although the tile before reached down to row 23: nothing of it may remain below
  // the smaller one.
  EXPECT_EQ(Rows(1, 8), expected);

  // Row 1, columns 11-12: right side closed, bottom open.
  ASSERT_TRUE(Run([] { DrawMatrixTile(12, {1, 11}); }));
  EXPECT_EQ(RowText(1), "┌─────╥─────┬─────┐");
  EXPECT_EQ(RowText(4), "│   1 ║     │ 128 │");
  EXPECT_EQ(RowText(23), "├─────╫─────┼─────┤");
}

TEST_F(TileTest, AbsentMatrixIsFreedAndReported) {
  MakeMatrix(2);
  // A result is entered first, so that the count of 0 below shows the list was emptied.
  AppendResultTerm("T1");
  InvalidateMatrix();
  Keys(" ");
  ASSERT_TRUE(Run([] { DrawMatrixTile(2, {1, 1}); }));
  EXPECT_EQ(RowText(1), " Die Matrix ist nicht verfügbar !");
  EXPECT_EQ(RowText(3), "< ENTER >");
  // The four cells of two terms shrink to one.
  EXPECT_EQ(gMatrix.cellCount, 1);
  EXPECT_EQ(gModel.results.count, 0);
}

TEST_F(TileTest, ViewerPagesByTilesAndWraps) {
  struct Case {
    std::string keys;
    int firstColumn, firstRow;
  };
  // Twelve terms make two tiles each way, so two steps in one direction return to the start, and
  // one step left from column 1 lands on 11. Another key, the x, moves nothing. Each run begins at
  // the first tile again.
  const Case cases[] = {
      {"", 1, 1},
      {Ext(77), 11, 1},
      {Ext(77) + Ext(77), 1, 1},
      {Ext(75), 11, 1},
      {Ext(72), 1, 11},
      {Ext(80) + Ext(80), 1, 1},
      {Ext(80) + Ext(77) + "x", 11, 11},
  };
  MakeMatrix(12);
  for (const Case& c : cases) {
    Keys(c.keys);
    EXPECT_FALSE(Run([] { MatrixViewer(12); }));
    // The tile's first column heads row 2, its first row labels row 4.
    const std::string column = c.firstColumn == 1 ? "│     ║   1 │" : "│     ║  11 │";
    const std::string label = c.firstRow == 1 ? "│   1 ║" : "│  11 ║";
    EXPECT_EQ(RowText(2).substr(0, column.size()), column) << cp437::ToUtf8(c.keys);
    EXPECT_EQ(RowText(4).substr(0, label.size()), label) << cp437::ToUtf8(c.keys);
  }
  EXPECT_EQ(ScreenRow(8).substr(ScreenRow(8).find("<")), "< F2 >     ");
  EXPECT_EQ(RowText(9).substr(RowText(9).size() - 9), "Beg.liste");
  EXPECT_EQ(RowText(25), "< ESC > Zurück   ↑ ← ↓ →  ± 10 Felder");
  // Switching help on adds the F1 hint to the bottom line.
  gSettings.helpOn = true;
  Keys("\x1b");
  EXPECT_TRUE(Run([] { MatrixViewer(12); }));
  EXPECT_EQ(RowText(25), "< ESC > Zurück  < F1 > Hilfe   ↑ ← ↓ →  ± 10 Felder");
  EXPECT_EQ(gShell.lastKey, ' ');
}

TEST_F(TileTest, ViewerOnThreeTermsStaysOnItsOnlyTile) {
  MakeMatrix(3);
  // With a single tile, a step in any of the four directions wraps back onto it.
  Keys(Ext(72) + Ext(75) + Ext(80) + Ext(77));
  EXPECT_FALSE(Run([] { MatrixViewer(3); }));
  EXPECT_EQ(RowText(2), "│     ║   1 │   2 │   3 │");
  EXPECT_EQ(RowText(4), "│   1 ║     │     │     │");
}

TEST_F(TileTest, ViewerRefusesAnAbsentMatrix) {
  MakeMatrix(3);
  InvalidateMatrix();
  // This key answers the message; the viewer then returns without needing an ESC.
  Keys(" ");
  EXPECT_TRUE(Run([] { MatrixViewer(3); }));
  EXPECT_EQ(RowText(1), " Erst die Matrix erstellen !");
  EXPECT_EQ(RowText(3), "< ENTER >");
  // The viewer only reports; the cells stay until the next request to draw.
  EXPECT_EQ(gMatrix.cellCount, 9);
}

}  // namespace
