// Main-menu keys O and T: the scrolling viewer of KORVANTE.PRO and its
// deletion.
//
// The viewer never reads the file whole: a protocol of a long analysis runs
// to many megabytes. It reads blocks as it shows them and remembers where
// screen lines start in a sparse index, so its memory stays the same for
// any size of file. A screen line ends where the cursor returns to column 1
// after a byte other than CR (after LF, or where a line wraps at column 80);
// that depends only on the bytes since the line's start, so any line start
// found once can be found again by scanning from the nearest indexed one.
#include "print/protocol_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "help/help.h"
#include "model/names.h"
#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/dos_errors.h"
#include "platform/dosfile.h"
#include "platform/heap.h"
#include "protocol/channel.h"
#include "ui/help_topics.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/shell.h"

// About 200 KB in all.
constexpr ProtocolViewerSizes kViewerSizes = {32768, 4, 8192, 16, 512};
ProtocolViewerSizes gProtocolViewerSizes = kViewerSizes;

void ResetProtocolViewerSizes() {
  gProtocolViewerSizes = kViewerSizes;
}

namespace {

constexpr int kTextRows = 24;
constexpr int kLegendRow = 25;
// The row a search hit is shown in: the rows above it show what leads to
// it, such as the "Nach Regel ...:" heading of a conclusion.
constexpr int kHitRow = 4;
constexpr uint8_t kF7 = 65;

struct Viewer {
  int fd;
  uint64_t base;  // where this run's protocol starts in the file
  uint64_t n;     // bytes shown, from base on

  // Blocks of the file, the least recently used one replaced.
  uint8_t* blocks;
  int blockBytes, blockCount;
  int64_t blockNumber[kMaxViewerBlocks];  // -1: empty
  uint64_t blockUse[kMaxViewerBlocks];
  uint64_t useClock;

  // Sparse index: entry j is the start of screen line j * stride. The
  // frontier is the furthest line whose start is known; the line that
  // starts at n is the last one (it shows nothing).
  uint64_t* entry;
  int entries, entryCapacity;
  uint64_t stride;
  uint64_t frontierLine, frontierStart;

  // Starts of the lines windowFirst .. windowFirst + windowCount - 1.
  uint64_t* window;
  int windowCapacity, windowCount;
  uint64_t windowFirst;

  // Display, in line numbers: the line in row 1, the line after the last
  // one shown, and the furthest line the display has reached.
  uint64_t i;  // read position: where display continues
  uint64_t top, nextLine, reached;
  int shown;  // lines counted as shown

