// Frame composition for the terminal backend: the cells that changed since
// the last frame as cursor moves, SGR attributes and glyphs (UTF-8, or the
// code set of the terminal's locale).
#include <algorithm>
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

// The shortest way from (atX, atY) to (x, y); -1: not known. On the same
// row a return and a move forward do (forms a VT100 knows); another row
// gets an absolute move.
void AppendMoveFrom(FrameBuffer& out, int atX, int atY, int x, int y) {
  if (atY != y) {
    AppendMove(out, x, y);
    return;
  }
  int from = atX;
  if (atX <= 0 || x < atX) {
    FrameAppend(out, "\r");
    from = 1;
  }
  if (x > from) {
    FrameAppend(out, "\x1b[");
    AppendNumber(out, x - from);
    FrameAppend(out, "C");
  }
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

// From one attribute to the next: only the colour that changed, where
// that is all that changed.
void AppendSgrChange(FrameBuffer& out, int from, uint8_t to) {
  const int foreground = to & 0x0F, background = (to >> 4) & 0x07;
  if (from >= 0 && (from & kBlink) == (to & kBlink)) {
    const bool sameForeground = (from & 0x0F) == foreground;
    const bool sameBackground = ((from >> 4) & 0x07) == background;
    if (sameForeground && sameBackground) return;
    if (sameForeground != sameBackground) {
      FrameAppend(out, "\x1b[");
      if (sameBackground)
        AppendNumber(out, (foreground < 8 ? 30 : 90) + kAnsiColour[foreground & 7]);
      else
        AppendNumber(out, 40 + kAnsiColour[background]);
      FrameAppend(out, "m");
      return;
    }
  }
  AppendSgr(out, to);
}

// Cells of rows top..bottom that differ from video when the shown rows
// are moved by `rows` (> 0 up) and the rows coming in are blank in fill.
int CellsToDraw(const VideoMemory& shown, const VideoMemory& video, int top, int bottom, int rows,
                uint8_t fill) {
  const VideoCell blank{' ', fill};
  int count = 0;
  for (int y = top; y <= bottom; ++y) {
    const int from = y + rows;
    const VideoCell* want = video.cell[y - 1];
    if (from >= top && from <= bottom) {
      const VideoCell* have = shown.cell[from - 1];
      if (std::memcmp(want, have, sizeof shown.cell[0]) == 0) continue;
      for (int x = 0; x < kScreenColumns; ++x) count += !SameCell(want[x], have[x]);
    } else {
      for (int x = 0; x < kScreenColumns; ++x) count += !SameCell(want[x], blank);
    }
  }
  return count;
}

void MoveShownRows(VideoMemory& shown, int top, int bottom, int rows, uint8_t fill) {
  const int kept = bottom - top + 1 - (rows > 0 ? rows : -rows);
  if (rows > 0) {
    std::memmove(shown.cell[top - 1], shown.cell[top - 1 + rows], sizeof shown.cell[0] * kept);
    for (int y = bottom - rows + 1; y <= bottom; ++y)
      std::fill(shown.cell[y - 1], shown.cell[y], VideoCell{' ', fill});
  } else {
    std::memmove(shown.cell[top - 1 - rows], shown.cell[top - 1], sizeof shown.cell[0] * kept);
    for (int y = top; y < top - rows; ++y)
      std::fill(shown.cell[y - 1], shown.cell[y], VideoCell{' ', fill});
  }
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
  const bool all = !frame.valid;
  bool began = false;
  bool cursorOn = !all && frame.cursorShown;  // what the terminal shows now
  int atX = all ? -1 : frame.atX, atY = all ? -1 : frame.atY;
  int sgr = all ? -1 : frame.sgr;
  auto begin = [&] {
    if (began) return;
    began = true;
    // The cursor is hidden while drawing, so it does not race across the screen.
    if (all || cursorOn) FrameAppend(out, "\x1b[?25l");
    cursorOn = false;
    if (all) {
      FrameAppend(out, "\x1b[0m\x1b[r\x1b[2J");
      frame.regionTop = frame.regionBottom = 0;
    }
  };

  // A window that scrolled: its rows move in the terminal (the rows of the
  // region over the full width, the frame of a window with them), and only
  // what differs then is drawn. Rows coming in are blank in the colour set
  // before the move, as terminals fill them.
  const ScrollHint& hint = crt.scroll;
  const int regionRows = hint.bottom - hint.top + 1;
  const int moved = hint.rows < 0 ? -hint.rows : hint.rows;
  if (!all && hint.top >= 1 && hint.bottom <= kScreenRows && !hint.mixed && regionRows >= 2 &&
      moved > 0 && moved < regionRows) {
    const int without = CellsToDraw(frame.shown, crt.video, hint.top, hint.bottom, 0, hint.fill);
    const int with =
        CellsToDraw(frame.shown, crt.video, hint.top, hint.bottom, hint.rows, hint.fill);
    if (with + 8 < without) {
      begin();
      AppendSgrChange(out, sgr, hint.fill);
      sgr = hint.fill;
      if (frame.regionTop != hint.top || frame.regionBottom != hint.bottom) {
        FrameAppend(out, "\x1b[");
        AppendNumber(out, hint.top);
        FrameAppend(out, ";");
        AppendNumber(out, hint.bottom);
        FrameAppend(out, "r");
        frame.regionTop = hint.top;
        frame.regionBottom = hint.bottom;
        atX = atY = 1;  // setting the region homes the cursor
      }
      // A line feed on the region's last row moves it up, a reverse index
      // on its first row down; the cursor keeps its column.
      const int edge = hint.rows > 0 ? hint.bottom : hint.top;
      if (atY != edge) {
        AppendMove(out, 1, edge);
        atX = 1;
        atY = edge;
      }
      for (int i = 0; i < moved; ++i) FrameAppend(out, hint.rows > 0 ? "\n" : "\x1bM");
      MoveShownRows(frame.shown, hint.top, hint.bottom, hint.rows, hint.fill);
    }
  }

  for (int y = 1; y <= kScreenRows; ++y) {
    if (!all && std::memcmp(crt.video.cell[y - 1], frame.shown.cell[y - 1],
                            sizeof frame.shown.cell[0]) == 0)
      continue;
    for (int x = 1; x <= kScreenColumns; ++x) {
      const VideoCell& cell = crt.video.cell[y - 1][x - 1];
      VideoCell& shown = frame.shown.cell[y - 1][x - 1];
      if (!all && SameCell(cell, shown)) continue;
      begin();
      // A gap of up to three unchanged plain cells in the colour set is
      // shorter written again than moved over.
      if (atY == y && atX > 0 && x > atX && x - atX <= 3 &&
          std::all_of(&crt.video.cell[y - 1][atX - 1], &cell, [sgr](const VideoCell& c) {
            return c.attribute == sgr && c.glyph >= 0x20 && c.glyph < 0x7F;
          })) {
        for (int g = atX; g < x; ++g) {
          const char glyph = static_cast<char>(crt.video.cell[y - 1][g - 1].glyph);
          FrameAppend(out, std::string_view(&glyph, 1));
        }
        atX = x;
      }
      if (atX != x || atY != y) AppendMoveFrom(out, atX, atY, x, y);
      AppendSgrChange(out, sgr, cell.attribute);
      sgr = cell.attribute;
      AppendGlyph(out, cell.glyph);
      shown = cell;
      // Without auto-wrap the cursor stays in the last column: the next
      // cell there needs a move.
      atX = x < kScreenColumns ? x + 1 : -1;
      atY = y;
    }
  }
  frame.valid = true;
  const bool visible = !crt.cursorHidden;
  if (visible) {
    if (began || !cursorOn || crt.cursorX != frame.cursorX || crt.cursorY != frame.cursorY) {
      if (began) FrameAppend(out, "\x1b[0m");
      AppendMove(out, crt.cursorX, crt.cursorY);
      FrameAppend(out, "\x1b[?25h");
    }
    frame.atX = frame.atY = frame.sgr = -1;
  } else {
    if (cursorOn) FrameAppend(out, "\x1b[?25l");
    frame.atX = atX;
    frame.atY = atY;
    frame.sgr = sgr;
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

bool (*gSizeNoticeMayQuit)() = nullptr;

void ComposeSizeNotice(FrameBuffer& out, int columns, int rows, bool mayQuit) {
  if (columns < 0) columns = 0;
  FrameAppend(out, "\x1b[0m\x1b[?25l\x1b[2J\x1b[H");
  FrameAppend(out, cp437::TerminalText(CutToColumns(SizeNoticeText(columns, rows), columns)));
  if (rows < 2) return;
  FrameAppend(out, "\x1b[2;1H");
  std::string ask = "Bitte das Terminal auf mindestens 80 \u00D7 25 Zeichen vergrößern.";
  FrameAppend(out, cp437::TerminalText(CutToColumns(ask, columns)));
  if (!mayQuit || rows < 4) return;
  FrameAppend(out, "\x1b[4;1H");
  FrameAppend(out, cp437::TerminalText(CutToColumns("ESC oder q beendet das Programm.", columns)));
}
