// Categorical syllogisms by name: two premises of the forms A, E, I, O over
// three terms and a sentence of one of those forms about the other two,
// named by figure and mood, and where the mood is invalid the classical
// faults by the rules of distribution. For the answers of the "does it
// follow" screen and of korvante-analyse.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "logic/semantics.h"
#include "text/answer_text.h"

// The rules a mood breaks, in the order they are named.
enum class SyllogismFault : uint8_t {
  kTwoNegativePremises,
  kUndistributedMiddle,
  kIllicitMajor,
  kIllicitMinor,
  kNegativePremiseAffirmativeConclusion,
  kAffirmativePremisesNegativeConclusion,
  // Both premises universal, the sentence particular, and no other fault:
  // valid only where the terms are not empty.
  kExistentialFallacy,
};

struct Syllogism {
  bool found;
  int figure;                          // 1..4, by where the middle term stands
  char letters[4];                     // major premise, minor premise, sentence: "AAA"
  std::string_view mood;               // one of the 24 traditional moods; empty otherwise
  std::vector<SyllogismFault> faults;  // empty: valid in the reading asked for
  int32_t major, minor;                // the premises' numbers (1-based)
  bool fromExplanation;                // the premises of an explanation, not the whole situation
};

// The syllogism the parts and the query make: exactly two parts, both
// premises of one form each (codes 4, 8, 16, 32) over three different
// terms, the query such a form between the two terms the middle term
// does not join. existentialImport: every term is taken as not empty (the
// traditional reading), so the existential fallacy is no fault.
Syllogism FindSyllogism(const std::vector<LogicPart>& parts, const LogicQuery& query,
                        bool existentialImport = false);

// The syllogism an answer speaks of: the whole situation where it is one,
// else for a sentence that follows (kFollows) the first explanation that is
// one; none where the premises conflict.
Syllogism AnswerSyllogism(const LogicSituation& situation, const LogicQuery& query, uint8_t verdict,
                          const std::vector<std::vector<LogicPart>>& sets,
                          bool existentialImport = false);

// "zwei verneinende Prämissen" (code page 437) and "two-negative-premises".
std::string_view FaultText(SyllogismFault fault);
std::string_view FaultName(SyllogismFault fault);
// The mood's name, or its letters where it has none ("AEA").
std::string MoodText(const Syllogism& s);

// The rows that name it (code page 437), at most width columns each:
// "Syllogismus: 1. Figur, Barbara", "Syllogismus: 2. Figur, Modus AAA,
// ungültig: Mittelbegriff nicht verteilt"; none when none was found.
std::vector<std::string> SyllogismRows(const Syllogism& s, int width);

// Puts those rows after the verdict of an answer (its first row and the
// empty row below it), followed by an empty row.
void InsertSyllogismRows(const Syllogism& s, std::vector<AnswerLine>& lines);
