// Term situations for the analysis tests and the benchmark: terms, kinds,
// statuses and premises put straight into the lists, and the initial matrix
// of the program's own build.
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "engine/build.h"
#include "engine/store.h"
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

// The shape of a seeded random term situation: between fewest and
// fewest + spread - 1 terms named prefix1, prefix2, ...; VEL and ET
// compounds, statuses (each with odds 1 in statusOdds) and premises of
// every form, particular ones included.
struct RandomShape {
  unsigned seed;
  int fewest, spread;
  const char* prefix = "T";
  int statusOdds = 6;
  int leastPremises = 0;  // between this and premisesPerTerm * n premises
  double premisesPerTerm = 2;
};

// Every draw is a statement of its own, never two in one argument list: the
// order in which a compiler evaluates arguments must not change the
// situation of a seed. The order is the one the kept fingerprints were made
// with (the later argument drawn first).
inline void RandomTerms(const RandomShape& shape) {
  std::mt19937 random(shape.seed);
  auto below = [&](int k) { return static_cast<int>(random() % static_cast<unsigned>(k)); };
  const int n = shape.fewest + below(shape.spread);
  for (int t = 1; t <= n; ++t) Term(shape.prefix + std::to_string(t));
  for (int t = 1; t <= n; ++t) {
    for (int kind : {1, 2}) {  // VEL with odds 1 in 4, ET 1 in 5
      if (below(kind == 1 ? 4 : 5) != 0) continue;
      const int second = 1 + below(n);
      const int first = 1 + below(n);
      Compound(t, kind, first, second);
    }
    for (int s = 1; s <= 4; ++s)
      if (below(shape.statusOdds) == 0) Status(t, s);
  }
  const int most = static_cast<int>(shape.premisesPerTerm * n);
  const int premises = shape.leastPremises + below(most + 1 - shape.leastPremises);
  for (int p = 0; p < premises; ++p) {
    const int predicate = 1 + below(n);
    const auto relation = static_cast<uint8_t>(1u << below(8));
    const int subject = 1 + below(n);
    Premise(subject, relation, predicate);
  }
}

// The initial matrix, built as key E of the matrix menu builds it (its
// protocol goes to the current target), without the confirmation.
inline bool Build() {
  // On the screen the run waits at its end for a key that closes its window.
  if (gProtocol.target == ProtocolTarget::kScreen) {
    HeadlessWaitForBlockingRead();
    HeadlessKeys(" ");
  }
  ClrScr();  // as the matrix menu does before its build
  return RunInitialMatrixBuild(ChannelSink()) == BuildStatus::kValid;
}

}  // namespace situation
