// Matrix tiles and viewer (placeholder).
#include "matrix/tiles.h"

TileState gTile;
void DrawMatrixTile(int32_t) {}
void MatrixViewer(int32_t) {}
