// Analysis driver (placeholder until the analysis exists).
#include "analysis/analysis.h"
#include "analysis/rule_table.h"

void InitialiseRuleTable() {
  FillRuleTable();
  SetAllRules(0);
}
void DeductiveAnalysis() {}
