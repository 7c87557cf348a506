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

// A column of a model table: a kind of element, headed by how many
// elements are of it ("3 x"); where no two elements are alike, simply by
// its element's number.
std::string KindLabel(const ElementKind& kind, bool counted);
// Whether a table of these kinds heads its columns by counts.
bool KindsCounted(const std::vector<ElementKind>& kinds);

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

// The explanations of an answer, shown one at a time below its rows: the
// minimal sets of parts a sentence follows from, or the minimal
// conflicting sets of a situation without a model.
struct AnswerSets {
  uint8_t verdict;  // kFollows or kPremisesConflict; otherwise there are none
  std::vector<std::vector<LogicPart>> sets;
  bool complete;  // no further set exists
};
// How many explanations the answer looks for at first.
constexpr int kFirstExplanations = 10;

// The rows of the answer to a parsed question on the current term
// situation, without its explanations (sets, searched for a moment: the
// rest may follow with NextExplanation); lines is incomplete unless it was
// answered. inCopy: this process is a copy of the program, whose analysis
// may be replaced to learn what every rule derives. decided, when given,
// gets the decision the rows tell (its models for a picture).
struct LogicAnswer;
enum class AnswerOutcome : uint8_t { kAnswered, kShortage, kStopped };
AnswerOutcome MakeAnswerLines(const LogicQuery& query, std::vector<AnswerLine>& lines,
                              AnswerSets& sets, bool inCopy, LogicAnswer* decided = nullptr);
// The rows of explanation k (0-based) of sets, with where it stands among
// them, and once all are known the premises that stand in none.
void AppendSetRows(const AnswerSets& sets, size_t k, std::vector<AnswerLine>& lines);

// Whether the fact stands in the matrix (a relation) or in the term and
// result lists (a status) after an analysis of a matrix built from the
// term situation as it stands (MatrixIsCurrent).
bool DerivedByAnalysis(const LogicQuery& query);

// The premises and definitions that take no part in the decision, each
// with why: "Prämisse 3 nimmt nicht teil: unbekannter Begriff ????????????"
// (code page 437), in list order.
std::vector<std::string> LeftOutParts();

// For each question, whether the analysis with every rule on (preset J)
// derives it: 1 or 0, and -1 where that could not be tried (no child
// process, a shortage). inCopy: this process is a copy of the program (a
// child), whose analysis may be replaced; otherwise the analysis runs in a
// child and the one in memory stays.
void DerivableByEveryRule(const std::vector<LogicQuery>& queries, std::vector<int8_t>& out,
                          bool inCopy);

// The derivation tree of a fact that the analysis derived, from its
// derivation records: one row per step, width columns at most where that
// is possible, appended to lines. recorded: false when no record explains
// the fact (a hand edit of the matrix); nothing is appended then. False
// on a shortage of memory. bothViews: the tree and the numbered lines, as
// the screens switch between them (derivation_text.h).
bool AppendDerivationLines(const LogicQuery& query, std::vector<AnswerLine>& lines, int width,
                           bool& recorded, bool bothViews = false);
