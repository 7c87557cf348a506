// The individual and non-individual rules: individual extension, compound
// status, mixed status and status implication in every pass; the exclusion
// status rules after a quiet pass; and the notice of a new status.
#include "engine/layout.h"
#include "engine/rules.h"
#include "engine/sweep.h"

// Draws relations and statuses from the statuses that terms already have, and writes each
// conclusion with its grounds to the protocol. ApplyIndividualRules runs its four rule families in
// every pass that has some status to work on, while ApplyExclusionRules waits for a pass that
// changed nothing. Relations go through EnterDerivation into the matrix; statuses go through
// SetDerivedStatus into the term's result node and set gAnalysis.changed, so the driver starts
// another pass. A new status is finally reported to NoteNewStatus, which can switch rules on or
// off while the rules are still running.
static bool* StatusFlag(int status) {
  switch (status) {
    case 1:
      return &gMatrix.hasIndividual;
    case 2:
      return &gMatrix.hasNonIndividual;
    case 3:
      return &gMatrix.hasNegatIndividual;
    case 4:
      return &gMatrix.hasNonNegatIndividual;
    default:
      return nullptr;
  }
}

// The flags decide in Passes whether the individual rules are run at all, so the first derived
// status of a sort has to raise its flag. Later ones of the same sort return at once, which keeps
// the preset and the rule list from being repeated for every term. A number outside 1 to 4 has no
// flag and is ignored.
void NoteNewStatus(int status) {
  bool* flag = StatusFlag(status);
  if (!flag || *flag) return;
  *flag = 1;
  // The switches may now differ from the list printed at the start of the run, so the list is
  // written again.
  if (gRules.presetLetter == 'N') {
    ApplyPresetMeaningful();
    WriteRuleList();
  }
}

// A status is derived into the result node; without one it cannot be kept
// and is not derived, or it would be derived again in every pass.
static bool SetDerivedStatus(int32_t t, int status) {
  TermNode* r = ResultNode(t);
  if (!r) return false;
  r->status[status] = 1;
  // The driver repeats its passes only while this is set; without it a status found late would
  // never reach the rules that build on it.
  gAnalysis.changed = 1;
  return true;
}

// Expects the caller to have indented the line and switched to bold and bright; it ends both, so
// the grounds that follow appear in normal type.
static void WriteStatusConclusion(int32_t t, int status) {
  PutName(t);
  Put(" ist ein ");
  Put(gModel.statusNames[status]);
  PutControl(kBoldOff);
  PutLine();
  PutNormal();
  PutLine();
}

// The relation is entered before the check, because CheckAfterDerivation reads cell (j, k) and
// must find the new form there. Phase 0 marks a derivation made in the passes, not in the initial
// phase.
void DeriveExtension(const IndividualExtensionRule& rule, int32_t j, int32_t k) {
  EnterDerivation(j, k, rule.conclusion,
                  Because(rule.label, CellWord(j, k, rule.premise), StatusWord(j, rule.status)));
  const Ground grounds[2] = {SentenceGround(j, k, rule.premise), StatusGround(j, rule.status)};
  WritePassBlock(7, rule.label, j, k, rule.conclusion, grounds, 2);
  CheckAfterDerivation(j, k, rule.conclusion, 0);
}

// Looks in row j for places where the premise is set and the conclusion still clear, so a relation
// already known is not derived twice. The driver installs this sweep only if no other one is set.
void SweepExtensionRule(const IndividualExtensionRule& rule) {
  const int32_t n = gAnalysis.n;
  for (int32_t j = 1; j <= n && Running(); ++j) {
    if (!HasStatus(j, rule.status)) continue;
    const uint64_t* has = BitRow(rule.premise, j);
    const int32_t* span = RowSpan(rule.premise, j);
    const uint64_t* lacks = BitRow(rule.conclusion, j);
    // Bits count from 0 and terms from 1: a hit at bit 4 is term 5. The search resumes one bit
    // behind the hit.
    for (int32_t k = NextSetClearBit(has, lacks, span, 0); k >= 0 && Running();
         k = NextSetClearBit(has, lacks, span, k + 1))
      DeriveExtension(rule, j, k + 1);
  }
}

// A compound gets the derived status when both its components have the required one and their cell
// holds the rule's relation. KindComponents accepts only numbers from 1 to n, so the cell and
// status lookups below stay within the run's terms.
static void ApplyCompoundStatusRule(const CompoundStatusRule& rule) {
  const int32_t n = gAnalysis.n;
  for (int32_t l = 1; l <= n && Running(); ++l) {
    int32_t c1, c2;
    if (!KindComponents(l, rule.kind, c1, c2)) continue;
    if (!HasStatus(c1, rule.componentStatus) || !HasStatus(c2, rule.componentStatus) ||
        !CellHas(c1, c2, rule.relation) || HasStatus(l, rule.derivedStatus))
      continue;
    // Storing comes before recording and writing: if there is no result node, neither the log nor
    // the protocol mentions the status.
    if (!SetDerivedStatus(l, rule.derivedStatus)) continue;
    DeriveFact(
        kFactStatus, l, 0, static_cast<uint8_t>(rule.derivedStatus),
        Because(rule.label, CellWord(c1, c2, rule.relation), StatusWord(c1, rule.componentStatus),
                StatusWord(c2, rule.componentStatus), KindWord(l, rule.kind)));
    ReserveProtocolLines(8);
    WritePassRuleLine(rule.label, true);
    PutMargin();
    PutBlanks(13);
    PutBright();
    PutControl(kBoldOn);
    WriteStatusConclusion(l, rule.derivedStatus);
    const Ground grounds[3] = {SentenceGround(c1, c2, rule.relation),
                               StatusGround(c1, rule.componentStatus),
                               StatusGround(c2, rule.componentStatus)};
    WritePassGrounds(grounds, 3);
    // Last, because it may print the whole rule list, which would otherwise land in the middle of
    // this block.
    NoteNewStatus(rule.derivedStatus);
  }
}

