// Word scans over the bit rows of the matrix: the next term from a given
// one on whose bit is set in one row (and clear in another). They read the
// rows as they are now, so a sweep sees every derivation made before it.
#pragma once
#include <cstdint>

#include "engine/store.h"

// Bit numbers count from 0 (term 1); -1 when there is none. A scan reads
// only the span of has, the only words where it can have bits; the span is
// read at every call, as derivations widen it.
inline int32_t NextSetBit(const uint64_t* has, const int32_t* span, int32_t from) {
  int32_t w = from >> 6;
  uint64_t keep = ~0ULL << (from & 63);
  if (w < span[0]) {
    w = span[0];
    keep = ~0ULL;
  }
  for (const int32_t end = span[1]; w < end; ++w, keep = ~0ULL)
    if (const uint64_t m = has[w] & keep) return (w << 6) + __builtin_ctzll(m);
  return -1;
}

inline int32_t NextSetClearBit(const uint64_t* has, const uint64_t* lacks, const int32_t* span,
                               int32_t from) {
  int32_t w = from >> 6;
  uint64_t keep = ~0ULL << (from & 63);
  if (w < span[0]) {
    w = span[0];
    keep = ~0ULL;
  }
  for (const int32_t end = span[1]; w < end; ++w, keep = ~0ULL)
    if (const uint64_t m = has[w] & ~lacks[w] & keep) return (w << 6) + __builtin_ctzll(m);
  return -1;
}

// The same, read only in words [lo, hi) as well: where lacks is known to be
// full outside them.
inline int32_t NextSetClearBitWithin(const uint64_t* has, const uint64_t* lacks,
                                     const int32_t* span, int32_t from, int32_t lo, int32_t hi) {
  int32_t w = from >> 6;
  uint64_t keep = ~0ULL << (from & 63);
  const int32_t start = span[0] > lo ? span[0] : lo;
  if (w < start) {
    w = start;
    keep = ~0ULL;
  }
  for (const int32_t end = span[1] < hi ? span[1] : hi; w < end; ++w, keep = ~0ULL)
    if (const uint64_t m = has[w] & ~lacks[w] & keep) return (w << 6) + __builtin_ctzll(m);
  return -1;
}

// The words [lo, hi) of a row of n bits outside which every bit is set;
// lo >= hi when the row is full.
inline void OpenWords(const uint64_t* row, int32_t n, int32_t& lo, int32_t& hi) {
  const int32_t words = (n + 63) >> 6;
  const uint64_t last = n & 63 ? (1ULL << (n & 63)) - 1 : ~0ULL;
  auto open = [&](int32_t w) { return (~row[w] & (w == words - 1 ? last : ~0ULL)) != 0; };
  lo = 0;
  while (lo < words && !open(lo)) ++lo;
  hi = words;
  while (hi > lo && !open(hi - 1)) --hi;
}

// Two bit rows whose common bits are wanted.
struct RowPair {
  const uint64_t* first;
  const uint64_t* second;
};

// The next bit from a given one on that is set in both rows of any of the
// pairs; -1 when there is none.
inline int32_t NextPairBit(const RowPair* pairs, int count, int32_t from) {
  const int32_t words = gMatrix.words;
  uint64_t keep = ~0ULL << (from & 63);
  for (int32_t w = from >> 6; w < words; ++w, keep = ~0ULL) {
    uint64_t m = 0;
    for (int p = 0; p < count; ++p) m |= pairs[p].first[w] & pairs[p].second[w];
    m &= keep;
    if (m) return (w << 6) + __builtin_ctzll(m);
  }
  return -1;
}
