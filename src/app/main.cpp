// Program entry of the interactive program.
#include <cstdio>
#include <string>

#include "app/app.h"
#include "model/lists.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/data_files.h"
#include "platform/heap.h"
#include "platform/terminal.h"
#include "ui/shell.h"

// The alternate screen goes away with the terminal's restore, so the
// start-up failure text is repeated on the normal screen to stay readable.
static void PrintScreenRows(int rows) {
  for (int y = 0; y < rows; ++y) {
    std::string line;
    for (const VideoCell& c : gCrt.video.cell[y]) cp437::AppendTerminalGlyph(line, c.glyph);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    std::printf("%s\n", line.c_str());
  }
}

int main(int argc, char** argv) {
  // The terminal's code set first: the usage text is written in it too.
  cp437::ChooseTerminalCharsetFromLocale();
  // Options before anything touches the screen or the protocol file.
  int status = ProgramOptions(argc, argv, stdout, stderr);
  if (status >= 0) return status;
  // The stack grows while memory is plentiful, not when the heap has taken it.
  ReserveStack(1 << 20);
  UseInstalledDataFolders();
  // A terminal too small to show anything may be left with ESC or q while
  // nothing has been entered or loaded.
  gSizeNoticeMayQuit = [] {
    return gModel.terms.count == 0 && gModel.premises.count == 0 && !SituationUnsaved();
  };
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
  if (!gShell.startupOk) PrintScreenRows(4);
  return 0;
}
