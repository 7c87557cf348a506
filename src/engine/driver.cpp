// The analysis driver: preset, rule list, the initial phase, the passes
// until nothing changes, the contradiction test; and the run state that the
// rule groups share.
#include "engine/analysis.h"
#include "engine/build.h"
#include "engine/conclusion_log.h"
#include "engine/layout.h"
#include "engine/rule_table.h"
#include "engine/rules.h"
#include "engine/store.h"
#include "engine/sweep.h"
#include "model/judgement.h"
#include "model/term_index.h"
#include "platform/cp437.h"
#include "platform/heap.h"

AnalysisState gAnalysis = {};

void ResetAnalysis() {
  ResetRuleSwitches();
}

bool KindComponents(int32_t t, int kind, int32_t& first, int32_t& second) {
  const int32_t n = gAnalysis.n;
  if (gAnalysis.terms[t]->kind[kind]) {
    const int32_t* c = gAnalysis.components + (static_cast<int64_t>(t) * 2 + (kind - 1)) * 2;
    first = c[0];
    second = c[1];
  } else if (const TermNode* r = gAnalysis.results[t]; r && r->kind[kind]) {
    // Components a total identity gave: the result term list holds the
    // names in term order. A result node gets its kind and components
    // once and the list keeps its names through the run, so the numbers
    // are looked up once (kept plus one, 0 meaning not yet).
    int32_t* known = gAnalysis.components + (static_cast<int64_t>(n) + 1) * 4 +
                     (static_cast<int64_t>(t) * 2 + (kind - 1)) * 2;
    if (!known[0]) {
      int32_t a = FindTermPosition(r->component[kind][1].view(), gModel.results.first);
      int32_t b = FindTermPosition(r->component[kind][2].view(), gModel.results.first);
      known[0] = (a > gModel.results.count ? 0 : a) + 1;
      known[1] = (b > gModel.results.count ? 0 : b) + 1;
    }
    first = known[0] - 1;
    second = known[1] - 1;
  } else {
    return false;
  }
  return first >= 1 && first <= n && second >= 1 && second <= n;
}

void AddCellBits(int32_t i, int32_t j, uint8_t bits) {
  CellOr(i, j, gAnalysis.n, bits);
}

void CheckAfterDerivation(int32_t x, int32_t y, uint8_t relation, uint8_t phase) {
  // The identity needs both forms 2 and 4 in the cell; the quick test here
  // spares the call after nearly every derivation.
  if ((relation == 2 || relation == 4) && (Cell(x, y) & 6) == 6) TotalIdentityCheck(x, y);
  // No cell can hold both premises of a detection rule while the matrix
  // lacks one of their forms altogether.
  if (HoldsDetectionPremises(gMatrix.forms)) CheckTermPair(x, y, phase);
}

void WriteRuleList() {
  ReserveProtocolLines(3);
  PutLine();
  PutMargin();
  PutBright();
  PutControl(kCondensedOn);
  PutControl(kWideOn);
  Put("Liste der Regeln:");
  PutControl(kWideOff);
  PutControl(kCondensedOff);
  PutLine();
  PutNormal();
  PutLine();
  for (const RuleRef& rule : ListRules(kListAll)) {
    ReserveProtocolLines(1);
    PollRun();
    PutMargin();
    std::string_view label = rule.label;
    PutBlanks(10 - static_cast<int>(label.size()));
    Put(label);
    PutBlanks(4);
    Put(*rule.on ? "EIN" : "AUS");
    PutLine();
  }
  ReserveProtocolLines(6);
  PutLine();
  const struct {
    std::string_view text;
    uint8_t on;
  } switches[] = {
      {"Untersuchung auf Totalidentitäten      "_cp437, gRules.totalIdentitySwitch},
      {"Auswertung der partikulären Urteile    "_cp437, gRules.diagonalSwitch},
      {"Untersuchung auf Kontradiktionen       ", gRules.contradictionSwitch},
  };
  for (const auto& s : switches) {
    PutMargin();
    Put(s.text);
    Put(s.on ? "EIN" : "AUS");
    PutLine();
  }
  PutLine();
  PutLine();
  PollRun();
}

