// The minimal sets as the minimal unsatisfiable subsets of the parts (with
// the negated sentence assumed throughout), found by a second solver, the
// map, over one variable per part: a model of the map is a set of parts
// not yet explored. Its parts are checked on the decision's solver; a set
// without a model is shrunk to a minimal one, and every set containing
// that one is blocked; a set with a model is grown by every part its model
// makes true, and every set within it is blocked. When the map has no model, every minimal
// set was found. The map prefers parts in, so that the first set checked
// is the whole situation, as the decision checks it.
#include "logic/explanations.h"

#include <algorithm>
#include <cadical.hpp>
#include <new>

#include "logic/decision_solver.h"

namespace {

// Index of every part in the situation; false when one is not in it.
bool Indexes(const LogicSituation& s, const std::vector<LogicPart>& set, std::vector<size_t>& out) {
  out.clear();
  for (const LogicPart& p : set) {
    size_t k = 0;
    while (k < s.parts.size() && !(s.parts[k] == p)) ++k;
    if (k == s.parts.size()) return false;
    out.push_back(k);
  }
  std::sort(out.begin(), out.end());
  return true;
}

class Map {
 public:
  explicit Map(int parts) : parts_(parts), solver_(new CaDiCaL::Solver) {
    solver_->connect_terminator(decision_solver::Terminator());
    // A set that meets a known one is blocked as a clause falsified at
    // once: no message about it.
    solver_->set("quiet", 1);
    if (parts) solver_->reserve(parts);
    // Every part in unless a clause says otherwise, and never eliminated.
    for (int v = 1; v <= parts; ++v) {
      solver_->freeze(v);
      solver_->phase(v);
    }
  }
  // Deleted only when no exception came from inside it (decision.cpp).
  ~Map() {
    if (solver_) {
      solver_->disconnect_terminator();
      delete solver_;
    }
  }
  void Abandon() { solver_ = nullptr; }
  // No set that contains this one (it has no model or is known).
  void BlockUp(const std::vector<size_t>& set) {
    empty_ = false;
    for (size_t k : set) solver_->add(-Variable(k));
    solver_->add(0);
  }
  // No set within the one whose parts are marked (it has a model).
  void BlockDown(const std::vector<char>& in) {
    empty_ = false;
    for (size_t k = 0; k < in.size(); ++k)
      if (!in[k]) solver_->add(Variable(k));
    solver_->add(0);
  }
  // 10 with a set to explore, 20 when none is left, 0 stopped.
  int Next(std::vector<size_t>& seed) {
    seed.clear();
    if (empty_) {  // the solver would answer without a decision: all out
      for (int v = 1; v <= parts_; ++v) seed.push_back(static_cast<size_t>(v - 1));
      empty_ = false;
      return 10;
    }
    const int result = solver_->solve();
    if (result == 10)
      for (int v = 1; v <= parts_; ++v)
        if (solver_->val(v) > 0) seed.push_back(static_cast<size_t>(v - 1));
    return result;
  }

