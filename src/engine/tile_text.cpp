// Matrix tiles as text: a grid of at most 10 x 10 cells drawn with box
// characters, for the screen and, through the protocol channel, for the
// printer.
#include "engine/tile_text.h"

#include <algorithm>

#include "engine/sink.h"
#include "engine/store.h"
#include "model/settings.h"
#include "platform/cp437.h"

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

}  // namespace

std::vector<std::string> MatrixTileLines(int32_t n, TileOrigin origin) {
  std::vector<std::string> lines;
  const int32_t firstColumn = origin.firstColumn, firstRow = origin.firstRow;
  const int32_t lastColumn = std::min(firstColumn + 9, n);
  const int32_t lastRow = std::min(firstRow + 9, n);
  const std::string_view thin = "─────"_cp437, thick = "═════"_cp437;
  auto border = [&](std::string_view label, std::string_view fill, std::string_view joint,
                    std::string_view closing) {
    lines.push_back(BorderLine(label, fill, joint, closing, firstColumn, lastColumn, n));
  };
  border("┌─────╥"_cp437, thin, "┬"_cp437, "┐"_cp437);
  std::string header = "│     ║"_cp437;
  for (int32_t c = firstColumn; c <= lastColumn; ++c) {
    AppendNumber(header, c, 4);
    header += " │"_cp437.view();
  }
  lines.push_back(header);
  for (int32_t r = firstRow; r <= lastRow; ++r) {
    if (r == firstRow)
      border("╞═════╬"_cp437, thick, "╪"_cp437, "╡"_cp437);
    else
      border("├─────╫"_cp437, thin, "┼"_cp437, "┤"_cp437);
    std::string line = "│"_cp437;
    AppendNumber(line, r, 4);
    line += " ║"_cp437.view();
    for (int32_t c = firstColumn; c <= lastColumn; ++c) {
      const uint8_t v = CellValue(r, c, n);
      if (v)
        AppendNumber(line, v, 4);
      else
        line += "    ";
      line += " │"_cp437.view();
    }
    lines.push_back(line);
  }
  if (lastRow == n)
    border("└─────╨"_cp437, thin, "┴"_cp437, "┘"_cp437);
  else
    border("├─────╫"_cp437, thin, "┼"_cp437, "┤"_cp437);
  return lines;
}

void PrintMatrixTile(int32_t n, TileOrigin origin) {
  if (gMatrix.absent) return;  // the callers print only a matrix they have
  const int32_t rows = n - origin.firstRow + 1;
  ReserveLines(rows < 10 ? 2 * rows + 3 : 23);
  for (const std::string& line : MatrixTileLines(n, origin)) {
    WriteMargin(gSettings.leftMargin);
    ProtocolWriteLn(line);
  }
}
