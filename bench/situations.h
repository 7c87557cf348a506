// The term situations of the benchmarks: chains "Alle T(i) sind T(i+1)"
// and a mixed situation (VEL terms at every 7th, ET terms at every 11th,
// a status at every 13th term, 2 N universal and particular premises) with
// a fixed seed, so that every run analyses the same.
#pragma once
#include <random>
#include <string>

#include "../tests/analysis/situation.h"

namespace bench {

inline void Chain(int n) {
  for (int t = 1; t <= n; ++t) situation::Term("T" + std::to_string(t));
  for (int t = 1; t < n; ++t) situation::Premise(t, 4, t + 1);
}

inline void Mixed(int n) {
  std::mt19937 random(181);
  auto below = [&](int k) { return static_cast<int>(random() % static_cast<unsigned>(k)); };
  for (int t = 1; t <= n; ++t) situation::Term("M" + std::to_string(t));
  for (int t = 3; t <= n; ++t) {
    if (t % 7 == 0) situation::Compound(t, kVel, 1 + below(t - 1), 1 + below(t - 1));
    if (t % 11 == 0) situation::Compound(t, kEt, 1 + below(t - 1), 1 + below(t - 1));
    if (t % 13 == 0) situation::Status(t, 1 + below(4));
  }
  const uint8_t forms[] = {4, 4, 4, 2, 8, 16, 32, 64, 128, 1};
  for (int p = 0; p < 2 * n; ++p) {
    int s = 1 + below(n);
    int q = s < n && below(2) ? s + 1 : 1 + below(n);
    situation::Premise(s, forms[below(10)], q);
  }
}

}  // namespace bench
