// The reader and writer of term situation files.
#pragma once
#include <string>
#include <string_view>

#include "platform/dosfile.h"

// Why the last load failed, beyond its DOS error code.
struct LoadReport {
  bool overTermLimit;  // more terms than the largest count
  bool endedEarly;     // the file ends before its records do
};
extern LoadReport gLastLoad;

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
// 106 and gLastLoad.overTermLimit for more than 999 terms).
bool LoadTermSituationFile(const std::string& path, bool* outOfMemory = nullptr);
bool LoadTermSituationBytes(std::string_view bytes, bool* outOfMemory = nullptr);
// The file the term situation was last loaded from or saved to ("" none):
// what is written about it goes beside it.
extern std::string gSituationPath;
// After a load that replaced the term situation: the matrix must be built again.
void ForgetMatrixAfterLoad();
