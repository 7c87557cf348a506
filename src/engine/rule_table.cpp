// The rule table's constant definitions, its switches, their setters and
// the presets.
#include "engine/rule_table.h"

#include <cstring>
#include <iterator>

#include "engine/analysis.h"
#include "engine/store.h"

// Holds the constant parameters of the rules and the mutable flags that turn them on or off, and
// joins the two through one ordered list of label and flag address. A family is switched through a
// slice of that list, a single rule through a search for its label, and both routes write straight
// into the shared gRules. The presets first switch everything on and then take families or single
// rules away, so their later calls refine the earlier ones. The diagonal rules and the
// contradictory pairs are not in the list; the diagonal rules follow a group switch.
RuleSwitches gRules;

// Written out as one braced initialiser: GCC 12 at -O3 folded reads of the
// same table wrong where it was computed by a constexpr function from
// element-wise assignments (the first ET label came out null).
constexpr RuleDefinitions kRules = {
    .emptinessConsequence = {{}, {"4.0a", 1, 2}, {"4.0b", 8, 4}},
    .emptinessDetection = {{}, {"4.1a", 1, 2, 1}, {"4.1b", 8, 4, 8}},
    .compoundEmptiness = {{}, {"4.6a", 1, 1}, {"4.6b", 2, 8}},
    .diagonal = {{},
                 {"0.3 oder 3.2", 128, 128},
                 {"0.3 oder 3.2", 64, 128},
                 {"0.3 oder 3.2", 32, 16},
                 {"0.3 oder 3.2", 16, 16}},
    .syllogistic = {{},
                    {"1.1", 1, 8, 2},
                    {"1.2a", 4, 8, 8},
                    {"1.2b", 2, 1, 1},
                    {"1.3", 4, 4, 4},
                    {"2.1a", 1, 64, 16},
                    {"2.1b", 8, 32, 128},
                    {"2.2aa", 2, 16, 16},
                    {"2.2ab", 16, 8, 32},
                    {"2.2ba", 4, 128, 128},
                    {"2.2bb", 128, 1, 64},
                    {"2.3a", 4, 64, 64},
                    {"2.3b", 2, 32, 32}},
    .compound = {{},
                 {{},
                  {"1.4a", 1, 2, 3, 8, 8, 8},
                  {"1.5a", 1, 3, 2, 8, 2, 2},
                  {"1.6a", 1, 2, 3, 4, 4, 4},
                  {"1.7a", 1, 3, 2, 4, 1, 1},
                  {"2.4aa", 1, 3, 2, 8, 16, 16},
                  {"2.5aa", 1, 3, 2, 64, 2, 16},
                  {"2.5ab", 1, 2, 3, 8, 64, 64},
                  {"2.6aa", 1, 3, 2, 4, 32, 32},
                  {"2.7aa", 1, 2, 3, 4, 128, 128},
                  {"2.7ab", 1, 3, 2, 128, 1, 32}},
                 {{},
                  {"1.4b", 1, 2, 3, 1, 1, 1},
                  {"1.5b", 1, 3, 2, 1, 4, 4},
                  {"1.6b", 1, 2, 3, 2, 2, 2},
                  {"1.7b", 1, 3, 2, 2, 8, 8},
                  {"2.4ba", 1, 3, 2, 1, 128, 128},
                  {"2.5ba", 1, 3, 2, 32, 4, 128},
                  {"2.5bb", 1, 2, 3, 1, 32, 32},
                  {"2.6ba", 1, 3, 2, 2, 64, 64},
                  {"2.7ba", 1, 2, 3, 2, 16, 16},
                  {"2.7bb", 1, 3, 2, 16, 8, 64}}},
    .cut = {{},
            {"1.8", {1, 4, 4}, {3, 2, 4}, {1, 2, 4}},
            {"2.8a", {1, 4, 4}, {1, 2, 32}, {3, 2, 32}},
            {"2.8b", {3, 2, 4}, {1, 2, 32}, {1, 4, 32}}},
    .individualExtension =
        {{}, {"6.31a", 32, 8, 1}, {"6.32a", 16, 4, 1}, {"6.31b", 64, 1, 3}, {"6.32b", 128, 2, 3}},
    .compoundStatus = {{}, {"6.6a", 1, 1, 8, 2}, {"6.6b", 2, 3, 1, 4}},
    .mixedStatus = {{}, {"ZLI(4)a", 1, 2, 4, 64}, {"ZLI(4)b", 3, 4, 2, 32}},
    .exclusionStatus = {{}, {"6.7a", 1, 3}, {"6.7b", 3, 1}},
    .statusImplication = {{}, {"6.8a", 1, 4}, {"6.8b", 3, 2}},
    .contradictoryPairs = {{}, {1, 128}, {2, 64}, {4, 32}, {8, 16}},
};

