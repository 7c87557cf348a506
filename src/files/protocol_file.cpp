// Protocol file viewer (placeholder).
#include "files/protocol_file.h"
#include "shell/shell.h"

// Both commands touch no file themselves: they blank the last key, then call the main menu.
void ViewProtocolFile() {
  gShell.lastKey = ' ';
  ShowMainMenu();
}
void DeleteProtocolFile() {
  gShell.lastKey = ' ';
  ShowMainMenu();
}
