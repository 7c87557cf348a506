// The build of the initial matrix.
#pragma once

// A protocol run on the current target that enters the term situation into
// a new matrix, neither confirmed nor followed by a menu. True when the
// matrix is valid, every name resolved and the run not stopped.
bool RunInitialMatrixBuild();
