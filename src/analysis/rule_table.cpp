// The rule table's constant definitions, its switches, their setters and
// the presets.
#include "analysis/rule_table.h"

#include <cstring>

#include "analysis/analysis.h"
#include "matrix/store.h"

// Keeps the rules as compile-time constants in kRules and their on/off flags in gRules, both
// indexed alike from 1. ListRules joins the two, pairing each listed label with a pointer to its
// flag, and the group setters and the lookup by label work through those pairs. The presets N, S
// and M switch everything on and then take groups or single rules out again, while J leaves all
// on. The diagonal, contradiction and total identity switches have no label in the listings and
// are reached through SetAllRules.
RuleSwitches gRules;

namespace {

// Runs at compile time. Tables are filled from index 1 and entry 0 stays zeroed, matching the
// loops in ListRules.
constexpr RuleDefinitions MakeDefinitions() {
  RuleDefinitions t{};
  t.emptinessConsequence[1] = {"4.0a", 1, 2};
  t.emptinessConsequence[2] = {"4.0b", 8, 4};
  t.emptinessDetection[1] = {"4.1a", 1, 2, 1};
  t.emptinessDetection[2] = {"4.1b", 8, 4, 8};
  t.compoundEmptiness[1] = {"4.6a", 1, 1};
  t.compoundEmptiness[2] = {"4.6b", 2, 8};
  // The four entries share one label and do not appear in ListRules, so RuleFlag finds none of
  // them; diagonalSwitch governs them together.
  t.diagonal[1] = {"0.3 oder 3.2", 128, 128};
  t.diagonal[2] = {"0.3 oder 3.2", 64, 128};
  t.diagonal[3] = {"0.3 oder 3.2", 32, 16};
  t.diagonal[4] = {"0.3 oder 3.2", 16, 16};
  const SyllogisticRule syllogistic[] = {
      {"1.1", 1, 8, 2},       {"1.2a", 4, 8, 8},     {"1.2b", 2, 1, 1},    {"1.3", 4, 4, 4},
      {"2.1a", 1, 64, 16},    {"2.1b", 8, 32, 128},  {"2.2aa", 2, 16, 16}, {"2.2ab", 16, 8, 32},
      {"2.2ba", 4, 128, 128}, {"2.2bb", 128, 1, 64}, {"2.3a", 4, 64, 64},  {"2.3b", 2, 32, 32}};
  // Moves the rows from index 0 to index 1 onward. A count above the twelve rows would not
  // compile, since reading past an array is no constant expression.
  for (int i = 0; i < kSyllogisticRules; ++i) t.syllogistic[i + 1] = syllogistic[i];
  const CompoundRule vel[] = {{"1.4a", 1, 2, 3, 8, 8, 8},      {"1.5a", 1, 3, 2, 8, 2, 2},
                              {"1.6a", 1, 2, 3, 4, 4, 4},      {"1.7a", 1, 3, 2, 4, 1, 1},
                              {"2.4aa", 1, 3, 2, 8, 16, 16},   {"2.5aa", 1, 3, 2, 64, 2, 16},
                              {"2.5ab", 1, 2, 3, 8, 64, 64},   {"2.6aa", 1, 3, 2, 4, 32, 32},
                              {"2.7aa", 1, 2, 3, 4, 128, 128}, {"2.7ab", 1, 3, 2, 128, 1, 32}};
  // Row for row the counterpart of vel: the first three numbers agree and the last three differ,
  // as in 1.4a with 8, 8, 8 and 1.4b with 1, 1, 1. Keep both lists in the same order.
  const CompoundRule et[] = {{"1.4b", 1, 2, 3, 1, 1, 1},      {"1.5b", 1, 3, 2, 1, 4, 4},
                             {"1.6b", 1, 2, 3, 2, 2, 2},      {"1.7b", 1, 3, 2, 2, 8, 8},
                             {"2.4ba", 1, 3, 2, 1, 128, 128}, {"2.5ba", 1, 3, 2, 32, 4, 128},
                             {"2.5bb", 1, 2, 3, 1, 32, 32},   {"2.6ba", 1, 3, 2, 2, 64, 64},
                             {"2.7ba", 1, 2, 3, 2, 16, 16},   {"2.7bb", 1, 3, 2, 16, 8, 64}};
  for (int i = 0; i < kCompoundRules; ++i) {
    t.compound[1][i + 1] = vel[i];
    t.compound[2][i + 1] = et[i];
  }
  t.cut[1] = {"1.8", {1, 4, 4}, {3, 2, 4}, {1, 2, 4}};
  t.cut[2] = {"2.8a", {1, 4, 4}, {1, 2, 32}, {3, 2, 32}};
  t.cut[3] = {"2.8b", {3, 2, 4}, {1, 2, 32}, {1, 4, 32}};
  t.individualExtension[1] = {"6.31a", 32, 8, 1};
  t.individualExtension[2] = {"6.32a", 16, 4, 1};
  t.individualExtension[3] = {"6.31b", 64, 1, 3};
  t.individualExtension[4] = {"6.32b", 128, 2, 3};
  t.compoundStatus[1] = {"6.6a", 1, 1, 8, 2};
  t.compoundStatus[2] = {"6.6b", 2, 3, 1, 4};
  t.mixedStatus[1] = {"ZLI(4)a", 1, 2, 4, 64};
  t.mixedStatus[2] = {"ZLI(4)b", 3, 4, 2, 32};
  t.exclusionStatus[1] = {"6.7a", 1, 3};
  t.exclusionStatus[2] = {"6.7b", 3, 1};
  t.statusImplication[1] = {"6.8a", 1, 4};
  t.statusImplication[2] = {"6.8b", 3, 2};
  // The values of a pair multiply to 128, so bit k goes with bit 7 - k: 4 is bit 2 and 32 is bit
  // 5.
  const uint8_t pairs[4][2] = {{1, 128}, {2, 64}, {4, 32}, {8, 16}};
  for (int i = 0; i < 4; ++i) {
    t.contradictoryPairs[i + 1][0] = pairs[i][0];
    t.contradictoryPairs[i + 1][1] = pairs[i][1];
  }
  return t;
}

}  // namespace

