// The build of the initial matrix.
#pragma once

#include "engine/sink.h"

enum class BuildStatus {
  kValid,     // every name resolved and the run not stopped
  kInvalid,   // a name unresolved, or the run stopped with ESC
  kNoMemory,  // no memory for the cells: nothing entered, the matrix absent
};
// A protocol run into the sink that enters the term situation into a new
// matrix, neither confirmed nor followed by a menu.
BuildStatus RunInitialMatrixBuild(ProtocolSink& sink);
