// Start and end of the terminal backend, for the program entry.
#pragma once

// Raw mode, alternate screen, signal handlers. False when standard input
// or output is not a terminal.
bool TerminalOpen();
// Restores the terminal as it was (also done on every signal that ends the program).
void TerminalClose();
