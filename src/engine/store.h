// The relation matrix and the two consequence lists. The matrix is one
// contiguous block of N x N RelationSets; cell (i, j) keeps its old number
// j + N * (i - 1), and no number outside the block is ever read or written.
// Beside the bytes, one bit row per judgement form and term lets the rule
// sweeps find candidates with word operations.
#pragma once
#include <cstdint>
#include <string_view>

#include "engine/conclusion_log.h"
#include "engine/derivations.h"
#include "model/lists.h"

struct MatrixState {
  uint8_t* cells;     // cell k (1-based) is cells[k - 1]
  int32_t cellCount;  // 1 while only the head cell exists
  int32_t dimension;  // the N the block was allocated for (0: head only)
  int32_t words;      // 64-bit words per bit row
  uint64_t* rows;     // rows[(form * dimension + i - 1) * words + w], form = bit number
  // Per bit row, in the same order: the lowest word that may hold a bit and
  // one past the highest (lowest = words, end = 0 while the row is empty).
  // Bits only widen the span, so it always covers every set bit.
  int32_t* spans;
  uint8_t forms;       // every form a bit row got since the block was made
  bool absent;         // no usable matrix
  bool valid;          // the last build resolved every name
  bool analysed;       // an analysis ran on this matrix (its derivations are in it)
  uint64_t builtFrom;  // gModel.generation when the matrix was built
  // Term-kind flags of the build.
  bool hasVel, hasEt, hasVelAndEt;
  bool hasIndividual, hasNonIndividual, hasNegatIndividual, hasNonNegatIndividual;
};
extern MatrixState gMatrix;

// Start-up: no matrix, not even its head cell.
void ResetMatrixStore();
// Start-up: the head cell and the conclusion log's first record.
bool AllocateMatrixHead();
void ReleaseMatrix();  // tests: everything, head cell and consequence lists included

// Cell number k, 1 <= k <= cellCount; 0 for any other number.
uint8_t MatrixCellAt(int64_t k);
// Cell (i, j) of a matrix of n terms, by its cell number.
uint8_t CellValue(int32_t i, int32_t j, int32_t n);
void CellOr(int32_t i, int32_t j, int32_t n, uint8_t bits);
void CellStore(int32_t i, int32_t j, int32_t n, uint8_t value);

// Fast access for the analysis, which runs only on a matrix built for N.
inline uint8_t Cell(int32_t i, int32_t j) {
  return gMatrix.cells[static_cast<int64_t>(i - 1) * gMatrix.dimension + (j - 1)];
}
inline bool CellHas(int32_t i, int32_t j, uint8_t form) {
  return (Cell(i, j) & form) != 0;
}
// Converse of every RelationSet, worked out once for the hot paths.
struct ConverseTable {
  uint8_t of[256];
};
extern const ConverseTable kConverse;
inline uint8_t ConverseOf(uint8_t set) {
  return kConverse.of[set];
}
inline int FormIndex(uint8_t form) {
  return __builtin_ctz(form);
}
inline const uint64_t* BitRow(uint8_t form, int32_t i) {
  return gMatrix.rows +
         (static_cast<int64_t>(FormIndex(form)) * gMatrix.dimension + (i - 1)) * gMatrix.words;
}

inline const int32_t* RowSpan(uint8_t form, int32_t i) {
  return gMatrix.spans + 2 * (static_cast<int64_t>(FormIndex(form)) * gMatrix.dimension + (i - 1));
}

// Extends the head cell to N x N cells for the current term count; false
// (the matrix absent) without the memory for them.
bool AllocateMatrix();
void FreeMatrix();

// Where an entry of the build comes from, for its conclusion record.
inline constexpr Provenance kUnknownEntry = {kSourceUnknown, 0, {}};

// The entry of relation into cell (i, j) of a matrix of n terms and its
// converse into (j, i), with its sentence (the names of terms i and j) in
// the protocol at the indentation; nothing where the cell holds it already.
void EnterRelation(int32_t i, int32_t j, uint8_t relation, int indent, int32_t n,
                   std::string_view subject, std::string_view predicate,
                   const Provenance& from = kUnknownEntry);
