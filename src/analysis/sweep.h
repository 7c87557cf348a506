// Word scans over the bit rows of the matrix: the next term from a given
// one on whose bit is set in one row (and clear in another). They read the
// rows as they are now, so a sweep sees every derivation made before it.
#pragma once
#include <cstdint>

#include "matrix/store.h"

// Bit numbers count from 0 (term 1); -1 when there is none.
inline int32_t NextSetBit(const uint64_t* has, int32_t from) {
  const int32_t words = gMatrix.words;
  int32_t w = from >> 6;
  if (w >= words) return -1;
  uint64_t m = has[w] & (~0ULL << (from & 63));
  while (!m) {
    if (++w >= words) return -1;
    m = has[w];
  }
  return (w << 6) + __builtin_ctzll(m);
}

inline int32_t NextSetClearBit(const uint64_t* has, const uint64_t* lacks, int32_t from) {
  const int32_t words = gMatrix.words;
  int32_t w = from >> 6;
  if (w >= words) return -1;
  uint64_t m = has[w] & ~lacks[w] & (~0ULL << (from & 63));
  while (!m) {
    if (++w >= words) return -1;
    m = has[w] & ~lacks[w];
  }
  return (w << 6) + __builtin_ctzll(m);
}

// Whether any bit is set in has and clear in lacks: one pass without
// branches, the common answer of a saturated matrix being no.
inline bool AnySetClearBit(const uint64_t* has, const uint64_t* lacks) {
  const int32_t words = gMatrix.words;
  uint64_t a = 0, b = 0, c = 0, d = 0;
  int32_t w = 0;
  for (; w + 4 <= words; w += 4) {
    a |= has[w] & ~lacks[w];
    b |= has[w + 1] & ~lacks[w + 1];
    c |= has[w + 2] & ~lacks[w + 2];
    d |= has[w + 3] & ~lacks[w + 3];
  }
  for (; w < words; ++w) a |= has[w] & ~lacks[w];
  return (a | b | c | d) != 0;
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
