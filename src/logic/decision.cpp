// The decision procedure on an incremental SAT solver. Variables: one per
// term and element (the element belongs to the term) and one per element
// beyond the first three (the element exists). Every part of the situation
// is switched on by an assumption literal of its own, so one solver answers
// every question about the situation, and the failed assumptions of an
// unsatisfiable call name the parts that conflict.
//
// Why 3 + w elements suffice (w as UniverseBound counts): take any model
// of the parts in which the sentence is false. Keep one element witnessing
// each existential code of a premise, the one element of an
// Individualbegriff (outside a Negat-Individualbegriff), two elements of a
// Nicht-Individualbegriff (outside a Nicht-Negat-Individualbegriff) if it
// has two, and for the false sentence one witness (two for a status
// sentence "... ist ein Individualbegriff" whose term has two elements);
// fill up to three elements. Restricted to these elements, every universal
// code (I u K = U, K c I, I c K, I n K = {}) and every definition still
// holds element by element, every existential code keeps its witness, and
// each constrained term and complement keeps its count 0, 1 or "two or
// more". That is at most max(3, w + 1) <= 3 + w elements: a countermodel
// exists if and only if one exists among the models the encoding offers.
// Under the traditional reading a premise also claims an element of its
// subject and one of its predicate, and the question one of each of its
// terms: two witnesses more each, kept the same way.
#include "logic/decision.h"

#include <algorithm>
#include <cadical.hpp>
#include <initializer_list>
#include <new>

#include "logic/decision_solver.h"