// Term nodes by position, component numbers and the premises of a term
// with itself, looked up once per run instead of at every rule.
static bool PrepareRun() {
  const int32_t n = gModel.terms.count;
  const size_t slots = static_cast<size_t>(n) + 1;
  gAnalysis.n = n;
  gAnalysis.terms = MakeTermIndex(gTermIndex, gModel.terms, n) ? gTermIndex.nodes : nullptr;
  gAnalysis.results = static_cast<TermNode**>(AllocateRecord(sizeof(TermNode*) * slots));
  // The components of the term list, then those of result nodes as found.
  gAnalysis.components = static_cast<int32_t*>(AllocateRecord(sizeof(int32_t) * 8 * slots));
  gAnalysis.selfPremises = static_cast<uint8_t*>(AllocateRecord(slots));
  if (!gAnalysis.terms || !gAnalysis.results || !gAnalysis.components || !gAnalysis.selfPremises)
    return false;
  TermNode* node = gModel.results.first;
  for (int32_t t = 1; t <= n && t <= gModel.results.count && node; ++t, node = node->next)
    gAnalysis.results[t] = node;
  for (int32_t t = 1; t <= n; ++t) {
    for (int kind = kVel; kind <= kEt; ++kind) {
      if (!gAnalysis.terms[t]->kind[kind]) continue;
      int32_t* c = gAnalysis.components + (static_cast<int64_t>(t) * 2 + (kind - 1)) * 2;
      for (int slot = 1; slot <= 2; ++slot) {
        int32_t p = IndexedPosition(gTermIndex, gAnalysis.terms[t]->component[kind][slot].view());
        c[slot - 1] = p <= n ? p : 0;
      }
    }
  }
  // Only single forms can equal a conclusion relation or its converse.
  const JudgementNode* premise = gModel.premises.first;
  for (int32_t k = 1; k <= gModel.premises.count && premise; ++k, premise = premise->next) {
    if (!IsSingleForm(premise->relation) || !(premise->subject == premise->predicate)) continue;
    int32_t p = IndexedPosition(gTermIndex, premise->subject.view());
    if (p <= n) gAnalysis.selfPremises[p] |= premise->relation;
  }
  BeginConclusionEntries();
  return true;
}

static void FinishRun() {
  EndConclusionEntries();
  FreeTermIndex(gTermIndex);
  FreeRecord(gAnalysis.results);
  FreeRecord(gAnalysis.components);
  FreeRecord(gAnalysis.selfPremises);
  gAnalysis.terms = gAnalysis.results = nullptr;
  gAnalysis.components = nullptr;
  gAnalysis.selfPremises = nullptr;
  EndProtocolText();
}

static void InitialPhase() {
  const int32_t n = gAnalysis.n;
  if (gRules.totalIdentitySwitch) {
    WriteSectionHeading("Untersuchung auf Totalidentitäten:"_cp437, kCondensedOn, kCondensedOff,
                        true);
    // Only pairs with both forms 2 and 4 are identical; the check changes
    // no cell, so the rows can be scanned for them.
    for (int32_t i = 1; i <= n && Running(); ++i) {
      const RowPair identity[1] = {{BitRow(2, i), BitRow(4, i)}};
      for (int32_t j = NextPairBit(identity, 1, i); j >= 0 && Running();
           j = NextPairBit(identity, 1, j + 1))
        TotalIdentityCheck(i, j + 1);
    }
  }
  const RuleSwitches& r = gRules;
  bool emptiness = r.emptinessConsequence[1] || r.emptinessConsequence[2] ||
                   r.emptinessDetection[1] || r.emptinessDetection[2];
  if (emptiness && Running()) {
    WriteSectionHeading("Untersuchung auf widersprüchliche und inhaltsleere Begriffe:"_cp437,
                        kCondensedOn, kCondensedOff, true);
    CheckAllTermPairs();
  }
  if (r.diagonalSwitch && Running()) {
    WriteSectionHeading("Auswertung partikulärer Prämissen für die Diagonale:"_cp437, kCondensedOn,
                        kCondensedOff, true);
    for (int32_t i = 1; i <= n && Running(); ++i) ApplyDiagonalRulesToRow(i);
  }
}

static void GroupHeading(std::string_view text) {
  WriteSectionHeading(text, kCondensedOn, kCondensedOff, true);
}

