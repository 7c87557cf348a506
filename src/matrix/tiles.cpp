// Matrix tiles on the screen, and the viewer's hook.
#include "matrix/tiles.h"

#include "engine/store.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "ui/screen.h"
#include "ui/shell.h"

void DrawMatrixTile(int32_t n, TileOrigin origin) {
  if (gMatrix.absent) {
    FreeMatrix();
    MessageScreen(" Die Matrix ist nicht verfügbar ! "_cp437);
    gShell.lastKey = ' ';
    return;
  }
  ClrScr();
  for (const std::string& line : MatrixTileLines(n, origin)) WriteLn(line);
}