 private:
  static int Variable(size_t k) { return static_cast<int>(k) + 1; }
  int parts_;
  CaDiCaL::Solver* solver_;
  bool empty_ = true;  // no clause yet
};

// Grows a set with a model (marked in `in`, the last check found its model)
// by every part that model makes true. Not grown further: any set with a
// model may be blocked downward (no minimal set without a model lies in
// it), and a test of each other part would cost a solver call per part,
// thousands on a large situation, where the next seed costs one.
void GrowByModel(std::vector<char>& in) {
  decision_solver::MarkTrueParts(in);
}

bool StopAsked() {
  return gDecisionStop && gDecisionStop();
}

// The one search: new sets go to `found` (at most max of them) until the
// map is empty.
EnumerationStep Search(const LogicSituation& s, const LogicQuery* query,
                       const std::vector<std::vector<LogicPart>>& known, size_t max,
                       std::vector<std::vector<LogicPart>>& found) {
  if (!decision_solver::Valid(s, query)) return EnumerationStep::kNoMore;
  if (StopAsked()) return EnumerationStep::kStopped;
  Map* map = nullptr;
  try {
    if (!decision_solver::Begin(s, query)) return EnumerationStep::kStopped;
    if (!query && decision_solver::HasModel()) {
      decision_solver::Finish();
      return EnumerationStep::kNoMore;
    }
    map = new Map(static_cast<int>(s.parts.size()));
    std::vector<std::vector<size_t>> blocked;
    std::vector<size_t> set;
    for (const std::vector<LogicPart>& k : known) {
      if (!Indexes(s, k, set)) continue;  // not of this situation: no set equals it
      map->BlockUp(set);
      blocked.push_back(set);
    }
    // A minimal set at hand already comes first.
    if (decision_solver::KnownMinimal(set) &&
        std::find(blocked.begin(), blocked.end(), set) == blocked.end()) {
      map->BlockUp(set);
      blocked.push_back(set);
      found.push_back(decision_solver::Parts(set));
    }
    std::vector<size_t> failed;
    std::vector<char> in(s.parts.size());
    EnumerationStep step = EnumerationStep::kFound;  // unless the search ends first
    while (found.size() < max) {
      if (StopAsked()) {
        step = EnumerationStep::kStopped;
        break;
      }
      const int next = map->Next(set);
      if (next != 10) {
        step = next == 20 ? EnumerationStep::kNoMore : EnumerationStep::kStopped;
        break;
      }
      const int result = decision_solver::Check(set, failed);
      if (result == 20) {
        if (!decision_solver::Minimal(failed)) {
          step = EnumerationStep::kStopped;
          break;
        }
        map->BlockUp(failed);
        if (found.empty() && query) decision_solver::Keep(failed);
        found.push_back(decision_solver::Parts(failed));
        continue;
      }
      if (result == 10) {
        std::fill(in.begin(), in.end(), 0);
        for (size_t k : set) in[k] = 1;
        GrowByModel(in);
        map->BlockDown(in);
        continue;
      }
      step = EnumerationStep::kStopped;
      break;
    }
    delete map;
    decision_solver::Finish();
    return step;
  } catch (...) {
    // Neither solver survives an exception from inside it.
    if (map) map->Abandon();
    decision_solver::Abandon();
    return EnumerationStep::kShortage;
  }
}

}  // namespace

EnumerationStep NextExplanation(const LogicSituation& situation, const LogicQuery* query,
                                const std::vector<std::vector<LogicPart>>& known,
                                std::vector<LogicPart>& found) {
  found.clear();
  std::vector<std::vector<LogicPart>> sets;
  const EnumerationStep step = Search(situation, query, known, 1, sets);
  if (sets.empty()) return step == EnumerationStep::kFound ? EnumerationStep::kNoMore : step;
  try {
    found = std::move(sets.front());
  } catch (...) {
    return EnumerationStep::kShortage;
  }
  return EnumerationStep::kFound;
}

Explanations EnumerateExplanations(const LogicSituation& situation, const LogicQuery* query,
                                   int max) {
  Explanations e{};
  const EnumerationStep step =
      Search(situation, query, {}, static_cast<size_t>(max < 1 ? 1 : max), e.sets);
  e.complete = step == EnumerationStep::kNoMore;
  e.stopped = step == EnumerationStep::kStopped;
  e.shortage = step == EnumerationStep::kShortage;
  return e;
}

std::vector<LogicPart> UnusedParts(const LogicSituation& situation,
                                   const std::vector<std::vector<LogicPart>>& sets) {
  std::vector<LogicPart> unused;
  try {
    for (const LogicPart& p : situation.parts) {
      bool used = false;
      for (const std::vector<LogicPart>& set : sets)
        used = used || std::find(set.begin(), set.end(), p) != set.end();
      if (!used) unused.push_back(p);
    }
  } catch (...) {
    unused.clear();
  }
  return unused;
}
