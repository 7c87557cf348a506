// CRT writes inside a window: wrap at its last column, scroll at its last
// row, the control bytes 7, 8, 10 and 13, and the cells outside untouched.
#include "platform/crt.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/heap.h"
#include "support/harness.h"

namespace {

class CrtTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    FullWindow();
    SetForeground(7);
    SetBackground(0);
    for (int y = 1; y <= kScreenRows; ++y) PutText(1, y, std::string(kScreenColumns, '#'));
  }
  // Columns x1..x2 of a row as text.
  static std::string Cells(int row, int x1, int x2) {
    std::string s;
    for (int x = x1; x <= x2; ++x) s += static_cast<char>(ScreenGlyph(x, row));
    return s;
  }
};

TEST_F(CrtTest, WritesWrapAndScrollInsideTheWindow) {
  const struct {
    const char* name;
    std::string text;
    const char* rows[3];  // the 5 x 3 window at columns 10-14, rows 5-7
    int x, y;             // cursor afterwards, relative to the window
  } cases[] = {
      {"fills a row, wraps to the next", "abcdefg", {"abcde", "fg   ", "     "}, 3, 2},
      {"last cell of the last row scrolls", "abcdefghijklmno", {"fghij", "klmno", "     "}, 1, 3},
      {"wrap below the last row scrolls", "abcdefghijklmnopq", {"fghij", "klmno", "pq   "}, 3, 3},
      {"13 goes to column 1", "abc\rX", {"Xbc  ", "     ", "     "}, 2, 1},
      {"10 goes down in the same column", "ab\ncd", {"ab   ", "  cd ", "     "}, 5, 2},
      {"10 on the last row scrolls", "a\n\n\nb", {"     ", "     ", " b   "}, 3, 3},
      {"8 goes back one column", "abc\b\bX", {"aXc  ", "     ", "     "}, 3, 1},
      {"8 stops at column 1", "a\b\b\bX", {"X    ", "     ", "     "}, 2, 1},
      {"7 rings and writes nothing", "a\ab", {"ab   ", "     ", "     "}, 3, 1},
      {"13 10 is a line end", "ab\r\ncd", {"ab   ", "cd   ", "     "}, 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FullWindow();
    for (int y = 1; y <= kScreenRows; ++y) PutText(1, y, std::string(kScreenColumns, '#'));
    Window(10, 5, 14, 7);
    ClrScr();
    long bells = gCrt.bells;
    Write(c.text);
    for (int r = 0; r < 3; ++r) {
      EXPECT_EQ(Cells(5 + r, 10, 14), c.rows[r]) << "row " << r + 1;
      EXPECT_EQ(Cells(5 + r, 9, 9) + Cells(5 + r, 15, 15), "##") << "row " << r + 1;
    }
    EXPECT_EQ(Cells(4, 9, 15), "#######");
    EXPECT_EQ(Cells(8, 9, 15), "#######");
    EXPECT_EQ(WhereX(), c.x);
    EXPECT_EQ(WhereY(), c.y);
    EXPECT_EQ(gCrt.bells - bells, c.text.find('\a') != std::string::npos ? 1 : 0);
  }
}

TEST_F(CrtTest, AttributeAndPositionRules) {
  Window(10, 5, 14, 7);
  SetForeground(12 | kBlink);
  SetBackground(1);
  ClrScr();
  EXPECT_EQ(ScreenAttribute(10, 5), 0x9C);  // ClrScr fills with the current attribute
  EXPECT_EQ(ScreenAttribute(9, 5), 0x07);
  GotoXY(6, 1);  // outside the window: ignored
  EXPECT_EQ(WhereX(), 1);
  GotoXY(5, 3);
  Write("Z");
  // The last cell of the window: the window scrolls up by one row.
  EXPECT_EQ(ScreenGlyph(14, 6), 'Z');
  EXPECT_EQ(Cells(7, 10, 14), "     ");
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 3);
  SetForeground(15);
  EXPECT_EQ(gCrt.attribute, 0x1F);  // background kept, blink cleared with the foreground
  // The full screen scrolls when its last cell is written.
  FullWindow();
  GotoXY(80, 25);
  Write("E");
  EXPECT_EQ(ScreenGlyph(80, 24), 'E');
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 25);
}

// A logged window must show, after every operation, what direct writes
// show: the same random operations (text with every control byte, colours,
// cursor moves, clearing, text put into the window) once each way.
struct ScreenState {
  VideoMemory video;
  int x, y;
};

ScreenState Snapshot() {
  ScreenState s{};
  for (int y = 1; y <= kScreenRows; ++y)
    for (int x = 1; x <= kScreenColumns; ++x)
      s.video.cell[y - 1][x - 1] = {ScreenGlyph(x, y), ScreenAttribute(x, y)};
  s.x = WhereX();
  s.y = WhereY();
  return s;
}

