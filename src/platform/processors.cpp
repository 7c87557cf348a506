// The cache-line probe that places a helper thread near its owner.
#include "platform/processors.h"

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>

namespace {

constexpr int kNodes = 5;  // the owner and four other processors
constexpr int kPairs = kNodes * (kNodes - 1) / 2;
constexpr long kRoundTrips = 16;
// The probe threads have this long to be on their processors (they take
// about 0.1 ms): one the host does not run at the moment is no place for a
// helper.
constexpr long long kStartNs = 400000;
constexpr long long kPairNs = 200000;
// A probe thread leaves on its own after this, whatever else happens.
constexpr long long kGiveUpNs = 20000000;
// How long the host is taken to keep its arrangement.
constexpr long long kReuseNs = 1000000000;

long long NowNs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

struct alignas(128) Line {
  std::atomic<long> value{0};
};

enum : int { kStarting, kReady, kAbsent };

// A probe thread may outlive the probe by a little: what it touches is
// static, and `done` says when it has let go of it.
struct Node {
  int processor = -1;
  int seat = -1;  // its place among the nodes that came
  std::atomic<int> state{kAbsent};
  std::atomic<bool> done{true};
};

struct Session {
  Line step;  // the pair probed now; -1 before the start, `pairs` at the end
  // Each pair plays the balls 1, 2, ... on lines of its own: a server that
  // comes late cannot disturb the pairs after it.
  Line serve[kPairs];
  Line answer[kPairs];
  int pairs = 0;
  int first[kPairs], second[kPairs];  // seats
  int seats = 0;
  std::atomic<long long> ns[kNodes * kNodes];  // a late server may still write its own
  Node nodes[kNodes];
};
Session gSession;

// Watches `line` until it holds at least `want`; false where the deadline
// passed first. With yield the caller lets others have its processor now
// and then: a probe thread may start on it before it moves on.
bool AwaitAtLeast(const Line& line, long want, long long deadline, bool yield) {
  for (unsigned round = 1;; ++round) {
    if (line.value.load(std::memory_order_acquire) >= want) return true;
    Pause();
    if (round % 256 == 0) {
      if (NowNs() > deadline) return false;
      if (yield) sched_yield();
    }
  }
}

// Plays every pair the seat is in, in the order of the pairs.
void Play(Session& g, int seat, long long deadline) {
  for (int s = 0; s < g.pairs; ++s) {
    if (g.first[s] != seat && g.second[s] != seat) continue;
    if (!AwaitAtLeast(g.step, s, deadline, false)) return;
    if (g.step.value.load(std::memory_order_acquire) != s) continue;  // given up
    Line& serve = g.serve[s];
    Line& answer = g.answer[s];
    if (g.first[s] == seat) {
      const long long limit = NowNs() + kPairNs;
      long long start = 0;
      bool answered = true;
      for (long k = 1; k <= kRoundTrips + 1 && answered; ++k) {
        if (k == 2) start = NowNs();
        serve.value.store(k, std::memory_order_release);
        answered = AwaitAtLeast(answer, k, limit, false);
      }
      g.ns[g.first[s] * kNodes + g.second[s]].store(answered ? (NowNs() - start) / kRoundTrips : -1,
                                                    std::memory_order_relaxed);
      long expected = s;  // the owner may have given the pair up
      g.step.value.compare_exchange_strong(expected, s + 1, std::memory_order_acq_rel);
    } else {
      for (long k = 1; k <= kRoundTrips + 1; ++k) {
        // The server gives up a pair by going on to the next.
        for (unsigned round = 1;; ++round) {
          if (serve.value.load(std::memory_order_acquire) >= k) break;
          if (g.step.value.load(std::memory_order_relaxed) != s) break;
          Pause();
          if (round % 256 == 0 && NowNs() > deadline) return;
        }
        if (g.step.value.load(std::memory_order_relaxed) != s) break;
        answer.value.store(k, std::memory_order_release);
      }
    }
  }
}

void* RunProbe(void* argument) {
  Node& node = *static_cast<Node*>(argument);
  Session& g = gSession;
  const long long deadline = NowNs() + kGiveUpNs;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(node.processor, &one);
  // It moves itself: that costs its own time, not the owner's.
  int expected = kStarting;
  if (pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0 &&
      node.state.compare_exchange_strong(expected, kReady, std::memory_order_acq_rel) &&
      AwaitAtLeast(g.step, 0, deadline, false))
    Play(g, node.seat, deadline);
  node.done.store(true, std::memory_order_release);
  return nullptr;
}

struct Remembered {
  Placement placement;
  long long at = 0;
} gLast;

Placement Probe(int here, const cpu_set_t& allowed) {
  Session& g = gSession;
  // The threads of a probe just made leave at once; one that has not left
  // by then still holds its place.
  const long long leaving = NowNs();
  for (const Node& node : g.nodes)
    for (unsigned round = 1; !node.done.load(std::memory_order_acquire); ++round) {
      Pause();
      if (round % 256 == 0 && NowNs() - leaving > kStartNs) return {};
    }
  int others[CPU_SETSIZE];
  int m = 0;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (c != here && CPU_ISSET(c, &allowed)) others[m++] = c;
  if (m == 0) return {};
  if (m == 1) return {here, others[0]};
  // A few at random: the host's arrangement changes, and no order of the
  // numbers tells it.
  unsigned long long seed =
      static_cast<unsigned long long>(NowNs()) ^ (static_cast<unsigned long long>(here) << 32);
  const int count = std::min(m, kNodes - 1);
  for (int i = 0; i < count; ++i) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    std::swap(others[i], others[i + static_cast<int>(seed % static_cast<unsigned>(m - i))]);
  }
  g.step.value.store(-1, std::memory_order_relaxed);
  for (int s = 0; s < kPairs; ++s) {
    g.serve[s].value.store(0, std::memory_order_relaxed);
    g.answer[s].value.store(0, std::memory_order_relaxed);
  }
  g.nodes[0].processor = here;
  g.nodes[0].seat = 0;
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return {};
  pthread_attr_setstacksize(&attributes, 64 << 10);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  for (int i = 1; i <= count; ++i) {
    Node& node = g.nodes[i];
    node.processor = others[i - 1];
    node.state.store(kStarting, std::memory_order_relaxed);
    node.done.store(false, std::memory_order_release);
    pthread_t thread;
    if (pthread_create(&thread, &attributes, RunProbe, &node) != 0) {
      node.state.store(kAbsent, std::memory_order_relaxed);
      node.done.store(true, std::memory_order_release);
    }
  }
  pthread_attr_destroy(&attributes);
  // Seats for the nodes that came in time; the others are told to leave.
  int processors[kNodes] = {here};
  g.seats = 1;
  const long long started = NowNs();
  for (int i = 1; i <= count; ++i) {
    Node& node = g.nodes[i];
    for (unsigned round = 1; node.state.load(std::memory_order_acquire) == kStarting; ++round) {
      Pause();
      if (round % 256 == 0) {
        if (NowNs() - started > kStartNs) {
          int expected = kStarting;
          node.state.compare_exchange_strong(expected, kAbsent, std::memory_order_acq_rel);
          break;
        }
        sched_yield();
      }
    }
    if (node.state.load(std::memory_order_acquire) == kReady) {
      node.seat = g.seats;
      processors[g.seats++] = node.processor;
    }
  }
  g.pairs = 0;
  for (int i = 0; i < g.seats; ++i)
    for (int j = i + 1; j < g.seats; ++j) {
      g.first[g.pairs] = i;
      g.second[g.pairs] = j;
      ++g.pairs;
    }
  for (auto& ns : g.ns) ns.store(-1, std::memory_order_relaxed);
  g.step.value.store(0, std::memory_order_release);
  Play(g, 0, NowNs() + kGiveUpNs);
  // The owner sees the others' pairs through; a pair whose server does not
  // come in time is given up.
  for (long seen = g.step.value.load(std::memory_order_acquire); seen < g.pairs;) {
    if (!AwaitAtLeast(g.step, seen + 1, NowNs() + 2 * kPairNs, false))
      g.step.value.compare_exchange_strong(seen, seen + 1, std::memory_order_acq_rel);
    seen = g.step.value.load(std::memory_order_acquire);
  }
  long long ns[kNodes * kNodes];
  for (int i = 0; i < g.seats; ++i)
    for (int j = i + 1; j < g.seats; ++j)
      ns[i * g.seats + j] = g.ns[i * kNodes + j].load(std::memory_order_relaxed);
  return ChoosePlacement(processors, ns, g.seats);
}

}  // namespace

