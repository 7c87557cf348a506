// The VEL and ET rules: from the relations of two of (first component,
// second component, compound) to a term m, the relation of the third.
#include "analysis/engine.h"
#include "analysis/layout.h"

static void TryCompoundRule(const CompoundRule& rule, const int32_t* v, int32_t m) {
  const int32_t x = v[rule.w1], y = v[rule.w2], z = v[rule.w3];
  if (!CellHas(x, m, rule.b1) || !CellHas(y, m, rule.b2) || CellHas(z, m, rule.b3) || !Running())
    return;
  EnterDerivation(z, m, rule.b3);
  const Ground grounds[2] = {SentenceGround(x, m, rule.b1), SentenceGround(y, m, rule.b2)};
  WritePassBlock(7, rule.label, z, m, rule.b3, grounds, 2);
  CheckAfterDerivation(z, m, rule.b3, 0);
}

void ApplyCompoundRules(int kind) {
  const int32_t n = gAnalysis.n;
  for (int r = 1; r <= kCompoundRules && Running(); ++r) {
    const CompoundRule& rule = gRules.compound[kind][r];
    if (!rule.on) continue;
    for (int32_t t = 1; t <= n && Running(); ++t) {
      int32_t v[4];  // roles 1, 2, 3: the components and the compound
      if (!KindComponents(t, kind, v[1], v[2])) continue;
      v[3] = t;
      // The exchange stays from one m to the next: odd m try the stored
      // order first, even m the reverse.
      for (int32_t m = 1; m <= n && Running(); ++m) {
        TryCompoundRule(rule, v, m);
        std::swap(v[1], v[2]);
        TryCompoundRule(rule, v, m);
      }
    }
  }
}
