// Matrix store and consequence lists.
#include "engine/store.h"

#include <cstring>

#include "engine/sink.h"
#include "model/judgement.h"
#include "model/term_index.h"
#include "platform/cp437.h"
#include "platform/heap.h"

MatrixState gMatrix;

static ConverseTable MakeConverseTable() {
  ConverseTable t{};
  for (int v = 0; v < 256; ++v) t.of[v] = Converse(static_cast<uint8_t>(v));
  return t;
}
const ConverseTable kConverse = MakeConverseTable();

// The store's resting state is one cell with dimension 0 and no bit rows. The zero dimension makes
// SyncBits return at once and keeps MatrixIsOutdated false.
static bool AllocateHeadCell() {
  gMatrix.cells = static_cast<uint8_t*>(AllocateRecord(1));
  if (!gMatrix.cells) return false;
  gMatrix.cellCount = 1;
  gMatrix.dimension = 0;
  gMatrix.rows = nullptr;
  gMatrix.spans = nullptr;
  gMatrix.words = 0;
  return true;
}

static void FreeBlock() {
  FreeRecord(gMatrix.cells);
  FreeRecord(gMatrix.rows);
  gMatrix.cells = nullptr;
  gMatrix.rows = nullptr;
  // The spans lie inside the rows' allocation, so they are only forgotten here, never freed on
  // their own.
  gMatrix.spans = nullptr;
  gMatrix.cellCount = 0;
  gMatrix.dimension = 0;
  gMatrix.words = 0;
  gMatrix.forms = 0;
}

bool AllocateMatrixHead() {
  return AllocateHeadCell() && AllocateConclusionHead();
}

void ReleaseMatrix() {
  FreeBlock();
  ReleaseConclusionLog();
  ReleaseDerivations();
}

uint8_t MatrixCellAt(int64_t k) {
  if (k < 1 || k > gMatrix.cellCount || !gMatrix.cells) return 0;
  return gMatrix.cells[k - 1];
}

// Cells count from 1, row by row: i = 2, j = 3, n = 5 gives 3 + 5 * 1 = 8, stored at cells[7]. 0
// stands for no cell and is turned away by the range tests of the callers.
static int64_t CellNumber(int32_t i, int32_t j, int32_t n) {
  if (i < 1 || j < 1 || n < 1) return 0;
  return static_cast<int64_t>(j) + static_cast<int64_t>(n) * (i - 1);
}

uint8_t CellValue(int32_t i, int32_t j, int32_t n) {
  return MatrixCellAt(CellNumber(i, j, n));
}

// The bit rows mirror the bytes only for a block built for its own N.
static void SyncBits(int64_t k) {
  if (!gMatrix.rows || gMatrix.dimension <= 0) return;
  // Undoes CellNumber with the block's own dimension: k = 8 at dimension 5 gives row 2, column 3.
  int32_t i = static_cast<int32_t>((k - 1) / gMatrix.dimension) + 1;
  int32_t j = static_cast<int32_t>((k - 1) % gMatrix.dimension) + 1;
  uint8_t v = gMatrix.cells[k - 1];
  // Forms are only added here, so the mask says what the matrix may hold; clearing a cell does not
  // take a form out again.
  gMatrix.forms |= v;
  // Column 70 is bit 5 of word 1. The rows are ordered by form, then by term, each taking
  // gMatrix.words words.
  uint64_t bit = 1ULL << ((j - 1) & 63);
  int32_t w = (j - 1) >> 6;
  for (int f = 0; f < 8; ++f) {
    uint64_t& word =
        gMatrix.rows[(static_cast<int64_t>(f) * gMatrix.dimension + (i - 1)) * gMatrix.words + w];
    if (v & (1u << f)) {
      word |= bit;
      WidenSpan(gMatrix.spans + 2 * (static_cast<int64_t>(f) * gMatrix.dimension + (i - 1)), w);
    } else {
      // The span keeps its width when a bit goes, so it may cover words that are empty by now.
      word &= ~bit;
    }
  }
}

void CellOr(int32_t i, int32_t j, int32_t n, uint8_t bits) {
  int64_t k = CellNumber(i, j, n);
  if (k < 1 || k > gMatrix.cellCount) return;
  uint8_t& c = gMatrix.cells[k - 1];
  if ((c | bits) == c) return;
  // Must be taken before the cell changes, or no bit would count as new.
  uint8_t added = static_cast<uint8_t>(bits & ~c);
  c |= bits;
  // AddBits needs coordinates of the block itself. With another n, or j beyond n, the cell number
  // falls on a different row and column, which SyncBits works out from k.
  if (n == gMatrix.dimension && j <= n)
    AddBits(i, j, added);
  else
    SyncBits(k);
}

// Unlike CellOr this can also clear forms, so all eight bit rows are brought in line with the new
// byte.
void CellStore(int32_t i, int32_t j, int32_t n, uint8_t value) {
  int64_t k = CellNumber(i, j, n);
  if (k < 1 || k > gMatrix.cellCount) return;
  gMatrix.cells[k - 1] = value;
  SyncBits(k);
}

void ResetMatrixStore() {
  ReleaseMatrix();
  gMatrix = MatrixState{};
  gMatrix.absent = true;
  gMatrix.valid = false;
}

