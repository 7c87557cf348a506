// Rule selection: presets and single rules.
#pragma once

void RuleSelectionMenu();