namespace {

// Every switchable rule once, in the order of the protocol's rule list; each
// listing is a slice of it. Built by the compiler, never copied at run time.
template <class Rule>
constexpr RuleRef Entry(const Rule& rule, uint8_t& on) {
  // Works for every family whose struct has a label member. Only the address of the flag is taken,
  // never its value, which is why the list can be constant although gRules changes. Nothing checks
  // that definition and flag belong together: both arguments must name the same family and index.
  return {rule.label, &on};
}
// ListRules cuts this array by fixed positions, so the order is binding. A rule inserted into one
// group moves all groups behind it, and their offsets, the group's length and the index comments
// must move along.
constexpr RuleRef kRuleList[] = {
    // S: 0..11
    Entry(kRules.syllogistic[1], gRules.syllogistic[1]),
    Entry(kRules.syllogistic[2], gRules.syllogistic[2]),
    Entry(kRules.syllogistic[3], gRules.syllogistic[3]),
    Entry(kRules.syllogistic[4], gRules.syllogistic[4]),
    Entry(kRules.syllogistic[5], gRules.syllogistic[5]),
    Entry(kRules.syllogistic[6], gRules.syllogistic[6]),
    Entry(kRules.syllogistic[7], gRules.syllogistic[7]),
    Entry(kRules.syllogistic[8], gRules.syllogistic[8]),
    Entry(kRules.syllogistic[9], gRules.syllogistic[9]),
    Entry(kRules.syllogistic[10], gRules.syllogistic[10]),
    Entry(kRules.syllogistic[11], gRules.syllogistic[11]),
    Entry(kRules.syllogistic[12], gRules.syllogistic[12]),
    // V: 12..21
    Entry(kRules.compound[1][1], gRules.compound[1][1]),
    Entry(kRules.compound[1][2], gRules.compound[1][2]),
    Entry(kRules.compound[1][3], gRules.compound[1][3]),
    Entry(kRules.compound[1][4], gRules.compound[1][4]),
    Entry(kRules.compound[1][5], gRules.compound[1][5]),
    Entry(kRules.compound[1][6], gRules.compound[1][6]),
    Entry(kRules.compound[1][7], gRules.compound[1][7]),
    Entry(kRules.compound[1][8], gRules.compound[1][8]),
    Entry(kRules.compound[1][9], gRules.compound[1][9]),
    Entry(kRules.compound[1][10], gRules.compound[1][10]),
    // E: 22..31
    Entry(kRules.compound[2][1], gRules.compound[2][1]),
    Entry(kRules.compound[2][2], gRules.compound[2][2]),
    Entry(kRules.compound[2][3], gRules.compound[2][3]),
    Entry(kRules.compound[2][4], gRules.compound[2][4]),
    Entry(kRules.compound[2][5], gRules.compound[2][5]),
    Entry(kRules.compound[2][6], gRules.compound[2][6]),
    Entry(kRules.compound[2][7], gRules.compound[2][7]),
    Entry(kRules.compound[2][8], gRules.compound[2][8]),
    Entry(kRules.compound[2][9], gRules.compound[2][9]),
    Entry(kRules.compound[2][10], gRules.compound[2][10]),
    // C: 32..34
    Entry(kRules.cut[1], gRules.cut[1]),
    Entry(kRules.cut[2], gRules.cut[2]),
    Entry(kRules.cut[3], gRules.cut[3]),
    // W: 35..40
    Entry(kRules.emptinessConsequence[1], gRules.emptinessConsequence[1]),
    Entry(kRules.emptinessConsequence[2], gRules.emptinessConsequence[2]),
    Entry(kRules.emptinessDetection[1], gRules.emptinessDetection[1]),
    Entry(kRules.emptinessDetection[2], gRules.emptinessDetection[2]),
    Entry(kRules.compoundEmptiness[1], gRules.compoundEmptiness[1]),
    Entry(kRules.compoundEmptiness[2], gRules.compoundEmptiness[2]),
    // I: 41..52
    Entry(kRules.individualExtension[1], gRules.individualExtension[1]),
    Entry(kRules.individualExtension[2], gRules.individualExtension[2]),
    Entry(kRules.individualExtension[3], gRules.individualExtension[3]),
    Entry(kRules.individualExtension[4], gRules.individualExtension[4]),
    Entry(kRules.compoundStatus[1], gRules.compoundStatus[1]),
    Entry(kRules.compoundStatus[2], gRules.compoundStatus[2]),
    Entry(kRules.mixedStatus[1], gRules.mixedStatus[1]),
    Entry(kRules.mixedStatus[2], gRules.mixedStatus[2]),
    Entry(kRules.exclusionStatus[1], gRules.exclusionStatus[1]),
    Entry(kRules.exclusionStatus[2], gRules.exclusionStatus[2]),
    Entry(kRules.statusImplication[1], gRules.statusImplication[1]),
    Entry(kRules.statusImplication[2], gRules.statusImplication[2]),
};
// Catches a missing or surplus entry, but not two entries swapped or a rule listed twice.
static_assert(std::size(kRuleList) == kListedRuleCount);

}  // namespace

