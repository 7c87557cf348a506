// Matrix menu (placeholder).
#include "matrix/matrix_menu.h"
#include "shell/shell.h"

void MatrixMenu() {
  gShell.lastKey = ' ';
  ShowMainMenu();
}
void BuildInitialMatrix() {}
void DeleteMatrix() {}
