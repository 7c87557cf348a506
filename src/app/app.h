// The application: start-up, the main loop and the main menu.
#pragma once

// Tests fix the free-memory figures of the main menu here (0: measure).
struct FreeMemoryOverride {
  long long total, largest;
};
extern FreeMemoryOverride gFreeMemoryOverride;

// Clears everything and runs the start-up sequence; leaves gShell.startupOk.
void InitialiseProgram();
// The same, optionally keeping KORVANTE.PRO (the command-line analyser
// must not delete a protocol file of the interactive program).
void InitialiseProgramState(bool deleteProtocolFile);
// After a successful start-up: configuration, protocol target, main loop.
// Returns when the user confirmed the exit.
void RunProgram();
// The start-up failure text (three lines), when start-up failed.
void ShowStartupFailure();
// Dispatches the main menu's keys; draws the main menu again after each
// function, which returns without drawing it.
void MainLoop();
void ShowMainMenu();
void RunAnalysis();
// Frees all program state (tests reset the program between cases).
void ReleaseProgram();
