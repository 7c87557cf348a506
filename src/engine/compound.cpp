// The VEL and ET rules: from the relations of two of (first component,
// second component, compound) to a term m, the relation of the third.
#include "engine/layout.h"
#include "engine/rules.h"
#include "model/judgement.h"

// The kind of a rule of the table: the ET rules are the second family.
static int KindOf(const CompoundRule& rule) {
  const CompoundRule* et = kRules.compound[kEt];
  return &rule >= et && &rule <= et + kCompoundRules ? kEt : kVel;
}

static bool SingleForm(uint8_t b) {
  return b && !(b & (b - 1));
}

// The grounds as written, and the compound's kind (role 3), which they need.
static Provenance CompoundGrounds(const CompoundRule& rule, const int32_t* v, int32_t m) {
  const int32_t x = v[rule.w1], y = v[rule.w2];
  const uint32_t kind = KindWord(v[3], KindOf(rule));
  if (SingleForm(rule.b1) && SingleForm(rule.b2))
    return Because(rule.label, ColumnWord(x, y, rule.b1, rule.b2), kind);
  return Because(rule.label, CellWord(x, m, rule.b1), CellWord(y, m, rule.b2), kind);
}

void TryCompoundRule(const CompoundRule& rule, const int32_t* v, int32_t m) {
  const int32_t x = v[rule.w1], y = v[rule.w2], z = v[rule.w3];
  if (!CellHas(x, m, rule.b1) || !CellHas(y, m, rule.b2) || CellHas(z, m, rule.b3) || !Running())
    return;
  EnterDerivation(z, m, rule.b3, CompoundGrounds(rule, v, m));
  const Ground grounds[2] = {SentenceGround(x, m, rule.b1), SentenceGround(y, m, rule.b2)};
  WritePassBlock(7, rule.label, z, m, rule.b3, grounds, 2);
  CheckAfterDerivation(z, m, rule.b3, 0);
}

// Both orders of the components at m: odd m try the stored order first,
// even m the reverse.
static void TryBothOrders(const CompoundRule& rule, const int32_t* stored, const int32_t* swapped,
                          int32_t m) {
  TryCompoundRule(rule, m % 2 ? stored : swapped, m);
  TryCompoundRule(rule, m % 2 ? swapped : stored, m);
}

// The rows of one order: the term m qualifies where the first two hold
// their forms and the third lacks its.
struct CompoundRows {
  const uint64_t* first;
  const uint64_t* second;
  const uint64_t* lacks;
};

static CompoundRows RowsOf(const CompoundRule& rule, const int32_t* v) {
  return {BitRow(rule.b1, v[rule.w1]), BitRow(rule.b2, v[rule.w2]), BitRow(rule.b3, v[rule.w3])};
}

// The next m (bit number) from a given one on where either order could
// derive; -1 when there is none.
static int32_t NextCompoundCandidate(const CompoundRows& a, const CompoundRows& b, int32_t from) {
  const int32_t words = gMatrix.words;
  uint64_t keep = ~0ULL << (from & 63);
  for (int32_t w = from >> 6; w < words; ++w, keep = ~0ULL) {
    const uint64_t m =
        ((a.first[w] & a.second[w] & ~a.lacks[w]) | (b.first[w] & b.second[w] & ~b.lacks[w])) &
        keep;
    if (m) return (w << 6) + __builtin_ctzll(m);
  }
  return -1;
}

static bool RoleOk(int16_t w) {
  return w >= 1 && w <= 3;
}

// For t with the kind, for every m: the rows are read again after every
// try that derived, so the m skipped are those where no try could act.
void SweepCompoundRule(const CompoundRule& rule, int kind) {
  const int32_t n = gAnalysis.n;
  const bool rows = IsSingleForm(rule.b1) && IsSingleForm(rule.b2) && IsSingleForm(rule.b3) &&
                    RoleOk(rule.w1) && RoleOk(rule.w2) && RoleOk(rule.w3);
  for (int32_t t = 1; t <= n && Running(); ++t) {
    int32_t stored[4], swapped[4];  // roles 1, 2, 3: the components and the compound
    if (!KindComponents(t, kind, stored[1], stored[2])) continue;
    stored[3] = swapped[3] = t;
    swapped[1] = stored[2];
    swapped[2] = stored[1];
    if (!rows) {
      for (int32_t m = 1; m <= n && Running(); ++m) TryBothOrders(rule, stored, swapped, m);
      continue;
    }
    const CompoundRows a = RowsOf(rule, stored), b = RowsOf(rule, swapped);
    for (int32_t m = NextCompoundCandidate(a, b, 0); m >= 0 && Running();
         m = NextCompoundCandidate(a, b, m + 1))
      TryBothOrders(rule, stored, swapped, m + 1);
  }
}

void ApplyCompoundRules(int kind) {
  for (int r = 1; r <= kCompoundRules && Running(); ++r) {
    if (gRules.compound[kind][r]) gAnalysis.compoundSweep(kRules.compound[kind][r], kind);
  }
}
