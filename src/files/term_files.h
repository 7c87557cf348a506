// Saving and loading term situations: the main-menu keys S and L, and the
// reader and writer of term situation files for callers without a screen.
#pragma once
#include <string>
#include <string_view>

#include "platform/dosfile.h"

struct TermFileState {
  std::string saveName;  // what the save dialogue offers
  std::string loadName;  // what the load dialogue offers
  bool overTermLimit;    // the last load failed on more terms than the largest count
  bool endedEarly;       // the last load failed because the file ends before its records do
};
extern TermFileState gTermFiles;

// Start-up: the dialogues offer their first names, no picker list.
void ResetFiles();
void SaveTermSituation();
void LoadTermSituation();

// The term situation in memory as the bytes of its file.
std::string TermSituationBytes();
// The same bytes into an open writer, part by part.
void WriteTermSituation(SafeWriter& w);
// Writes the term situation to a file (a path as the system spells it)
// through a temporary file; false with gDos.lastError set, the old file kept.
bool SaveTermSituationFile(const std::string& path);
// Reads and checks a whole file before it replaces the term situation; on
// any failure memory (matrix included) is left as it was and false comes
// back with gDos.lastError set (8 and outOfMemory set when memory ran out;
// 106 and gTermFiles.overTermLimit for more than 999 terms).
bool LoadTermSituationFile(const std::string& path, bool* outOfMemory = nullptr);
bool LoadTermSituationBytes(std::string_view bytes, bool* outOfMemory = nullptr);
// After a load that replaced the term situation: the matrix must be built again.
void ForgetMatrixAfterLoad();
