// Term situation files (placeholder).
#include "files/term_files.h"
#include "shell/shell.h"

TermFileState gTermFiles;
void ResetTermFiles() {
  gTermFiles.saveName.clear();
  gTermFiles.loadName = "*.KOR";
}
void SaveTermSituation() {
  gShell.lastKey = ' ';
  ShowMainMenu();
}
void LoadTermSituation() {
  gShell.lastKey = ' ';
  ShowMainMenu();
}