namespace {

struct DecisionState {
  CaDiCaL::Solver* solver;
  LogicSituation situation;  // what the solver encodes
  bool ready;
  int32_t elements;  // E, at most 3 + w; elements 0..2 always exist
  int32_t terms;
  int nextVariable;
  int builtVariables;           // variables of the situation itself, before any question
  std::vector<int> activation;  // per part of the situation
  // Per term and side (0: the term, 1: its complement) the literals "at
  // least one element" and "at least two elements"; 0 until first needed.
  std::vector<int> countOne, countTwo;
  // The question being asked: the assumptions under which its negation
  // holds, made again whenever the universe grows.
  bool asking;
  LogicQuery query;
  std::vector<int> question;
  int questionGuard;  // the literal of a negation added as clauses, or 0
  // The question's sentence itself (not its negation) under a literal of
  // its own, made again whenever the universe grows; asked instead of the
  // negation while it is on.
  bool affirming;
  std::vector<int> affirmation;
  uint8_t consistency;           // 0 not known yet, 1 a model exists, 2 conflict
  std::vector<size_t> conflict;  // part indexes
  LogicModel example;            // a model of the situation, once known
  // The last minimal grounds found, for the query they were found for.
  bool groundsKnown;
  LogicQuery groundsQuery;
  std::vector<size_t> grounds;
};
DecisionState gDecision;

// The solver asks this while it searches; it asks the caller's hook.
class StopAsked : public CaDiCaL::Terminator {
 public:
  bool terminate() override {
    if (!gDecisionStop || !gDecisionStop()) return false;
    stopped = true;
    return true;
  }
  bool stopped = false;
};
StopAsked gStopAsked;

// The elements a part's truth rests on: one witness per existential code
// of a premise, the element an Individualbegriff (outside a
// Negat-Individualbegriff) has, two for the other statuses; under the
// traditional reading one for each term of a premise.
int32_t Witnesses(const LogicPart& p, bool existentialImport) {
  if (p.kind == kPartPremise)
    return __builtin_popcount(p.code & (16 | 32 | 64 | 128)) +
           (existentialImport ? (p.subject == p.predicate ? 1 : 2) : 0);
  if (p.kind == kPartStatus) return p.code == 1 || p.code == 3 ? 1 : 2;
  return 0;
}

// Term t (1-based) contains element e (0-based).
int Member(int32_t t, int32_t e) {
  return 1 + (t - 1) * gDecision.elements + e;
}
// Element e exists; only for e >= 3.
int Exists(int32_t e) {
  return gDecision.terms * gDecision.elements + 1 + (e - 3);
}
int NewVariable() {
  return ++gDecision.nextVariable;
}

void Add(std::initializer_list<int> literals) {
  for (int l : literals) gDecision.solver->add(l);
  gDecision.solver->add(0);
}
void Add(const std::vector<int>& literals) {
  for (int l : literals) gDecision.solver->add(l);
  gDecision.solver->add(0);
}

// The universal forms as one clause per element, (sI * I) or (sK * K); form
// 1 speaks of existing elements only. Each existential form is the
// negation of its contradictory universal one.
struct UniversalForm {
  uint8_t code;
  int signSubject, signPredicate;
};
constexpr UniversalForm kUniversal[4] = {{1, 1, 1}, {2, 1, -1}, {4, -1, 1}, {8, -1, -1}};

uint8_t Contradictory(uint8_t code) {
  switch (code) {
    case 1:
      return 128;
    case 2:
      return 64;
    case 4:
      return 32;
    case 8:
      return 16;
    case 16:
      return 8;
    case 32:
      return 4;
    case 64:
      return 2;
    case 128:
      return 1;
    default:
      return 0;
  }
}

const UniversalForm* Universal(uint8_t code) {
  for (const UniversalForm& f : kUniversal)
    if (f.code == code) return &f;
  return nullptr;
}

// guard -> the form holds between terms i and k.
void AddForm(int guard, uint8_t code, int32_t i, int32_t k) {
  const int32_t E = gDecision.elements;
  if (const UniversalForm* f = Universal(code)) {
    for (int32_t e = 0; e < E; ++e) {
      if (code == 1 && e >= 3)
        Add({-guard, -Exists(e), f->signSubject * Member(i, e), f->signPredicate * Member(k, e)});
      else
        Add({-guard, f->signSubject * Member(i, e), f->signPredicate * Member(k, e)});
    }
    return;
  }
  const UniversalForm* f = Universal(Contradictory(code));
  std::vector<int> some{-guard};
  for (int32_t e = 0; e < E; ++e) {
    const int y = NewVariable();  // element e is the witness
    some.push_back(y);
    Add({-y, -f->signSubject * Member(i, e)});
    Add({-y, -f->signPredicate * Member(k, e)});
    if (code == 128 && e >= 3) Add({-y, Exists(e)});
  }
  Add(some);
}

// guard -> every code of the set holds.
void AddRelation(int guard, uint8_t relation, int32_t i, int32_t k) {
  for (int bit = 0; bit < 8; ++bit)
    if (relation & (1u << bit)) AddForm(guard, static_cast<uint8_t>(1u << bit), i, k);
}

void AddDefinition(int guard, int kind, int32_t t, int32_t a, int32_t b) {
  for (int32_t e = 0; e < gDecision.elements; ++e) {
    const int T = Member(t, e), A = Member(a, e), B = Member(b, e);
    if (kind == kVel) {
      Add({-guard, -T, A, B});
      Add({-guard, -A, T});
      Add({-guard, -B, T});
    } else {
      Add({-guard, T, -A, -B});
      Add({-guard, -T, A});
      Add({-guard, -T, B});
    }
  }
}

// Counts the elements of term t (side 0) or of its complement among the
// existing elements (side 1) up to two: r_e "one of elements 0..e", s_e
// "two of them", each defined in both directions so that either value may
// be asked for.
void MakeCount(int32_t t, int side) {
  const size_t slot = static_cast<size_t>(t) * 2 + static_cast<size_t>(side);
  if (gDecision.countOne[slot]) return;
  const int32_t E = gDecision.elements;
  auto element = [&](int32_t e) {
    if (side == 0) return Member(t, e);
    if (e < 3) return -Member(t, e);
    const int n = NewVariable();  // e exists and is not in t
    Add({-n, Exists(e)});
    Add({-n, -Member(t, e)});
    Add({n, -Exists(e), Member(t, e)});
    return n;
  };
  int one = element(0), two = 0;
  for (int32_t e = 1; e < E; ++e) {
    const int l = element(e);
    const int nextOne = NewVariable(), nextTwo = NewVariable();
    Add({-nextOne, one, l});
    Add({-one, nextOne});
    Add({-l, nextOne});
    if (two) {
      Add({-nextTwo, two, one});
      Add({-nextTwo, two, l});
      Add({-two, nextTwo});
    } else {
      Add({-nextTwo, one});
      Add({-nextTwo, l});
    }
    Add({-one, -l, nextTwo});
    one = nextOne;
    two = nextTwo;
  }
  // Later questions refer to the two outputs: keep them in the solver.
  gDecision.solver->freeze(one);
  gDecision.solver->freeze(two);
  gDecision.countOne[slot] = one;
  gDecision.countTwo[slot] = two;
}

void AddStatus(int guard, uint8_t status, int32_t t) {
  const int side = status >= 3 ? 1 : 0;
  MakeCount(t, side);
  const size_t slot = static_cast<size_t>(t) * 2 + static_cast<size_t>(side);
  const int one = gDecision.countOne[slot], two = gDecision.countTwo[slot];
  if (status == 1 || status == 3) {
    Add({-guard, one});
    Add({-guard, -two});
  } else {
    Add({-guard, -one, two});
  }
}

// guard -> term t has an element (elements beyond the first three only
// where they exist, as Member implies).
void AddNotEmpty(int guard, int32_t t) {
  std::vector<int> some{-guard};
  for (int32_t e = 0; e < gDecision.elements; ++e) some.push_back(Member(t, e));
  Add(some);
}

// Under the traditional reading: a literal under which the question's terms
// have elements, assumed with the question.
int QueryTermsGuard(const LogicQuery& q) {
  const int guard = NewVariable();
  AddNotEmpty(guard, q.subject);
  if (!q.status && q.predicate != q.subject) AddNotEmpty(guard, q.predicate);
  return guard;
}

void AddPart(int guard, const LogicPart& p) {
  switch (p.kind) {
    case kPartDefinition:
      AddDefinition(guard, p.code, p.number, p.subject, p.predicate);
      break;
    case kPartStatus:
      AddStatus(guard, p.code, p.number);
      break;
    case kPartPremise:
      AddRelation(guard, p.code, p.subject, p.predicate);
      if (gDecision.situation.existentialImport) {
        AddNotEmpty(guard, p.subject);
        if (p.predicate != p.subject) AddNotEmpty(guard, p.predicate);
      }
      break;
  }
}

// guard -> the query is false.
void AddNegation(int guard, const LogicQuery& q) {
  if (q.status) {
    static constexpr uint8_t kOpposite[5] = {0, 2, 1, 4, 3};
    AddStatus(guard, kOpposite[q.status], q.subject);
    return;
  }
  if (__builtin_popcount(q.relation) == 1) {
    AddForm(guard, Contradictory(q.relation), q.subject, q.predicate);
    return;
  }
  std::vector<int> some{-guard};
  for (int bit = 0; bit < 8; ++bit) {
    const uint8_t code = static_cast<uint8_t>(1u << bit);
    if (!(q.relation & code)) continue;
    const int g = NewVariable();
    some.push_back(g);
    AddForm(g, Contradictory(code), q.subject, q.predicate);
  }
  Add(some);
}

// The question's negation as assumptions. A single universal form fails
// where one element is its exception, and elements can be renumbered, so
// element 0 is asked to be it: no clause is added. Anything else is added
// as clauses under a literal of its own, retired after the question.
void Pose(const LogicQuery& q) {
  gDecision.question.clear();
  gDecision.questionGuard = 0;
  if (!q.status && q.relation && Universal(q.relation)) {
    const UniversalForm* f = Universal(q.relation);
    gDecision.question = {-f->signSubject * Member(q.subject, 0),
                          -f->signPredicate * Member(q.predicate, 0)};
  } else {
    gDecision.questionGuard = NewVariable();
    AddNegation(gDecision.questionGuard, q);
    gDecision.question = {gDecision.questionGuard};
  }
  if (gDecision.situation.existentialImport) gDecision.question.push_back(QueryTermsGuard(q));
}

// The question's sentence under a literal of its own, retired afterwards.
void Affirm(const LogicQuery& q) {
  const int guard = NewVariable();
  if (q.status)
    AddStatus(guard, q.status, q.subject);
  else
    AddRelation(guard, q.relation, q.subject, q.predicate);
  gDecision.affirmation = {guard};
  if (gDecision.situation.existentialImport) gDecision.affirmation.push_back(QueryTermsGuard(q));
}

// The elements the sentence itself rests on, as a part's are counted.
int32_t SentenceWitnesses(const LogicQuery& q) {
  if (q.status) return Witnesses(LogicPart{kPartStatus, q.status, q.subject, 0, 0}, false);
  return Witnesses(LogicPart{kPartPremise, q.relation, 0, q.subject, q.predicate}, false);
}

bool ValidPart(const LogicPart& p, int32_t n) {
  auto term = [n](int32_t t) { return t >= 1 && t <= n; };
  switch (p.kind) {
    case kPartDefinition:
      return (p.code == kVel || p.code == kEt) && term(p.number) && term(p.subject) &&
             term(p.predicate);
    case kPartStatus:
      return p.code >= 1 && p.code <= 4 && term(p.number);
    case kPartPremise:
      return p.code && term(p.subject) && term(p.predicate);
    default:
      return false;
  }
}

bool ValidQuery(const LogicQuery& q, int32_t n) {
  if (q.subject < 1 || q.subject > n) return false;
  if (q.status) return q.relation == 0 && q.status <= 4;
  return q.relation && q.predicate >= 1 && q.predicate <= n;
}

void DropSolver() {
  delete gDecision.solver;
  gDecision.solver = nullptr;
  gDecision.ready = false;
}

// The solver for the situation on a universe of E elements; what is known
// of the situation (its consistency, a model) stays.
void MakeSolver(int32_t E) {
  DropSolver();
  const LogicSituation& s = gDecision.situation;
  gDecision.elements = E;
  gDecisionCounters.elements = E;
  gDecision.activation.assign(s.parts.size(), 0);
  gDecision.countOne.assign(static_cast<size_t>(s.termCount + 1) * 2, 0);
  gDecision.countTwo.assign(static_cast<size_t>(s.termCount + 1) * 2, 0);
  gDecision.solver = new CaDiCaL::Solver;
  gDecision.solver->connect_terminator(&gStopAsked);
  ++gDecisionCounters.builds;
  CaDiCaL::Solver& solver = *gDecision.solver;
  const int32_t n = s.termCount;
  gDecision.nextVariable = n * E + (E - 3);
  solver.reserve(gDecision.nextVariable);
  // Small models first: elements absent, terms empty unless forced. Every
  // later question refers to these variables, so none may be eliminated.
  for (int v = 1; v <= gDecision.nextVariable; ++v) {
    solver.phase(-v);
    solver.freeze(v);
  }
  for (int32_t e = 3; e < E; ++e) {
    for (int32_t t = 1; t <= n; ++t) Add({-Member(t, e), Exists(e)});
    // The existing elements come first: any model can be renumbered so.
    if (e > 3) Add({-Exists(e), Exists(e - 1)});
  }
  for (size_t k = 0; k < s.parts.size(); ++k) {
    const int a = NewVariable();
    solver.freeze(a);
    gDecision.activation[k] = a;
    AddPart(a, s.parts[k]);
  }
  gDecision.builtVariables = gDecision.nextVariable;
  gDecision.ready = true;
  if (gDecision.asking) Pose(gDecision.query);
  if (gDecision.affirming) Affirm(gDecision.query);
}

// A universe of a few elements answers most questions: every model found
// on it is a model, and a conflict found on it is one once the universe
// holds as many elements as the conflicting parts can need.
int32_t FirstElements(const LogicSituation& s) {
  const int32_t full = UniverseBound(s);
  const int32_t first = gDecisionOptions.firstElements;
  return first <= 0 || first >= full ? full : std::max<int32_t>(first, 3);
}

void Build(const LogicSituation& s) {
  DropSolver();
  gDecision.situation = s;
  gDecision.terms = s.termCount;
  gDecision.asking = false;
  gDecision.affirming = false;
  gDecision.consistency = 0;
  gDecision.conflict.clear();
  gDecision.example = LogicModel{};
  gDecision.groundsKnown = false;
  gDecision.grounds.clear();
  MakeSolver(FirstElements(s));
}

// The elements a model of these parts (and of the negated question) needs
// at most, as UniverseBound counts them: each model of theirs keeps its
// truth restricted to one witness per existential code, the elements its
// statuses count and two for the negated question (for the sentence itself
// what it rests on, and under the traditional reading one element of each
// of its terms), filled up to three.
int32_t NeededElements(const std::vector<size_t>& parts, bool question) {
  const bool import = gDecision.situation.existentialImport;
  int32_t w = !question ? 0 : gDecision.affirming ? SentenceWitnesses(gDecision.query) : 2;
  if (question && import) w += 2;
  for (size_t k : parts) w += Witnesses(gDecision.situation.parts[k], import);
  return std::max<int32_t>(3, w);
}

// Every question leaves its variables behind (retired, but still counted
// by the solver). When they outgrow the situation's own, the solver is made
// afresh at the next question, so that a long series of questions (a
// completeness check) runs in bounded memory.
void RenewIfOutgrown() {
  const long added = gDecision.nextVariable - gDecision.builtVariables;
  if (added > 4L * gDecision.builtVariables + 4096) DropSolver();
}
void RetireQuestion(int q) {
  Add({-q});
  RenewIfOutgrown();
}

// What a question asks the solver to assume besides the parts: the
// negation, or while affirming the sentence itself.
const std::vector<int>& Asked() {
  return gDecision.affirming ? gDecision.affirmation : gDecision.question;
}

int Solve(const std::vector<size_t>& parts, const std::vector<int>& extra) {
  for (size_t k : parts) gDecision.solver->assume(gDecision.activation[k]);
  for (int l : extra) gDecision.solver->assume(l);
  ++gDecisionCounters.solves;
  return gDecision.solver->solve();
}

std::vector<size_t> AllParts() {
  std::vector<size_t> all(gDecision.situation.parts.size());
  for (size_t k = 0; k < all.size(); ++k) all[k] = k;
  return all;
}

std::vector<size_t> FailedParts(const std::vector<size_t>& tried) {
  std::vector<size_t> failed;
  for (size_t k : tried)
    if (gDecision.solver->failed(gDecision.activation[k])) failed.push_back(k);
  return failed;
}

// The universe of at least `needed` elements: twice the elements (at most
// the situation's bound), so that few questions grow it more than once.
void Grow(int32_t needed) {
  const int32_t full = UniverseBound(gDecision.situation);
  MakeSolver(std::min(full, std::max(needed, 2 * gDecision.elements)));
}

// A solve that is exact: 10 with a model on the current universe (a model
// of the parts), 20 when the parts (and the negated question) have no model
// at all; failed then holds the parts the solver used. A conflict found on
// a universe too small for the parts it used is tried again on a larger one.
int SolveExactly(const std::vector<size_t>& parts, bool withQuestion, std::vector<size_t>& failed) {
  for (;;) {
    const int result = Solve(parts, withQuestion ? Asked() : std::vector<int>{});
    if (result != 20) return result;
    failed = FailedParts(parts);
    bool question = false;
    if (withQuestion)
      for (int l : Asked()) question = question || gDecision.solver->failed(l);
    const int32_t needed = NeededElements(failed, question);
    if (needed <= gDecision.elements) return 20;
    Grow(needed);
  }
}

// Deletion-based shrinking of an unsatisfiable set of parts (together with
// the negated question, if asked): drop one part and check again; when still
// unsatisfiable, keep only what that call used.
std::vector<size_t> Shrink(std::vector<size_t> core, bool withQuestion) {
  size_t i = 0;
  std::vector<size_t> failed;
  while (i < core.size()) {
    std::vector<size_t> trial;
    trial.reserve(core.size() - 1);
    for (size_t j = 0; j < core.size(); ++j)
      if (j != i) trial.push_back(core[j]);
    const int result = SolveExactly(trial, withQuestion, failed);
    if (result == 20)
      core = failed;  // the parts before i were needed and stay
    else if (result == 10)
      ++i;
    else
      break;  // stopped: the caller sees no minimal set
  }
  return core;
}

LogicModel ExtractModel() {
  CaDiCaL::Solver& solver = *gDecision.solver;
  const int32_t E = gDecision.elements, n = gDecision.terms;
  std::vector<int32_t> number(static_cast<size_t>(E), 0);
  int32_t k = 0;
  for (int32_t e = 0; e < E; ++e)
    if (e < 3 || solver.val(Exists(e)) > 0) number[static_cast<size_t>(e)] = ++k;
  LogicModel m = EmptyModel(k, n);
  for (int32_t t = 1; t <= n; ++t)
    for (int32_t e = 0; e < E; ++e)
      if (number[static_cast<size_t>(e)] && solver.val(Member(t, e)) > 0)
        PutElement(m, t, number[static_cast<size_t>(e)]);
  return m;
}

// After a solve that found a model of the parts (with what is asked): the
// model of fewest elements. None has fewer than three, none more than the
// one found, and every smaller one fits the universe at hand, so the search
// bounds the existing elements there (no element from `bound` on) and needs
// no larger universe. Three first, the common answer, then halving. False
// when stopped. That no model has fewer elements can be as hard to show
// as that n pigeons do not fit n - 1 holes: each try gets a budget of
// conflicts, and a try that runs out of it ends the search with the
// smallest model found so far.
constexpr int kSmallerModelConflicts = 1000;
bool Smallest(const std::vector<size_t>& parts, bool withQuestion, LogicModel& best) {
  best = ExtractModel();
  int32_t low = 3;
  bool first = true;
  while (low < best.universe) {
    const int32_t bound = first ? low : low + (best.universe - low) / 2;
    first = false;
    std::vector<int> extra;
    if (withQuestion) extra = Asked();
    extra.push_back(-Exists(bound));
    gDecision.solver->limit("conflicts", kSmallerModelConflicts);
    const int result = Solve(parts, extra);
    if (result == 10)
      best = ExtractModel();
    else if (result == 20)
      low = bound + 1;
    else if (gStopAsked.stopped)
      return false;
    else
      break;
  }
  return true;
}

// False when the solver gave no answer (it was stopped).
bool EnsureConsistency() {
  if (gDecision.consistency) return true;
  const std::vector<size_t> all = AllParts();
  std::vector<size_t> failed;
  const int result = SolveExactly(all, false, failed);
  if (result == 10) {
    gDecision.example = ExtractModel();
    gDecision.consistency = 1;
  } else if (result == 20) {
    gDecision.conflict = Shrink(failed, false);
    if (!gStopAsked.stopped) gDecision.consistency = 2;
  }
  return gDecision.consistency != 0;
}

std::vector<LogicPart> PartsOf(const std::vector<size_t>& indexes) {
  std::vector<LogicPart> parts;
  parts.reserve(indexes.size());
  for (size_t k : indexes) parts.push_back(gDecision.situation.parts[k]);
  return parts;
}

// Minimal grounds, kept for the search of every explanation to start from.
void KeepGrounds(const LogicQuery& q, const std::vector<size_t>& grounds) {
  gDecision.groundsKnown = false;  // until the copy is whole
  if (gStopAsked.stopped) return;
  gDecision.grounds = grounds;
  gDecision.groundsQuery = q;
  gDecision.groundsKnown = true;
}

bool SameQuery(const LogicQuery& a, const LogicQuery& b) {
  return a.relation == b.relation && a.status == b.status && a.subject == b.subject &&
         (a.status || a.predicate == b.predicate);
}

bool ValidSituation(const LogicSituation& s) {
  if (s.termCount < 0) return false;
  for (const LogicPart& p : s.parts)
    if (!ValidPart(p, s.termCount)) return false;
  return true;
}

// A solver renewed for the same situation keeps the universe it had grown to.
void Ready(const LogicSituation& s) {
  if (!(gDecision.situation == s) || !gDecision.elements)
    Build(s);
  else if (!gDecision.ready)
    MakeSolver(gDecision.elements);
}

// The solver does not survive an exception inside it: its destructor may
// then free what it freed already. So after a shortage it is abandoned,
// not deleted, and the next question makes a new one.
void AbandonSolver() {
  gDecision.solver = nullptr;
  DropSolver();
  gDecision.asking = false;
  gDecision.affirming = false;
  gDecision.groundsKnown = false;
}

LogicAnswer ShortageAnswer() {
  LogicAnswer a{};
  a.shortage = true;
  return a;
}

LogicAnswer Shortage() {
  AbandonSolver();
  return ShortageAnswer();
}

}  // namespace

