// Every explanation, not one: all minimal sets of parts (definitions,
// statuses, premises) from which a sentence follows, or all minimal sets of
// parts that have no model together. They are found one at a time, so a
// user sees the first at once and asks for the next.
//
// Use:
//   Explanations e = EnumerateExplanations(s, &query, 20);
//   for (const auto& set : e.sets) ...;   if (!e.complete) ... there may be more
// or, one at a time, with the sets shown so far:
//   std::vector<LogicPart> next;
//   if (NextExplanation(s, &query, shown, next) == EnumerationStep::kFound) ...
//
// A sentence that follows from no part at all ("Alle A sind A") has one
// explanation, the empty set. From a set of parts without a model every
// sentence follows: for a situation without a model the sets of a query
// include its conflicting ones. Nothing here throws; gDecisionStop
// (decision.h) stops a search, and what was found stays.
#pragma once
#include <cstdint>
#include <vector>

#include "logic/decision.h"
#include "logic/semantics.h"

enum class EnumerationStep : uint8_t { kFound, kNoMore, kStopped, kShortage };

// The next minimal set of parts from which the query follows (query not
// null) or that has no model (query null), other than the sets in known;
// the parts in situation order. kNoMore when there is none (also when the
// query does not follow, or, with query null, the situation has a model,
// or a term number or code lies outside the situation). Keeps nothing
// between calls: each call may come from a process of its own.
EnumerationStep NextExplanation(const LogicSituation& situation, const LogicQuery* query,
                                const std::vector<std::vector<LogicPart>>& known,
                                std::vector<LogicPart>& found);

struct Explanations {
  std::vector<std::vector<LogicPart>> sets;  // in the order found
  bool complete;                             // the search ended by itself (not by max or a stop)
  bool stopped;                              // gDecisionStop ended it
  bool shortage;                             // memory ran out
};
// Up to max sets (max >= 1), with one search.
Explanations EnumerateExplanations(const LogicSituation& situation, const LogicQuery* query,
                                   int max);

// The parts that stand in none of the sets, in situation order.
std::vector<LogicPart> UnusedParts(const LogicSituation& situation,
                                   const std::vector<std::vector<LogicPart>>& sets);
