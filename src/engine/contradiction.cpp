// The contradiction test: every cell on and above the diagonal that holds
// a universal judgement together with the particular one denying it.
#include "engine/layout.h"
#include "engine/rules.h"
#include "engine/sweep.h"
#include "model/judgement.h"
#include "platform/cp437.h"

static void ReportContradiction(int32_t i, int32_t j, uint8_t x, uint8_t y) {
  ++gAnalysis.contradictions;
  ReserveProtocolLines(7);
  WriteContradictionBlock(i, j, x, y);
  PollRun();
}

static void ReportCell(int32_t i, int32_t j) {
  const uint8_t v = Cell(i, j);
  for (int p = 1; p <= 4; ++p) {
    const uint8_t x = kRules.contradictoryPairs[p][0], y = kRules.contradictoryPairs[p][1];
    if ((v & x) && (v & y) && Running()) ReportContradiction(i, j, x, y);
  }
}

void ContradictionTest() {
  const int32_t n = gAnalysis.n;
  WriteSectionHeading("Untersuchung auf Kontradiktionen:", kCondensedOn, kCondensedOff, false);
  // Only cells holding both forms of a pair are reported; the test changes
  // no cell, so the rows can be scanned for them.
  bool rows = true;
  for (int p = 1; p <= 4; ++p)
    rows = rows && IsSingleForm(kRules.contradictoryPairs[p][0]) &&
           IsSingleForm(kRules.contradictoryPairs[p][1]);
  for (int32_t i = 1; i <= n && Running(); ++i) {
    if (!rows) {
      for (int32_t j = i; j <= n && Running(); ++j) ReportCell(i, j);
      continue;
    }
    RowPair pairs[4];
    for (int p = 1; p <= 4; ++p)
      pairs[p - 1] = {BitRow(kRules.contradictoryPairs[p][0], i),
                      BitRow(kRules.contradictoryPairs[p][1], i)};
    for (int32_t b = NextPairBit(pairs, 4, i - 1); b >= 0 && Running();
         b = NextPairBit(pairs, 4, b + 1))
      ReportCell(i, b + 1);
  }
}
