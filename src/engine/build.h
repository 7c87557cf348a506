// The build of the initial matrix.
#pragma once

enum class BuildStatus {
  kValid,     // every name resolved and the run not stopped
  kInvalid,   // a name unresolved, or the run stopped with ESC
  kNoMemory,  // no memory for the cells: nothing entered, the matrix absent
};
// A protocol run on the current target that enters the term situation into
// a new matrix, neither confirmed nor followed by a menu.
BuildStatus RunInitialMatrixBuild();
