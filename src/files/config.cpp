// Configuration file (placeholder: the defaults apply).
#include "files/config.h"
#include "files/settings.h"
#include "shell/shell.h"

void ReadConfiguration() { ApplyDefaults(); }
void SaveConfiguration() {}
void ConfigurationMenu() {
  gShell.lastKey = ' ';
  ShowMainMenu();
}