static void Passes() {
  gAnalysis.pass = 0;
  gAnalysis.level = 13;
  gAnalysis.initialPhase = 0;
  do {
    ++gAnalysis.pass;
    gAnalysis.changed = 0;
    std::string heading;
    {
      std::string number = std::to_string(gAnalysis.pass);
      if (number.size() < 3) heading.append(3 - number.size(), ' ');
      heading += number;
      heading += ". Durchlauf:";
    }
    WriteSectionHeading(heading, kCondensedOn, kCondensedOff, false);
    GroupHeading("     Auswertung der syllogistischen Regeln:");
    if (Running()) ApplySyllogisticRules();
    if (gMatrix.hasVel && Running()) {
      GroupHeading("     Auswertung der VEL - Regeln:");
      if (Running()) ApplyCompoundRules(kVel);
    }
    if (gMatrix.hasEt && Running()) {
      GroupHeading("     Auswertung der ET - Regeln:");
      if (Running()) ApplyCompoundRules(kEt);
    }
    if (gMatrix.hasVelAndEt && Running()) {
      GroupHeading("     Auswertung der Schnitt-Regel und deren Umkehrungen:");
      if (Running()) ApplyCutRules();
    }
    bool statuses = gMatrix.hasIndividual || gMatrix.hasNonIndividual ||
                    gMatrix.hasNegatIndividual || gMatrix.hasNonNegatIndividual;
    if (statuses && Running()) {
      GroupHeading("     Auswertung der Individuen- und Nicht-Individuen- Regeln:");
      if (Running()) ApplyIndividualRules();
    }
    PollRun();
    if (!gAnalysis.changed && Running()) ApplyExclusionRules();
  } while (gAnalysis.changed && Running());
}

long ContradictionsFound() {
  return gAnalysis.contradictions;
}

long DerivationsMade() {
  return gAnalysis.derivations;
}

RunStatus RunDeductiveAnalysis(ProtocolSink& sink) {
  const SinkScope scope(sink);
  gAnalysis.contradictions = 0;
  gAnalysis.derivations = 0;
  const int32_t n = gModel.terms.count;
  // The menu guards this; a matrix of another size must never be swept.
  if (n < 1 || gMatrix.absent || !gMatrix.rows || gMatrix.dimension != n)
    return RunStatus::kNoMatrix;
  if (!gRules.manualChoice) ApplyPresetByLetter(gSettings.analysisType);
  FinishRun();  // what a run stopped from outside (a test script) left behind
  if (!PrepareRun()) {
    FinishRun();
    return RunStatus::kNoMemory;
  }
  if (!gAnalysis.syllogisticSweep) gAnalysis.syllogisticSweep = SweepSyllogisticRule;
  if (!gAnalysis.extensionSweep) gAnalysis.extensionSweep = SweepExtensionRule;
  if (!gAnalysis.compoundSweep) gAnalysis.compoundSweep = SweepCompoundRule;
  gAnalysis.depth = gAnalysis.maxDepth = 0;
  gAnalysis.changed = 0;
  gMatrix.analysed = true;

  ProtocolRunBegin();
  BeginProtocolText();
  gAnalysis.level = 0;
  gAnalysis.initialPhase = 1;
  WriteSectionHeading("Deduktive Analyse:", kBoldOn, kBoldOff, true);
  if (Running()) WriteRuleList();
  InitialPhase();
  Passes();
  PollRun();
  if (gRules.contradictionSwitch && Running()) ContradictionTest();
  ReserveProtocolLines(3);
  PutLine();
  PutMargin();
  PutBright();
  Put("Ende der Analyse !");
  PutLine();
  PutNormal();
  PutLine();
  FlushProtocolText();
  ProtocolRunEnd("Ende der Analyse !");
  FinishRun();
  return RunStatus::kDone;
}

bool EveryRuleChosen() {
  return !gRules.manualChoice && gSettings.analysisType == 'J';
}

bool AnalyseWithEveryRule() {
  gRules.manualChoice = 0;
  gSettings.analysisType = 'J';
  // Only the matrix and the result terms are asked afterwards.
  gConclusions.discard = true;
  if (RunInitialMatrixBuild(DroppingSink()) != BuildStatus::kValid || gMatrix.absent) return false;
  return RunDeductiveAnalysis(DroppingSink()) == RunStatus::kDone;
}
