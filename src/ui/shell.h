// The state every screen shares: the last key, whether anybody answers,
// and the out-of-memory message.
#pragma once
#include <cstdint>

struct ShellState {
  uint8_t lastKey;  // the key most recently read by any menu
  bool startupOk;
  // Nobody at the keyboard (korvante-analyse, korvante-mkcfg): message
  // screens are drawn but wait for no key, and every question they ask is
  // answered with ESC.
  bool unattended;
  long shortagesShown;  // messages that memory ran out (a caller without a screen asks)
};
extern ShellState gShell;

// Start-up: no key read, no framed window open, a cleared screen in the
// normal colours with the block cursor.
void ResetUi(bool unattended = false);

// "Nicht genug Speicherplatz !" as a message screen; the last key becomes a blank.
void ShowOutOfMemory();
// "Die Konsequenzenlisten werden unvollständig sein, ...", until a key;
// true for ESC.
bool ShowListsShortMessage();
