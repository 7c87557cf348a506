// Main-menu keys O and T: the scrolling viewer of KORVANTE.PRO and its
// deletion.
#include "print/protocol_file.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/dosfile.h"
#include "platform/heap.h"
#include "protocol/channel.h"
#include "ui/screen.h"
#include "ui/shell.h"

namespace {

constexpr size_t kViewerMaxBytes = 65521;
constexpr int kTextRows = 24;
constexpr int kLegendRow = 25;

// One screen line seen so far: where it starts in the buffer.
struct LineNode {
  uint32_t offset;
  LineNode* next;
  LineNode* previous;
};

struct Viewer {
  const uint8_t* text;
  size_t n;
  size_t i;  // read position: where display continues
  LineNode* first;
  LineNode* last;
  LineNode* top;       // the line in row 1
  LineNode* nextLine;  // the line after the last one shown
  int shown;           // lines counted as shown
  bool outOfMemory;
};

void FreeLineIndex(Viewer& v) {
  for (LineNode* node = v.first; node;) {
    LineNode* taken = node;
    node = node->next;
    FreeRecord(taken);
  }
  v.first = v.last = v.top = v.nextLine = nullptr;
}

// Appends a node for the line starting at i when the next line has none
// yet, then moves on to it. False when memory ran out.
bool AdvanceNextLine(Viewer& v) {
  if (v.nextLine == v.last) {
    auto* node = NewRecord<LineNode>();
    if (!node) {
      v.outOfMemory = true;
      return false;
    }
    node->offset = static_cast<uint32_t>(v.i);
    node->previous = v.last;
    v.last->next = node;
    v.last = node;
  }
  v.nextLine = v.nextLine->next;
  return true;
}

// Shows byte i and advances i; true when a new screen line has started.
// A line feed alone also returns to column 1, as the program's readers
// accept LF line ends.
bool ShowByte(Viewer& v) {
  uint8_t b = v.text[v.i++];
  int row = gCrt.cursorY;
  if (b == 26) return false;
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

void DrawFrame() {
  FullWindow();
  NormalColours();
  ClrScr();
  std::string legend = " ESC  Ende █ PgDn / "_cp437;
  legend += kArrowDown;
  legend += "  Seite / Zeile vor █ PgUp / "_cp437.view();
  legend += kArrowUp;
  legend += "  Seite / Zeile zurück "_cp437.view();
  InverseColours();
  PutText(4, kLegendRow, legend);
  NormalColours();
  GotoXY(1, 1);
}

void LineUp(Viewer& v) {
  if (!v.top->previous) return;
  v.top = v.top->previous;
  if (v.shown > kTextRows) {
    v.nextLine = v.nextLine->previous;
    v.i = v.nextLine->offset;
  } else {
    ++v.shown;
  }
  WithTextArea(ScrollWindowDown, 1);
  GotoXY(1, 1);
  // The top line is drawn from its own start; i stays where display continues.
  Viewer line = v;
  line.i = v.top->offset;
  while (line.i < v.n && !ShowByte(line)) {
  }
  GotoXY(1, kLegendRow);
}

void LineDown(Viewer& v) {
  if (v.i >= v.n) return;
  v.top = v.top->next;
  v.i = v.nextLine->offset;
  if (v.i < v.n) {
    WithTextArea(ScrollWindowUp, 1);
    GotoXY(1, kTextRows);
    while (v.i < v.n && !ShowByte(v)) {
    }
    if (!AdvanceNextLine(v)) return;
    ++v.shown;
    GotoXY(1, kLegendRow);
  } else {
    v.top = v.top->previous;
  }
}

void PageUp(Viewer& v) {
  for (int k = 0; k < kTextRows && v.top->previous; ++k) v.top = v.top->previous;
  v.i = v.top->offset;
  v.nextLine = v.top;
  ClearTextArea();
  v.shown = 1;
}

// False when the viewer ends.
bool PageDown(Viewer& v) {
  if (v.i >= v.n) return false;
  for (int k = 0; k < kTextRows; ++k) {
    if (!v.top->next) return false;
    v.top = v.top->next;
  }
  v.nextLine = v.top;
  v.i = v.top->offset;
  ClearTextArea();
  v.shown = 1;
  return true;
}

void RunViewer(Viewer& v) {
  CursorHidden();
  DrawFrame();
  for (;;) {
    if (gCrt.cursorY < kLegendRow && v.i < v.n) {
      if (ShowByte(v)) {
        if (!AdvanceNextLine(v)) break;
        ++v.shown;
      }
      continue;
    }
    GotoXY(77, kLegendRow);
    uint8_t k = ReadKey();
    if (k == key::Esc) break;
    if (k != 0) continue;
    uint8_t code = ReadKey();
    if (code == key::Up)
      LineUp(v);
    else if (code == key::PgUp)
      PageUp(v);
    else if (code == key::Down)
      LineDown(v);
    else if (code == key::PgDn && !PageDown(v))
      break;
    if (v.outOfMemory) break;
  }
  if (v.outOfMemory) ShowOutOfMemory();
  CursorBlock();
  FullWindow();
  NormalColours();
  ClrScr();
}

}  // namespace

void ViewProtocolFile() {
  Viewer v{};
  v.first = NewRecord<LineNode>();
  if (!v.first) {
    ShowOutOfMemory();
  } else {
    v.last = v.top = v.nextLine = v.first;
    std::string bytes;
    bool tooLarge = false;
    if (DosReadFile(kProtocolFileName, bytes, kViewerMaxBytes, &tooLarge)) {
      // The whole text in one record; a file of 0 bytes still gets one.
      auto* buffer = static_cast<uint8_t*>(AllocateRecord(bytes.size() ? bytes.size() : 1));
      if (!buffer) {
        ShowOutOfMemory();
      } else {
        std::memcpy(buffer, bytes.data(), bytes.size());
        v.text = buffer;
        v.n = bytes.size();
        std::string().swap(bytes);
        RunViewer(v);
        FreeRecord(buffer);
      }
    } else if (tooLarge) {
      FullWindow();
      NormalColours();
      ClrScr();
      InverseColours();
      WriteLn(" Datei zu groß ! ( max. 65521 Bytes ) "_cp437);
      NormalColours();
      WriteLn();
      WriteInverse(" ENTER ");
      WriteLn();
      WriteLn();
      ReadKey();
      ClrScr();
    } else {
      FullWindow();
      NormalColours();
      MessageScreen(" Datei nicht gefunden ! ");
    }
  }
  FreeLineIndex(v);
  gShell.lastKey = ' ';
}

void DeleteProtocolFile() {
  FullWindow();
  NormalColours();
  ClrScr();
  WriteCaption(" ESC ", "> Abbruch:  Löschen der Protokolldatei"_cp437);
  WriteLn();
  WriteLn();
  uint8_t k = ReadKey();
  if (k == 0) ReadKey();  // the second code of an extended key
  if (k != key::Esc) {
    // A missing file is no error worth a message.
    DosDeleteFile(kProtocolFileName);
    if (gProtocol.target == kTargetFile) gProtocol.target = kTargetScreen;
  }
  gShell.lastKey = ' ';
}
