// The protocol file viewer (key O) and the deletion of the protocol file (key T).
#include "print/protocol_file.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "help/help.h"
#include "model/settings.h"
#include "platform/crt.h"
#include "platform/dosfile.h"
#include "platform/heap.h"
#include "protocol/channel.h"
#include "support/harness.h"
#include "ui/screen.h"
#include "ui/shell.h"

namespace {

// Tests the protocol file viewer and the deletion of its file by writing a file, queueing a key
// script, running the program code and then reading the screen from gCrt. A script that runs out
// while the code still waits for a key gives false and leaves the screen standing for the checks;
// true means that the code returned by itself. The first tests use hand-made pages and keys. A
// second, simple viewer in the namespace reference then serves as a model whose screens must match
// for random texts and moves. The last tests cover Home, End, search and memory use.
class ProtocolFileTest : public ProgramTest {
 protected:
  // The viewer's sizes are global and some tests shrink them, one of them with an early return on
  // failure. Resetting them here keeps tiny blocks from reaching the next test.
  void TearDown() override {
    ResetProtocolViewerSizes();
    ProgramTest::TearDown();
  }
  // Runs the viewer on the given file; true when it ended by itself.
  bool View(const std::string& keys) {
    // The script must be queued before the run, since nothing supplies keys later. With an empty
    // script the viewer stops at its first key request, so the first page can be checked.
    Keys(keys);
    return RunFromMainMenu([] { ViewProtocolFile(); });
  }
};

std::string NumberedLines(int count) {
  std::string s;
  for (int k = 1; k <= count; ++k) s += "Zeile " + std::to_string(k) + "\r\n";
  return s;
}

const std::string kDown = Ext(80), kUp = Ext(72), kPgDn = Ext(81), kPgUp = Ext(73);
// Row 25 without help and with it (then it reaches column 80).
const std::string kLegend =
    "    ESC Ende █ PgDn/↓ vor PgUp/↑ zurück Home/End █ / Suchen N weiter" + std::string(12, ' ');
const std::string kLegendWithHelp =
    "    ESC Ende █ PgDn/↓ vor PgUp/↑ zurück Home/End █ / Suchen N weiter █ F1 Hilfe ";

// Reads the defaults without disturbing the sizes in force: the current ones are saved, the global
// is reset, and the swap puts the saved ones back while the defaults end up in the returned
// variable.
ProtocolViewerSizes DefaultSizes() {
  ProtocolViewerSizes now = gProtocolViewerSizes;
  ResetProtocolViewerSizes();
  std::swap(now, gProtocolViewerSizes);
  return now;
}

// The legend names every key but F7 (the search's second key), F1 only
// with help on, in one inverse bar from column 4 on.
TEST_F(ProtocolFileTest, FrameAndFirstPage) {
  WriteBytes(kProtocolFileName, NumberedLines(30));
  for (bool help : {false, true}) {
    SCOPED_TRACE(help);
    gSettings.helpOn = help;
    EXPECT_FALSE(View(""));
    EXPECT_EQ(RowText(1), "Zeile 1");
    EXPECT_EQ(RowText(24), "Zeile 24");
    EXPECT_EQ(ScreenRow(25), help ? kLegendWithHelp : kLegend);
    const int last = help ? 80 : 69;
    EXPECT_EQ(Background(3, 25), 0);
    EXPECT_EQ(Background(4, 25), 7);
    EXPECT_EQ(Background(last, 25), 7);
    if (last < 80) {
      EXPECT_EQ(Background(last + 1, 25), 0);
    }
    EXPECT_TRUE(gCrt.cursorHidden);
  }
}

TEST_F(ProtocolFileTest, ExactlyTwentyFourLines) {
  WriteBytes(kProtocolFileName, NumberedLines(24));
  // With 24 lines the text ends exactly at the bottom of the page. Down must not scroll, although
  // the line end after "Zeile 24" has already moved the cursor past that row.
  EXPECT_FALSE(View(kDown));
  EXPECT_EQ(RowText(1), "Zeile 1");
  EXPECT_EQ(RowText(24), "Zeile 24");
  // PgDn at the end leaves for the main menu with a clean heap.
  long records = gHeap.recordsInUse;
  EXPECT_TRUE(View(kPgDn));
  EXPECT_EQ(RowText(7), " B egriffslage eingeben / ändern");
  EXPECT_EQ(gShell.lastKey, ' ');
  EXPECT_FALSE(gCrt.cursorHidden);
  EXPECT_EQ(gHeap.recordsInUse, records);
}

TEST_F(ProtocolFileTest, ScrollKeys) {
  WriteBytes(kProtocolFileName, NumberedLines(30));
  struct Case {
    const char* what;
    std::string keys;
    const char* row1;
    const char* row24;
  };
  const Case cases[] = {
      {"Down", kDown, "Zeile 2", "Zeile 25"},
      {"Down then Up", kDown + kUp, "Zeile 1", "Zeile 24"},
      {"Up at the start", kUp, "Zeile 1", "Zeile 24"},
      {"PgDn", kPgDn, "Zeile 25", ""},
      {"PgDn then Down does nothing", kPgDn + kDown, "Zeile 25", ""},
      {"PgDn then Up", kPgDn + kUp, "Zeile 24", ""},
      {"PgDn then PgUp", kPgDn + kPgUp, "Zeile 1", "Zeile 24"},
      {"PgUp on the first page", kDown + kDown + kPgUp, "Zeile 1", "Zeile 24"},
      {"six Downs reach the end", kDown + kDown + kDown + kDown + kDown + kDown + kDown + kDown,
       "Zeile 7", "Zeile 30"},
      {"Up from the end", kDown + kDown + kDown + kDown + kDown + kDown + kUp, "Zeile 6",
       "Zeile 29"},
      {"Up then Down at the end",
       kDown + kDown + kDown + kDown + kDown + kDown + kUp + kDown + kDown, "Zeile 7", "Zeile 30"},
      {"other keys are ignored", "x\r" + Ext(60), "Zeile 1", "Zeile 24"},
      {"F1 without help", Ext(key::F1), "Zeile 1", "Zeile 24"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(View(c.keys));
    EXPECT_EQ(RowText(1), c.row1);
    EXPECT_EQ(RowText(24), c.row24);
  }
  EXPECT_FALSE(View(kPgDn));
  EXPECT_EQ(RowText(6), "Zeile 30");
  EXPECT_EQ(RowText(7), "");
  EXPECT_TRUE(View(kPgDn + kPgDn));
  EXPECT_TRUE(View("\x1b"));
}

TEST_F(ProtocolFileTest, LongLineOccupiesTwoScreenLines) {
  std::string longLine;
  for (int k = 0; k < 100; ++k) longLine += static_cast<char>('a' + k % 26);
  WriteBytes(kProtocolFileName, longLine + "\r\n" + NumberedLines(30));
  EXPECT_FALSE(View(""));
  EXPECT_EQ(ScreenRow(1), longLine.substr(0, 80));
  EXPECT_EQ(RowText(2), longLine.substr(80));
  EXPECT_EQ(RowText(3), "Zeile 1");
  EXPECT_FALSE(View(kDown));
  EXPECT_EQ(RowText(1), longLine.substr(80));
  EXPECT_EQ(RowText(24), "Zeile 23");
  EXPECT_FALSE(View(kDown + kDown));
  EXPECT_EQ(RowText(1), "Zeile 1");
  EXPECT_FALSE(View(kDown + kDown + kUp));
  EXPECT_EQ(RowText(1), longLine.substr(80));
  EXPECT_FALSE(View(kDown + kDown + kUp + kUp));
  EXPECT_EQ(ScreenRow(1), longLine.substr(0, 80));
  EXPECT_EQ(RowText(2), longLine.substr(80));
}

TEST_F(ProtocolFileTest, TabsAndCtrlZ) {
  std::string line74(74, '-');
  // A tab writes blanks up to the next multiple of 8, at most to column 80; the one in column 75
  // therefore fills the row and "C" starts the next. Ctrl-Z takes no column and does not end the
  // text. The literal is split before "cd" because c and d are hex digits and would otherwise be
  // read as part of the escape.
  WriteBytes(kProtocolFileName, "\tA\r\n1234567\tB\r\n" + line74 +
                                    "\tC\r\nab\x1A\x1A"
                                    "cd\r\n\x1A");
  EXPECT_FALSE(View(""));
  EXPECT_EQ(RowText(1), "        A");          // TAB in column 1: column 9
  EXPECT_EQ(RowText(2), "1234567         B");  // TAB in column 8: column 17
  EXPECT_EQ(RowText(3), line74);               // TAB in column 75 fills the line
  EXPECT_EQ(RowText(4), "C");
  EXPECT_EQ(RowText(5), "abcd");
  EXPECT_EQ(RowText(6), "");
}

// The old viewer refused files over 65521 bytes (" Datei zu groß ! ").
TEST_F(ProtocolFileTest, FilesOfAnySizeAreShown) {
  for (int lines : {6000, 40000}) {
    SCOPED_TRACE(lines);
    std::string big = NumberedLines(lines);
    ASSERT_GT(big.size(), 65521u);
    WriteBytes(kProtocolFileName, big);
    EXPECT_FALSE(View(""));
    EXPECT_EQ(RowText(1), "Zeile 1");
    EXPECT_EQ(RowText(24), "Zeile 24");
    EXPECT_EQ(ScreenRow(25), kLegend);
    std::string last = "Zeile " + std::to_string(lines);
    EXPECT_FALSE(View(Ext(key::End)));
    EXPECT_EQ(RowText(24), last);
    EXPECT_FALSE(View(Ext(key::End) + kUp + kPgUp + kPgDn + kDown));
    EXPECT_EQ(RowText(24), last);
    EXPECT_TRUE(View(Ext(key::End) + kPgDn));
  }
}

TEST_F(ProtocolFileTest, MissingAndEmptyFile) {
  EXPECT_FALSE(View(""));
  EXPECT_EQ(RowText(1), " Datei nicht gefunden !");
  EXPECT_EQ(RowText(3), "< ENTER >");
  EXPECT_TRUE(View(" "));
  WriteBytes(kProtocolFileName, "");
  // In an empty file there is nowhere to scroll to, and the closing PgDn is enough to leave.
  EXPECT_TRUE(View(kDown + kUp + kPgUp + kPgDn));
}

TEST_F(ProtocolFileTest, ShortageOfMemoryIsReportedAndCleanedUp) {
  // The blocks of the file, the sparse index and the window of line
  // starts: all taken before the viewer starts, none while it runs.
  WriteBytes(kProtocolFileName, NumberedLines(30));
  for (long k : {1, 2, 3}) {
    SCOPED_TRACE(k);
    std::string reach;
    // The counters are reset before each run so that failAt counts from the viewer's own first
    // allocation. The second run of each round adds a key to dismiss the message and then checks
    // that no record is left behind by the allocations that did succeed.
    ResetHeapCounters();
    gHeap.failAt = k;
    EXPECT_FALSE(View(reach));
    EXPECT_EQ(RowText(1), "Nicht genug Speicherplatz !");
    ResetHeapCounters();
    gHeap.failAt = k;
    long records = gHeap.recordsInUse;
    EXPECT_TRUE(View(reach + " "));
    EXPECT_EQ(RowText(7), " B egriffslage eingeben / ändern");
    EXPECT_EQ(gHeap.recordsInUse, records);
    ResetHeapCounters();
  }
  // Nothing is allocated while it runs, whatever the user does.
  WriteBytes(kProtocolFileName, NumberedLines(3000));
  // From the fourth allocation on every request would fail. A failure count of zero at the end
  // therefore shows that no fourth request was made, not merely that the viewer coped with a
  // refusal.
  gHeap.failAt = 4;
  gHeap.failOnward = true;
  EXPECT_FALSE(View(Ext(key::End) + kUp + kPgUp + "/Zeile 7\r" + "n" + Ext(key::Home) + kPgDn));
  EXPECT_EQ(RowText(1), "Zeile 25");
  EXPECT_EQ(gHeap.failures, 0);
  ResetHeapCounters();
}

TEST_F(ProtocolFileTest, DeleteAfterConfirmation) {
  WriteBytes(kProtocolFileName, "x");
  gProtocol.target = ProtocolTarget::kFile;
  Keys("\x1b");
  EXPECT_TRUE(Run([] { DeleteProtocolFile(); }));
  EXPECT_EQ(ReadBytes(kProtocolFileName), "x");
  EXPECT_EQ(gProtocol.target, ProtocolTarget::kFile);

  Keys("");
  EXPECT_FALSE(Run([] { DeleteProtocolFile(); }));
  EXPECT_EQ(RowText(1), "< ESC > Abbruch:  Löschen der Protokolldatei");
  Keys("j");
  EXPECT_TRUE(RunFromMainMenu([] { DeleteProtocolFile(); }));
  EXPECT_FALSE(DosFileExists(kProtocolFileName));
  EXPECT_EQ(gProtocol.target, ProtocolTarget::kScreen);
  EXPECT_EQ(RowText(16), " P rotokoll auf   BILDSCHIRM");
  // A missing file and the printer target: nothing to report, target kept.
  gProtocol.target = ProtocolTarget::kPrinter;
  Keys("j");
  EXPECT_TRUE(Run([] { DeleteProtocolFile(); }));
  EXPECT_EQ(gProtocol.target, ProtocolTarget::kPrinter);
}

// Alt and a key (ESC and the key from a terminal) is no answer to the
// question: the file stays until a plain key or another extended key.
TEST_F(ProtocolFileTest, AltKeyDoesNotDeleteTheFile) {
  WriteBytes(kProtocolFileName, "x");
  Keys(Ext(48));  // Alt+B
  EXPECT_FALSE(Run([] { DeleteProtocolFile(); }));
  EXPECT_EQ(ReadBytes(kProtocolFileName), "x");
  // An extended key arrives as two bytes, a zero and a code. The question has to take both bytes
  // of Alt+B as one ignored key; a leftover code byte would count as a plain key and delete the
  // file.
  Keys(Ext(48) + Ext(key::Down));
  EXPECT_TRUE(Run([] { DeleteProtocolFile(); }));
  EXPECT_FALSE(DosFileExists(kProtocolFileName));
}

TEST_F(ProtocolFileTest, MainMenuKeys) {
  WriteBytes(kProtocolFileName, NumberedLines(3));
  gSettings.helpOn = false;
  Keys("o");
  EXPECT_FALSE(Run([] { MainLoop(); }));
  EXPECT_EQ(RowText(3), "Zeile 3");
  // One script goes through both menu entries: o opens the viewer, ESC closes it, t asks about the
  // deletion and the blank confirms it. The result is false because the main loop then waits for
  // another key.
  Keys("o\x1bt ");
  EXPECT_FALSE(Run([] { MainLoop(); }));
  EXPECT_FALSE(DosFileExists(kProtocolFileName));
  EXPECT_EQ(RowText(18), "Pro t okolldatei löschen");
}

// The viewer as it was, reading the whole file, with a node per screen
// line: the new one must draw the same screens from the same keys.
namespace reference {

// One node per screen line, holding the offset of the line's first byte. A file line that wraps
// has several nodes, which lets the moves go back by rows without measuring the text again.
struct LineNode {
  uint32_t offset;
  LineNode* next;
  LineNode* previous;
};

// i is the next byte to draw, top the line in row 1 and nextLine the line that follows the last
// one drawn. first never changes, and last is the end of the chain found so far.
struct Viewer {
  const uint8_t* text;
  size_t n, i;
  LineNode *first, *last, *top, *nextLine;
  // Only tested for being above 24, which means that the page is full and Up pushes a line out at
  // the bottom. It starts at 0 for the first page but at 1 after a page jump, and Down lets it
  // grow further, so it is no exact row count.
  int shown;
};

// Call this when i stands at the start of the following line. A node is added only at the end of
// the chain; when lines are drawn again after PgUp, the recorded nodes are walked instead, so no
// line is entered twice.
void AdvanceNextLine(Viewer& v) {
  if (v.nextLine == v.last) {
    auto* node = new LineNode{static_cast<uint32_t>(v.i), nullptr, v.last};
    v.last->next = node;
    v.last = node;
  }
  v.nextLine = v.nextLine->next;
}

// Draws one byte and returns true when that moved the cursor to a lower row, by a line feed or by
// a wrap. A line of exactly 80 characters already wraps at its last one, so the CR LF behind it
// produces an additional empty screen line.
bool ShowByte(Viewer& v) {
  uint8_t b = v.text[v.i++];
  int row = gCrt.cursorY;
  if (b == 26) return false;
  if (b == key::Tab) {
    int x = gCrt.cursorX;
    // From column 1 this gives 8, so the next character lands in column 9; from column 8 it gives
    // 16. The loop counts in its own x because the cursor column starts over when the row wraps.
    int through = std::min(80, 8 * ((x + 8) / 8));
    for (; x <= through; ++x) WriteByte(' ');
  } else if (b == '\n') {
    // A line feed without a carriage return must also start the next row in column 1.
    WriteByte('\r');
    WriteByte('\n');
  } else {
    WriteByte(b);
  }
  return gCrt.cursorY > row;
}

// Limits the action to rows 1 to 24, so that scrolling or clearing leaves the legend in row 25
// alone. Attribute, full window and cursor position are restored afterwards, in that order, so the
// change of window cannot displace the cursor.
void WithTextArea(void (*action)(int), int lines) {
  int x = gCrt.cursorX, y = gCrt.cursorY;
  uint8_t attribute = gCrt.attribute;
  Window(1, 1, 80, 24);
  gCrt.attribute = 0;
  action(lines);
  gCrt.attribute = attribute;
  FullWindow();
  gCrt.cursorX = x;
  gCrt.cursorY = y;
}

void ClearTextArea() {
  WithTextArea([](int) { ClrScr(); }, 0);
  // The helper has put the cursor back where it was, so it must be sent to the top for the refill
  // of the page.
  GotoXY(1, 1);
}

void Run(const std::string& bytes) {
  Viewer v{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0, {}, {}, {}, {}, 0};
  v.first = v.last = v.top = v.nextLine = new LineNode{0, nullptr, nullptr};
  struct Free {
    LineNode* first;
    ~Free() {
      while (first) delete std::exchange(first, first->next);
    }
  } free{v.first};
  CursorHidden();
  FullWindow();
  NormalColours();
  ClrScr();
  // The legend as it reads now (it named fewer keys then).
  std::string legend = " ESC Ende █ PgDn/"_cp437;
  legend += kArrowDown;
  legend += " vor PgUp/";
  legend += kArrowUp;
  legend += " zurück Home/End █ / Suchen N weiter "_cp437.view();
  InverseColours();
  PutText(4, 25, legend);
  NormalColours();
  GotoXY(1, 1);
  for (;;) {
    if (gCrt.cursorY < 25 && v.i < v.n) {
      if (ShowByte(v)) {
        AdvanceNextLine(v);
        ++v.shown;
      }
      continue;
    }
    GotoXY(77, 25);
    uint8_t k = ReadKey();
    if (k == key::Esc) break;
    if (k != 0) continue;
    uint8_t code = ReadKey();
    if (code == key::Up && v.top->previous) {
      v.top = v.top->previous;
      if (v.shown > 24) {
        v.nextLine = v.nextLine->previous;
        v.i = v.nextLine->offset;
      } else {
        ++v.shown;
      }
      WithTextArea(ScrollWindowDown, 1);
      GotoXY(1, 1);
      Viewer line = v;
      line.i = v.top->offset;
      while (line.i < v.n && !ShowByte(line)) {
      }
      GotoXY(1, 25);
    } else if (code == key::PgUp) {
      for (int k = 0; k < 24 && v.top->previous; ++k) v.top = v.top->previous;
      v.i = v.top->offset;
      v.nextLine = v.top;
      ClearTextArea();
      v.shown = 1;
    } else if (code == key::Down && v.i < v.n) {
      v.top = v.top->next;
      v.i = v.nextLine->offset;
      if (v.i < v.n) {
        WithTextArea(ScrollWindowUp, 1);
        GotoXY(1, 24);
        while (v.i < v.n && !ShowByte(v)) {
        }
        AdvanceNextLine(v);
        ++v.shown;
        GotoXY(1, 25);
      } else {
        v.top = v.top->previous;
      }
    } else if (code == key::PgDn) {
      if (v.i >= v.n) break;
      bool off = false;
      for (int k = 0; k < 24 && !off; ++k) {
        if (!v.top->next)
          off = true;
        else
          v.top = v.top->next;
      }
      if (off) break;
      v.nextLine = v.top;
      v.i = v.top->offset;
      ClearTextArea();
      v.shown = 1;
    }
  }
  CursorBlock();
  FullWindow();
  NormalColours();
  ClrScr();
}

}  // namespace reference

// Text with what makes screen lines hard: long lines that wrap, lines of
// exactly 80 columns, tabs, CR without LF, LF without CR, backspaces,
// Ctrl-Z and a bell.
std::string TrickyText(std::mt19937& random, size_t bytes) {
  static const char* const pieces[] = {"\r\n",
                                       "\n",
                                       "\r",
                                       "\t",
                                       "\x1A",
                                       "\x08",
                                       "\x07",
                                       "Nach Regel 1.3:",
                                       "       weil: ",
                                       "und: Alle A sind B"};
  std::string s;
  while (s.size() < bytes) {
    // Of the 14 values, ten pick a fixed piece, one a run of exactly 80 characters and three a run
    // of 0 to 99. An empty run adds nothing and the loop simply draws again; the last piece may
    // carry the text past the requested size.
    int pick = static_cast<int>(random() % 14);
    if (pick < 10) {
      s += pieces[pick];
    } else if (pick == 10) {
      s += std::string(80, static_cast<char>('a' + random() % 26));
    } else {
      s += std::string(random() % 100, static_cast<char>('A' + random() % 26));
    }
  }
  return s;
}

std::string RandomMoves(std::mt19937& random, int count) {
  // Down is listed twice, so a third of the moves go down and the script gets deeper into the
  // file. The "x" must be ignored by both viewers.
  static const std::string moves[] = {Ext(key::Up),   Ext(key::Down), Ext(key::Down),
                                      Ext(key::PgUp), Ext(key::PgDn), "x"};
  std::string keys;
  for (int k = 0; k < count; ++k) keys += moves[random() % 6];
  return keys;
}

// Holds the raw video memory, which also contains the colours, and the rows as text, which make a
// mismatch readable in the test output.
struct Picture {
  VideoMemory video;
  std::vector<std::string> rows;
  int x, y;
  bool ended;
};

Picture Take(bool ended) {
  Picture p{gCrt.video, {}, gCrt.cursorX, gCrt.cursorY, ended};
  for (int row = 1; row <= 25; ++row) p.rows.push_back(ScreenRow(row));
  return p;
}

TEST_F(ProtocolFileTest, ScreensAreThoseOfTheViewerThatReadTheWholeFile) {
  // Tiny sizes make every move read blocks again, refill the window and
  // thin out the index; the default sizes hold such a file whole.
  const ProtocolViewerSizes tiny = {7, 2, 2, 1, 3}, small = {64, 3, 4, 2, 8};
  // The fixed seed gives the same texts and keys on each run of the same build, so a failing round
  // can be repeated.
  std::mt19937 random(20);
  for (int round = 0; round < 60; ++round) {
    std::string text = TrickyText(random, 200 + random() % 9000);
    std::string keys = RandomMoves(random, 10 + static_cast<int>(random() % 60));
    WriteBytes(kProtocolFileName, text);
    HeadlessReset();  // a viewer that ended early leaves keys behind
    Keys(keys);
    bool ended = Run([&] { reference::Run(text); });
    Picture want = Take(ended);
    for (const ProtocolViewerSizes& sizes : {DefaultSizes(), tiny, small}) {
      SCOPED_TRACE("round " + std::to_string(round) + ", block bytes " +
                   std::to_string(sizes.blockBytes) + ", keys " + std::to_string(keys.size()));
      gProtocolViewerSizes = sizes;
      // Starts from a fresh screen, so that a picture left by the model or by the previous sizes
      // cannot pass for the viewer's own output.
      ResetCrt();
      HeadlessReset();
      Keys(keys);
      Picture got = Take(Run([] { ViewProtocolFile(); }));
      EXPECT_EQ(got.ended, want.ended);
      // A run that ended is compared only by the fact that it ended.
      if (!want.ended) {
        EXPECT_EQ(got.rows, want.rows);
        EXPECT_EQ(std::memcmp(&got.video, &want.video, sizeof want.video), 0) << "colours";
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
      }
      if (HasFailure()) return;
    }
    ResetProtocolViewerSizes();
  }
}

TEST_F(ProtocolFileTest, HomeAndEnd) {
  WriteBytes(kProtocolFileName, NumberedLines(1000));
  const std::string home = Ext(key::Home), end = Ext(key::End);
  struct Case {
    const char* what;
    std::string keys;
    const char* row1;
    const char* row24;
    bool ends;
  } cases[] = {
      {"End", end, "Zeile 977", "Zeile 1000", false},
      {"End, Down does nothing", end + kDown, "Zeile 977", "Zeile 1000", false},
      {"End, Up", end + kUp, "Zeile 976", "Zeile 999", false},
      {"End, PgUp", end + kPgUp, "Zeile 953", "Zeile 976", false},
      {"End, Home", end + home, "Zeile 1", "Zeile 24", false},
      {"PgDn, Home", kPgDn + kPgDn + home, "Zeile 1", "Zeile 24", false},
      {"End, Home, PgDn", end + home + kPgDn, "Zeile 25", "Zeile 48", false},
      {"End, PgDn leaves", end + kPgDn, "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(View(c.keys), c.ends);
    if (c.ends) continue;
    EXPECT_EQ(RowText(1), c.row1);
    EXPECT_EQ(RowText(24), c.row24);
  }
  // A short file: End is the first page; a file without a last line end.
  WriteBytes(kProtocolFileName, NumberedLines(5) + "Schluss");
  EXPECT_FALSE(View(end));
  EXPECT_EQ(RowText(1), "Zeile 1");
  EXPECT_EQ(RowText(6), "Schluss");
  WriteBytes(kProtocolFileName, NumberedLines(30) + "Schluss");
  EXPECT_FALSE(View(end));
  EXPECT_EQ(RowText(1), "Zeile 8");
  EXPECT_EQ(RowText(24), "Schluss");
  EXPECT_TRUE(View(end + kPgDn));
  WriteBytes(kProtocolFileName, "");
  EXPECT_TRUE(View(end + home + kPgDn));
}

// Columns of a row shown in inverse colours, as "from-to" ranges.
std::string InverseColumns(int row) {
  std::string s;
  for (int x = 1; x <= 80; ++x) {
    // A range starts at an inverse column whose left neighbour is not inverse. Columns inside a
    // range already reported fail this test, so x needs no skip after the range.
    if (Background(x, row) != 7 || (x > 1 && Background(x - 1, row) == 7)) continue;
    int to = x;
    while (to < 80 && Background(to + 1, row) == 7) ++to;
    s += (s.empty() ? "" : " ") + std::to_string(x) + "-" + std::to_string(to);
  }
  return s;
}

// A hit is shown four rows down the page, below three rows of what leads
// to it; near the start of the file the page starts with the first line.
TEST_F(ProtocolFileTest, SearchShowsTheHitInInverseBelowThreeRows) {
  WriteBytes(kProtocolFileName, NumberedLines(1000) + Cp("Eintragen der Prämissen:\r\n"));
  const std::string f7 = Ext(65), enter = "\r";
  struct Case {
    const char* what;
    std::string keys;
    const char* row1;
    int hitRow;
    const char* hitColumns;
  } cases[] = {
      {"slash", "/zeile 50" + enter, "Zeile 47", 4, "1-8"},
      {"F7", f7 + "zeile 50" + enter, "Zeile 47", 4, "1-8"},
      {"n: the next hit", "/zeile 50" + enter + "n", "Zeile 497", 4, "1-8"},
      {"N too", "/zeile 50" + enter + "nN", "Zeile 498", 4, "1-8"},
      {"the hit moves with the text", "/eile 50" + enter + kUp, "Zeile 46", 5, "2-8"},
      {"from the top line on", kPgDn + "/ZEILE 2" + enter, "Zeile 22", 4, "1-7"},
      {"the last text again", "/zeile 50" + enter + Ext(key::Home) + "/" + enter, "Zeile 47", 4,
       "1-8"},
      {"umlauts in either case", "/" + Cp("PRÄMISSEN") + enter, "Zeile 998", 4, "15-23"},
      {"a hit in line 2", "/zeile 2" + enter, "Zeile 1", 2, "1-7"},
      {"a hit in line 4", "/zeile 4" + enter, "Zeile 1", 4, "1-7"},
      {"a hit in line 5", "/zeile 5" + enter, "Zeile 2", 4, "1-7"},
      {"ESC in the prompt", kDown + "/zeile 50\x1b", "Zeile 2", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(View(c.keys));
    EXPECT_EQ(RowText(1), c.row1);
    for (int row = 1; row <= 24; ++row)
      EXPECT_EQ(InverseColumns(row), row == c.hitRow ? c.hitColumns : "") << "row " << row;
    EXPECT_EQ(ScreenRow(25), kLegend);
    EXPECT_TRUE(gCrt.cursorHidden);
  }
}

// A section of a protocol as the analysis writes it: a conclusion found
// shows the "Nach Regel" heading above it, a ground found the conclusion.
TEST_F(ProtocolFileTest, AHitShowsWhatLeadsToIt) {
  const std::string section =
      "             Auswertung der syllogistischen Regeln:\r\n"
      "\r\n"
      "               Nach Regel 1.3:\r\n"
      "\r\n"
      "                     Alle Griechen sind Sterblich\r\n"
      "\r\n"
      "               weil: Alle Griechen sind Menschen\r\n"
      "                und: Alle Menschen sind Sterblich\r\n";
  WriteBytes(kProtocolFileName, NumberedLines(40) + section + NumberedLines(40));
  EXPECT_FALSE(View("/griechen sind sterblich\r"));
  EXPECT_EQ(RowText(2), "               Nach Regel 1.3:");
  EXPECT_EQ(InverseColumns(4), "27-49");
  EXPECT_FALSE(View("/menschen sind sterblich\r"));
  EXPECT_EQ(RowText(1), "                     Alle Griechen sind Sterblich");
  EXPECT_EQ(RowText(4), "                und: Alle Menschen sind Sterblich");
  EXPECT_EQ(InverseColumns(4), "27-49");
}

// F1 opens the viewer's own help, also in the search prompt; ESC returns
// to the view as it was, whose keys go on working. Without help F1 does
// nothing (the legend does not offer it then).
TEST_F(ProtocolFileTest, F1ShowsTheHelpOfTheViewer) {
  WriteBytes(kProtocolFileName, NumberedLines(100));
  gSettings.helpOn = true;
  const std::string f1 = Ext(key::F1), esc = "\x1b";
  auto heading = [] {  // the first text row of the help window
    std::string bytes;
    for (int x = 8; x <= 74; ++x) bytes += static_cast<char>(ScreenGlyph(x, 4));
    return cp437::ToUtf8(bytes.substr(0, 26));
  };
  EXPECT_FALSE(View(kDown + f1));
  EXPECT_EQ(heading(), "Die Protokolldatei ansehen");
  EXPECT_EQ(gHelp.page, 1);
  EXPECT_FALSE(View(kDown + f1 + kPgDn));
  EXPECT_EQ(heading().substr(0, 6), "Suchen");
  EXPECT_EQ(gHelp.page, 2);
  // Closed: the same page, the legend, the cursor hidden again.
  EXPECT_FALSE(View(kDown));
  std::vector<std::string> before;
  for (int row = 1; row <= 25; ++row) before.push_back(ScreenRow(row));
  EXPECT_FALSE(View(kDown + f1 + kPgDn + esc));
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(ScreenRow(row), before[row - 1]) << "row " << row;
  EXPECT_EQ(gHelp.page, 0);
  EXPECT_TRUE(gCrt.cursorHidden);
  EXPECT_FALSE(View(kDown + f1 + esc + kDown));
  EXPECT_EQ(RowText(1), "Zeile 3");
  EXPECT_TRUE(View(kDown + f1 + esc + esc));
  // In the prompt: back to the typed text, which ENTER then searches.
  EXPECT_FALSE(View("/zeile 9" + f1));
  EXPECT_EQ(heading(), "Die Protokolldatei ansehen");
  EXPECT_FALSE(View("/zeile 9" + f1 + esc));
  EXPECT_EQ(RowText(25), "Suchen nach: zeile 9");
  EXPECT_FALSE(View("/zeile 9" + f1 + esc + "0\r"));
  EXPECT_EQ(RowText(1), "Zeile 87");
  EXPECT_EQ(InverseColumns(4), "1-8");
  // Help off: F1 leaves everything as it is.
  gSettings.helpOn = false;
  EXPECT_FALSE(View(kDown + f1));
  EXPECT_EQ(gHelp.page, 0);
  EXPECT_EQ(RowText(1), "Zeile 2");
  EXPECT_EQ(ScreenRow(25), kLegend);
}

TEST_F(ProtocolFileTest, SearchPromptAndNoHit) {
  WriteBytes(kProtocolFileName, NumberedLines(40));
  EXPECT_FALSE(View("/"));
  EXPECT_EQ(RowText(25), "Suchen nach:");
  EXPECT_EQ(RowText(1), "Zeile 1");
  EXPECT_FALSE(gCrt.cursorHidden);
  EXPECT_FALSE(View("/zeile 7" + std::string("\r") + "/Sterblich\r"));
  EXPECT_EQ(RowText(1), "Zeile 4");
  EXPECT_EQ(RowText(25), "    Text nicht gefunden !");
  EXPECT_EQ(Background(4, 25), 7);
  EXPECT_EQ(Background(3, 25), 0);
  EXPECT_EQ(InverseColumns(4), "1-7");
  // The next key brings the legend back and does its work; n past the
  // last hit finds nothing more.
  EXPECT_FALSE(View("/zeile 7\r/Sterblich\r" + kDown));
  EXPECT_EQ(RowText(1), "Zeile 5");
  EXPECT_EQ(ScreenRow(25), kLegend);
  EXPECT_FALSE(View("/zeile 40\rn"));
  EXPECT_EQ(RowText(1), "Zeile 37");
  EXPECT_EQ(RowText(25), "    Text nicht gefunden !");
  // n before any search, and an empty text, do nothing.
  EXPECT_FALSE(View("n/\r"));
  EXPECT_EQ(RowText(1), "Zeile 1");
  EXPECT_EQ(InverseColumns(1), "");
}

TEST_F(ProtocolFileTest, HitsAcrossBlocksAndLines) {
  // A hit that wraps over two screen lines, in a file read in blocks of 5
  // bytes with one block kept: the hit's bytes come from different reads.
  std::string text = NumberedLines(40) + std::string(75, '-') + "Sterblich\r\n" + NumberedLines(3);
  WriteBytes(kProtocolFileName, text);
  for (const ProtocolViewerSizes& sizes : {DefaultSizes(), ProtocolViewerSizes{5, 1, 2, 1, 1}}) {
    SCOPED_TRACE(sizes.blockBytes);
    gProtocolViewerSizes = sizes;
    EXPECT_FALSE(View("/sterblich\r"));
    EXPECT_EQ(RowText(1), "Zeile 38");
    EXPECT_EQ(InverseColumns(4), "76-80");
    EXPECT_EQ(RowText(5), "lich");
    EXPECT_EQ(InverseColumns(5), "1-4");
    EXPECT_EQ(RowText(6), "Zeile 1");
    EXPECT_FALSE(View("/sterblich\r" + kUp));
    EXPECT_EQ(RowText(1), "Zeile 37");
    EXPECT_EQ(InverseColumns(5), "76-80");
  }
}

TEST_F(ProtocolFileTest, MemoryStaysTheSameForAnySize) {
  long used[2];
  int k = 0;
  for (int lines : {3000, 300000}) {
    WriteBytes(kProtocolFileName, NumberedLines(lines));
    long before = gHeap.bytesInUse;
    // The script ends inside the viewer, which then still holds its memory.
    EXPECT_FALSE(View(Ext(key::End) + Ext(key::Home) + "/zeile 2999\r" + kUp + kUp));
    EXPECT_EQ(RowText(6), "Zeile 2999");
    used[k++] = gHeap.bytesInUse - before;
  }
  EXPECT_EQ(used[0], used[1]);
  EXPECT_LT(used[1], 256 * 1024);
}

}  // namespace
