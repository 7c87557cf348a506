// The settings that survive from one run to the next, with their defaults.
#pragma once
#include <cstdint>
#include <string>

struct HelpIndexEntry {
  int16_t record;  // 128-byte record of KORVANTE.HLP holding a topic marker
  HelpIndexEntry* next;
};

// Printer control strings, in the order of the configuration file.
enum ControlString {
  kPrinterInit = 0,
  kBoldOn,
  kBoldOff,
  kUnderlineOn,
  kUnderlineOff,
  kWideOn,
  kWideOff,
  kCondensedOn,
  kCondensedOff,
  kControlStrings
};
constexpr int kControlStringMax = 20;

struct Settings {
  bool helpOn;
  int16_t helpCount;          // C: topic markers minus one after an analysis
  HelpIndexEntry* helpFirst;  // the help topic index in file order
  HelpIndexEntry* helpLast;
  int startupTarget;  // 0 screen, 1 file, 2 printer
  bool fastScreen;
  bool endlessPaper;
  char analysisType;  // 'N', 'S', 'M', 'J'; blank until read
  std::string control[kControlStrings];
  int leftMargin;
  int pageLength;
  int topMargin;
  int bottomMargin;
};
extern Settings gSettings;

// Start-up: no help index, help off, every other setting empty until the
// configuration is read (the analysis type a blank).
void ResetSettings();
void ApplyDefaults();
// Frees the entries of the help topic index, count 0.
void EmptyHelpIndex();
// Appends one entry; false when no memory is left.
bool AppendHelpIndexEntry(int16_t record);
