// Build tool: writes a KORVANTE.CFG whose help topic index matches the
// KORVANTE.HLP next to it, so that a new user starts at the main menu.
// Usage: korvante-mkcfg <folder holding KORVANTE.HLP>
#include <unistd.h>

#include <cstdio>

#include "files/config.h"
#include "help/help.h"
#include "model/settings.h"
#include "platform/crt.h"
#include "platform/dosfile.h"
#include "platform/headless.h"
#include "ui/shell.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder holding KORVANTE.HLP>\n", argv[0]);
    return 2;
  }
  if (chdir(argv[1]) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  HeadlessReset();
  ResetCrt();
  ResetUi(/*unattended=*/true);
  ApplyDefaults();
  // Help stays on only when the whole file could be read and indexed.
  AnalyseHelpFile();
  if (!gSettings.helpOn) {
    std::fprintf(stderr, "korvante-mkcfg: %s could not be analysed\n", kHelpFileName);
    return 1;
  }
  if (!WriteConfigurationFile(kConfigFileName)) {
    std::fprintf(stderr, "korvante-mkcfg: cannot write %s (DOS error %d)\n", kConfigFileName,
                 gDos.lastError);
    return 1;
  }
  return 0;
}
