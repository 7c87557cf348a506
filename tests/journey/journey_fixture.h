// Shared fixture of the journey tests: a working folder with the shipped help
// file and configuration, a whole-program run from start-up to exit, and the
// checks that every list and the matrix are consistent afterwards.
#pragma once
#include <string>

#include "support/harness.h"

class JourneyTest : public ProgramTest {
 protected:
  void SetUp() override;

  // Empties the working folder, puts the shipped files back and resets the
  // program for a new run, which starts with the given allocation failing
  // (0: none) and, with onward, every allocation after it too.
  void FreshRun(long failAt, bool onward);
  // The program as main() runs it, from the start-up on; true when it ended
  // by itself, false when the key script ran out.
  bool RunWholeProgram();
  // Every list's chain matches its count, its last node is the chain's end,
  // the back links agree; the matrix block matches its dimension.
  static void ExpectConsistent(const std::string& context);
};
