// Main-menu keys O and T: show and delete KORVANTE.PRO.
#pragma once

void ViewProtocolFile();
void DeleteProtocolFile();

// What the viewer keeps in memory, whatever the size of the file: a few
// blocks of the file, a sparse index of line starts (every stride-th screen
// line; the stride doubles when the index is full) and a window of
// consecutive line starts around the lines on the screen. Tests make them
// small to walk the paths of a large file.
struct ProtocolViewerSizes {
  int blockBytes;    // one cached piece of the file
  int blocks;        // pieces kept, 1 to kMaxViewerBlocks
  int indexEntries;  // entries of the sparse index, at least 2
  int firstStride;   // screen lines between two entries at first
  int windowLines;   // consecutive line starts kept, at least 1
};
inline constexpr int kMaxViewerBlocks = 8;
extern ProtocolViewerSizes gProtocolViewerSizes;
void ResetProtocolViewerSizes();
