// Analysis driver (placeholder).
#include "analysis/analysis.h"

void InitialiseRuleTable() {}
void DeductiveAnalysis() {}
