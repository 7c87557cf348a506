// What korvante-analyse reports beyond the protocol: the answers to the
// questions of --query, the completeness check of --completeness, and the
// JSON document of a whole run (--json). Shared by the files of src/cli.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "logic/decision.h"
#include "logic/explanations.h"
#include "text/syllogism.h"

struct QueryRun {
  std::string typed;  // as given on the command line (UTF-8)
  LogicQuery query;
  LogicAnswer answer;
  bool derived;  // the analysis has the fact in its matrix or result terms
  // kFollows: 1 when the analysis with every rule on derives the fact, 0
  // when it does not, -1 not known (no child process to try it in).
  int8_t derivable;
  // kFollows: the minimal sets of parts the sentence follows from;
  // kPremisesConflict: the minimal conflicting sets.
  Explanations explanations;
  bool existentialImport = false;  // decided in the traditional reading
  // The syllogism the answer speaks of (AnswerSyllogism), if any.
  Syllogism syllogism;
};

struct UnsoundFact {
  LogicQuery fact;
  LogicModel countermodel;  // a model of the situation in which the fact is false
};

struct CompletenessReport {
  bool checked;
  // CheckSituation's answer: kFollows (a model exists) or kPremisesConflict
  // with the minimal conflicting parts; nothing else is checked then.
  LogicAnswer consistency;
  long facts;                          // facts checked
  long follow;                         // of them: follow from the situation
  long derived;                        // of them: known to the analysis
  std::vector<LogicQuery> notDerived;  // follow, but the analysis does not have them
  std::vector<UnsoundFact> unsound;    // the analysis has them, but they do not follow
};

// Everything the answers and the document speak about.
struct RunReport {
  std::string file;  // as given ("-": standard input)
  char preset;
  bool analysed;       // the matrix was valid and the analysis ran
  bool contradictory;  // the contradiction test found a cell
  std::vector<QueryRun> queries;
  CompletenessReport completeness;
};

// Whether the analysis has the fact: every code of a relation query in the
// final matrix, a status in the term list or the result term list. Nothing
// without an analysis.
bool DerivedFact(const LogicQuery& fact, bool analysed);

// The questions decided on the current term situation in the reading
// chosen (gExistentialImport), with up to maxExplanations explanations
// each; false on a shortage of memory or when the checks were stopped.
bool DecideQueries(std::vector<QueryRun>& queries, bool analysed, int maxExplanations);
// Whether the analysis with every rule on derives each sentence that
// follows (derivable); the analysis in memory stays as it is.
void FindDerivable(std::vector<QueryRun>& queries);

// Every ordered pair of terms (the diagonal too) under each of the eight
// codes and every status of every term, decided in the modern reading (the
// analysis's own) and compared with what the analysis has. progress: a bar on standard error. False
// on a shortage.
bool CheckCompleteness(CompletenessReport& report, bool analysed, bool progress);

// The answers as text through the protocol channel (file target), in the
// protocol's margin and encoding; afterText: parted from the text before by
// two empty lines. False when a derivation could not be read for want of
// memory.
bool WriteQueryAnswers(const std::vector<QueryRun>& queries, bool analysed, bool afterText);
void WriteCompleteness(const CompletenessReport& report, bool afterText);

// The JSON document of the run (UTF-8, one line and its line end); empty
// when a derivation could not be read for want of memory.
std::string JsonDocument(const RunReport& report);
// The same document handed to sink piece by piece as it is made (a sink
// that fails ends the writing); never held whole.
using JsonSink = std::function<bool(std::string_view)>;
enum class JsonOutcome : uint8_t { kWritten, kShortage, kSinkFailed };
JsonOutcome WriteJsonDocument(const RunReport& report, const JsonSink& sink);

// The text of a part of the situation (code page 437): "Prämisse 2: Alle A
// sind B", "U = A VEL B", "S ist ein Individualbegriff".
std::string PartText(const LogicPart& part);

// --svg: the picture of each answer as folder/query-N.svg (venn_svg.h).
// 0 written, -1 a shortage, 1 a file could not be written (failedFile
// names it; its DOS error is in gDos).
int WriteQuerySvgs(const std::vector<QueryRun>& queries, const std::string& folder,
                   std::string& failedFile);
