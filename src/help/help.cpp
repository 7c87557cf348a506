// Help texts (placeholder: F1 does nothing yet).
#include "help/help.h"

void AnalyseHelpFile() {}
void CheckHelpFile() {}
bool LookUpTopic(int, int16_t&) { return false; }
void ShowHelp(int16_t) {}
void ShowHelpTopic(int) {}
