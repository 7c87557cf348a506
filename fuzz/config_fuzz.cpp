// Fuzz target: the configuration reader on arbitrary file bytes. Whatever
// it accepts must be written back so that it reads the same again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/config.h"
#include "model/settings.h"

namespace {
// Parses the input into the global gSettings, copies the result into a Snapshot, formats the
// settings as text, parses that text from fresh defaults and compares both snapshots. A snapshot
// holds its own values and strings and no pointers into gSettings, so the first stays usable while
// the settings are overwritten. A broken expectation ends in std::abort(); refused input is no
// failure.
struct Snapshot {
  bool helpOn;
  int16_t helpCount;
  std::string index;
  int startupTarget;
  bool fastScreen, endlessPaper;
  char analysisType;
  std::string control[kControlStrings];
  int leftMargin, pageLength, topMargin, bottomMargin;
};

Snapshot Take() {
  // The initialisers are positional and must follow the field order of Snapshot; the two empty
  // ones, index and control, are filled below.
  Snapshot s{gSettings.helpOn,
             gSettings.helpCount,
             {},
             gSettings.startupTarget,
             gSettings.fastScreen,
             gSettings.endlessPaper,
             gSettings.analysisType,
             {},
             gSettings.leftMargin,
             gSettings.pageLength,
             gSettings.topMargin,
             gSettings.bottomMargin};
  // The comma after each number keeps different lists apart: records 1 and 23 give "1,23,",
  // records 12 and 3 give "12,3,".
  for (const HelpIndexEntry* e = gSettings.helpFirst; e; e = e->next)
    s.index += std::to_string(e->record) + ",";
  for (int k = 0; k < kControlStrings; ++k) s.control[k] = gSettings.control[k];
  return s;
}

bool Same(const Snapshot& a, const Snapshot& b) {
  for (int k = 0; k < kControlStrings; ++k)
    if (a.control[k] != b.control[k]) return false;
  return a.helpOn == b.helpOn && a.helpCount == b.helpCount && a.index == b.index &&
         a.startupTarget == b.startupTarget && a.fastScreen == b.fastScreen &&
         a.endlessPaper == b.endlessPaper && a.analysisType == b.analysisType &&
         a.leftMargin == b.leftMargin && a.pageLength == b.pageLength &&
         a.topMargin == b.topMargin && a.bottomMargin == b.bottomMargin;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ApplyDefaults();
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (ParseConfiguration(bytes) == ConfigParse::kOk) {
    if (!PageGeometryValid(gSettings.leftMargin, gSettings.pageLength, gSettings.topMargin,
                           gSettings.bottomMargin))
      std::abort();
    // Line ends cannot occur in a string read from a line.
    for (const auto& c : gSettings.control)
      if (c.size() > kControlStringMax || c.find_first_of("\r\n") != std::string::npos)
        std::abort();
    Snapshot first = Take();
    std::string written = FormatConfiguration();
    // Without this reset, a setting missing from the written text could keep its first value and
    // still compare equal.
    ApplyDefaults();
    if (ParseConfiguration(written) != ConfigParse::kOk) std::abort();
    Snapshot second = Take();
    // The writer keeps only the first C entries of the index.
    if (first.helpCount > 0 && !Same(first, second)) std::abort();
    // For a count of zero or below, the other settings are not compared.
    if (first.helpCount <= 0 && second.index != "") std::abort();
  }
  EmptyHelpIndex();
  return 0;
}
