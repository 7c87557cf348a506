// Helpers of the decision tests: random term situations, the same
// situation put into the term and premise lists, and an exhaustive search
// of models that shares nothing with the SAT encoding.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/situation.h"
#include "logic/decision.h"
#include "logic/semantics.h"

namespace logictest {

struct Shape {
  int freeTerms;      // terms 1..freeTerms have no definition
  int compoundTerms;  // then this many VEL/ET terms over earlier terms
  int minPremises, maxPremises;
};

// Definitions first, then statuses, then premises, as ReadLogicSituation
// orders them.
inline LogicSituation RandomSituation(std::mt19937& random, const Shape& shape) {
  auto below = [&](int k) { return static_cast<int>(random() % static_cast<unsigned>(k)); };
  LogicSituation s{shape.freeTerms + shape.compoundTerms, {}};
  std::vector<LogicPart> definitions, statuses, premises;
  std::vector<LogicPart> velDefinitions;
  for (int t = shape.freeTerms + 1; t <= s.termCount; ++t) {
    const int pick = below(5);  // VEL, ET, or now and then both
    for (int kind = kVel; kind <= kEt; ++kind) {
      if (pick == 4 || pick % 2 == kind - 1)
        (kind == kVel ? velDefinitions : definitions)
            .push_back({kPartDefinition, static_cast<uint8_t>(kind), t, 1 + below(t - 1),
                        1 + below(t - 1)});
    }
  }
  definitions.insert(definitions.begin(), velDefinitions.begin(), velDefinitions.end());
  for (uint8_t status = 1; status <= 4; ++status)
    for (int t = 1; t <= s.termCount; ++t)
      if (below(9) == 0) statuses.push_back({kPartStatus, status, t, 0, 0});
  const int count = shape.minPremises + below(shape.maxPremises - shape.minPremises + 1);
  for (int k = 1; k <= count; ++k) {
    // Universal forms more often, as users write them; fewer conflicts.
    static constexpr uint8_t kForms[12] = {1, 2, 4, 8, 16, 32, 64, 128, 4, 2, 16, 128};
    uint8_t relation = kForms[below(12)];
    if (below(8) == 0) relation |= static_cast<uint8_t>(1u << below(8));
    premises.push_back({kPartPremise, relation, k, 1 + below(s.termCount), 1 + below(s.termCount)});
  }
  for (auto* list : {&definitions, &statuses, &premises})
    s.parts.insert(s.parts.end(), list->begin(), list->end());
  return s;
}

// Writes a situation into the term and premise lists (terms named T1, T2...).
inline void PutIntoLists(const LogicSituation& s) {
  for (int t = 1; t <= s.termCount; ++t) situation::Term("T" + std::to_string(t));
  for (const LogicPart& p : s.parts) {
    if (p.kind == kPartDefinition) situation::Compound(p.number, p.code, p.subject, p.predicate);
    if (p.kind == kPartStatus) situation::Status(p.number, p.code);
    if (p.kind == kPartPremise) situation::Premise(p.subject, p.code, p.predicate);
  }
}

inline std::string Describe(const LogicSituation& s) {
  std::string d = std::to_string(s.termCount) + " terms:";
  for (const LogicPart& p : s.parts) {
    d += p.kind == kPartDefinition ? " def(" : p.kind == kPartStatus ? " status(" : " premise(";
    d += std::to_string(p.number) + "," + std::to_string(p.code) + "," + std::to_string(p.subject) +
         "," + std::to_string(p.predicate) + ")";
  }
  return d;
}

inline std::string Describe(const LogicQuery& q) {
  return q.status ? "status " + std::to_string(q.status) + " of " + std::to_string(q.subject)
                  : "relation " + std::to_string(q.relation) + " from " +
                        std::to_string(q.subject) + " to " + std::to_string(q.predicate);
}

inline LogicSituation Subset(const LogicSituation& s, const std::vector<LogicPart>& parts) {
  return LogicSituation{s.termCount, parts};
}

inline LogicSituation Without(const LogicSituation& s, size_t drop) {
  LogicSituation r{s.termCount, {}};
  for (size_t k = 0; k < s.parts.size(); ++k)
    if (k != drop) r.parts.push_back(s.parts[k]);
  return r;
}

// Every model of a situation up to what the sentences can tell apart, when
// at most three terms are free (mentioned, and defined by no part whose
// components come before them). An element is known by the free terms it
// belongs to (its type); the defined terms follow from their definition.
// A sentence sees of each type only whether it occurs, and the statuses
// count terms and complements only as 0, 1 or "two or more", so taking
// every type 0, 1 or 2 times covers every model, except the universes made
// of one type only (3 or more times): those get a multiplicity of 3.
// Terms not mentioned stay empty. False when too many terms are free.
inline bool ForEachModel(const LogicSituation& s, const std::vector<int>& alsoMentioned,
                         const std::function<void(const LogicModel&)>& visit) {
  const int n = s.termCount;
  std::vector<char> mentioned(static_cast<size_t>(n) + 1, 0);
  std::vector<const LogicPart*> definedBy(static_cast<size_t>(n) + 1, nullptr);
  for (int t : alsoMentioned) mentioned[static_cast<size_t>(t)] = 1;
  for (const LogicPart& p : s.parts) {
    if (p.kind != kPartPremise) mentioned[static_cast<size_t>(p.number)] = 1;
    if (p.kind != kPartStatus) {
      mentioned[static_cast<size_t>(p.subject)] = 1;
      mentioned[static_cast<size_t>(p.predicate)] = 1;
    }
    if (p.kind == kPartDefinition && p.subject < p.number && p.predicate < p.number &&
        !definedBy[static_cast<size_t>(p.number)])
      definedBy[static_cast<size_t>(p.number)] = &p;
  }
  std::vector<int> free;
  for (int t = 1; t <= n; ++t)
    if (mentioned[static_cast<size_t>(t)] && !definedBy[static_cast<size_t>(t)]) free.push_back(t);
  if (free.size() > 3) return false;
  const int types = 1 << free.size();
  std::vector<int> times(static_cast<size_t>(types), 0);
  auto emit = [&] {
    int universe = 0;
    for (int c : times) universe += c;
    if (universe < 3) return;
    LogicModel m = EmptyModel(universe, n);
    int element = 0;
    for (int type = 0; type < types; ++type) {
      for (int c = 0; c < times[static_cast<size_t>(type)]; ++c) {
        ++element;
        std::vector<char> in(static_cast<size_t>(n) + 1, 0);
        for (size_t f = 0; f < free.size(); ++f) in[static_cast<size_t>(free[f])] = (type >> f) & 1;
        for (int t = 1; t <= n; ++t) {
          if (const LogicPart* d = definedBy[static_cast<size_t>(t)]) {
            const bool a = in[static_cast<size_t>(d->subject)],
                       b = in[static_cast<size_t>(d->predicate)];
            in[static_cast<size_t>(t)] = d->code == kVel ? (a || b) : (a && b);
          }
          if (in[static_cast<size_t>(t)]) PutElement(m, t, element);
        }
      }
    }
    visit(m);
  };
  // Odometer over 0..2 per type.
  for (;;) {
    emit();
    size_t k = 0;
    while (k < times.size() && times[k] == 2) times[k++] = 0;
    if (k == times.size()) break;
    ++times[k];
  }
  for (int type = 0; type < types; ++type) {
    std::fill(times.begin(), times.end(), 0);
    times[static_cast<size_t>(type)] = 3;
    emit();
  }
  return true;
}

// The models of a situation found by ForEachModel, every term free to be
// asked about.
inline bool ModelsOf(const LogicSituation& s, std::vector<LogicModel>& models) {
  models.clear();
  std::vector<int> all;
  for (int t = 1; t <= s.termCount; ++t) all.push_back(t);
  return ForEachModel(s, all, [&](const LogicModel& m) {
    if (IsModelOf(m, s)) models.push_back(m);
  });
}

// Every question about a situation: each ordered pair under each code, a
// few sets of codes, each status of each term.
inline std::vector<LogicQuery> AllQueries(const LogicSituation& s) {
  std::vector<LogicQuery> queries;
  for (int i = 1; i <= s.termCount; ++i) {
    for (int k = 1; k <= s.termCount; ++k) {
      for (int bit = 0; bit < 8; ++bit)
        queries.push_back(RelationQuery(i, static_cast<uint8_t>(1u << bit), k));
      queries.push_back(RelationQuery(i, 2 | 4, k));
      queries.push_back(RelationQuery(i, 16 | 32, k));
    }
    for (uint8_t status = 1; status <= 4; ++status) queries.push_back(StatusQuery(i, status));
  }
  return queries;
}

// Every model on exactly `universe` elements, up to the order of the
// elements: each element belongs to any subset of the terms (its type), and
// the types are taken as a multiset. Blind to the parts: the evaluator
// judges each one. For a few terms and elements only.
inline void ForEachModelOfSize(int32_t termCount, int32_t universe,
                               const std::function<void(const LogicModel&)>& visit) {
  const int types = 1 << termCount;
  std::vector<int> type(static_cast<size_t>(universe), 0);  // non-decreasing
  for (;;) {
    LogicModel m = EmptyModel(universe, termCount);
    for (int32_t e = 1; e <= universe; ++e)
      for (int32_t t = 1; t <= termCount; ++t)
        if ((type[static_cast<size_t>(e - 1)] >> (t - 1)) & 1) PutElement(m, t, e);
    visit(m);
    int k = universe - 1;
    while (k >= 0 && type[static_cast<size_t>(k)] == types - 1) --k;
    if (k < 0) return;
    ++type[static_cast<size_t>(k)];
    for (int j = k + 1; j < universe; ++j)
      type[static_cast<size_t>(j)] = type[static_cast<size_t>(k)];
  }
}

}  // namespace logictest
