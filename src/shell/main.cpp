// Program entry of the interactive program.
#include <cstdio>

#include "platform/crt.h"
#include "platform/heap.h"
#include "platform/terminal.h"
#include "shell/shell.h"

// Opens the terminal first and closes it on both later paths; a failed start-up is shown and still
// returns 0.
int main() {
  if (!TerminalOpen()) {
    std::fprintf(stderr, "korvante: Die Ein- und Ausgabe muss ein Terminal sein.\n");
    return 1;
  }
  ResetCrt();
  InitialiseProgram();
  if (!gShell.startupOk) {
    ShowStartupFailure();
  } else {
    RunProgram();
  }
  TerminalClose();
  return 0;
}
