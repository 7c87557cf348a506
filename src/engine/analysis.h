// The deductive analysis and its rule table (entry points used elsewhere).
#pragma once

// Start-up: every rule and group switch off, no preset.
void ResetAnalysis();
// Runs the analysis as a protocol run on the current target.
void DeductiveAnalysis();
// The contradictions the last analysis reported ("Widerspruch ... in Feld").
long ContradictionsFound();
