// Contentless and contradictory terms: their detection on a pair of terms,
// and the consequences for every term and for the components of a compound.
#include "engine/layout.h"
#include "engine/rules.h"
#include "engine/sweep.h"
#include "model/judgement.h"

static void WriteDetectionBlock(const EmptinessDetectionRule& rule, int32_t a, int32_t b, int e) {
  ReserveProtocolLines(7);
  WriteCheckRuleLine(rule.label);
  PutIndent();
  PutBlanks(6);
  PutBright();
  PutControl(kBoldOn);
  PutName(a);
  Put(" ist ");
  Put(gModel.statusNames[4 + e]);
  PutControl(kBoldOff);
  PutLine();
  PutNormal();
  PutLine();
  PutIndent();
  Put("weil: ");
  PutSentence(a, b, rule.premise1);
  PutLine();
  PutIndent();
  Put(" und: ");
  PutSentence(a, b, rule.premise2);
  PutLine();
  PutLine();
  PollRun();
}

static void WriteConsequenceBlock(const char* label, int32_t x, int32_t y, uint8_t relation,
                                  int32_t a, int e) {
  ReserveProtocolLines(6);
  WriteStatusConsequenceBlock(label, x, y, relation, a, gModel.statusNames[4 + e]);
  PollRun();
}

// The user stated the emptiness as a premise of the term with itself.
static bool PremiseGiven(int32_t a, uint8_t conclusion) {
  uint8_t forms = gAnalysis.selfPremises[a];
  return (forms & conclusion) || (forms & ConverseForm(conclusion));
}

// Whether DetectEmptiness on (a, b) would derive anything now: a rule whose
// premises are in the cell and whose conclusion (a, a) lacks, or repeats
// for a premise the user gave. Once a term is found empty, its cells keep
// both premises, and every later derivation on them asks this again.
static inline bool WouldDetect(int32_t a, int32_t b, uint8_t phase) {
  const uint8_t v = Cell(a, b);
  if (!HoldsDetectionPremises(v)) return false;
  for (int e = 1; e <= 2; ++e) {
    const EmptinessDetectionRule& rule = kRules.emptinessDetection[e];
    if (!gRules.emptinessDetection[e] || !(v & rule.premise1) || !(v & rule.premise2)) continue;
    if (!CellHas(a, a, rule.conclusion)) return true;
    if (phase == 1 && a == b && PremiseGiven(a, rule.conclusion)) return true;
  }
  return false;
}

void CheckTermPair(int32_t a, int32_t b, uint8_t phase) {
  if (++gAnalysis.depth > gAnalysis.maxDepth) gAnalysis.maxDepth = gAnalysis.depth;
  if (WouldDetect(a, b, phase)) DetectEmptiness(a, b, phase);
  // After the first detection, which may have entered (b, a).
  if (a != b && WouldDetect(b, a, phase)) DetectEmptiness(b, a, phase);
  --gAnalysis.depth;
}

// A pair (a, b) can act only where cell (a, b) or cell (b, a) holds both
// premises of an enabled detection rule. The matrix keeps the converse of
// every cell in its mirror cell, so row a shows both: (b, a) holds a form
// where (a, b) holds its converse form. The rows are read again after every
// check, which may have entered relations.
void CheckAllTermPairs() {
  const int32_t n = gAnalysis.n;
  for (int32_t a = 1; a <= n && Running(); ++a) {
    RowPair premises[4];
    int count = 0;
    bool rows = true;  // premises of several forms have no row
    for (int e = 1; e <= 2; ++e) {
      const EmptinessDetectionRule& rule = kRules.emptinessDetection[e];
      if (!gRules.emptinessDetection[e]) continue;
      if (!IsSingleForm(rule.premise1) || !IsSingleForm(rule.premise2)) {
        rows = false;
        continue;
      }
      premises[count++] = {BitRow(rule.premise1, a), BitRow(rule.premise2, a)};
      premises[count++] = {BitRow(ConverseForm(rule.premise1), a),
                           BitRow(ConverseForm(rule.premise2), a)};
    }
    if (!rows) {
      for (int32_t b = a; b <= n && Running(); ++b) CheckTermPair(a, b, 1);
      continue;
    }
    for (int32_t b = NextPairBit(premises, count, a - 1); b >= 0 && Running();
         b = NextPairBit(premises, count, b + 1))
      CheckTermPair(a, b + 1, 1);
  }
}

void DetectEmptiness(int32_t a, int32_t b, uint8_t phase) {
  for (int e = 1; e <= 2; ++e) {
    const EmptinessDetectionRule& rule = kRules.emptinessDetection[e];
    if (!gRules.emptinessDetection[e] || !Running()) continue;
    uint8_t v = Cell(a, b);
    if (!(v & rule.premise1) || !(v & rule.premise2)) continue;
    bool given = phase == 1 && a == b && PremiseGiven(a, rule.conclusion);
    if (CellHas(a, a, rule.conclusion) && !(given && Running())) continue;
    EnterDerivation(
        a, a, rule.conclusion,
        Because(rule.label, CellWord(a, b, rule.premise1), CellWord(a, b, rule.premise2)));
    WriteDetectionBlock(rule, a, b, e);
    ApplyEmptinessConsequences(a, e, phase);
  }
}

void ApplyEmptinessConsequences(int32_t a, int e, uint8_t phase) {
  const int32_t n = gAnalysis.n;
  // "a inhaltsleer" (or "widersprüchlich") is the form its detection put on (a, a).
  const uint32_t empty = StatusWord(a, 4 + e, kRules.emptinessDetection[e].conclusion);
  const EmptinessConsequenceRule& every = kRules.emptinessConsequence[e];
  if (gRules.emptinessConsequence[e] && Running()) {
    const uint8_t forms[2] = {every.first, every.second};
    for (int32_t k = 1; k <= n && Running(); ++k) {
      for (uint8_t q : forms) {
        if (CellHas(a, k, q) || !Running()) continue;
        EnterDerivation(a, k, q, Because(every.label, empty));
        WriteConsequenceBlock(every.label, a, k, q, a, e);
        CheckAfterDerivation(a, k, q, phase);
      }
    }
  }
  const CompoundEmptinessRule& compound = kRules.compoundEmptiness[e];
  if (gRules.compoundEmptiness[e] && Running()) {
    int32_t x, y;
    if (KindComponents(a, compound.kind, x, y) && !CellHas(x, y, compound.relation) && Running()) {
      EnterDerivation(x, y, compound.relation,
                      Because(compound.label, empty, KindWord(a, compound.kind)));
      WriteConsequenceBlock(compound.label, x, y, compound.relation, a, e);
      CheckTermPair(x, y, phase);
    }
  }
}
