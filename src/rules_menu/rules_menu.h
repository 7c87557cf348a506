// Rule selection: presets and single rules.
#pragma once

#include "engine/rule_table.h"

// Main-menu key R; returns to the redrawn main menu.
void RuleSelectionMenu();
// Key E of the rule selection: the group switches and the six lists.
void SingleRuleMenu();
// One list of single rules with their enable flags.
void RuleListScreen(RuleListing listing);
