// The rule table: every rule the analysis can apply as constant data of its
// family (the label the protocol writes and the parameters its rule group
// interprets), the diagonal rules and the contradictory pairs; beside it
// the mutable switches: one enable flag per rule, the group switches, the
// preset and the selection state.
#pragma once
#include <cstdint>
#include <span>

// Arrays are indexed from 1 in the order of the table; slot 0 is unused.
struct EmptinessConsequenceRule {  // family 1: 4.0a, 4.0b
  const char* label;
  uint8_t first, second;
};
struct EmptinessDetectionRule {  // family 2: 4.1a, 4.1b
  const char* label;
  uint8_t premise1, premise2, conclusion;
};
struct CompoundEmptinessRule {  // family 3: 4.6a, 4.6b
  const char* label;
  int16_t kind;
  uint8_t relation;
};
struct DiagonalRule {  // family 4: no enable flag, the diagonal switch governs them
  const char* label;
  uint8_t premise, conclusion;
};
struct SyllogisticRule {  // family 5
  const char* label;
  uint8_t p1, p2, p3;
};
struct CompoundRule {  // families 6 and 7: VEL and ET rules
  const char* label;
  int16_t w1, w2, w3;
  uint8_t b1, b2, b3;
};
struct CutTriple {
  int16_t row, column;
  uint8_t relation;
};
struct CutRule {  // family 8
  const char* label;
  CutTriple premise1, premise2, conclusion;
};
struct IndividualExtensionRule {  // family 9
  const char* label;
  uint8_t premise, conclusion;
  int16_t status;
};
struct CompoundStatusRule {  // family 10
  const char* label;
  int16_t kind, componentStatus;
  uint8_t relation;
  int16_t derivedStatus;
};
struct MixedStatusRule {  // family 11
  const char* label;
  int16_t subjectStatus, predicateStatus;
  uint8_t premise, conclusion;
};
struct ExclusionStatusRule {  // family 12
  const char* label;
  int16_t subjectStatus, derivedStatus;
};
struct StatusImplicationRule {  // family 13
  const char* label;
  int16_t has, derived;
};

constexpr int kSyllogisticRules = 12, kCompoundRules = 10, kCutRules = 3;

struct RuleDefinitions {
  EmptinessConsequenceRule emptinessConsequence[3];
  EmptinessDetectionRule emptinessDetection[3];
  CompoundEmptinessRule compoundEmptiness[3];
  DiagonalRule diagonal[5];
  SyllogisticRule syllogistic[kSyllogisticRules + 1];
  CompoundRule compound[3][kCompoundRules + 1];  // [kind 1 VEL, 2 ET][rule]
  CutRule cut[kCutRules + 1];
  IndividualExtensionRule individualExtension[5];
  CompoundStatusRule compoundStatus[3];
  MixedStatusRule mixedStatus[3];
  ExclusionStatusRule exclusionStatus[3];
  StatusImplicationRule statusImplication[3];
  uint8_t contradictoryPairs[5][2];  // [1..4]
};
extern const RuleDefinitions kRules;

// The enable flag of each rule at the place of its definition in kRules.
struct RuleSwitches {
  uint8_t emptinessConsequence[3];
  uint8_t emptinessDetection[3];
  uint8_t compoundEmptiness[3];
  uint8_t syllogistic[kSyllogisticRules + 1];
  uint8_t compound[3][kCompoundRules + 1];
  uint8_t cut[kCutRules + 1];
  uint8_t individualExtension[5];
  uint8_t compoundStatus[3];
  uint8_t mixedStatus[3];
  uint8_t exclusionStatus[3];
  uint8_t statusImplication[3];
  uint8_t totalIdentitySwitch, diagonalSwitch, contradictionSwitch;
  char presetLetter;     // ' ', 'N', 'S', 'M', 'J' or 'E'
  uint8_t manualChoice;  // the user chose rules in the menus
};
extern RuleSwitches gRules;

// Every rule and switch off, no preset, nothing chosen by hand.
void ResetRuleSwitches();

// The enable flag of the rule with this label, or nullptr.
uint8_t* RuleFlag(const char* label);

void SetEmptinessRules(uint8_t v);
void SetSyllogisticRules(uint8_t v);
void SetVelRules(uint8_t v);
void SetEtRules(uint8_t v);
void SetCutRules(uint8_t v);
void SetIndividualRules(uint8_t v);
void SetAllRules(uint8_t v);

void ApplyPresetMeaningful();
void ApplyPresetSyllogistic();
void ApplyPresetMinimal();
void ApplyPresetAll();
// 'N', 'S', 'M', 'J': the preset of that letter; any other letter nothing.
void ApplyPresetByLetter(char letter);

// The rules as the lists show them: a label and its enable flag.
struct RuleRef {
  const char* label;
  uint8_t* on;
};
enum RuleListing {
  kListAll,        // the protocol's rule list: S, V, E, C, W, I (53 rules)
  kListEmptiness,  // 4.0a 4.0b 4.1a 4.1b 4.6a 4.6b
  kListSyllogistic,
  kListVel,
  kListEt,
  kListCut,
  kListIndividual,  // 6.31a 6.32a 6.31b 6.32b 6.6a 6.6b ZLI(4)a ZLI(4)b 6.7a 6.7b 6.8a 6.8b
};
constexpr int kListedRuleCount = 53;
// The rules of a listing, in the lists' order.
std::span<const RuleRef> ListRules(RuleListing listing);
