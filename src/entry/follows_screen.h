// The "does it follow" screen of main-menu key F: a typed sentence or status
// checked exactly against the current term situation, answered with its
// derivation, a countermodel, or the parts of the situation that conflict.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "logic/semantics.h"
#include "text/answer_text.h"
#include "ui/help_topics.h"

// The help topic of the screen, that of the conclusion viewer (the
// premise editor's) and that of a conclusion's derivation shown from it.
constexpr HelpTopic kFollowsHelpTopic = kHelpConsequenceCheck;
constexpr HelpTopic kConclusionHelpTopic = kHelpPremiseEntry;
constexpr HelpTopic kDerivationHelpTopic = kHelpDerivationView;

// How long a check runs before it says so and ESC can stop it (tests: 0).
extern long gCheckNoticeMs;

// Runs until ESC; leaves the last key set to a blank. Works with or
// without a matrix or an analysis.
void CheckConsequenceScreen();

// The derivation of conclusion k of the conclusion list, as the "does it
// follow" screen shows a tree, scrollable until ESC.
void ShowConclusionDerivation(int32_t k);
