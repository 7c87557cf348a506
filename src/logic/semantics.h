// The meaning of a term situation as sets: what takes part (read from the
// term list and the premise list as the matrix build reads them), the
// questions one can ask about it, concrete models and their evaluation.
//
// A model is a universe 1..k with k >= 3 and, for every term, a subset of
// it. With I the subject and K the predicate:
//
//   code  sentence                        holds when
//      1  Alles an I ist nicht an K       I u K = U
//      2  Alles an I ist an K             K c I
//      4  Alle I sind K                   I c K
//      8  Alle I sind nicht K             I n K = {}
//     16  Einige I sind K                 I n K != {}
//     32  Einige I sind nicht K           I not c K
//     64  Etwas an I ist nicht an K       K not c I
//    128  Etwas an I ist an K             I u K != U
//
// A RelationSet holds when each of its codes holds. Under the traditional
// reading (existential import) a premise also says that its subject and
// its predicate have an element, and a question likewise of its terms; a
// definition or a status alone says nothing of the kind. A VEL term is the union
// of its two components, an ET term their intersection. Statuses: 1
// Individualbegriff |I| = 1, 2 Nicht-Individualbegriff |I| != 1, 3
// Negat-Individualbegriff |U \ I| = 1, 4 Nicht-Negat-Individualbegriff
// |U \ I| != 1.
//
// The evaluator here works on a concrete model and shares nothing with the
// decision procedure (decision.h), so each can check the other.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/lists.h"

// One thing the term situation states. The kinds are numbered in the order
// in which the build enters them.
constexpr uint8_t kPartDefinition = 1, kPartStatus = 2, kPartPremise = 3;

struct LogicPart {
  uint8_t kind;  // kPartDefinition, kPartStatus or kPartPremise
  uint8_t code;  // kind code (kVel, kEt), status code 1..4, or the premise's RelationSet
  int32_t
      number;  // the defined term, the term with the status, or the premise's position (1-based)
  int32_t subject;    // premise: subject term; definition: first component
  int32_t predicate;  // premise: predicate term; definition: second component
};
bool operator==(const LogicPart& a, const LogicPart& b);

// Terms are numbered 1..termCount as in the term list; every reference to a
// name is resolved to the first term of that name, as the build does.
struct LogicSituation {
  int32_t termCount;
  std::vector<LogicPart> parts;    // definitions, statuses, premises, each in list order
  bool existentialImport = false;  // the traditional reading; false: the modern one
};
bool operator==(const LogicSituation& a, const LogicSituation& b);

// Reads the current term situation (gModel), in the modern reading. Taking
// part: a VEL or ET definition whose two components are terms; a status
// flag; a premise with a RelationSet other than 0 whose subject and
// predicate are terms. False on a shortage of memory (the situation is then
// left empty).
bool ReadLogicSituation(LogicSituation& out);

// The reading the user chose for the checks of the "does it follow" screen
// and of korvante-analyse --query (true: traditional). It changes the
// decision only: the matrix, the analysis and the protocol stay as they are.
extern bool gExistentialImport;
// "Lesart: modern" or "Lesart: traditionell" (code page 437).
std::string ReadingName(bool existentialImport);

// A question: a RelationSet between two terms, or (status 1..4) a status of
// the term `subject`.
struct LogicQuery {
  uint8_t relation;  // RelationSet (relation query), 0 for a status query
  uint8_t status;    // 1..4 (status query), 0 for a relation query
  int32_t subject;
  int32_t predicate;  // relation query only
};
inline LogicQuery RelationQuery(int32_t subject, uint8_t relation, int32_t predicate) {
  return LogicQuery{relation, 0, subject, predicate};
}
inline LogicQuery StatusQuery(int32_t term, uint8_t status) {
  return LogicQuery{0, status, term, 0};
}
// A question as the user types it: one of the eight sentences (parsed as the
// premise editor parses) or "NAME ist ein Individualbegriff" (likewise the
// other three statuses), blanks and case alike. Term numbers are the first
// term of each name; a final full stop is allowed. False when the text is
// neither, names no term, or reads in two ways.
bool ParseQuery(std::string_view text, const TermList& terms, LogicQuery& out);
// The question without a final full stop and the blanks around it.
std::string_view QuestionText(std::string_view text);
// A status sentence: the status (1..4) whose ending the text has, 0 for
// none; the name before it as typed (blanks as the parser counts them) and
// the position of its term, 0 when no term has that name.
struct StatusReading {
  uint8_t status;
  std::string name;
  int32_t term;
};
StatusReading ReadStatusSentence(std::string_view text, const TermList& terms);
// "NAME ist ein Individualbegriff" and the other three; empty for others.
std::string StatusSentence(std::string_view name, uint8_t status);
// The query as a sentence with the names of the term list (code page 437);
// a RelationSet of several codes gives its sentences joined by " und ".
std::string QuerySentence(const LogicQuery& query, const TermNode* first);

// A concrete model: universe 1..universe, one bit row per term.
struct LogicModel {
  int32_t universe;
  int32_t termCount;
  int32_t words;               // 64-bit words per term
  std::vector<uint64_t> bits;  // term t, element e: bits[(t - 1) * words + (e - 1) / 64]
};
LogicModel EmptyModel(int32_t universe, int32_t termCount);
bool ElementIn(const LogicModel& model, int32_t term, int32_t element);
void PutElement(LogicModel& model, int32_t term, int32_t element);
// Number of elements of a term.
int32_t ExtensionSize(const LogicModel& model, int32_t term);

bool FormHolds(const LogicModel& model, uint8_t code, int32_t subject, int32_t predicate);
bool RelationHolds(const LogicModel& model, uint8_t relation, int32_t subject, int32_t predicate);
bool StatusHolds(const LogicModel& model, uint8_t status, int32_t term);
bool DefinitionHolds(const LogicModel& model, int kind, int32_t term, int32_t first,
                     int32_t second);
bool PartHolds(const LogicModel& model, const LogicPart& part);
// The same in a reading: under the traditional one a premise holds only
// where its subject and predicate have elements.
bool PartHolds(const LogicModel& model, const LogicPart& part, bool existentialImport);
bool QueryHolds(const LogicModel& model, const LogicQuery& query);
// Under the traditional reading: the terms of the question have elements
// (the condition a countermodel and an example meet besides the parts).
bool QueryTermsNotEmpty(const LogicModel& model, const LogicQuery& query);
// A model of the situation: at least three elements, every part true in the
// situation's reading.
bool IsModelOf(const LogicModel& model, const LogicSituation& situation);

// Elements that belong to the same terms are alike for every sentence: a
// model is shown as its kinds of elements.
struct ElementKind {
  std::vector<int32_t> terms;  // the terms its elements are in, ascending
  int32_t count;               // how many elements are of this kind
  int32_t first;               // the first such element (1-based)
};
// The elements of a model grouped by the terms they are in, in order of
// their first element.
std::vector<ElementKind> ModelKinds(const LogicModel& model);
