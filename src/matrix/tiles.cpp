// Matrix tiles: a grid of at most 10 x 10 cells drawn with box characters,
// for the screen or, through the protocol channel, for the printer.
#include "matrix/tiles.h"

#include <algorithm>
#include <string>

#include "matrix/store.h"
#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "protocol/channel.h"
#include "ui/screen.h"
#include "ui/shell.h"

namespace {

void AppendNumber(std::string& s, long value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width)
    s.append(static_cast<size_t>(width) - digits.size(), ' ');
  s += digits;
}

// A border row: the label part, then per column the fill and a joint that
// closes only at column n.
std::string BorderLine(std::string_view label, std::string_view fill, std::string_view joint,
                       std::string_view closing, int32_t firstColumn, int32_t lastColumn,
                       int32_t n) {
  std::string s(label);
  for (int32_t c = firstColumn; c <= lastColumn; ++c) {
    s += fill;
    s += c == n ? closing : joint;
  }
  return s;
}

void TileLine(const std::string& line, bool printing) {
  if (printing) {
    WriteMargin(gSettings.leftMargin);
    ProtocolWriteLn(line);
  } else {
    WriteLn(line);
  }
}

}  // namespace

void DrawMatrixTile(int32_t n, TileOrigin origin, uint8_t device) {
  if (gMatrix.absent == 1) {
    FreeMatrix();
    MessageScreen(" Die Matrix ist nicht verfügbar ! "_cp437);
    gShell.lastKey = ' ';
    return;
  }
  ClrScr();
  const bool printing = device == kTargetPrinter;
  // The tile goes to the printer through the protocol channel; a caller that
  // has not opened it gets it opened on PRN for this tile only. (The
  // command-line analyser prints its tiles into the open protocol file.)
  bool opened = false;
  if (printing && !(gProtocol.channelOpen && gProtocol.channelDevice != kTargetScreen)) {
    ProtocolOpen(kTargetPrinter);
    opened = true;
  }
  const int32_t firstColumn = origin.firstColumn, firstRow = origin.firstRow;
  if (printing) {
    int32_t rows = n - firstRow + 1;
    ReserveLines(rows < 10 ? 2 * rows + 3 : 23);
  }
  int32_t lastColumn = std::min(firstColumn + 9, n);
  int32_t lastRow = std::min(firstRow + 9, n);
  const std::string_view thin = "─────"_cp437, thick = "═════"_cp437;
  auto border = [&](std::string_view label, std::string_view fill, std::string_view joint,
                    std::string_view closing) {
    TileLine(BorderLine(label, fill, joint, closing, firstColumn, lastColumn, n), printing);
  };
  border("┌─────╥"_cp437, thin, "┬"_cp437, "┐"_cp437);
  std::string header = "│     ║"_cp437;
  for (int32_t c = firstColumn; c <= lastColumn; ++c) {
    AppendNumber(header, c, 4);
    header += " │"_cp437.view();
  }
  TileLine(header, printing);
  for (int32_t r = firstRow; r <= lastRow; ++r) {
    if (r == firstRow)
      border("╞═════╬"_cp437, thick, "╪"_cp437, "╡"_cp437);
    else
      border("├─────╫"_cp437, thin, "┼"_cp437, "┤"_cp437);
    std::string line = "│"_cp437;
    AppendNumber(line, r, 4);
    line += " ║"_cp437.view();
    for (int32_t c = firstColumn; c <= lastColumn; ++c) {
      uint8_t v = CellValue(r, c, n);
      if (v)
        AppendNumber(line, v, 4);
      else
        line += "    ";
      line += " │"_cp437.view();
    }
    TileLine(line, printing);
  }
  if (lastRow == n)
    border("└─────╨"_cp437, thin, "┴"_cp437, "┘"_cp437);
  else
    border("├─────╫"_cp437, thin, "┼"_cp437, "┤"_cp437);
  if (opened) ProtocolClose();
}
