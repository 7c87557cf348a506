// Term situation menu (placeholder until the editors exist).
#include "entry/entry.h"
#include "shell/shell.h"

void TermSituationMenu() {
  gShell.lastKey = ' ';
  ShowMainMenu();
}
void DeleteTermSituation() {}
void EditTermList(TermList&, bool) {}
void EditJudgementList(JudgementList&, std::string_view, int, int32_t, TermList&, bool) {}
