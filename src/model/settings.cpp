// Settings and their defaults.
#include "model/settings.h"

#include "platform/heap.h"

// Keeps the program's settings and owns the chain of help index entries within them. ResetSettings
// and ApplyDefaults both free that chain, so entries must be appended after these calls.
Settings gSettings;

void ResetSettings() {
  // Must precede the assignment, which would overwrite the pointers needed to free the chain.
  EmptyHelpIndex();
  gSettings = Settings{};
  gSettings.analysisType = ' ';
}

void ApplyDefaults() {
  gSettings.helpOn = true;
  EmptyHelpIndex();
  gSettings.startupTarget = 0;
  gSettings.fastScreen = true;
  gSettings.endlessPaper = true;
  gSettings.analysisType = 'N';
  // The ESC/P codes; the third bytes are the byte values 1 and 0.
  gSettings.control[kPrinterInit] = std::string("\x1B\x40", 2);
  gSettings.control[kBoldOn] = std::string("\x1B\x45", 2);
  gSettings.control[kBoldOff] = std::string("\x1B\x46", 2);
  gSettings.control[kUnderlineOn] = std::string("\x1B\x2D\x01", 3);
  // The explicit length keeps the final zero byte; without it the string would end after two
  // bytes.
  gSettings.control[kUnderlineOff] = std::string("\x1B\x2D\x00", 3);
  gSettings.control[kWideOn] = std::string("\x1B\x57\x01", 3);
  gSettings.control[kWideOff] = std::string("\x1B\x57\x00", 3);
  gSettings.control[kCondensedOn] = std::string("\x0F", 1);
  gSettings.control[kCondensedOff] = std::string("\x12", 1);
  gSettings.leftMargin = 8;
  gSettings.pageLength = 72;
  gSettings.topMargin = 2;
  gSettings.bottomMargin = 10;
}

void EmptyHelpIndex() {
  HelpIndexEntry* e = gSettings.helpFirst;
  while (e) {
    HelpIndexEntry* taken = e;
    e = e->next;
    FreeRecord(taken);
  }
  gSettings.helpFirst = gSettings.helpLast = nullptr;
  gSettings.helpCount = 0;
}

// Entries keep their order of arrival. On a shortage the chain is unchanged; helpCount is not
// updated here.
bool AppendHelpIndexEntry(int16_t record) {
  auto* e = NewRecord<HelpIndexEntry>();
  if (!e) return false;
  e->record = record;
  if (gSettings.helpLast)
    gSettings.helpLast->next = e;
  else
    gSettings.helpFirst = e;
  gSettings.helpLast = e;
  return true;
}