constexpr RuleDefinitions kRules = MakeDefinitions();

void ResetRuleSwitches() {
  gRules = RuleSwitches{};
  // A blank matches no preset, so ApplyPresetByLetter does nothing with it.
  gRules.presetLetter = ' ';
}

// Returns the number of entries written; out must have room for them, as no limit is checked. The
// rows above make 12 + 10 + 10 + 3 + 6 + 12 = 53 for kListAll, within the 64 its callers here
// provide. The pointers lead into gRules itself, so writing through them switches the rule.
int ListRules(RuleListing listing, RuleRef* out) {
  const RuleDefinitions& d = kRules;
  RuleSwitches& on = gRules;
  int n = 0;
  auto add = [&](const char* label, uint8_t* flag) { out[n++] = {label, flag}; };
  auto syllogistic = [&] {
    for (int i = 1; i <= kSyllogisticRules; ++i) add(d.syllogistic[i].label, &on.syllogistic[i]);
  };
  auto compound = [&](int kind) {
    for (int i = 1; i <= kCompoundRules; ++i) add(d.compound[kind][i].label, &on.compound[kind][i]);
  };
  auto cut = [&] {
    for (int i = 1; i <= kCutRules; ++i) add(d.cut[i].label, &on.cut[i]);
  };
  auto emptiness = [&] {
    for (int i = 1; i <= 2; ++i) add(d.emptinessConsequence[i].label, &on.emptinessConsequence[i]);
    for (int i = 1; i <= 2; ++i) add(d.emptinessDetection[i].label, &on.emptinessDetection[i]);
    for (int i = 1; i <= 2; ++i) add(d.compoundEmptiness[i].label, &on.compoundEmptiness[i]);
  };
  auto individual = [&] {
    for (int i = 1; i <= 4; ++i) add(d.individualExtension[i].label, &on.individualExtension[i]);
    for (int i = 1; i <= 2; ++i) add(d.compoundStatus[i].label, &on.compoundStatus[i]);
    for (int i = 1; i <= 2; ++i) add(d.mixedStatus[i].label, &on.mixedStatus[i]);
    for (int i = 1; i <= 2; ++i) add(d.exclusionStatus[i].label, &on.exclusionStatus[i]);
    for (int i = 1; i <= 2; ++i) add(d.statusImplication[i].label, &on.statusImplication[i]);
  };
  switch (listing) {
    case kListAll:
      syllogistic();
      compound(1);
      compound(2);
      cut();
      emptiness();
      individual();
      break;
    case kListEmptiness:
      emptiness();
      break;
    case kListSyllogistic:
      syllogistic();
      break;
    case kListVel:
      compound(1);
      break;
    case kListEt:
      compound(2);
      break;
    case kListCut:
      cut();
      break;
    case kListIndividual:
      individual();
      break;
  }
  return n;
}

