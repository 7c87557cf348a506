// Matrix tiles of 10 x 10 cells as text, and printed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The top left cell of a tile, as 1-based term numbers.
struct TileOrigin {
  int32_t firstRow;
  int32_t firstColumn;
};

// The lines of the tile at origin of a matrix of n terms (code page 437).
std::vector<std::string> MatrixTileLines(int32_t n, TileOrigin origin);
// The tile into the protocol sink, with the printer's margin and line
// reservation; the caller has opened the printer (or the file).
void PrintMatrixTile(int32_t n, TileOrigin origin);