DecisionCounters gDecisionCounters;
DecisionOptions gDecisionOptions;
bool (*gDecisionStop)() = nullptr;

int32_t UniverseBound(const LogicSituation& s) {
  int32_t w = s.existentialImport ? 3 : 1;  // the negated sentence, and its terms
  for (const LogicPart& p : s.parts) w += Witnesses(p, s.existentialImport);
  return 3 + w;
}

bool PrepareDecision(const LogicSituation& situation) {
  if (!ValidSituation(situation)) return false;
  try {
    Ready(situation);
    return true;
  } catch (...) {
    AbandonSolver();
    return false;
  }
}

void ReleaseDecision() {
  DropSolver();
  gDecision = DecisionState{};
}

// Readies the situation and its consistency; true where that settles the
// answer already: no verdict could be had, or the premises conflict.
static bool SettledByPremises(const LogicSituation& situation, LogicAnswer& a) {
  gStopAsked.stopped = false;
  Ready(situation);
  if (!EnsureConsistency()) {
    a.stopped = gStopAsked.stopped;
    return true;
  }
  if (gDecision.consistency != 2) return false;
  a.verdict = kPremisesConflict;
  a.conflict = PartsOf(gDecision.conflict);
  return true;
}

LogicAnswer CheckSituation(const LogicSituation& situation) {
  LogicAnswer a{};
  if (!ValidSituation(situation)) {
    a.badQuery = true;
    return a;
  }
  try {
    if (SettledByPremises(situation, a)) return a;
    a.verdict = kFollows;
    a.model = gDecision.example;
    return a;
  } catch (...) {
    return Shortage();
  }
}

