// Rule selection (placeholder).
#include "rules_menu/rules_menu.h"
#include "shell/shell.h"

void RuleSelectionMenu() {
  gShell.lastKey = ' ';
  ShowMainMenu();
}
