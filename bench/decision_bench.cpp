// Benchmark of the exact decision: the first question on a term situation
// (reading it, making the solver, checking the situation, answering) and
// the questions after it on the same solver, minimal grounds, and a full
// answer (the smallest countermodel), for the chain of 999 terms,
// the mixed situations of 181 and 999 terms of the analysis benchmark
// (which have no model; the 181 once more without the parts that
// conflict), and 999 terms with 1 000, 2 000 and 4 000 premises "Einige Ti
// sind Tj". Each case runs in a child process so that its peak memory is
// its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "app/app.h"
#include "bench_situations.h"
#include "logic/decision.h"
#include "model/settings.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

const char* VerdictName(uint8_t verdict) {
  switch (verdict) {
    case kFollows:
      return "follows";
    case kDoesNotFollow:
      return "does not follow";
    case kPremisesConflict:
      return "premises conflict";
    default:
      return "no verdict";
  }
}

void RunCase(const char* name, int n, bool mixed, bool consistent, int some, int questions) {
  InitialiseProgram();
  ApplyDefaults();
  if (some)
    bench::Some(n, some);
  else if (mixed)
    bench::Mixed(n);
  else
    bench::Chain(n);
  if (consistent) {
    const int removed = bench::RemoveConflicts();
    ReleaseDecision();
    std::printf("%-6s N=%4d  without %d parts that conflict:\n", name, n, removed);
  }
  // The first question pays for everything: reading, solver, the check of
  // the situation (and its conflict, if any).
  const LogicQuery first = RelationQuery(1, 4, n);
  auto start = Clock::now();
  LogicAnswer a = DecideOnTermSituation(first);
  const double firstSeconds = Seconds(start);
  LogicSituation s{};
  ReadLogicSituation(s);
  std::printf("%-6s N=%4d  parts %5zu  elements %3d of %4d  first question %7.3f s (%s", name, n,
              s.parts.size(), gDecisionCounters.elements, UniverseBound(s), firstSeconds,
              VerdictName(a.verdict));
  if (a.verdict == kPremisesConflict) std::printf(", %zu parts conflict", a.conflict.size());
  std::printf(")\n");
  std::mt19937 random(21);
  auto below = [&](int k) { return static_cast<int>(random() % static_cast<unsigned>(k)); };
  int counts[4] = {};
  double worst = 0;
  start = Clock::now();
  for (int k = 0; k < questions; ++k) {
    LogicQuery q{};
    if (k % 10 == 9) {
      const auto status = static_cast<uint8_t>(1 + below(4));
      q = StatusQuery(1 + below(n), status);
    } else {
      const int predicate = 1 + below(n);
      const auto relation = static_cast<uint8_t>(1u << below(8));
      q = RelationQuery(1 + below(n), relation, predicate);
    }
    auto one = Clock::now();
    ++counts[DecideOnTermSituation(q).verdict];
    worst = std::max(worst, Seconds(one));
  }
  const double total = Seconds(start);
  std::printf("       %d further questions: %.4f s each, worst %.4f s  (%d follow, %d not)\n",
              questions, total / questions, worst, counts[kFollows], counts[kDoesNotFollow]);
  if (a.verdict != kPremisesConflict) {
    start = Clock::now();
    LogicAnswer g = DecideOnTermSituation(first, true);
    std::printf("       minimal grounds of the first question: %zu parts in %.3f s\n",
                g.grounds.size(), Seconds(start));
    // What a user is shown of a question that does not follow: the
    // smallest countermodel and example.
    const LogicQuery some = RelationQuery(1, 16, n);
    start = Clock::now();
    LogicAnswer full = DecideQueryInFull(s, some);
    std::printf(
        "       full answer to \"Einige T1 sind T%d\": %s, %d elements (any: %d) in %.3f s\n", n,
        VerdictName(full.verdict), full.model.universe, DecideQuery(s, some).model.universe,
        Seconds(start));
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("       solvers made %ld, solver calls %ld, peak %.1f MB\n", gDecisionCounters.builds,
              gDecisionCounters.solves, static_cast<double>(usage.ru_maxrss) / 1024.0);
  std::fflush(stdout);
}

}  // namespace

int main() {
  struct Case {
    const char* name;
    int n;
    bool mixed;
    bool consistent;
    int some;  // premises "Einige Ti sind Tj", or 0
    int questions;
  } cases[] = {{"mixed", 181, true, false, 0, 200},    {"mixed", 181, true, true, 0, 200},
               {"mixed", 999, true, false, 0, 200},    {"chain", 999, false, false, 0, 200},
               {"some", 999, false, false, 1000, 200}, {"some", 999, false, false, 2000, 200},
               {"some", 999, false, false, 4000, 200}};
  for (const Case& c : cases) {
    pid_t child = fork();
    if (child == 0) {
      RunCase(c.name, c.n, c.mixed, c.consistent, c.some, c.questions);
      std::_Exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
  }
  return 0;
}
