// The deductive analysis as the main menu's key A starts it.
#pragma once
#include <string>

#include "engine/sink.h"

// The analysis as a protocol run on the current target; without a matrix,
// or without the memory to start, a message says so. A run on the file or
// the printer that was not stopped with ESC ends with AnalysisEndLine as a
// message until a key; on the screen the run's window says it has ended.
void DeductiveAnalysis();
// "Analyse beendet: 3 Schlüsse, 1 Widerspruch - Protokoll in KORVANTE.PRO"
// in code page 437, "... - Protokoll auf dem Drucker" for the printer;
// without the contradiction test it says nothing of contradictions.
std::string AnalysisEndLine(long conclusions, long contradictions, bool contradictionTest,
                            ProtocolTarget where);
