// A derivation tree as rows of text: the fact, then each of its grounds
// three columns further in, down to what the build entered (premises,
// definitions, statuses, the diagonal). Shared by the "does it follow"
// screen, the conclusion viewer and korvante-analyse.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/derivations.h"
#include "text/answer_text.h"

// How deep the rows are indented at most; deeper rows stay at this
// indentation and name their depth in front: "(12) ".
constexpr int kDerivationIndentLevels = 10;

// Beside the style of a row (answer_text.h), which view of a derivation
// shows it: the tree's rows, the numbered lines' rows (the first row of a
// line marked), and rows no view shows: the pattern of the rule of the
// numbered line above, one row per pattern.
constexpr uint8_t kLineTreeView = 0x10, kLineNumberedView = 0x20, kLineStepStart = 0x40,
                  kLineRulePattern = 0x80, kLineBaseStyle = 0x0F;

// The rows of the tree. A ground that is a premise reads as the premise was
// written; "umgekehrt" marks a row that reads an entry of the mirrored
// cell backwards; a syllogistic step that is a classical mood names it
// after the rule. A node with grounds is written once; where it is
// needed again its row says "(siehe oben)". A row longer than width gets
// its justification on a row of its own, flush right. rootAsEntered: the
// first row shows the root's entry as made (all its forms), as the
// conclusion list shows it.
void AppendTreeRows(const DerivationTree& tree, bool rootAsEntered, int width,
                    std::vector<AnswerLine>& lines);

// The tree's rows (kLineTreeView), then the same derivation as numbered
// lines (kLineNumberedView): every step once, its grounds before it, the
// fact asked for last, each with the numbers of its grounds and its rule
// ("aus 2, 1 nach Regel 1.3 (Barbara)"), a rule's patterns below it.
void AppendDerivationViews(const DerivationTree& tree, bool rootAsEntered, int width,
                           std::vector<AnswerLine>& lines);