  // Search: the text as typed, and the hit shown inverse.
  std::string pattern;
  bool hit;
  uint64_t hitStart, hitEnd;
  bool legendCovered;  // row 25 holds a message instead of the legend
};

// The bytes of the block that holds position p (p < n), from p on.
const uint8_t* Span(Viewer& v, uint64_t p, size_t& length) {
  auto number = static_cast<int64_t>(p / static_cast<uint64_t>(v.blockBytes));
  int slot = 0;
  bool cached = false;
  for (int s = 0; s < v.blockCount; ++s) {
    if (v.blockNumber[s] == number) {
      slot = s;
      cached = true;
      break;
    }
    if (v.blockUse[s] < v.blockUse[slot]) slot = s;
  }
  uint64_t first = static_cast<uint64_t>(number) * static_cast<uint64_t>(v.blockBytes);
  uint64_t bytes = v.n - first < static_cast<uint64_t>(v.blockBytes)
                       ? v.n - first
                       : static_cast<uint64_t>(v.blockBytes);
  uint8_t* block = v.blocks + static_cast<size_t>(slot) * static_cast<size_t>(v.blockBytes);
  if (!cached) {
    size_t done = 0;
    while (done < bytes) {
      ssize_t got =
          pread(v.fd, block + done, bytes - done, static_cast<off_t>(v.base + first + done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    // A file cut short while it is shown: the missing bytes show as nothing.
    std::memset(block + done, 26, bytes - done);
    v.blockNumber[slot] = number;
  }
  v.blockUse[slot] = ++v.useClock;
  length = static_cast<size_t>(bytes - (p - first));
  return block + (p - first);
}

uint8_t ByteAt(Viewer& v, uint64_t p) {
  size_t length;
  return *Span(v, p, length);
}

// Where the screen line that starts at p ends: the position after the byte
// that brought the cursor back to column 1 of the next row, or n.
uint64_t NextLineStart(Viewer& v, uint64_t p) {
  int column = 1;
  while (p < v.n) {
    size_t length;
    const uint8_t* s = Span(v, p, length);
    for (size_t k = 0; k < length; ++k) {
      switch (s[k]) {
        case 26:
        case 7:
          break;
        case '\r':
          column = 1;
          break;
        case 8:
          if (column > 1) --column;
          break;
        case '\n':
          return p + k + 1;
        case key::Tab: {
          int through = 8 * ((column + 8) / 8);
          if (through >= kScreenColumns) return p + k + 1;
          column = through + 1;
          break;
        }
        default:
          if (column == kScreenColumns) return p + k + 1;
          ++column;
      }
    }
    p += length;
  }
  return v.n;
}

// Remembers the start of a line that the frontier has just reached.
void IndexLine(Viewer& v, uint64_t line, uint64_t start) {
  if (line % v.stride != 0) return;
  if (line / v.stride >= static_cast<uint64_t>(v.entryCapacity)) {
    // Full: keep every other entry; the index then covers twice the lines.
    for (int j = 0; 2 * j < v.entries; ++j) v.entry[j] = v.entry[2 * j];
    v.entries = (v.entries + 1) / 2;
    v.stride *= 2;
    if (line % v.stride != 0) return;
  }
  v.entry[line / v.stride] = start;
  v.entries = static_cast<int>(line / v.stride) + 1;
}

// Moves the frontier on to the given line, or to the last line.
void ScanTo(Viewer& v, uint64_t line) {
  while (v.frontierLine < line && v.frontierStart < v.n) {
    v.frontierStart = NextLineStart(v, v.frontierStart);
    IndexLine(v, ++v.frontierLine, v.frontierStart);
  }
}

// Start of a line; a line beyond the last one starts at the end.
uint64_t LineStart(Viewer& v, uint64_t line) {
  ScanTo(v, line);
  if (line >= v.frontierLine) return v.frontierStart;
  if (line >= v.windowFirst && line - v.windowFirst < static_cast<uint64_t>(v.windowCount))
    return v.window[line - v.windowFirst];
  // Refilled with more lines before the one asked for than after it: the
  // display moves back one line at a time, and forward it asks for lines
  // the frontier usually knows.
  auto half = static_cast<uint64_t>(v.windowCapacity / 2);
  uint64_t first = line > half ? line - half : 0;
  uint64_t at = first / v.stride * v.stride;
  uint64_t start = v.entry[first / v.stride];
  for (; at < first; ++at) start = NextLineStart(v, start);
  v.windowFirst = first;
  v.windowCount = 0;
  for (; v.windowCount < v.windowCapacity && at <= v.frontierLine; ++at) {
    v.window[v.windowCount++] = start;
    if (at < v.frontierLine) start = NextLineStart(v, start);
  }
  return v.window[line - first];
}

// The line that shows the byte at p (p < n).
uint64_t LineOf(Viewer& v, uint64_t p) {
  while (v.frontierStart <= p && v.frontierStart < v.n) ScanTo(v, v.frontierLine + 1);
  int low = 0, high = v.entries - 1;  // the last entry that starts at or before p
  while (low < high) {
    int middle = (low + high + 1) / 2;
    if (v.entry[middle] <= p)
      low = middle;
    else
      high = middle - 1;
  }
  uint64_t line = static_cast<uint64_t>(low) * v.stride;
  uint64_t start = v.entry[low];
  for (uint64_t next = NextLineStart(v, start); next <= p && next < v.n;
       next = NextLineStart(v, start)) {
    start = next;
    ++line;
  }
  return line;
}

// Shows the byte at p and advances p; true when a new screen line has
// started. A line feed alone also returns to column 1, as the program's
// readers accept LF line ends. A search hit is shown in inverse colours.
bool ShowByte(Viewer& v, uint64_t& p) {
  bool inverse = v.hit && p >= v.hitStart && p < v.hitEnd;
  uint8_t b = ByteAt(v, p++);
  int row = gCrt.cursorY;
  if (b == 26) return false;
  uint8_t attribute = gCrt.attribute;
  if (inverse) InverseColours();
  if (b == key::Tab) {
    int x = gCrt.cursorX;
    int through = 8 * ((x + 8) / 8);
    if (through > 80) through = 80;
    for (; x <= through; ++x) WriteByte(' ');
  } else if (b == '\n') {
    WriteByte('\r');
    WriteByte('\n');
  } else {
    WriteByte(b);
  }
  gCrt.attribute = attribute;
  return gCrt.cursorY > row;
}

// The text area (rows 1 to 24) scrolls and clears with attribute 0.
void WithTextArea(void (*action)(int), int lines) {
  int x = gCrt.cursorX, y = gCrt.cursorY;
  uint8_t attribute = gCrt.attribute;
  Window(1, 1, kScreenColumns, kTextRows);
  gCrt.attribute = 0;
  action(lines);
  gCrt.attribute = attribute;
  FullWindow();
  gCrt.cursorX = x;
  gCrt.cursorY = y;
}

void ClearTextArea() {
  WithTextArea([](int) { ClrScr(); }, 0);
  GotoXY(1, 1);
}

// Row 25 as the legend leaves it: normal blanks, the keys in inverse from
// column 4 on.
void ShowLegendRow(std::string_view text) {
  uint8_t attribute = gCrt.attribute;
  NormalColours();
  PutText(1, kLegendRow, std::string(kScreenColumns, ' '));
  InverseColours();
  PutText(4, kLegendRow, text);
  gCrt.attribute = attribute;
}

// Every key of the viewer but F7 (the second key for the search).
void ShowLegend() {
  std::string legend = " ESC Ende █ PgDn/"_cp437;
  legend += kArrowDown;
  legend += " vor PgUp/";
  legend += kArrowUp;
  legend += " zurück Home/End █ / Suchen N weiter "_cp437.view();
  if (gSettings.helpOn) legend += "█ F1 Hilfe "_cp437.view();
  ShowLegendRow(legend);
}

void DrawFrame() {
  FullWindow();
  NormalColours();
  ClrScr();
  ShowLegend();
  NormalColours();
  GotoXY(1, 1);
}

// Appends the line starting at i to what the display has reached when the
// next line is the furthest one, then moves on to it.
void AdvanceNextLine(Viewer& v) {
  if (v.nextLine == v.reached) ++v.reached;
  ++v.nextLine;
}

void LineUp(Viewer& v) {
  if (v.top == 0) return;
  --v.top;
  if (v.shown > kTextRows) {
    --v.nextLine;
    v.i = LineStart(v, v.nextLine);
  } else {
    ++v.shown;
  }
  WithTextArea(ScrollWindowDown, 1);
  GotoXY(1, 1);
  // The top line is drawn from its own start; i stays where display continues.
  uint64_t p = LineStart(v, v.top);
  while (p < v.n && !ShowByte(v, p)) {
  }
  GotoXY(1, kLegendRow);
}

void LineDown(Viewer& v) {
  if (v.i >= v.n) return;
  ++v.top;
  v.i = LineStart(v, v.nextLine);
  if (v.i < v.n) {
    WithTextArea(ScrollWindowUp, 1);
    GotoXY(1, kTextRows);
    while (v.i < v.n && !ShowByte(v, v.i)) {
    }
    AdvanceNextLine(v);
    ++v.shown;
    GotoXY(1, kLegendRow);
  } else {
    --v.top;
  }
}

// A new page from the given line on (the fill step shows it).
void ShowPageFrom(Viewer& v, uint64_t line) {
  v.top = line;
  if (v.reached < line) v.reached = line;
  v.nextLine = line;
  v.i = LineStart(v, line);
  ClearTextArea();
  v.shown = 1;
}

void PageUp(Viewer& v) {
  ShowPageFrom(v, v.top > kTextRows ? v.top - kTextRows : 0);
}

// False when the viewer ends.
bool PageDown(Viewer& v) {
  if (v.i >= v.n) return false;
  // The display reached the lines of the next page before it is offered.
  if (v.reached - v.top < kTextRows) return false;
  ShowPageFrom(v, v.top + kTextRows);
  return true;
}

// The last page: the last 24 lines that show something.
void ShowLastPage(Viewer& v) {
  ScanTo(v, UINT64_MAX);
  ShowPageFrom(v, v.frontierLine > kTextRows ? v.frontierLine - kTextRows : 0);
}

// The next place of the pattern from position `from` on, case alike as
// the premise parser takes it.
bool FindText(Viewer& v, uint64_t from, uint64_t& at) {
  uint8_t upper[256];
  for (int b = 0; b < 256; ++b) {
    std::string c(1, static_cast<char>(b));
    UpperCaseGerman(c);
    upper[b] = static_cast<uint8_t>(c[0]);
  }
  std::string wanted = UpperCaseGermanCopy(v.pattern);
  uint64_t m = wanted.size();
  if (m == 0 || m > v.n) return false;
  auto first = static_cast<uint8_t>(wanted[0]);
  for (uint64_t p = from; p + m <= v.n;) {
    size_t length;
    const uint8_t* s = Span(v, p, length);
    for (size_t k = 0; k < length && p + k + m <= v.n; ++k) {
      if (upper[s[k]] != first) continue;
      uint64_t q = 1;
      while (q < m && upper[ByteAt(v, p + k + q)] == static_cast<uint8_t>(wanted[q])) ++q;
      if (q == m) {
        at = p + k;
        return true;
      }
      // The comparison may have read another block; take up the span again.
      s = Span(v, p + k, length);
      p += k;
      k = 0;
    }
    p += length;
  }
  return false;
}

// Shows the next hit in row kHitRow of a page (higher up near the start of
// the file), or says that there is none.
void SearchFrom(Viewer& v, uint64_t from) {
  uint64_t at;
  if (FindText(v, from, at)) {
    v.hit = true;
    v.hitStart = at;
    v.hitEnd = at + v.pattern.size();
    const uint64_t line = LineOf(v, at);
    ShowPageFrom(v, line > kHitRow - 1 ? line - (kHitRow - 1) : 0);
    return;
  }
  ShowLegendRow(" Text nicht gefunden ! ");
  v.legendCovered = true;
}

// F1, also in the search prompt: the help window restores the screen
// beneath it and leaves the cursor shown.
void ShowViewerHelp() {
  const bool hidden = gCrt.cursorHidden;
  ShowHelpTopic(kHelpProtocolViewer);
  if (hidden) CursorHidden();
}

// The prompt takes row 25; the text area stays as it is.
void AskForText(Viewer& v) {
  int x = gCrt.cursorX, y = gCrt.cursorY;
  uint8_t attribute = gCrt.attribute;
  Window(1, kLegendRow, kScreenColumns, kLegendRow);
  NormalColours();
  ClrScr();
  Write("Suchen nach: ");
  std::string text = v.pattern;
  CursorBlock();
  const EditOutcome outcome = EditLine(text, ' ', EditKeys::kPlain, ShowViewerHelp);
  CursorHidden();
  FullWindow();
  ShowLegend();
  gCrt.attribute = attribute;
  gCrt.cursorX = x;
  gCrt.cursorY = y;
  if (outcome == EditOutcome::kCancelled || text.empty()) return;
  v.pattern = text;
  SearchFrom(v, LineStart(v, v.top));
}

void SearchAgain(Viewer& v) {
  if (v.pattern.empty()) return;
  SearchFrom(v, v.hit ? v.hitStart + 1 : LineStart(v, v.top));
}

void RunViewer(Viewer& v) {
  CursorHidden();
  DrawFrame();
  for (;;) {
    if (gCrt.cursorY < kLegendRow && v.i < v.n) {
      if (ShowByte(v, v.i)) {
        AdvanceNextLine(v);
        ++v.shown;
      }
      continue;
    }
    GotoXY(77, kLegendRow);
    KeyEvent e = ReadWholeKey();
    uint8_t k = e.code;
    if (v.legendCovered) {
      ShowLegend();
      v.legendCovered = false;
    }
    if (k == key::Esc) break;
    if (k == '/') AskForText(v);
    if (IsLetterKey(k, 'N')) SearchAgain(v);
    if (!e.extended) continue;
    uint8_t code = e.second;
    if (code == key::Up)
      LineUp(v);
    else if (code == key::PgUp)
      PageUp(v);
    else if (code == key::Down)
      LineDown(v);
    else if (code == key::PgDn && !PageDown(v))
      break;
    else if (code == key::Home)
      ShowPageFrom(v, 0);
    else if (code == key::End)
      ShowLastPage(v);
    else if (code == kF7)
      AskForText(v);
    else if (code == key::F1)
      ShowViewerHelp();
  }
  CursorBlock();
  FullWindow();
  NormalColours();
  ClrScr();
}

// An earlier protocol that start-up could not delete: said once, and never
// shown as this run's.
void ReportStaleProtocol() {
  FullWindow();
  NormalColours();
  ClrScr();
  gDos.lastError = gProtocol.staleError;
  ShowDosErrorMessage();
  WriteLn();
  InverseColours();
  WriteLn(" Das alte Protokoll in KORVANTE.PRO konnte nicht gelöscht werden ! "_cp437);
  WriteLn(" Gezeigt wird nur, was dieser Programmlauf geschrieben hat. ");
  NormalColours();
  WriteLn();
  WriteCaption(" ENTER ", ">");
  WriteLn();
  WriteLn();
  WaitForAnyKey();
  gProtocol.staleError = 0;
}

// Closes the file on every way out, also when a test script ends while the
// viewer waits for a key.
struct OpenedFile {
  int fd = -1;
  ~OpenedFile() {
    if (fd >= 0) close(fd);
  }
};

// An earlier protocol that start-up could not delete is skipped: only what
// follows it is this run's.
bool OpenProtocolFile(OpenedFile& file, uint64_t& base, uint64_t& size) {
  long long length = 0;
  file.fd = OpenRegularFile(kProtocolFileName, &length);
  if (file.fd < 0) return false;
  const uint64_t total = static_cast<uint64_t>(length);
  const uint64_t stale = gProtocol.staleBytes > 0 ? static_cast<uint64_t>(gProtocol.staleBytes) : 0;
  // Shorter than what stayed: the file was replaced since.
  if (stale > total) gProtocol.staleBytes = 0;
  base = stale <= total ? stale : 0;
  size = total - base;
  return true;
}

// The viewer's memory, taken at once: nothing is allocated while it runs.
bool AllocateViewer(Viewer& v) {
  ProtocolViewerSizes s = gProtocolViewerSizes;
  v.blockBytes = s.blockBytes;
  v.blockCount = s.blocks;
  v.entryCapacity = s.indexEntries;
  v.windowCapacity = s.windowLines;
  v.stride = static_cast<uint64_t>(s.firstStride);
  for (int b = 0; b < kMaxViewerBlocks; ++b) v.blockNumber[b] = -1;
  v.blocks = static_cast<uint8_t*>(
      AllocateRecord(static_cast<size_t>(s.blockBytes) * static_cast<size_t>(s.blocks)));
  if (!v.blocks) return false;
  v.entry = static_cast<uint64_t*>(
      AllocateRecord(sizeof(uint64_t) * static_cast<size_t>(s.indexEntries)));
  if (!v.entry) return false;
  v.window =
      static_cast<uint64_t*>(AllocateRecord(sizeof(uint64_t) * static_cast<size_t>(s.windowLines)));
  return v.window != nullptr;
}

void FreeViewer(Viewer& v) {
  if (v.blocks) FreeRecord(v.blocks);
  if (v.entry) FreeRecord(v.entry);
  if (v.window) FreeRecord(v.window);
  v.blocks = nullptr;
  v.entry = nullptr;
  v.window = nullptr;
}

}  // namespace

void ViewProtocolFile() {
  if (gProtocol.staleError) ReportStaleProtocol();
  Viewer v{};
  if (!AllocateViewer(v)) {
    ShowOutOfMemory();
  } else {
    OpenedFile file;
    if (OpenProtocolFile(file, v.base, v.n)) {
      v.fd = file.fd;
      v.entry[0] = 0;
      v.entries = 1;
      RunViewer(v);
    } else {
      FullWindow();
      NormalColours();
      MessageScreen(" Datei nicht gefunden ! ");
    }
  }
  FreeViewer(v);
  gShell.lastKey = ' ';
}

void DeleteProtocolFile() {
  FullWindow();
  NormalColours();
  ClrScr();
  if (!ProtocolFileOurs()) {
    ShowProtocolFileTaken(" Die Protokolldatei wird nicht gelöscht ! "_cp437);
    gShell.lastKey = ' ';
    return;
  }
  WriteCaption(" ESC ", "> Abbruch:  Löschen der Protokolldatei"_cp437);
  WriteLn();
  WriteLn();
  if (WaitForAnyKey() != key::Esc) {
    // A missing file is no error worth a message; one that stays is not
    // shown as this run's.
    RemoveProtocolFile();
    if (gProtocol.target == ProtocolTarget::kFile) gProtocol.target = ProtocolTarget::kScreen;
  }
  gShell.lastKey = ' ';
}
