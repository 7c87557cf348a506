// The matrix viewer: pages through the tiles by whole tiles, rows and
// columns independently, wrapping at either end.
#include <string>

#include "engine/store.h"
#include "help/help.h"
#include "matrix/tiles.h"
#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "protocol/channel.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/shell.h"

// Start of the last tile for n terms.
static int32_t LastTileStart(int32_t n) {
  // The last tile start that is not above n: 25 terms give 10 * 2 + 1 = 21, and 20 terms give 11,
  // not 21, because of the n - 1.
  return 10 * ((n - 1) / 10) + 1;
}

// With 25 terms, paging on from 21 gives 31, which wraps to 1; paging back from 1 gives -9, which
// wraps to 21.
static void WrapOrigin(int32_t& start, int32_t n) {
  if (start > n) start = 1;
  if (start < 1) start = LastTileStart(n);
}

void MatrixViewer(int32_t n) {
  if (gMatrix.absent) {
    MessageScreen(" Erst die Matrix erstellen ! ");
    gShell.lastKey = ' ';
    return;
  }
  TileOrigin origin{1, 1};
  for (;;) {
    WrapOrigin(origin.firstColumn, n);
    WrapOrigin(origin.firstRow, n);
    DrawMatrixTile(n, origin);
    // Drawing a tile of a matrix that went away shows its own message.
    if (gMatrix.absent) break;
    GotoXY(70, 8);
    WriteCaption(" F2 ", ">");
    GotoXY(70, 9);
    Write("Beg.liste");
    GotoXY(1, 25);
    WriteCaption(" ESC ", "> Zurück  "_cp437);
    if (gSettings.helpOn) WriteCaption(" F1 ", "> Hilfe  ");
    const char arrows[] = {' ', kArrowUp, ' ', kArrowLeft, ' ', kArrowDown, ' ', kArrowRight, ' '};
    WriteInverse(std::string_view(arrows, sizeof arrows));
    Write(" ± "_cp437);
    Write("10");
    Write(" Felder ");
    KeyEvent e = ReadWholeKey();
    if (e.extended) {
      switch (e.second) {
        case key::Down:
          origin.firstRow += 10;
          break;
        case key::Up:
          origin.firstRow -= 10;
          break;
        case key::Left:
          origin.firstColumn -= 10;
          break;
        case key::Right:
          origin.firstColumn += 10;
          break;
        case key::F2:
          ShowTermListPopup();
          break;
        case key::F1:
          ShowHelpTopic(kHelpMatrixViewer);
          break;
        default:
          break;
      }
    } else if (e.code == key::Esc) {
      break;
    }
  }
  gShell.lastKey = ' ';
}

void InstallMatrixViewHook() {
  // The viewer checks absent itself, so the hook can stay installed while no matrix exists.
  gProtocolHooks.showMatrix = MatrixViewer;
}
