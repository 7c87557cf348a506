// The deductive analysis and its rule table (entry points used elsewhere).
#pragma once

#include "engine/sink.h"

// Start-up: every rule and group switch off, no preset.
void ResetAnalysis();
// How a run of the engine ended; the caller shows what needs showing.
enum class RunStatus {
  kDone,      // ran to its end (or was stopped with ESC, which its protocol says)
  kNoMatrix,  // no matrix built for the current terms
  kNoMemory,  // not enough memory to start
};
// Runs the analysis as a protocol run into the sink.
RunStatus RunDeductiveAnalysis(ProtocolSink& sink);
// The matrix built anew and analysed with every rule on (preset J), its
// protocol dropped and no conclusion list kept: what the analysis can
// derive at all. The term situation stays; the matrix, the analysis and
// the rule choice are replaced, so this is for a copy of the program (a
// child process) or its last step. False when the build or the analysis
// could not run to its end.
bool AnalyseWithEveryRule();
// Whether the analysis already runs with every rule on.
bool EveryRuleChosen();
// The contradictions the last analysis reported ("Widerspruch ... in Feld").
long ContradictionsFound();
// The conclusions the last analysis drew: each relation it entered and
// each status, kind or diagonal form it derived, as its protocol tells them.
long DerivationsMade();
