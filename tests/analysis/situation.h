// Term situations for the analysis tests and the benchmark: terms, kinds,
// statuses and premises put straight into the lists, and the initial matrix
// of the program's own build.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "matrix/matrix_menu.h"
#include "matrix/store.h"
#include "model/lists.h"
#include "platform/headless.h"
#include "platform/heap.h"
#include "protocol/channel.h"

namespace situation {

inline int Term(std::string_view name) {
  AppendEntry(gModel.terms)->name.Set(name);
  return gModel.terms.count;
}

inline TermNode* Node(int t) {
  return TermAt(gModel.terms, t);
}

inline void Compound(int t, int kind, int a, int b) {
  TermNode* node = Node(t);
  node->kind[kind] = 1;
  node->component[kind][1] = Node(a)->name;
  node->component[kind][2] = Node(b)->name;
}

inline void Status(int t, int s) {
  Node(t)->status[s] = 1;
}

inline void Premise(int s, uint8_t relation, int p) {
  JudgementNode* node = AppendEntry(gModel.premises);
  node->relation = relation;
  node->subject = Node(s)->name;
  node->predicate = Node(p)->name;
}

// The initial matrix, built as key E of the matrix menu builds it (its
// protocol goes to the current target), without the confirmation.
inline bool Build() {
  // On the screen the run waits at its end for a key that closes its window.
  if (gProtocol.target == kTargetScreen) {
    HeadlessWaitForBlockingRead();
    HeadlessKeys(" ");
  }
  return RunInitialMatrixBuild();
}

}  // namespace situation
