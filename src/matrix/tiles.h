// Matrix tiles of 10 x 10 cells for the screen and the printer, and the viewer.
#pragma once
#include <cstdint>

struct TileState {
  int32_t firstColumn;  // tile origin, 1-based term numbers
  int32_t firstRow;
  uint8_t printDevice;  // 0 screen, 2 printer
};
extern TileState gTile;

void DrawMatrixTile(int32_t n);
void MatrixViewer(int32_t n);
// Makes Ctrl-O of a protocol run on the screen open the matrix viewer.
void InstallMatrixViewHook();
