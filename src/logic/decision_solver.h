// The decision's solver as the search for every explanation uses it
// (explanations.cpp): parts are named by their index in the situation, and
// every check is exact however small the universe the solver started on.
// Between Begin and Finish the solver belongs to that search alone.
#pragma once
#include <cstddef>
#include <vector>

#include "logic/semantics.h"

namespace CaDiCaL {
class Terminator;
}

namespace decision_solver {

// Every term number and code lies inside the situation.
bool Valid(const LogicSituation& situation, const LogicQuery* query);
// Readies the solver for a valid situation and knows whether it has a
// model; with a query, its negation is assumed by every Check until Finish.
// False when stopped.
bool Begin(const LogicSituation& situation, const LogicQuery* query);
// The situation as a whole has a model (known after Begin).
bool HasModel();
// Whether the parts (with the negated query) have a model: 10 yes, 20 no
// (failed: the parts the solver used, in the order given), 0 stopped.
int Check(const std::vector<size_t>& parts, std::vector<size_t>& failed);
// After a Check that gave 10: marks every part true in the model it found.
void MarkTrueParts(std::vector<char>& in);
// Shrinks an unsatisfiable set to a minimal one; false when stopped.
bool Minimal(std::vector<size_t>& core);
// A minimal set found before and still at hand: the situation's conflict,
// or the last minimal grounds of this query.
bool KnownMinimal(std::vector<size_t>& set);
// Keeps a minimal set of grounds for the next search.
void Keep(const std::vector<size_t>& set);
// gDecisionStop ended a solve since Begin.
bool Stopped();
// The decision's hook on gDecisionStop, for a solver of the caller's own.
CaDiCaL::Terminator* Terminator();
// Retires the query.
void Finish();
// After an exception: the solver is given up (decision.cpp says why).
void Abandon();
std::vector<LogicPart> Parts(const std::vector<size_t>& indexes);

}  // namespace decision_solver