// The negated sentence under a literal of its own (retired afterwards),
// solved exactly with the parts.
static int SolveNegated(const LogicQuery& query, const std::vector<size_t>& parts,
                        std::vector<size_t>& used) {
  gDecision.query = query;
  gDecision.asking = true;
  Pose(query);
  return SolveExactly(parts, true, used);
}

LogicAnswer DecideQuery(const LogicSituation& situation, const LogicQuery& query,
                        bool minimalGrounds) {
  LogicAnswer a{};
  if (!ValidSituation(situation) || !ValidQuery(query, situation.termCount)) {
    a.badQuery = true;
    return a;
  }
  try {
    if (SettledByPremises(situation, a)) return a;
    std::vector<size_t> used;
    const int result = SolveNegated(query, AllParts(), used);
    if (result == 10) {
      a.verdict = kDoesNotFollow;
      a.model = ExtractModel();
    } else if (result == 20) {
      a.verdict = kFollows;
      if (minimalGrounds) {
        used = Shrink(used, true);
        KeepGrounds(query, used);
      }
      a.grounds = PartsOf(used);
    }
    if (gStopAsked.stopped) {
      a = LogicAnswer{};
      a.stopped = true;
    }
    gDecision.asking = false;
    if (gDecision.questionGuard) RetireQuestion(gDecision.questionGuard);
    return a;
  } catch (...) {
    return Shortage();
  }
}