Placement ChoosePlacement(const int* processors, const long long* ns, int nodes) {
  struct Pair {
    int i, j;
    long long ns;
  };
  Pair pairs[kPairs];
  int n = 0;
  for (int i = 0; i < nodes && i < kNodes; ++i)
    for (int j = i + 1; j < nodes && j < kNodes; ++j)
      if (ns[i * nodes + j] >= 0) pairs[n++] = {i, j, ns[i * nodes + j]};
  // A pair on one core answers 1.5 to 2 times as fast as the pairs that
  // only share a cache; beyond the cache, pairs are three times slower or
  // more. A helper on its owner's core would halve what both can do. Taking
  // a near pair for one on a core costs little: another near one is taken.
  auto sharesCore = [&](const Pair& p) {
    bool slower = false, beyond = false;
    for (int k = 0; k < n; ++k) {
      slower = slower || (pairs[k].ns * 20 > p.ns * 29 && pairs[k].ns * 10 <= p.ns * 22);
      beyond = beyond || pairs[k].ns * 10 > p.ns * 22;
    }
    return slower && beyond;
  };
  const Pair* best = nullptr;
  for (int k = 0; k < n; ++k)
    if (!sharesCore(pairs[k]) && (!best || pairs[k].ns < best->ns)) best = &pairs[k];
  if (!best) return {};
  // The owner stays where a pair with its processor is nearly as near.
  const Pair* stay = nullptr;
  for (int k = 0; k < n; ++k)
    if (pairs[k].i == 0 && !sharesCore(pairs[k]) && pairs[k].ns * 4 <= best->ns * 5 &&
        (!stay || pairs[k].ns < stay->ns))
      stay = &pairs[k];
  if (stay) best = stay;
  long long sorted[kPairs];
  for (int k = 0; k < n; ++k) sorted[k] = pairs[k].ns;
  std::nth_element(sorted, sorted + n / 2, sorted + n);
  return {processors[best->i], processors[best->j], best->ns * 2 <= sorted[n / 2]};
}

Placement FindPlacement(int here, const cpu_set_t& allowed) {
  const long long now = NowNs();
  const Placement& last = gLast.placement;
  if (gLast.at && now - gLast.at < kReuseNs && last.owner >= 0 && CPU_ISSET(last.owner, &allowed) &&
      CPU_ISSET(last.helper, &allowed))
    return last;
  Placement found = Probe(here, allowed);
  if (found.owner >= 0 && !found.near) {
    const Placement again = Probe(here, allowed);
    if (again.near) found = again;
  }
  if (found.owner >= 0) gLast = {found, NowNs()};
  return found;
}
