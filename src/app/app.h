// The application: start-up, the main loop and the main menu.
#pragma once
#include <cstdint>
#include <cstdio>

#include "ui/menu.h"

// Tests fix the free-memory figures of the main menu here (0: measure). A
// largest block below the total is only ever given here: the measurement
// finds none.
struct FreeMemoryOverride {
  long long total, largest;
};
extern FreeMemoryOverride gFreeMemoryOverride;

// The options of the program: --help and --version print and give status 0,
// anything else prints a usage line to err and gives 2; -1 when there are
// no arguments and the program is to run.
int ProgramOptions(int argc, char** argv, std::FILE* out, std::FILE* err);

// Clears everything and runs the start-up sequence; leaves gShell.startupOk.
void InitialiseProgram();
struct StartOptions {
  // The command-line analyser must not delete a protocol file of the
  // interactive program.
  bool keepProtocolFile;
  bool unattended;  // nobody at the keyboard (see ShellState)
};
// The same for a caller without the interactive program's start.
void InitialiseProgramState(StartOptions options);
// After a successful start-up: configuration, protocol target, main loop.
// Returns when the user confirmed the exit.
void RunProgram();
// The start-up failure text (three lines), when start-up failed.
void ShowStartupFailure();
// Runs the main menu until the exit is confirmed; the menu is drawn again
// after each function, which returns without drawing it.
void MainLoop();
void ShowMainMenu();
extern const Menu kMainMenu;
// The exit confirmation after ESC in the main menu: true when the program
// is to end.
bool ConfirmProgramEnd();
// After a shortage ended the main-menu function of key k half-way: puts
// right what it left open, tells the user and redraws the main menu.
void RecoverFromShortage(uint8_t k);
void RunAnalysis();
// Frees all program state (tests reset the program between cases).
void ReleaseProgram();
