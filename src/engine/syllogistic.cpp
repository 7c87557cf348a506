// The syllogistic rules: from (j, k) and (k, l) to (j, l), one rule over all
// triples before the next.
#include "engine/layout.h"
#include "engine/rules.h"
#include "engine/sweep.h"

void DeriveSyllogistic(const SyllogisticRule& rule, int32_t j, int32_t k, int32_t l) {
  EnterDerivation(j, l, rule.p3, Because(rule.label, ChainWord(k, rule.p1, rule.p2)));
  const Ground grounds[2] = {SentenceGround(j, k, rule.p1), SentenceGround(k, l, rule.p2)};
  WritePassBlock(7, rule.label, j, l, rule.p3, grounds, 2);
  CheckAfterDerivation(j, l, rule.p3, 0);
}

// For j, for k with p1 in (j, k), for l with p2 in (k, l) and no p3 in
// (j, l): the rows are read again after every derivation, so the order and
// the premises seen are those of the plain triple loop.
void SweepSyllogisticRule(const SyllogisticRule& rule) {
  const int32_t n = gAnalysis.n;
  // Without a derivation nothing changes, so a form missing from the whole
  // matrix at the start stays missing for the whole sweep.
  if (!MatrixHasForm(rule.p1) || !MatrixHasForm(rule.p2)) return;
  for (int32_t j = 1; j <= n && Running(); ++j) {
    const uint64_t* first = BitRow(rule.p1, j);
    const int32_t* firstSpan = RowSpan(rule.p1, j);
    const uint64_t* lacks = BitRow(rule.p3, j);
    // p3 only grows: words full of it now stay full, and a full row ends j.
    int32_t open, openEnd;
    OpenWords(lacks, n, open, openEnd);
    if (open >= openEnd) continue;
    for (int32_t k = NextSetBit(first, firstSpan, 0); k >= 0 && Running();
         k = NextSetBit(first, firstSpan, k + 1)) {
      if (!RowHasForm(rule.p2, k + 1)) continue;
      const uint64_t* second = BitRow(rule.p2, k + 1);
      const int32_t* secondSpan = RowSpan(rule.p2, k + 1);
      for (int32_t l = NextSetClearBitWithin(second, lacks, secondSpan, 0, open, openEnd);
           l >= 0 && Running();
           l = NextSetClearBitWithin(second, lacks, secondSpan, l + 1, open, openEnd))
        DeriveSyllogistic(rule, j, k + 1, l + 1);
    }
  }
}

void ApplySyllogisticRules() {
  for (int r = 1; r <= kSyllogisticRules && Running(); ++r) {
    if (gRules.syllogistic[r]) gAnalysis.syllogisticSweep(kRules.syllogistic[r]);
  }
}
