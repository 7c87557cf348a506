// The screens' start-up and the out-of-memory messages (the shared state
// is the text screen's).
#pragma once
#include <cstdint>

#include "platform/text_screen.h"

// Start-up: the text screen's (ResetTextScreen).
void ResetUi(bool unattended = false);

// "Nicht genug Speicherplatz !" as a message screen; the last key becomes a blank.
void ShowOutOfMemory();
// "Die Konsequenzenlisten werden unvollständig sein, ...", until a key;
// true for ESC.
bool ShowListsShortMessage();
