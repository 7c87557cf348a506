// Conclusions of any names for the tests, put into the conclusion log as a
// loaded file puts them, and the log read back as text.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/conclusion_log.h"

struct ConclusionEntry {
  uint8_t relation;
  std::string subject, predicate;
};

// The counted entries (or, with count 0, none).
inline std::vector<ConclusionEntry> ConclusionEntries() {
  std::vector<ConclusionEntry> entries;
  for (int32_t k = 1; k <= ConclusionCount(); ++k) {
    const ConclusionView c = ConclusionAt(k);
    entries.push_back({c.relation, std::string(c.subject), std::string(c.predicate)});
  }
  return entries;
}

// The log replaced by these entries.
inline void SetConclusions(const std::vector<ConclusionEntry>& entries) {
  LoadedConclusions l;
  const int32_t count = static_cast<int32_t>(entries.size());
  if (!BeginLoadedConclusions(l, count)) return;
  for (const ConclusionEntry& e : entries)
    AddLoadedConclusion(l, e.subject, e.predicate, e.relation);
  if (entries.empty()) AddLoadedConclusion(l, "", "", 0);
  InstallLoadedConclusions(l, count);
}

// One more entry at the end, with the names as given.
inline void AddConclusion(uint8_t relation, std::string_view subject, std::string_view predicate) {
  std::vector<ConclusionEntry> entries = ConclusionEntries();
  entries.push_back({relation, std::string(subject), std::string(predicate)});
  SetConclusions(entries);
}

// "relation:subject/predicate," for every counted entry.
inline std::string ConclusionText() {
  std::string s;
  for (const ConclusionEntry& e : ConclusionEntries())
    s += std::to_string(e.relation) + ":" + e.subject + "/" + e.predicate + ",";
  return s;
}