uint8_t* RuleFlag(const char* label) {
  RuleRef all[64];
  int n = ListRules(kListAll, all);
  for (int i = 0; i < n; ++i)
    if (std::strcmp(all[i].label, label) == 0) return all[i].on;
  return nullptr;
}

// An unknown label is passed over silently, so a mistyped one in a preset leaves its rule as it
// was.
static void Set(const char* label, uint8_t v) {
  if (uint8_t* f = RuleFlag(label)) *f = v;
}

static void SetListing(RuleListing listing, uint8_t v) {
  RuleRef refs[64];
  int n = ListRules(listing, refs);
  for (int i = 0; i < n; ++i) *refs[i].on = v;
}

void SetEmptinessRules(uint8_t v) {
  SetListing(kListEmptiness, v);
}
void SetSyllogisticRules(uint8_t v) {
  SetListing(kListSyllogistic, v);
}
void SetVelRules(uint8_t v) {
  SetListing(kListVel, v);
}
void SetEtRules(uint8_t v) {
  SetListing(kListEt, v);
}
void SetCutRules(uint8_t v) {
  SetListing(kListCut, v);
}
void SetIndividualRules(uint8_t v) {
  SetListing(kListIndividual, v);
}

// Sets the three switches outside the listings by hand and the rest group by group. presetLetter
// is left alone, so each preset sets it itself.
void SetAllRules(uint8_t v) {
  gRules.contradictionSwitch = v;
  gRules.totalIdentitySwitch = v;
  SetEmptinessRules(v);
  gRules.diagonalSwitch = v;
  SetSyllogisticRules(v);
  SetVelRules(v);
  SetEtRules(v);
  SetCutRules(v);
  SetIndividualRules(v);
}

// Takes the matrix flags as they are at the call; a later change of the matrix needs a new call.
// With vel but no et, 4.6a and the vel rules stay on while 4.6b and the et rules go off.
void ApplyPresetMeaningful() {
  gRules.presetLetter = 'N';
  SetAllRules(1);
  if (!gMatrix.hasVel) Set("4.6a", 0);
  if (!gMatrix.hasEt) Set("4.6b", 0);
  SetVelRules(gMatrix.hasVel);
  SetEtRules(gMatrix.hasEt);
  SetCutRules(gMatrix.hasVelAndEt);
  if (!gMatrix.hasIndividual)
    for (const char* l : {"6.31a", "6.32a", "6.6a", "ZLI(4)a", "6.7a", "6.8a"}) Set(l, 0);
  // ZLI(4)a needs both kinds of term. With individual terms alone, 6.31a stays on and this one
  // goes off.
  if (!gMatrix.hasNonIndividual) Set("ZLI(4)a", 0);
  if (!gMatrix.hasNegatIndividual)
    for (const char* l : {"6.31b", "6.32b", "6.6b", "ZLI(4)b", "6.7b", "6.8b"}) Set(l, 0);
  if (!gMatrix.hasNonNegatIndividual) Set("ZLI(4)b", 0);
}

// Leaves the twelve syllogistic rules, 4.0a, 4.0b, 4.1a, 4.1b and the three unlisted switches on.
void ApplyPresetSyllogistic() {
  gRules.presetLetter = 'S';
  SetAllRules(1);
  Set("4.6a", 0);
  Set("4.6b", 0);
  SetVelRules(0);
  SetEtRules(0);
  SetCutRules(0);
  SetIndividualRules(0);
}

void ApplyPresetMinimal() {
  gRules.presetLetter = 'M';
  SetAllRules(1);
  // The group has to be cleared before 1.6a is set, or the clearing would take it out again. Of
  // the twenty vel and et rules, 1.6a and 1.6b remain.
  SetVelRules(0);
  Set("1.6a", 1);
  SetEtRules(0);
  Set("1.6b", 1);
  SetCutRules(0);
}

void ApplyPresetAll() {
  SetAllRules(1);
  gRules.presetLetter = 'J';
}

void ApplyPresetByLetter(char letter) {
  switch (letter) {
    case 'N':
      ApplyPresetMeaningful();
      break;
    case 'S':
      ApplyPresetSyllogistic();
      break;
    case 'M':
      ApplyPresetMinimal();
      break;
    case 'J':
      ApplyPresetAll();
      break;
    // Any other letter, lower case included, changes neither the switches nor presetLetter.
    default:
      break;
  }
}
