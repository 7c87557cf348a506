// The state of one analysis run, shared by the driver and the rule groups:
// the change flag, level and initial-phase flag, the term lookups (kinds,
// statuses, components) and the checks that follow every derivation.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/rule_table.h"
#include "engine/sink.h"
#include "engine/store.h"
#include "model/lists.h"

struct AnalysisState {
  int32_t n;              // term count of the run
  TermNode** terms;       // term list nodes by position [1..n]: those of gTermIndex
  TermNode** results;     // result term list nodes at the same position, or nullptr
  int32_t* components;    // term list components by term, kind and slot; 0 = not a term;
                          // behind them those of the result nodes, looked up once
  uint8_t* selfPremises;  // per term: the forms of its premises with itself
  uint8_t changed;        // the change flag of the pass
  int level;              // extra indentation of the check blocks
  uint8_t initialPhase;
  int pass;
  int depth, maxDepth;  // nesting of the term checks, measured
  long contradictions;  // reported by the contradiction test
  long derivations;     // conclusions of the run: relations entered, facts derived
  // The sweeps that find the next candidate with word operations; tests
  // put straightforward loops here to compare the protocols.
  void (*syllogisticSweep)(const SyllogisticRule& rule);
  void (*extensionSweep)(const IndividualExtensionRule& rule);
  void (*compoundSweep)(const CompoundRule& rule, int kind);
};
extern AnalysisState gAnalysis;

inline bool Running() {
  return ProtocolGoesOn();
}

inline TermNode* ResultNode(int32_t t) {
  return gAnalysis.results[t];
}
inline bool HasKind(int32_t t, int kind) {
  const TermNode* r = gAnalysis.results[t];
  return gAnalysis.terms[t]->kind[kind] || (r && r->kind[kind]);
}
inline bool HasStatus(int32_t t, int status) {
  const TermNode* r = gAnalysis.results[t];
  return gAnalysis.terms[t]->status[status] || (r && r->status[status]);
}
// The term numbers of t's components of a kind; false when t lacks the
// kind or a component name names no term of the run.
bool KindComponents(int32_t t, int kind, int32_t& first, int32_t& second);
inline std::string_view NameOf(int32_t t) {
  return t >= 1 && t <= gAnalysis.n ? gAnalysis.terms[t]->name.view() : kMissingName;
}

// Where a derivation came from: its rule's label and its grounds as ground
// words (matrix/derivations.h). Term numbers beyond the words' reach leave
// the derivations unrecorded.
inline Provenance Recorded(const Provenance& p) {
  return gAnalysis.n <= kWordTermLimit ? p : kUnknownEntry;
}
// Made field by field in the caller's object: a copy of a whole record just
// written in small pieces would wait for every store before it to land.
template <class... Words>
inline Provenance Because(const char* label, Words... words) {
  static_assert(sizeof...(Words) >= 1 && sizeof...(Words) <= 4);
  Provenance p{};
  if (gAnalysis.n > kWordTermLimit) {
    p.source = kUnknownEntry.source;
    return p;
  }
  p.source = RuleSource(label);
  p.count = static_cast<uint8_t>(sizeof...(Words));
  int at = 0;
  ((p.word[at++] = static_cast<uint32_t>(words)), ...);
  return p;
}

// Enters a derived relation with its converse and sets the change flag.
inline void EnterDerivation(int32_t i, int32_t j, uint8_t relation, const Provenance& from) {
  // The run's matrix is the block (DeductiveAnalysis sees to it).
  if (InBlock(i, j))
    EnterRelationInBlock(i, j, relation, from);
  else
    EnterRelationQuietly(i, j, relation, gAnalysis.n, from);
  gAnalysis.changed = 1;
  ++gAnalysis.derivations;
}
// A status, a kind or a diagonal form the run derived (no conclusion record).
inline void DeriveFact(uint8_t type, int32_t x, int32_t y, uint8_t code, const Provenance& from) {
  RecordDerivedFact(type, x, y, code, from);
  ++gAnalysis.derivations;
}
// Sets bits in one cell (the diagonal rules).
void AddCellBits(int32_t i, int32_t j, uint8_t bits);
// Whether any cell of row i may hold the form (a hand edit can have cleared
// the bits of a span); a sweep skips empty rows.
inline bool RowHasForm(uint8_t form, int32_t i) {
  const int32_t* span = RowSpan(form, i);
  return span[0] < span[1];
}
// Whether any cell of the matrix may hold the form.
inline bool MatrixHasForm(uint8_t form) {
  return (gMatrix.forms & form) != 0;
}
// Whether forms (a cell, or every form of the matrix) hold both premises of
// an enabled emptiness detection rule: almost never, and then no detection
// need be asked.
inline bool HoldsDetectionPremises(uint8_t forms) {
  const EmptinessDetectionRule* r = kRules.emptinessDetection;
  const uint8_t* on = gRules.emptinessDetection;
  return (on[1] && (forms & r[1].premise1) && (forms & r[1].premise2)) ||
         (on[2] && (forms & r[2].premise1) && (forms & r[2].premise2));
}
// The checks after a derivation of relation on (x, y): the total identity
// for relations 2 and 4, then the term check.
void CheckAfterDerivation(int32_t x, int32_t y, uint8_t relation, uint8_t phase);

void TotalIdentityCheck(int32_t a, int32_t b);
void CheckTermPair(int32_t a, int32_t b, uint8_t phase);
void DetectEmptiness(int32_t a, int32_t b, uint8_t phase);
void ApplyEmptinessConsequences(int32_t a, int e, uint8_t phase);
void ApplyDiagonalRules(int32_t a, int32_t b);
// The initial phase's term checks on every pair i <= j, and its diagonal
// rules on every cell of row a, in that order.
void CheckAllTermPairs();
void ApplyDiagonalRulesToRow(int32_t a);

void ApplySyllogisticRules();
void SweepSyllogisticRule(const SyllogisticRule& rule);
// One derivation of a syllogistic rule from (j, k) and (k, l), with its block and checks.
void DeriveSyllogistic(const SyllogisticRule& rule, int32_t j, int32_t k, int32_t l);

void ApplyCompoundRules(int kind);
void SweepCompoundRule(const CompoundRule& rule, int kind);
// One try of a VEL or ET rule at m, roles 1 to 3 in v; derives when it applies.
void TryCompoundRule(const CompoundRule& rule, const int32_t* v, int32_t m);
void ApplyCutRules();

void ApplyIndividualRules();
void SweepExtensionRule(const IndividualExtensionRule& rule);
void DeriveExtension(const IndividualExtensionRule& rule, int32_t j, int32_t k);
void ApplyExclusionRules();
void NoteNewStatus(int status);

void ContradictionTest();

void WriteRuleList();
