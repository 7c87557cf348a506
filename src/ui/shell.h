// The state every screen shares: the last key, and the out-of-memory message.
#pragma once
#include <cstdint>

struct ShellState {
  uint8_t lastKey;  // the key most recently read by any menu
  bool startupOk;
};
extern ShellState gShell;

// Start-up: no key read, no framed window open, a cleared screen in the
// normal colours with the block cursor.
void ResetUi();

// "Nicht genug Speicherplatz !" as a message screen; the last key becomes a blank.
void ShowOutOfMemory();
