// Print menu (placeholder).
#include "protocol/print_menu.h"
#include "shell/shell.h"

void PrintMenu() {
  gShell.lastKey = ' ';
  ShowMainMenu();
}
