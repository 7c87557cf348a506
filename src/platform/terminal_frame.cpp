// Frame composition for the terminal backend: the cells that changed since
// the last frame as cursor moves, SGR attributes and glyphs (UTF-8, or the
// code set of the terminal's locale).
#include <cstring>
#include <string>

#include "platform/cp437.h"
#include "platform/terminal.h"

namespace {

// DOS colour number to the ANSI colour of the same hue.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendNumber(FrameBuffer& out, int value) {
  char digits[12];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0 && n < 12);
  while (n) {
    char c = digits[--n];
    FrameAppend(out, std::string_view(&c, 1));
  }
}

void AppendMove(FrameBuffer& out, int x, int y) {
  FrameAppend(out, "\x1b[");
  AppendNumber(out, y);
  FrameAppend(out, ";");
  AppendNumber(out, x);
  FrameAppend(out, "H");
}

void AppendGlyph(FrameBuffer& out, uint8_t glyph) {
  const cp437::TerminalGlyphs& g = cp437::gTerminalGlyphs;
  FrameAppend(out, std::string_view(g.bytes[glyph], g.length[glyph]));
}

// At most `columns` characters of UTF-8 text (every character here takes one cell).
std::string CutToColumns(const std::string& utf8, int columns) {
  size_t i = 0;
  for (int n = 0; i < utf8.size(); ++n) {
    if (n == columns) return utf8.substr(0, i);
    ++i;
    while (i < utf8.size() && (static_cast<uint8_t>(utf8[i]) & 0xC0) == 0x80) ++i;
  }
  return utf8;
}

bool SameCell(const VideoCell& a, const VideoCell& b) {
  return a.glyph == b.glyph && a.attribute == b.attribute;
}

}  // namespace

void FrameAppend(FrameBuffer& b, std::string_view bytes) {
  size_t room = sizeof b.data - b.size;
  size_t n = bytes.size() < room ? bytes.size() : room;
  std::memcpy(b.data + b.size, bytes.data(), n);
  b.size += n;
}

void AppendSgr(FrameBuffer& out, uint8_t attribute) {
  int foreground = attribute & 0x0F, background = (attribute >> 4) & 0x07;
  FrameAppend(out, "\x1b[0;");
  AppendNumber(out, (foreground < 8 ? 30 : 90) + kAnsiColour[foreground & 7]);
  FrameAppend(out, ";");
  AppendNumber(out, 40 + kAnsiColour[background]);
  if (attribute & kBlink) FrameAppend(out, ";5");
  FrameAppend(out, "m");
}

void ComposeFrame(FrameBuffer& out, TerminalFrame& frame, const CrtState& crt) {
  bool all = !frame.valid;
  bool began = false;
  int atX = -1, atY = -1;  // where the terminal's cursor stands after our output
  int attribute = -1;
  for (int y = 1; y <= kScreenRows; ++y) {
    for (int x = 1; x <= kScreenColumns; ++x) {
      const VideoCell& cell = crt.video.cell[y - 1][x - 1];
      VideoCell& shown = frame.shown.cell[y - 1][x - 1];
      if (!all && SameCell(cell, shown)) continue;
      if (!began) {
        // The cursor is hidden while drawing, so it does not race across the screen.
        FrameAppend(out, "\x1b[?25l");
        if (all) FrameAppend(out, "\x1b[0m\x1b[2J");
        began = true;
      }
      if (atX != x || atY != y) AppendMove(out, x, y);
      if (attribute != cell.attribute) {
        AppendSgr(out, cell.attribute);
        attribute = cell.attribute;
      }
      AppendGlyph(out, cell.glyph);
      shown = cell;
      // Without auto-wrap the cursor stays in the last column: the next
      // cell there needs a move.
      atX = x < kScreenColumns ? x + 1 : -1;
      atY = y;
    }
  }
  frame.valid = true;
  bool visible = !crt.cursorHidden;
  if (!began && visible == frame.cursorShown &&
      (!visible || (crt.cursorX == frame.cursorX && crt.cursorY == frame.cursorY)))
    return;
  if (began) FrameAppend(out, "\x1b[0m");
  if (visible) {
    AppendMove(out, crt.cursorX, crt.cursorY);
    FrameAppend(out, "\x1b[?25h");
  } else if (!began) {
    FrameAppend(out, "\x1b[?25l");
  }
  frame.cursorShown = visible;
  frame.cursorX = crt.cursorX;
  frame.cursorY = crt.cursorY;
}

std::string SizeNoticeText(int columns, int rows) {
  return "Das Terminal hat " + std::to_string(columns) + " \u00D7 " + std::to_string(rows) +
         " Zeichen; gebraucht werden " + std::to_string(kScreenColumns) + " \u00D7 " +
         std::to_string(kScreenRows) + ".";
}

void ComposeSizeNotice(FrameBuffer& out, int columns, int rows) {
  if (columns < 0) columns = 0;
  FrameAppend(out, "\x1b[0m\x1b[?25l\x1b[2J\x1b[H");
  FrameAppend(out, cp437::TerminalText(CutToColumns(SizeNoticeText(columns, rows), columns)));
  if (rows < 2) return;
  FrameAppend(out, "\x1b[2;1H");
  std::string ask = "Bitte das Terminal auf mindestens 80 x 25 Zeichen vergrößern.";
  FrameAppend(out, cp437::TerminalText(CutToColumns(ask, columns)));
}
