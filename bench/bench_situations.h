// The term situations of the benchmarks: chains "Alle T(i) sind T(i+1)" and
// a mixed situation with VEL and ET terms, statuses, universal and
// particular premises (fixed seed, so every run sees the same); and a way
// to take the parts that conflict out of a situation.
#pragma once
#include <random>
#include <string>

#include "../tests/engine/situation.h"
#include "logic/decision.h"
#include "model/lists.h"

namespace bench {

inline void Chain(int n) {
  for (int t = 1; t <= n; ++t) situation::Term("T" + std::to_string(t));
  for (int t = 1; t < n; ++t) situation::Premise(t, 4, t + 1);
}

inline void Mixed(int n) {
  std::mt19937 random(181);
  auto below = [&](int k) { return static_cast<int>(random() % static_cast<unsigned>(k)); };
  for (int t = 1; t <= n; ++t) situation::Term("M" + std::to_string(t));
  // One draw a statement (the later component first), so that every
  // compiler makes the same situation.
  for (int t = 3; t <= n; ++t) {
    for (int kind : {kVel, kEt}) {
      if (t % (kind == kVel ? 7 : 11) != 0) continue;
      const int second = 1 + below(t - 1);
      const int first = 1 + below(t - 1);
      situation::Compound(t, kind, first, second);
    }
    if (t % 13 == 0) situation::Status(t, 1 + below(4));
  }
  const uint8_t forms[] = {4, 4, 4, 2, 8, 16, 32, 64, 128, 1};
  for (int p = 0; p < 2 * n; ++p) {
    int s = 1 + below(n);
    int q = s < n && below(2) ? s + 1 : 1 + below(n);
    situation::Premise(s, forms[below(10)], q);
  }
}

// n terms and m premises "Einige Ti sind Tj" between terms drawn at random.
inline void Some(int n, int m) {
  std::mt19937 random(5);
  auto below = [&](int k) { return static_cast<int>(random() % static_cast<unsigned>(k)); };
  for (int t = 1; t <= n; ++t) situation::Term("T" + std::to_string(t));
  for (int p = 0; p < m; ++p) {
    const int predicate = 1 + below(n);
    const int subject = 1 + below(n);
    situation::Premise(subject, 16, predicate);
  }
}

// Takes parts out of the term situation until it has a model: from each
// conflict the last premise (or else the status) named in it.
inline int RemoveConflicts() {
  int removed = 0;
  for (;;) {
    LogicSituation s{};
    ReadLogicSituation(s);
    LogicAnswer a = CheckSituation(s);
    if (a.verdict != kPremisesConflict) return removed;
    const LogicPart& p = a.conflict.back();
    if (p.kind == kPartPremise)
      DeleteAt(gModel.premises, p.number);
    else if (p.kind == kPartStatus)
      TermAt(gModel.terms, p.number)->status[p.code] = 0;
    else
      TermAt(gModel.terms, p.number)->kind[p.code] = 0;
    ++removed;
  }
}

}  // namespace bench