void EnterRelationQuietly(int32_t i, int32_t j, uint8_t relation, int32_t n,
                          const Provenance& from = kUnknownEntry);
void AppendConclusion(int32_t i, int32_t j, uint8_t relation);
// The bits an entry of relation into cell (i, j) adds there, its converse
// included on the diagonal: what its record establishes.
inline uint8_t AddedBits(int32_t i, int32_t j, uint8_t relation, uint8_t old) {
  const uint8_t entered = i == j ? static_cast<uint8_t>(relation | ConverseOf(relation)) : relation;
  return static_cast<uint8_t>(entered & ~old);
}

inline void WidenSpan(int32_t* span, int32_t w) {
  if (w < span[0]) span[0] = w;
  if (w >= span[1]) span[1] = w + 1;
}

// Only the bits just added to cell (i, j) of the block: the hot path of the analysis.
__attribute__((always_inline)) inline void AddBits(int32_t i, int32_t j, uint8_t added) {
  if (!added || !gMatrix.rows || gMatrix.dimension <= 0) return;
  gMatrix.forms |= added;
  const int64_t stride = static_cast<int64_t>(gMatrix.dimension) * gMatrix.words;
  const int32_t w = (j - 1) >> 6;
  uint64_t* word = gMatrix.rows + static_cast<int64_t>(i - 1) * gMatrix.words + w;
  int32_t* span = gMatrix.spans + 2 * static_cast<int64_t>(i - 1);
  const int64_t spanStride = 2 * static_cast<int64_t>(gMatrix.dimension);
  const uint64_t bit = 1ULL << ((j - 1) & 63);
  for (; added; added = static_cast<uint8_t>(added & (added - 1))) {
    const int f = __builtin_ctz(added);
    word[f * stride] |= bit;
    WidenSpan(span + f * spanStride, w);
  }
}

// Whether cell (i, j) lies in a block with bit rows.
inline bool InBlock(int32_t i, int32_t j) {
  const uint32_t n = static_cast<uint32_t>(gMatrix.dimension);
  return gMatrix.rows && static_cast<uint32_t>(i - 1) < n && static_cast<uint32_t>(j - 1) < n;
}

// EnterRelationQuietly for a cell of the block (InBlock): the analysis.
__attribute__((always_inline)) inline void EnterRelationInBlock(int32_t i, int32_t j,
                                                                uint8_t relation,
                                                                const Provenance& from) {
  const int32_t n = gMatrix.dimension;
  uint8_t& c = gMatrix.cells[static_cast<int64_t>(i - 1) * n + (j - 1)];
  const uint8_t added = AddedBits(i, j, relation, c);
  AddBits(i, j, static_cast<uint8_t>(relation & ~c));
  c |= relation;
  const uint8_t converse = ConverseOf(relation);
  uint8_t& m = gMatrix.cells[static_cast<int64_t>(j - 1) * n + (i - 1)];
  AddBits(j, i, static_cast<uint8_t>(converse & ~m));
  m |= converse;
  AppendConclusionRecord(i, j, relation, added, from.source, from.word, from.count);
}
void AppendResultTerm(std::string_view name);
// For a name the caller knows is not in the result term list yet.
void AppendNewResultTerm(std::string_view name);
void ClearConsequenceLists();
// Empties the term situation: both lists of the user, the consequence
// lists, and the matrix.
void ClearTermSituation();
// Marks the matrix unusable (absent 1, valid 0), as the term editor and a load do.
void InvalidateMatrix();
// A matrix is there and was built from the term situation as it stands:
// its cells and the analysis on it speak of the current lists.
bool MatrixIsCurrent();
// A matrix block was built and the term situation has changed since (a
// deleted or never built matrix is not outdated, just not there).
bool MatrixIsOutdated();
