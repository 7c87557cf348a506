// The rules of the rule table in words, and the classical moods of the
// syllogistic steps, for the derivation views of the screens and of
// korvante-analyse's answers (the protocol names neither).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/derivations.h"

// The pattern of every rule of the table with this label, each read from
// the rule's own entry by the procedure of its family, with placeholders
// for the terms: "Regel 1.3: Alle M sind P, Alle S sind M, also Alle S sind
// P". Several for a label that several entries share ("0.3 oder 3.2");
// none for a label the table does not have (the build's 1.0, 6.1a, 6.1b).
std::vector<std::string> RulePatterns(std::string_view label);

// Whether the label is one of the syllogistic rules (1.1 ... 2.3b).
bool IsSyllogisticRule(std::string_view label);

// The classical mood of a step from two grounds to a conclusion, read off
// the sentences as they stand: each of the forms A "Alle S sind P" (4), E
// "Alle S sind nicht P" (8), I "Einige S sind P" (16) or O "Einige S sind
// nicht P" (32), three terms, the middle term in the place of one of the
// four figures, and one of the 24 valid moods; empty otherwise. The order
// of the grounds does not matter.
std::string_view MoodName(const Fact& conclusion, const Fact& first, const Fact& second);
// The name of the mood of this figure and these letters (major premise,
// minor premise, conclusion), such as "1AAA" for Barbara; empty for none
// of the 24.
std::string_view MoodOfKey(std::string_view key);
