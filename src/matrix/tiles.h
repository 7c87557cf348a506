// Matrix tiles of 10 x 10 cells on the screen, and the viewer.
#pragma once
#include <cstdint>

#include "engine/tile_text.h"

// The tile of a matrix of n terms at origin on the screen.
void DrawMatrixTile(int32_t n, TileOrigin origin);
void MatrixViewer(int32_t n);
// Makes Ctrl-O of a protocol run on the screen open the matrix viewer.
void InstallMatrixViewHook();
