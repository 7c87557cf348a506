// scratch
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <vector>
#include "support/harness.h"
#include "platform/heap.h"
#include "model/lists.h"

namespace {
// Plays a key script from the environment variable JSTEPS against the whole program, with the
// shipped help file and configuration in the working folder. It then prints the final screen, the
// allocation count and the numbers of terms and premises, and compares nothing.
const std::string E = "\r";
const std::string X = "\x1b";
class Explore : public ProgramTest {};
TEST_F(Explore, Dump) {
  const char* s = std::getenv("JSTEPS");
  if (!s) GTEST_SKIP();
  for (auto f : {"KORVANTE.HLP", "KORVANTE.CFG"})
    std::filesystem::copy_file(std::string(KORVANTE_BINARY_DIR) + "/" + f, dir_ + "/" + f);
  std::string keys = Cp(s);
  // escapes: ~E enter, ~X esc, ~<n> ext key
  std::string k;
  for (size_t i = 0; i < keys.size(); ++i) {
    // "~K80" becomes extended key 80, with its digits skipped; "~W" queues the keys so far and
    // makes the later ones wait for a blocking read. A "~" at the very end is kept as text.
    if (keys[i] == '~' && i + 1 < keys.size()) {
      char c = keys[++i];
      if (c == 'E') k += "\r";
      else if (c == 'X') k += "\x1b";
      else if (c == 'W') { Keys(k); k.clear(); HeadlessWaitForBlockingRead(); }
      else if (c == 'K') { int n = std::atoi(keys.c_str() + i + 1); while (i + 1 < keys.size() && isdigit(keys[i+1])) ++i; k += Ext(n); }
      else k += c;
    } else k += keys[i];
  }
  Keys(k);
  bool ended = RunProgramScript();
  std::cout << "ended=" << ended << " allocations=" << gHeap.allocations << "\n" << ScreenText() << "\n";
  std::cout << "terms=" << gModel.terms.count << " premises=" << gModel.premises.count << "\n";
}
}  // namespace
