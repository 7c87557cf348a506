// The cut rule and its inversions on a VEL and an ET term that share a
// component; all three records are applied to one configuration before the
// next configuration is looked at.
#include "engine/layout.h"
#include "engine/rules.h"

// v holds the roles 1 Y, 2 X, 3 the ET term, 4 the VEL term.
static void ApplyCutRecords(const int32_t* v) {
  for (int r = 1; r <= kCutRules && Running(); ++r) {
    const CutRule& rule = kRules.cut[r];
    if (!gRules.cut[r]) continue;
    const CutTriple &p1 = rule.premise1, &p2 = rule.premise2, &c = rule.conclusion;
    const int32_t r1 = v[p1.row], c1 = v[p1.column], r2 = v[p2.row], c2 = v[p2.column];
    const int32_t r3 = v[c.row], c3 = v[c.column];
    if (!CellHas(r1, c1, p1.relation) || !CellHas(r2, c2, p2.relation) ||
        CellHas(r3, c3, c.relation) || !Running())
      continue;
    // The grounds as written, then the two compounds' kinds they need.
    EnterDerivation(
        r3, c3, c.relation,
        Because(rule.label, CellWord(r1, c1, p1.relation), CellWord(r2, c2, p2.relation),
                KindWord(v[4], kVel), KindWord(v[3], kEt)));
    const Ground grounds[2] = {SentenceGround(r1, c1, p1.relation),
                               SentenceGround(r2, c2, p2.relation)};
    WritePassBlock(7, rule.label, r3, c3, c.relation, grounds, 2);
    CheckAfterDerivation(r3, c3, c.relation, 0);
  }
}

void ApplyCutRules() {
  const int32_t n = gAnalysis.n;
  for (int32_t u = 1; u <= n; ++u) {
    if (!HasKind(u, kVel) || !Running()) continue;
    int32_t a1, a2;
    if (!KindComponents(u, kVel, a1, a2)) continue;
    for (int32_t e = 1; e <= n; ++e) {
      if (!HasKind(e, kEt)) continue;
      int32_t b1, b2;
      if (!KindComponents(e, kEt, b1, b2)) continue;
      // The four ways of sharing a component, in this order: (X, Y).
      const int32_t shared[4][3] = {
          {a1 == b1, a2, b2}, {a1 == b2, a2, b1}, {a2 == b1, a1, b2}, {a2 == b2, a1, b1}};
      for (const auto& s : shared) {
        if (!s[0]) continue;
        const int32_t v[5] = {0, s[2], s[1], e, u};
        ApplyCutRecords(v);
      }
    }
  }
}
