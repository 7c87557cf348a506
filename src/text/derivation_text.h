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

// The rows of the tree. A node with grounds is written once; where it is
// needed again its row says "(siehe oben)". A row longer than width gets
// its justification on a row of its own, flush right. rootAsEntered: the
// first row shows the root's entry as made (all its forms), as the
// conclusion list shows it.
void AppendTreeRows(const DerivationTree& tree, bool rootAsEntered, int width,
                    std::vector<AnswerLine>& lines);
