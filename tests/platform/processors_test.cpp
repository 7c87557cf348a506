// Where the protocol file's writer runs beside the analysis: the choice
// from measured round trips, and the probe on this machine's processors.
#include "platform/processors.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <vector>

namespace {

// Nodes 0 (the owner) to 3 on processors 10..13; the round trips of the
// pairs in the order (0,1) (0,2) (0,3) (1,2) (1,3) (2,3).
struct Case {
  const char* what;
  long long pairs[6];
  int owner, helper;
  bool near;
};

const Case kCases[] = {
    {"the owner near one, far from the rest", {120, 500, 520, 510, 530, 540}, 10, 11, true},
    {"the owner far from all: it moves to a near pair",
     {500, 520, 510, 530, 125, 540},
     11,
     13,
     true},
    {"a pair on the owner's core is passed over", {60, 120, 510, 125, 520, 530}, 10, 12, true},
    {"nearly as near with the owner: it stays", {130, 500, 520, 510, 110, 540}, 10, 11, true},
    {"much nearer elsewhere: the owner moves", {300, 500, 520, 510, 110, 540}, 11, 13, true},
    {"all alike: none is taken as near", {120, 125, 118, 130, 122, 127}, 10, 13, false},
    {"a pair a little nearer than far ones is not taken for one on a core",
     {312, 613, 517, 500, 557, 451},
     10,
     11,
     false},
    {"unanswered pairs do not count", {-1, 140, -1, -1, -1, 100}, 12, 13, false},
    {"no answer at all", {-1, -1, -1, -1, -1, -1}, -1, -1, false},
};

TEST(ProcessorsTest, ChoosesTheNearestPairThatDoesNotShareACore) {
  const int processors[4] = {10, 11, 12, 13};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    long long ns[16];
    int k = 0;
    for (int i = 0; i < 4; ++i)
      for (int j = i + 1; j < 4; ++j) ns[i * 4 + j] = c.pairs[k++];
    const Placement p = ChoosePlacement(processors, ns, 4);
    EXPECT_EQ(p.owner, c.owner);
    EXPECT_EQ(p.helper, c.helper);
    EXPECT_EQ(p.near, c.near);
  }
}

TEST(ProcessorsTest, TheProbeNamesTwoProcessorsTheCallerMayUse) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  const int here = sched_getcpu();
  ASSERT_GE(here, 0);
  cpu_set_t alone;
  CPU_ZERO(&alone);
  CPU_SET(here, &alone);
  EXPECT_EQ(FindPlacement(here, alone).helper, -1);
  // Twice: the second is the first again, or a probe of its own.
  for (int round = 0; round < 2; ++round) {
    const Placement p = FindPlacement(here, allowed);
    if (CPU_COUNT(&allowed) < 2) {
      EXPECT_EQ(p.helper, -1);
      continue;
    }
    if (p.helper < 0) continue;  // no probe thread answered in time
    EXPECT_NE(p.owner, p.helper);
    EXPECT_TRUE(CPU_ISSET(p.owner, &allowed));
    EXPECT_TRUE(CPU_ISSET(p.helper, &allowed));
  }
}

}  // namespace