// Builds the new block completely before the old one goes, so a failed allocation leaves the old
// cells in place and only marks the matrix absent. For 70 terms it takes 4900 cells and two words
// per row, 8 * 70 * 2 = 1120 row words.
bool AllocateMatrix() {
  int32_t n = gModel.terms.count;
  if (n < 1) n = 1;
  int64_t count = static_cast<int64_t>(n) * n;
  int32_t words = (n + 63) / 64;
  auto* cells = static_cast<uint8_t*>(AllocateRecord(static_cast<size_t>(count)));
  // The spans of the rows live behind them in the same block.
  const size_t rowWords = 8 * static_cast<size_t>(n) * words;
  const size_t spanCount = 2 * 8 * static_cast<size_t>(n);
  // The 64-bit words come first, so both they and the 32-bit spans behind them are aligned.
  auto* rows = cells ? static_cast<uint64_t*>(AllocateRecord(sizeof(uint64_t) * rowWords +
                                                             sizeof(int32_t) * spanCount))
                     : nullptr;
  if (!cells || !rows) {
    FreeRecord(cells);
    gMatrix.absent = true;
    return false;
  }
  // The head cell is part of the block from now on.
  cells[0] = gMatrix.cells ? gMatrix.cells[0] : 0;
  FreeBlock();
  gMatrix.cells = cells;
  gMatrix.rows = rows;
  gMatrix.spans = reinterpret_cast<int32_t*>(rows + rowWords);
  for (size_t s = 0; s < spanCount; s += 2) {
    // An empty span starts at words and ends at 0, so RowHasForm finds start < end false until a
    // bit widens it.
    gMatrix.spans[s] = words;
    gMatrix.spans[s + 1] = 0;
  }
  gMatrix.cellCount = static_cast<int32_t>(count);
  gMatrix.dimension = n;
  gMatrix.words = words;
  // FreeBlock reset the form mask and the rows are new, so a carried-over head cell must be
  // entered again. SyncBits needs the dimension, words and spans set above.
  if (cells[0]) SyncBits(1);
  gMatrix.absent = false;
  return true;
}

void FreeMatrix() {
  // A lone head cell is reused; only a real block is exchanged for a new one.
  if (gMatrix.cellCount != 1 || gMatrix.rows) {
    FreeBlock();
    if (!AllocateHeadCell()) {
      // Keep a consistent empty matrix even when the head cannot be had back.
      gMatrix.cellCount = 0;
    }
  }
  if (gMatrix.cells) gMatrix.cells[0] = 0;
  ClearConsequenceLists();
  gMatrix.absent = true;
  gMatrix.analysed = false;
}

// Changes flags only: the cells stay allocated and readable until FreeMatrix or the next
// AllocateMatrix.
void InvalidateMatrix() {
  gMatrix.absent = true;
  gMatrix.valid = false;
  gMatrix.analysed = false;
}

bool MatrixIsCurrent() {
  return !gMatrix.absent && gMatrix.cells && gMatrix.builtFrom == gModel.generation;
}

// Ignores the absent flag, so an invalidated block still counts as outdated, while the lone head
// cell with dimension 0 does not.
bool MatrixIsOutdated() {
  return gMatrix.dimension > 0 && gMatrix.builtFrom != gModel.generation;
}

void EnterRelation(int32_t i, int32_t j, uint8_t relation, int indent, int32_t n,
                   std::string_view subject, std::string_view predicate, const Provenance& from) {
  uint8_t old = CellValue(i, j, n);
  // A relation the cell already holds leaves no protocol line and no conclusion record.
  if ((old | relation) == old) return;
  // Worked out from the old value, so it must come before the two CellOr calls.
  const uint8_t added = AddedBits(i, j, relation, old);
  CellOr(i, j, n, relation);
  CellOr(j, i, n, Converse(relation));
  ProtocolBlanks(indent - 1);
  WriteProtocolJudgement(subject, predicate, relation);
  ProtocolWriteLn();
  AppendConclusionRecord(i, j, relation, added, from.source, from.word, from.count);
}

// Has no early return for a known relation: outside the block path a repeated one changes no cell
// but still gets its conclusion record.
void EnterRelationQuietly(int32_t i, int32_t j, uint8_t relation, int32_t n,
                          const Provenance& from) {
  if (n == gMatrix.dimension && InBlock(i, j)) return EnterRelationInBlock(i, j, relation, from);
  const uint8_t added = AddedBits(i, j, relation, CellValue(i, j, n));
  CellOr(i, j, n, relation);
  CellOr(j, i, n, ConverseOf(relation));
  AppendConclusionRecord(i, j, relation, added, from.source, from.word, from.count);
}

void AppendConclusion(int32_t i, int32_t j, uint8_t relation) {
  AppendConclusionRecord(i, j, relation, 0, kSourceUnknown, nullptr, 0);
}

void AppendResultTerm(std::string_view name) {
  // A position beyond the count means the name is not in the list yet.
  if (FindTermPosition(MakeName(name).view(), gModel.results.first) <= gModel.results.count) return;
  AppendNewResultTerm(name);
}

// Does not look for duplicates; the caller must know that the name is new. When memory runs out
// the sink is told and the list goes without the name.
void AppendNewResultTerm(std::string_view name) {
  TermNode* node = AppendEntry(gModel.results);
  if (!node) {
    ReportListsShort();
    return;
  }
  node->name.Set(name);
}

void ClearConsequenceLists() {
  EmptyTermList(gModel.results);
  ClearConclusionLog();
  ClearDerivations();
}

// Cannot be undone, so LoadFrom calls it only once the whole new situation has been read.
// Afterwards the matrix is down to its zeroed head cell.
void ClearTermSituation() {
  NoteSituationChanged();
  EmptyTermList(gModel.terms);
  EmptyJudgementList(gModel.premises);
  ClearConsequenceLists();
  FreeMatrix();
}
