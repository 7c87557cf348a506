// Particular judgements about a term put it on the diagonal as not empty.
#include "engine/layout.h"
#include "engine/rules.h"
#include "engine/sweep.h"
#include "model/judgement.h"

static void WriteDiagonalBlock(const DiagonalRule& rule, int32_t a, int32_t b) {
  ReserveProtocolLines(6);
  PutMargin();
  PutBlue();
  PutControl(kUnderlineOn);
  Put("Nach Regel ");
  Put(rule.label);
  Put(":");
  PutControl(kUnderlineOff);
  PutNormal();
  PutLine();
  PutLine();
  PutMargin();
  PutControl(kBoldOn);
  PutBlanks(6);
  PutBright();
  PutSentence(a, a, rule.conclusion);
  PutNormal();
  PutControl(kBoldOff);
  PutLine();
  PutLine();
  PutMargin();
  Put("weil: ");
  PutSentence(a, b, rule.premise);
  PutLine();
  PutLine();
  PollRun();
}

void ApplyDiagonalRules(int32_t a, int32_t b) {
  // The value on entry: a conclusion written into (a, a) during this call
  // is no premise of the same call.
  const uint8_t v = Cell(a, b);
  for (int r = 1; r <= 4; ++r) {
    const DiagonalRule& rule = kRules.diagonal[r];
    if (!(v & rule.premise)) continue;
    if (CellHas(a, a, rule.conclusion) || !Running()) continue;
    // Its own converse, and not a conclusion of the list: a derivation of its own.
    const uint8_t added = static_cast<uint8_t>(rule.conclusion & ~Cell(a, a));
    AddCellBits(a, a, rule.conclusion);
    DeriveFact(kFactCell, a, a, added, Because(rule.label, CellWord(a, b, rule.premise)));
    gAnalysis.changed = 1;
    WriteDiagonalBlock(rule, a, b);
    CheckTermPair(a, a, 1);
  }
}

// Only a cell holding the premise of a rule can act; the rows are read again
// after every call, which may have entered relations.
void ApplyDiagonalRulesToRow(int32_t a) {
  RowPair premises[4];
  for (int r = 1; r <= 4; ++r) {
    const uint8_t premise = kRules.diagonal[r].premise;
    if (!IsSingleForm(premise)) {
      // Several forms, or none, have no row.
      for (int32_t b = 1; b <= gAnalysis.n && Running(); ++b) ApplyDiagonalRules(a, b);
      return;
    }
    const uint64_t* row = BitRow(premise, a);
    premises[r - 1] = {row, row};
  }
  for (int32_t b = NextPairBit(premises, 4, 0); b >= 0 && Running();
       b = NextPairBit(premises, 4, b + 1))
    ApplyDiagonalRules(a, b + 1);
}
