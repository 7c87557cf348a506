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
// The contradictions the last analysis reported ("Widerspruch ... in Feld").
long ContradictionsFound();