// Both terms need their own status besides the premise in the cell, so every k is tested singly.
// The status of j is tested first and spares the whole row when it is missing.
static void ApplyMixedStatusRule(const MixedStatusRule& rule) {
  const int32_t n = gAnalysis.n;
  for (int32_t j = 1; j <= n && Running(); ++j) {
    if (!HasStatus(j, rule.subjectStatus)) continue;
    for (int32_t k = 1; k <= n && Running(); ++k) {
      if (!HasStatus(k, rule.predicateStatus) || !CellHas(j, k, rule.premise) ||
          CellHas(j, k, rule.conclusion))
        continue;
      EnterDerivation(
          j, k, rule.conclusion,
          Because(rule.label, CellWord(j, k, rule.premise), StatusWord(j, rule.subjectStatus),
                  StatusWord(k, rule.predicateStatus)));
      const Ground grounds[3] = {SentenceGround(j, k, rule.premise),
                                 StatusGround(j, rule.subjectStatus),
                                 StatusGround(k, rule.predicateStatus)};
      WritePassBlock(8, rule.label, j, k, rule.conclusion, grounds, 3);
      // This family draws no further checks.
    }
  }
}

static void ApplyStatusImplicationRule(const StatusImplicationRule& rule) {
  const int32_t n = gAnalysis.n;
  for (int32_t j = 1; j <= n && Running(); ++j) {
    // The second test keeps a status from being derived again in each later pass, which would
    // leave changed set and the passes without an end.
    if (!HasStatus(j, rule.has) || HasStatus(j, rule.derived)) continue;
    if (!SetDerivedStatus(j, rule.derived)) continue;
    DeriveFact(kFactStatus, j, 0, static_cast<uint8_t>(rule.derived),
               Because(rule.label, StatusWord(j, rule.has)));
    ReserveProtocolLines(6);
    WritePassRuleLine(rule.label, true);
    PutMargin();
    PutControl(kBoldOn);
    PutBlanks(13);
    PutBright();
    WriteStatusConclusion(j, rule.derived);
    const Ground grounds[1] = {StatusGround(j, rule.has)};
    WritePassGrounds(grounds, 1);
    NoteNewStatus(rule.derived);
  }
}

// Enable flags are read as each record is reached: a preset re-applied by
// a new status acts on every later record at once.
void ApplyIndividualRules() {
  const RuleDefinitions& t = kRules;
  // A reference, not a copy: a copy would keep the switches as they stood before a preset was
  // applied again.
  const RuleSwitches& on = gRules;
  for (int r = 1; r <= 4 && Running(); ++r)
    if (on.individualExtension[r]) gAnalysis.extensionSweep(t.individualExtension[r]);
  for (int r = 1; r <= 2 && Running(); ++r)
    if (on.compoundStatus[r]) ApplyCompoundStatusRule(t.compoundStatus[r]);
  for (int r = 1; r <= 2 && Running(); ++r)
    if (on.mixedStatus[r]) ApplyMixedStatusRule(t.mixedStatus[r]);
  for (int r = 1; r <= 2 && Running(); ++r)
    if (on.statusImplication[r]) ApplyStatusImplicationRule(t.statusImplication[r]);
}

// A status found here sets changed, so the driver goes back to the ordinary rules with it. The
// switch is read once per record: a rule already under way runs through all its pairs even if a
// new status changes the preset meanwhile.
void ApplyExclusionRules() {
  const int32_t n = gAnalysis.n;
  for (int r = 1; r <= 2 && Running(); ++r) {
    const ExclusionStatusRule& rule = kRules.exclusionStatus[r];
    if (!gRules.exclusionStatus[r]) continue;
    for (int32_t j = 1; j <= n && Running(); ++j) {
      if (!HasStatus(j, rule.subjectStatus)) continue;
      for (int32_t k = 1; k <= n && Running(); ++k) {
        // The fixed premises: excluded from j in both ways.
        if (!CellHas(j, k, 1) || !CellHas(j, k, 8) || HasStatus(k, rule.derivedStatus)) continue;
        // The status goes to k, the excluded term; j only supplies the ground.
        if (!SetDerivedStatus(k, rule.derivedStatus)) continue;
        DeriveFact(kFactStatus, k, 0, static_cast<uint8_t>(rule.derivedStatus),
                   Because(rule.label, StatusWord(j, rule.subjectStatus), CellWord(j, k, 1),
                           CellWord(j, k, 8)));
        ReserveProtocolLines(8);
        WritePassRuleLine(rule.label, false);
        PutMargin();
        PutControl(kBoldOn);
        PutBlanks(13);
        PutBright();
        WriteStatusConclusion(k, rule.derivedStatus);
        // The status is the first ground here and the two sentences follow it. The texts, the
        // closing empty line and the poll match what WritePassGrounds produces.
        PutMargin();
        Put("       weil: ");
        PutStatusClause(j, rule.subjectStatus);
        PutLine();
        PutLine();
        const Ground grounds[2] = {SentenceGround(j, k, 1), SentenceGround(j, k, 8)};
        for (const Ground& g : grounds) {
          PutMargin();
          Put("        und: ");
          PutSentence(g.x, g.y, g.relation);
          PutLine();
        }
        PutLine();
        PollRun();
        NoteNewStatus(rule.derivedStatus);
      }
    }
  }
}
