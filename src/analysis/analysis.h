// The deductive analysis and its rule table (entry points used elsewhere).
#pragma once

// Fills the rule table and switches every rule and group off (start-up).
void InitialiseRuleTable();
// Runs the analysis as a protocol run on the current target.
void DeductiveAnalysis();
