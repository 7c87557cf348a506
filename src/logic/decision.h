// The exact decision: does a sentence follow from the term situation (every
// definition, status and premise that takes part, semantics.h), and if not,
// a countermodel; if the situation itself has no model, a minimal set of
// conflicting parts.
//
// Use:
//   LogicSituation s;  ReadLogicSituation(s);          // or built by hand
//   LogicAnswer a = DecideQuery(s, RelationQuery(1, 4, 3));
//   switch (a.verdict) { case kFollows: ... a.grounds ...
//                        case kDoesNotFollow: ... a.model ...
//                        case kPremisesConflict: ... a.conflict ... }
// or DecideOnTermSituation(query), which reads gModel itself; for a user,
// DecideQueryInFull (smallest models, the kind of answer) and
// explanations.h (every minimal set of grounds or conflict). The solver is
// kept for the situation it was made for: further questions on an equal
// situation reuse it (each costs one incremental solve), a different one
// rebuilds it. Answers for many facts at once (a completeness check) are
// cheapest when a countermodel already at hand is tried first with
// QueryHolds (semantics.h): a fact false in any model of the situation
// does not follow.
//
// Every question leaves a few variables in the solver; after many of them
// the solver is made afresh by itself, so a long series stays in bounded
// memory. Nothing here throws: a shortage of memory (the solver's own
// included) yields shortage = true and no verdict, and the next question
// starts afresh.
#pragma once
#include <cstdint>
#include <vector>

#include "logic/semantics.h"

constexpr uint8_t kNoVerdict = 0, kFollows = 1, kDoesNotFollow = 2, kPremisesConflict = 3;
// What kind of "does not follow" it is: refuted (the situation and the
// sentence have no model together: its contradictory follows), never true
// (no model of any situation makes the sentence true, e.g. "Einige A sind
// nicht A"), or open (neither: the sentence is true in some model of the
// situation and false in another).
constexpr uint8_t kDetailNone = 0, kDetailRefuted = 1, kDetailNeverTrue = 2, kDetailOpen = 3;

struct LogicAnswer {
  uint8_t verdict;
  bool shortage;  // memory ran out: no verdict
  bool badQuery;  // a term number or code outside the situation: no verdict
  bool stopped;   // gDecisionStop asked the check to stop: no verdict
  // kDoesNotFollow: a countermodel (the situation true, the sentence false),
  // elements 1..universe. CheckSituation: a model of the situation.
  LogicModel model;
  // kPremisesConflict: a minimal set of parts without a model (drop any one
  // and a model exists); in the order of the situation's parts.
  std::vector<LogicPart> conflict;
  // kFollows: parts from which the sentence already follows (with
  // minimalGrounds: a minimal such set; otherwise what the solver used).
  std::vector<LogicPart> grounds;
  uint8_t detail;      // kDoesNotFollow from DecideQueryInFull, else kDetailNone
  LogicModel example;  // kDetailOpen: a model of the situation in which the
                       // sentence holds, with the fewest elements
};

// DecideQuery(situation, query, minimalGrounds) answers as fast as one
// solve allows (the completeness check calls it for thousands of facts):
// its countermodel is any the solver found.
LogicAnswer DecideQuery(const LogicSituation& situation, const LogicQuery& query,
                        bool minimalGrounds = false);
// What a user is shown: minimal grounds, the countermodel with the fewest
// elements, and for a sentence that does not follow its detail (and
// example). Same, CheckSituation's conflict unchanged (the first minimal
// set). A few solves more than DecideQuery: the smallest models are
// searched by bounding the elements that exist.
LogicAnswer DecideQueryInFull(const LogicSituation& situation, const LogicQuery& query);
// The current term situation.
LogicAnswer DecideOnTermSituation(const LogicQuery& query, bool minimalGrounds = false);
// Whether the situation has a model: kFollows with a model, or
// kPremisesConflict with a minimal conflicting set.
LogicAnswer CheckSituation(const LogicSituation& situation);

// Asked again and again while a check runs (every few milliseconds of the
// solver's work at the least); true stops the check, whose answer then has
// no verdict and `stopped` set. nullptr: checks run to their end. The solver
// stays usable for the next question.
extern bool (*gDecisionStop)();

// Makes the solver for a situation now (DecideQuery does it on demand);
// false on a shortage.
bool PrepareDecision(const LogicSituation& situation);
// Drops the solver and everything cached.
void ReleaseDecision();

// The number of elements the encoding offers for a situation: 3 + w, where
// w counts one witness per existential code (16, 32, 64, 128) of a premise,
// one per status Individualbegriff or Negat-Individualbegriff, two per
// status Nicht-Individualbegriff or Nicht-Negat-Individualbegriff, and one
// for the negated sentence; under the traditional reading one more for each
// term of a premise (one for a premise of a term with itself) and two for
// the sentence's terms.
int32_t UniverseBound(const LogicSituation& situation);

// What the engine did, for tests and the benchmark.
struct DecisionCounters {
  long builds;       // solvers made
  long solves;       // solver calls
  int32_t elements;  // the universe of the last solver made
};
extern DecisionCounters gDecisionCounters;

// The universe the decision starts on. Every model found on a universe of
// any size is a model; a conflict (or a sentence that follows) found on it
// holds once the universe has as many elements as the parts the solver
// used can need (NeededElements), and otherwise the universe grows and the
// solver tries again, up to UniverseBound. firstElements 0 starts on
// UniverseBound at once: the reference the growing universe is tested
// against.
struct DecisionOptions {
  int32_t firstElements = 11;
};
extern DecisionOptions gDecisionOptions;
