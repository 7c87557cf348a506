// Work done in a child process: all the memory it takes, whatever happens
// to it, goes with the child.
#pragma once
#include <functional>
#include <string>

enum class ChildOutcome {
  kDone,     // the child handed back its whole result
  kStopped,  // the watch asked to stop: the child was ended
  kDied,     // the child ended without its whole result (out of memory, a signal)
  kNoChild,  // no child could be made: nothing ran
};

// Runs work in a child and hands its result back; `watch` is asked every
// 20 ms while the child runs, and true ends the child at once.
ChildOutcome RunInChild(const std::function<std::string()>& work, bool (*watch)(),
                        std::string& result);