std::vector<ScreenState> RandomOperations(bool logged, unsigned seed) {
  std::mt19937 random(seed);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  ResetCrt();
  FullWindow();
  for (int y = 1; y <= kScreenRows; ++y) PutText(1, y, std::string(kScreenColumns, '#'));
  Window(3, 4, 14, 9);
  SetForeground(3);
  ClrScr();
  if (logged) BeginWindowLog();
  std::vector<ScreenState> states;
  for (int step = 0; step < 400; ++step) {
    const int what = below(100);
    if (what < 70) {
      std::string text;
      const int n = below(3) == 0 ? below(60) : below(8);
      for (int i = 0; i < n; ++i) {
        const char bytes[] = {7,   8,   10,  13,  13,   10,
                              'a', 'b', 'c', ' ', 0x01, static_cast<char>(0x84)};
        text += below(3) == 0 ? bytes[below(sizeof bytes)] : static_cast<char>('A' + below(26));
      }
      if (below(10) == 0) {
        WriteLn(text);
      } else if (below(4) == 0) {
        // Colour runs that end anywhere, the last bytes in the current colour.
        ColourRun runs[3];
        int count = 0;
        uint32_t end = 0;
        while (count < 3 && below(2) == 0) {
          end += static_cast<uint32_t>(below(static_cast<int>(text.size() - end) + 1));
          runs[count++] = {end, static_cast<uint8_t>(below(256))};
        }
        WriteInColours(text, runs, count);
      } else {
        Write(text);
      }
    } else if (what < 80) {
      SetForeground(below(16));
      if (below(4) == 0) SetBackground(below(8));
    } else if (what < 86) {
      GotoXY(1 + below(14), 1 + below(8));
    } else if (what < 89) {
      ClrScr();
    } else if (what < 92) {
      ClrEol();
    } else if (what < 94) {
      PutText(1 + below(16), 3 + below(8), "pq");
    } else if (what < 96) {
      WriteInt(below(100000), below(8));
    } else if (what < 98) {
      // Another window over the logged one, and back.
      FullWindow();
      GotoXY(5, 6);
      Write("XY");
      Window(3, 4, 14, 9);
    } else {
      ScrollWindowUp(1);
    }
    states.push_back(Snapshot());
  }
  if (logged) EndWindowLog();
  states.push_back(Snapshot());
  return states;
}

TEST_F(CrtTest, LoggedWindowShowsWhatDirectWritesShow) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    const std::vector<ScreenState> direct = RandomOperations(false, seed);
    // Without memory for the log the ring is a few rows that it reuses.
    const bool short_of_memory = seed > 30;
    gHeap.failAt = short_of_memory ? 1 : 0;
    gHeap.failOnward = short_of_memory;
    const std::vector<ScreenState> logged = RandomOperations(true, seed);
    ResetHeapCounters();
    ASSERT_EQ(direct.size(), logged.size());
    for (size_t i = 0; i < direct.size(); ++i) {
      ASSERT_EQ(std::memcmp(&direct[i].video, &logged[i].video, sizeof(VideoMemory)), 0)
          << "after operation " << i;
      ASSERT_EQ(direct[i].x, logged[i].x) << "after operation " << i;
      ASSERT_EQ(direct[i].y, logged[i].y) << "after operation " << i;
    }
  }
}

// Paging back reaches the oldest row the ring kept: every row of a run,
// up to 32 768, and the first 1 024 slots' worth when no memory
// could be had for more.
TEST_F(CrtTest, PagingBackReachesTheOldestRowKept) {
  const struct {
    const char* what;
    int rows;
    bool shortOfMemory;
    int oldest;
  } cases[] = {
      {"all rows kept", 5000, false, 0},
      {"no memory for more", 5000, true, 5000 + 1 - 1024},
      {"the limit", 50000, false, 50000 + 1 - 32 * 1024},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetCrt();
    Window(2, 2, 79, 23);
    ClrScr();
    gHeap.failAt = c.shortOfMemory ? gHeap.allocations + 1 : 0;
    gHeap.failOnward = c.shortOfMemory;
    BeginWindowLog();
    for (int i = 0; i < c.rows; ++i) WriteLn("Zeile " + std::to_string(i));
    EXPECT_EQ(WindowLogOldestTop(), c.oldest);
    WindowLogShow(0);  // as far back as there is
    EXPECT_EQ(Cells(2, 2, 12), ("Zeile " + std::to_string(c.oldest) + "     ").substr(0, 11));
    WindowLogShow(WindowLogNewestTop());
    EXPECT_EQ(Cells(22, 2, 12), ("Zeile " + std::to_string(c.rows - 1) + "     ").substr(0, 11));
    EXPECT_EQ(Cells(23, 2, 12), std::string(11, ' '));
    EndWindowLog();
    ResetHeapCounters();
  }
}

}  // namespace