// For a sentence that does not follow: whether it is ever true (on no part
// at all), whether it is true together with the situation, and if so the
// smallest model of both. The negation must be retired already.
static uint8_t Detail(const LogicQuery& query, LogicModel& example) {
  gDecision.query = query;
  gDecision.affirming = true;
  Affirm(query);
  std::vector<size_t> used;
  uint8_t detail = kDetailNone;
  int result = SolveExactly({}, true, used);
  if (result == 20) {
    detail = kDetailNeverTrue;
  } else if (result == 10) {
    const std::vector<size_t> all = AllParts();
    result = SolveExactly(all, true, used);
    if (result == 20)
      detail = kDetailRefuted;
    else if (result == 10 && Smallest(all, true, example))
      detail = kDetailOpen;
  }
  gDecision.affirming = false;
  Add({-gDecision.affirmation[0]});
  return detail;
}

LogicAnswer DecideQueryInFull(const LogicSituation& situation, const LogicQuery& query) {
  LogicAnswer a{};
  if (!ValidSituation(situation) || !ValidQuery(query, situation.termCount)) {
    a.badQuery = true;
    return a;
  }
  try {
    if (SettledByPremises(situation, a)) return a;
    const std::vector<size_t> all = AllParts();
    std::vector<size_t> used;
    const int result = SolveNegated(query, all, used);
    bool answered = false;
    if (result == 10) {
      a.verdict = kDoesNotFollow;
      answered = Smallest(all, true, a.model);
    } else if (result == 20) {
      a.verdict = kFollows;
      used = Shrink(used, true);
      KeepGrounds(query, used);
      a.grounds = PartsOf(used);
      answered = true;
    }
    gDecision.asking = false;
    if (gDecision.questionGuard) Add({-gDecision.questionGuard});
    if (answered && a.verdict == kDoesNotFollow) a.detail = Detail(query, a.example);
    if (gStopAsked.stopped || !answered) {
      a = LogicAnswer{};
      a.stopped = true;
    }
    RenewIfOutgrown();
    return a;
  } catch (...) {
    return Shortage();
  }
}

