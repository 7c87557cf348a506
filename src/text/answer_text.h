// The answer to a question on the term situation as rows of text, shared
// by the "does it follow" screen and korvante-analyse.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "logic/semantics.h"
#include "platform/cp437.h"

// One row of the answer; the answer scrolls as a whole.
constexpr uint8_t kLinePlain = 0, kLineMessage = 1, kLineHeading = 2;
struct AnswerLine {
  std::string text;  // code page 437, at most 80 columns are shown
  uint8_t style;     // kLinePlain, kLineMessage (inverse), kLineHeading (white)
};
void AddAnswerLine(std::vector<AnswerLine>& lines, std::string text, uint8_t style = kLinePlain);

// Why a conclusion has no derivation to show.
inline constexpr std::string_view kNoRecordOfLoaded =
    " Aus einer Datei geladen: keine Herleitung aufgezeichnet ! "_cp437;
inline constexpr std::string_view kNoRecordOfEntry =
    " Von Hand eingetragen: keine Herleitung aufgezeichnet ! "_cp437;
inline constexpr std::string_view kTermsChanged =
    " Die Begriffe sind seit dem Erstellen der Matrix geändert: keine Herleitung ! "_cp437;
// In place of what the analysis found, once the term situation has changed
// since the matrix was built (MatrixIsOutdated).
inline constexpr std::string_view kMatrixOutdated =
    " Die Matrix stammt aus einer früheren Begriffslage: bitte neu erstellen ! "_cp437;

// The rows of the answer to a parsed question on the current term
// situation; lines is incomplete unless it was answered.
enum class AnswerOutcome : uint8_t { kAnswered, kShortage, kStopped };
AnswerOutcome MakeAnswerLines(const LogicQuery& query, std::vector<AnswerLine>& lines);

// Whether the fact stands in the matrix (a relation) or in the term and
// result lists (a status) after an analysis of a matrix built from the
// term situation as it stands (MatrixIsCurrent).
bool DerivedByAnalysis(const LogicQuery& query);

// The derivation tree of a fact that the analysis derived, from its
// derivation records: one row per step, width columns at most where that
// is possible, appended to lines. recorded: false when no record explains
// the fact (a hand edit of the matrix); nothing is appended then. False
// on a shortage of memory.
bool AppendDerivationLines(const LogicQuery& query, std::vector<AnswerLine>& lines, int width,
                           bool& recorded);