void ResetRuleSwitches() {
  // Value initialisation zeroes every flag, the group switches and manualChoice. The object is
  // overwritten in place, so the flag addresses in kRuleList stay valid.
  gRules = RuleSwitches{};
  // Must come after the zeroing, which leaves a null character here instead of the blank that
  // stands for no preset.
  gRules.presetLetter = ' ';
}

// The returned span refers to static storage and stays valid for the whole run. The rule data
// behind it is read-only, but the flags can be written through the on pointers.
std::span<const RuleRef> ListRules(RuleListing listing) {
  const std::span<const RuleRef> all(kRuleList);
  // Offset and length of each slice follow from the group sizes: 12 + 10 + 10 + 3 + 6 = 41 entries
  // stand before the individual rules, and their 12 end exactly at 53.
  switch (listing) {
    case kListAll:
      return all;
    case kListSyllogistic:
      return all.subspan(0, 12);
    case kListVel:
      return all.subspan(12, 10);
    case kListEt:
      return all.subspan(22, 10);
    case kListCut:
      return all.subspan(32, 3);
    case kListEmptiness:
      return all.subspan(35, 6);
    case kListIndividual:
      return all.subspan(41, 12);
  }
  // Reached only with a value outside the enumeration; the empty span makes a loop over it do
  // nothing.
  return {};
}

// Linear search by exact, case-sensitive text; label must not be null. "4.6a", for example, is
// found at index 39 and yields the address of gRules.compoundEmptiness[1]. The labels of the
// diagonal rules give nullptr, as they have no flag of their own.
uint8_t* RuleFlag(const char* label) {
  for (const RuleRef& rule : kRuleList)
    if (std::strcmp(rule.label, label) == 0) return rule.on;
  return nullptr;
}

// An unknown label is ignored silently, so a misspelt one in a preset would simply leave its rule
// unchanged.
static void Set(const char* label, uint8_t v) {
  if (uint8_t* f = RuleFlag(label)) *f = v;
}

// Overwrites every flag of the family, including one set singly before; exceptions therefore have
// to follow this call.
static void SetListing(RuleListing listing, uint8_t v) {
  for (const RuleRef& rule : ListRules(listing)) *rule.on = v;
}

// Includes 4.6a and 4.6b, which presets may have to switch off again afterwards.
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

// Sets the 53 listed flags family by family and the three group switches, which are not in the
// list. presetLetter and manualChoice keep their values.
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

// Starts from all rules and removes those for which gMatrix reports no matching terms. The flags
// in gMatrix must therefore be up to date before the call; a later change there has no effect
// until the preset is applied again.
void ApplyPresetMeaningful() {
  gRules.presetLetter = 'N';
  SetAllRules(1);
  // The two rules are tied to one kind of compound each: 4.6a has kind 1 (VEL) and 4.6b kind 2
  // (ET). They sit in the emptiness family, so SetVelRules and SetEtRules do not reach them.
  if (!gMatrix.hasVel) Set("4.6a", 0);
  if (!gMatrix.hasEt) Set("4.6b", 0);
  SetVelRules(gMatrix.hasVel);
  SetEtRules(gMatrix.hasEt);
  SetCutRules(gMatrix.hasVelAndEt);
  // All six rules have status 1 in their definition as the status they start from; the six of the
  // b group further down have status 3 in the same place.
  if (!gMatrix.hasIndividual)
    for (const char* l : {"6.31a", "6.32a", "6.6a", "ZLI(4)a", "6.7a", "6.8a"}) Set(l, 0);
  // ZLI(4)a needs two statuses, 1 for the subject and 2 for the predicate, so it goes off when
  // either is absent. ZLI(4)b does the same with 3 and 4.
  if (!gMatrix.hasNonIndividual) Set("ZLI(4)a", 0);
  if (!gMatrix.hasNegatIndividual)
    for (const char* l : {"6.31b", "6.32b", "6.6b", "ZLI(4)b", "6.7b", "6.8b"}) Set(l, 0);
  if (!gMatrix.hasNonNegatIndividual) Set("ZLI(4)b", 0);
}

// Leaves 16 listed rules on: the 12 syllogistic ones and 4.0a, 4.0b, 4.1a and 4.1b. The three
// group switches stay on as well.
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

// Keeps the syllogistic, emptiness and individual families whole and one rule each of VEL and ET,
// which makes 12 + 6 + 12 + 2 = 32 listed rules.
void ApplyPresetMinimal() {
  gRules.presetLetter = 'M';
  SetAllRules(1);
  SetVelRules(0);
  // Has to follow SetVelRules(0), which would clear it again; the same holds for 1.6b after
  // SetEtRules(0).
  Set("1.6a", 1);
  SetEtRules(0);
  Set("1.6b", 1);
  SetCutRules(0);
}

// Unlike ApplyPresetMeaningful, takes no account of the terms in gMatrix.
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
    // Blank, 'E' and lower-case letters end here too: switches and presetLetter stay as they were.
    default:
      break;
  }
}