LogicAnswer DecideOnTermSituation(const LogicQuery& query, bool minimalGrounds) {
  static LogicSituation current;
  if (!ReadLogicSituation(current)) return ShortageAnswer();
  return DecideQuery(current, query, minimalGrounds);
}

namespace decision_solver {

bool Valid(const LogicSituation& situation, const LogicQuery* query) {
  return ValidSituation(situation) && (!query || ValidQuery(*query, situation.termCount));
}

bool Begin(const LogicSituation& situation, const LogicQuery* query) {
  gStopAsked.stopped = false;
  Ready(situation);
  if (!EnsureConsistency()) return false;
  if (query) {
    gDecision.query = *query;
    gDecision.asking = true;
    Pose(*query);
  }
  return true;
}

bool HasModel() {
  return gDecision.consistency == 1;
}

int Check(const std::vector<size_t>& parts, std::vector<size_t>& failed) {
  return SolveExactly(parts, gDecision.asking, failed);
}

void MarkTrueParts(std::vector<char>& in) {
  const LogicModel m = ExtractModel();
  const std::vector<LogicPart>& parts = gDecision.situation.parts;
  for (size_t k = 0; k < parts.size(); ++k)
    if (!in[k] && PartHolds(m, parts[k], gDecision.situation.existentialImport)) in[k] = 1;
}

bool Minimal(std::vector<size_t>& core) {
  core = Shrink(core, gDecision.asking);
  return !gStopAsked.stopped;
}

bool KnownMinimal(std::vector<size_t>& set) {
  if (gDecision.asking) {
    if (!gDecision.groundsKnown || !SameQuery(gDecision.groundsQuery, gDecision.query))
      return false;
    set = gDecision.grounds;
    return true;
  }
  if (gDecision.consistency != 2) return false;
  set = gDecision.conflict;
  return true;
}

void Keep(const std::vector<size_t>& set) {
  if (gDecision.asking) KeepGrounds(gDecision.query, set);
}

bool Stopped() {
  return gStopAsked.stopped;
}

CaDiCaL::Terminator* Terminator() {
  return &gStopAsked;
}

void Finish() {
  if (gDecision.asking && gDecision.questionGuard && gDecision.solver)
    RetireQuestion(gDecision.questionGuard);
  gDecision.asking = false;
}

void Abandon() {
  AbandonSolver();
}

std::vector<LogicPart> Parts(const std::vector<size_t>& indexes) {
  return PartsOf(indexes);
}

}  // namespace decision_solver
