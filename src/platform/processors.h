// Where a helper thread runs beside its owner: on two processors that share
// a cache but not a core. A virtual machine shows its processors as equals,
// while the host runs some of them on one core and others beyond the cache
// the owner's data sits in, and moves them about now and then. A short probe
// of how fast a cache line goes to and fro between a few of them tells them
// apart.
#pragma once

#include <sched.h>

// Where the owner and its helper run; -1 where no probe could tell.
struct Placement {
  int owner = -1;
  int helper = -1;
  // The pair is clearly nearer than the others: they share a cache. Where
  // all pairs are alike, they may all share one or none may.
  bool near = false;
};

// The probe's nodes: node 0 is the owner on `here`, the others are
// processors it may move to. `ns` holds the round trip of every pair
// (i, j), i < j, at ns[i * nodes + j], < 0 where it got no answer.
// The pair is the nearest that does not share a core; one with the owner's
// processor where that is nearly as near, so that the owner need not move.
// It is near where it takes at most half the median round trip.
Placement ChoosePlacement(const int* processors, const long long* ns, int nodes);

// Probes `here`, where the calling thread runs now, and a few other
// processors of `allowed`, and a few others again where no pair was near.
// A placement found within the last second is used again.
Placement FindPlacement(int here, const cpu_set_t& allowed);
