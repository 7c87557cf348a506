// The "does it follow" screen of main-menu key F: a typed sentence or status
// checked exactly against the current term situation, answered with its
// derivation, a countermodel, or the parts of the situation that conflict.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "logic/semantics.h"
#include "ui/help_topics.h"

// The help topic of the screen, and that of the conclusion viewer (the
// premise editor's).
constexpr HelpTopic kFollowsHelpTopic = kHelpConsequenceCheck;
constexpr HelpTopic kConclusionHelpTopic = kHelpPremiseEntry;

// One row of the answer; the answer scrolls as a whole.
constexpr uint8_t kLinePlain = 0, kLineMessage = 1, kLineHeading = 2;
struct AnswerLine {
  std::string text;  // code page 437, at most 80 columns are shown
  uint8_t style;     // kLinePlain, kLineMessage (inverse), kLineHeading (white)
};

// Runs until ESC; leaves the last key set to a blank. Works with or
// without a matrix or an analysis.
void CheckConsequenceScreen();

// The rows of the answer to a parsed question on the current term
// situation; false on a shortage of memory (lines is then incomplete).
bool MakeAnswerLines(const LogicQuery& query, std::vector<AnswerLine>& lines);

// Whether the fact stands in the matrix (a relation) or in the term and
// result lists (a status) after an analysis of the current terms.
bool DerivedByAnalysis(const LogicQuery& query);

// The derivation tree of a fact that the analysis derived, from its
// derivation records: one row per step, width columns at most where that
// is possible, appended to lines. recorded: false when no record explains
// the fact (a hand edit of the matrix); nothing is appended then. False
// on a shortage of memory.
bool AppendDerivationLines(const LogicQuery& query, std::vector<AnswerLine>& lines, int width,
                           bool& recorded);

// The derivation of conclusion k of the conclusion list, as the "does it
// follow" screen shows a tree, scrollable until ESC.
void ShowConclusionDerivation(int32_t k);
