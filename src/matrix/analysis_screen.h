// The deductive analysis as the main menu's key A starts it.
#pragma once

// The analysis as a protocol run on the current target; without a matrix,
// or without the memory to start, a message says so.
void DeductiveAnalysis();
