// Matrix tiles of 10 x 10 cells for the screen and the printer, and the viewer.
#pragma once
#include <cstdint>

// The top left cell of a tile, as 1-based term numbers.
struct TileOrigin {
  int32_t firstRow;
  int32_t firstColumn;
};

// The tile of a matrix of n terms at origin, on the screen (kTargetScreen)
// or through the protocol channel to the printer (kTargetPrinter).
void DrawMatrixTile(int32_t n, TileOrigin origin, uint8_t device);
void MatrixViewer(int32_t n);
// Makes Ctrl-O of a protocol run on the screen open the matrix viewer.
void InstallMatrixViewHook();
