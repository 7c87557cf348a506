// The conclusion log: its blocks, their growth through the record
// allocator, the generations of names, and the reading of a loaded list.
#include "engine/conclusion_log.h"

#include <cstring>

#include "engine/sink.h"
#include "engine/store.h"
#include "model/lists.h"
#include "platform/heap.h"

ConclusionLog gConclusions = {nullptr, 0,       0, nullptr, 0,  0,     nullptr, 0,
                              0,       nullptr, 0, 0,       -1, false, 0,       false};

namespace {

constexpr int32_t kFirstGrowth = 64;  // records, names and words of the first block beyond the head
constexpr int32_t kNamesPerGeneration = 65535;

// A block of at least `wanted` elements with the `used` ones of the old
// block; false on a shortage, which leaves the old block.
template <class T>
bool Regrow(T*& block, int64_t used, int64_t& capacity, int64_t wanted) {
  int64_t grown = capacity < kFirstGrowth ? kFirstGrowth : capacity;
  while (grown < wanted) grown *= 2;
  auto* fresh = static_cast<T*>(GrowRecord(block, sizeof(T) * static_cast<size_t>(used),
                                           sizeof(T) * static_cast<size_t>(grown), alignof(T)));
  if (!fresh) return false;
  block = fresh;
  capacity = grown;
  return true;
}

template <class T>
bool Room(T*& block, int64_t used, int32_t& capacity, int64_t wanted) {
  if (wanted <= capacity) return true;
  int64_t c = capacity;
  if (wanted > INT32_MAX || !Regrow(block, used, c, wanted)) return false;
  capacity = static_cast<int32_t>(c > INT32_MAX ? INT32_MAX : c);
  return true;
}

bool WordRoom(ConclusionLog& c, int64_t wanted) {
  return wanted <= c.wordCapacity || Regrow(c.words, c.wordCount, c.wordCapacity, wanted);
}

void FreeBlocks(ConclusionLog& c) {
  const uint32_t epoch = c.epoch + 1;
  FreeRecord(c.records);
  FreeRecord(c.words);
  FreeRecord(c.names);
  FreeRecord(c.generations);
  const bool entering = c.entering, discard = c.discard;
  c = ConclusionLog{};
  c.runTerms = -1;
  c.entering = entering;
  c.discard = discard;
  c.epoch = epoch;
}

// The cleared first record: its two empty names in a generation of their own.
void ClearHead(ConclusionLog& c) {
  c.count = 0;
  c.records[0] = ConclusionRecord{};
  c.wordCount = 0;
  c.names[0].Clear();
  c.nameCount = 1;
  c.generations[0] = {0, 0, 1, 0};
  c.generationCount = 1;
  c.runTerms = -1;
  ++c.epoch;
}

// Blocks of one element each: the log's first node.
bool AllocateHead(ConclusionLog& c) {
  c.records = static_cast<ConclusionRecord*>(AllocateRecord(sizeof(ConclusionRecord)));
  c.names = static_cast<TermName*>(AllocateRecord(sizeof(TermName)));
  c.generations = static_cast<ConclusionGeneration*>(AllocateRecord(sizeof(ConclusionGeneration)));
  if (!c.records || !c.names || !c.generations) {
    FreeBlocks(c);
    return false;
  }
  c.capacity = c.nameCapacity = c.generationCapacity = 1;
  ClearHead(c);
  return true;
}

// Smaller blocks after a big list, if they can be had; otherwise the big ones stay.
template <class T>
void Shrink(T*& block, int32_t& capacity) {
  if (capacity <= kFirstGrowth) return;
  auto* small = static_cast<T*>(AllocateRecord(sizeof(T) * kFirstGrowth, alignof(T)));
  if (!small) return;
  FreeRecord(block);
  block = small;
  capacity = kFirstGrowth;
}

std::string_view NameIn(const ConclusionLog& c, const ConclusionGeneration* g, uint16_t k) {
  if (!g || k >= g->nameCount) return kMissingName;
  return c.names[g->firstName + k].view();
}

const ConclusionGeneration* GenerationOf(const ConclusionLog& c, int32_t r) {
  int32_t lo = 0, hi = c.generationCount - 1, found = -1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (c.generations[mid].firstRecord <= r) {
      found = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return found < 0 ? nullptr : &c.generations[found];
}

int32_t ChainNodes() {
  int32_t k = 0;
  for (const TermNode* t = gModel.terms.first; t; t = t->next) ++k;
  return k;
}

// Whether the last generation is by term number and names what the term
// list of `nodes` nodes names.
bool LastGenerationIsTermList(const ConclusionLog& c, int32_t nodes) {
  if (c.generationCount < 1) return false;
  const ConclusionGeneration& g = c.generations[c.generationCount - 1];
  if (!g.byTerm || g.nameCount != nodes + 1) return false;
  if (c.names[g.firstName].view() != kMissingName)
    return false;  // renamed with a term of that name
  const TermName* n = c.names + g.firstName + 1;
  for (const TermNode* t = gModel.terms.first; t; t = t->next, ++n)
    if (!(*n == t->name)) return false;
  return true;
}

// A generation of the term list as it stands, for the records from the
// next one on; false on a shortage.
bool NewTermGeneration(ConclusionLog& c, int32_t nodes) {
  if (!Room(c.names, c.nameCount, c.nameCapacity, static_cast<int64_t>(c.nameCount) + nodes + 1) ||
      !Room(c.generations, c.generationCount, c.generationCapacity,
            static_cast<int64_t>(c.generationCount) + 1))
    return false;
  ConclusionGeneration g{c.count, c.nameCount, nodes + 1, 1};
  TermName* n = c.names + c.nameCount;
  n[0] = MakeName(kMissingName);
  int32_t k = 1;
  for (const TermNode* t = gModel.terms.first; t; t = t->next) n[k++] = t->name;
  // A generation that never got a record gives way to this one.
  if (c.generationCount > 0 && c.generations[c.generationCount - 1].firstRecord == c.count) {
    const ConclusionGeneration& unused = c.generations[c.generationCount - 1];
    if (unused.firstName + unused.nameCount == c.nameCount) {
      std::memmove(c.names + unused.firstName, n,
                   sizeof(TermName) * static_cast<size_t>(nodes + 1));
      g.firstName = unused.firstName;
      c.nameCount = unused.firstName;
    }
    --c.generationCount;
  }
  c.generations[c.generationCount++] = g;
  c.nameCount += nodes + 1;
  return true;
}

// The number of term i in the last generation, which is made anew when it
// does not say what the term list says about i and j.
bool TermNumbers(ConclusionLog& c, int32_t i, int32_t j, uint16_t& si, uint16_t& sj) {
  const int32_t nodes = c.runTerms >= 0 ? c.runTerms : ChainNodes();
  if (nodes >= kNamesPerGeneration) return false;
  // A position up to 1 names the first node, one beyond the chain none.
  if (i < 1) i = 1;
  if (j < 1) j = 1;
  if (c.runTerms < 0 && c.entering) {
    // A run's first entry settles the names for the whole run.
    if (!LastGenerationIsTermList(c, nodes) && !NewTermGeneration(c, nodes)) return false;
    c.runTerms = nodes;
  } else if (c.runTerms < 0) {
    // Outside a run only the two names are compared: they are the entry's.
    bool fits = c.generationCount > 0 && c.generations[c.generationCount - 1].byTerm &&
                c.generations[c.generationCount - 1].nameCount == nodes + 1;
    const ConclusionGeneration& g =
        c.generations[c.generationCount > 0 ? c.generationCount - 1 : 0];
    for (int32_t t : {i, j}) {
      if (!fits) continue;
      const int32_t k = t <= nodes ? t : 0;
      if (c.names[g.firstName + k].view() != TermNameAt(gModel.terms.first, t)) fits = false;
    }
    if (!fits && !NewTermGeneration(c, nodes)) return false;
  }
  si = static_cast<uint16_t>(i <= nodes ? i : 0);
  sj = static_cast<uint16_t>(j <= nodes ? j : 0);
  return true;
}

}  // namespace

bool AllocateConclusionHead() {
  FreeBlocks(gConclusions);
  return AllocateHead(gConclusions);
}

void ClearConclusionLog() {
  ConclusionLog& c = gConclusions;
  if (!c.records) {
    AllocateHead(c);  // after a release; without memory the log stays without blocks
    return;
  }
  Shrink(c.records, c.capacity);
  Shrink(c.names, c.nameCapacity);
  Shrink(c.generations, c.generationCapacity);
  FreeRecord(c.words);
  c.words = nullptr;
  c.wordCapacity = 0;
  ClearHead(c);
}

void ReleaseConclusionLog() {
  FreeBlocks(gConclusions);
}

ConclusionView ConclusionAt(int32_t k) {
  const ConclusionLog& c = gConclusions;
  const int32_t r = k < 1 ? 0 : k - 1;
  // Without its blocks (a shortage at start-up) the log reads as cleared.
  if (!c.records || r >= (c.count > 1 ? c.count : 1)) return {0, {}, {}};
  const ConclusionRecord& rec = c.records[r];
  const ConclusionGeneration* g = GenerationOf(c, r);
  return {rec.relation, NameIn(c, g, rec.subject), NameIn(c, g, rec.predicate)};
}

const ConclusionGeneration* ConclusionGenerationOf(int32_t r) {
  return GenerationOf(gConclusions, r);
}

void BeginConclusionEntries() {
  ConclusionLog& c = gConclusions;
  const int32_t nodes = ChainNodes();
  c.entering = true;
  c.runTerms = -1;
  // With count 0 the first entry starts the names afresh; otherwise they are
  // settled now, so that every entry takes the fast way.
  if (c.count > 0 && nodes < kNamesPerGeneration &&
      (LastGenerationIsTermList(c, nodes) || NewTermGeneration(c, nodes)))
    c.runTerms = nodes;
}

void EndConclusionEntries() {
  gConclusions.entering = false;
  gConclusions.runTerms = -1;
}

void AppendConclusionSlow(int32_t i, int32_t j, uint8_t relation, uint8_t added, uint8_t source,
                          const uint32_t* words, int count) {
  ConclusionLog& c = gConclusions;
  if (!c.records) {
    ReportListsShort();
    return;
  }
  if (c.count == 0) {
    // The first record is written anew, with names of its own.
    c.nameCount = 0;
    c.generationCount = 0;
    c.wordCount = 0;
    c.runTerms = -1;
    ++c.epoch;
  }
  uint16_t si = 0, sj = 0;
  const int64_t need = c.count > 0 ? c.count + 1 : 1;
  if (!TermNumbers(c, i, j, si, sj) || !Room(c.records, c.count, c.capacity, need) ||
      !WordRoom(c, c.wordCount + count)) {
    // A first record that could not be written leaves the cleared one.
    if (c.count == 0) ClearHead(c);
    ReportListsShort();
    return;
  }
  c.records[c.count] = {si, sj, relation, source, static_cast<uint8_t>(count), added};
  for (int w = 0; w < count; ++w) c.words[c.wordCount + w] = words[w];
  c.wordCount += count;
  ++c.count;
}

void RenameConclusionNames(std::string_view old, std::string_view replacement) {
  ConclusionLog& c = gConclusions;
  if (c.count < 1) return;
  const TermName name = MakeName(replacement);
  for (int32_t k = 0; k < c.nameCount; ++k)
    if (c.names[k].view() == old) c.names[k] = name;
}

namespace {

uint32_t NameHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char ch : name) h = (h ^ static_cast<uint8_t>(ch)) * 16777619u;
  return h ^ (h >> 15);
}

// A generation for loaded names, with an empty table for as many names as
// `records` records can bring (a later generation follows a full one).
bool NewLoadedGeneration(LoadedConclusions& l, int64_t records) {
  ConclusionLog& c = l.log;
  if (!Room(c.generations, c.generationCount, c.generationCapacity,
            static_cast<int64_t>(c.generationCount) + 1))
    return false;
  if (!l.table) {
    const int64_t names = 2 * records < kNamesPerGeneration ? 2 * records : kNamesPerGeneration;
    uint32_t slots = 16;
    while (slots < 2 * names) slots *= 2;
    l.table = static_cast<int32_t*>(AllocateRecord(sizeof(int32_t) * slots));
    if (!l.table) return false;
    l.mask = slots - 1;
  } else {
    std::memset(l.table, 0, sizeof(int32_t) * (l.mask + 1));
  }
  c.generations[c.generationCount++] = {c.count, c.nameCount, 0, 0};
  return true;
}

// The number of a loaded name in the last generation; false on a shortage.
bool LoadedName(LoadedConclusions& l, std::string_view text, uint16_t& number) {
  ConclusionLog& c = l.log;
  ConclusionGeneration& g = c.generations[c.generationCount - 1];
  const TermName name = MakeName(text);
  uint32_t h = NameHash(name.view()) & l.mask;
  for (; l.table[h]; h = (h + 1) & l.mask) {
    if (c.names[l.table[h] - 1] == name) {
      number = static_cast<uint16_t>(l.table[h] - 1 - g.firstName);
      return true;
    }
  }
  if (!Room(c.names, c.nameCount, c.nameCapacity, static_cast<int64_t>(c.nameCount) + 1))
    return false;
  c.names[c.nameCount] = name;
  l.table[h] = c.nameCount + 1;
  number = static_cast<uint16_t>(g.nameCount);
  ++g.nameCount;
  ++c.nameCount;
  return true;
}

}  // namespace

bool BeginLoadedConclusions(LoadedConclusions& l, int32_t count) {
  l = LoadedConclusions{};
  l.log.runTerms = -1;
  const int32_t records = count > 1 ? count : 1;
  l.log.records = static_cast<ConclusionRecord*>(
      AllocateRecord(sizeof(ConclusionRecord) * static_cast<size_t>(records)));
  if (!l.log.records) return false;
  l.log.capacity = records;
  return NewLoadedGeneration(l, records);
}

bool AddLoadedConclusion(LoadedConclusions& l, std::string_view subject, std::string_view predicate,
                         uint8_t relation) {
  ConclusionLog& c = l.log;
  // Each record adds at most two names: a generation holds at least 32767 records.
  if (c.generations[c.generationCount - 1].nameCount + 2 > kNamesPerGeneration &&
      !NewLoadedGeneration(l, kNamesPerGeneration))
    return false;
  uint16_t s = 0, p = 0;
  if (!LoadedName(l, subject, s) || !LoadedName(l, predicate, p)) return false;
  c.records[c.count++] = {s, p, relation, kSourceFile, 0, 0};
  return true;
}

void InstallLoadedConclusions(LoadedConclusions& l, int32_t count) {
  FreeRecord(l.table);
  l.table = nullptr;
  const uint32_t epoch = gConclusions.epoch + 1;
  const bool discard = gConclusions.discard;
  FreeBlocks(gConclusions);
  gConclusions = l.log;
  gConclusions.discard = discard;
  gConclusions.count = count;
  gConclusions.runTerms = -1;
  gConclusions.epoch = epoch;
  l.log = ConclusionLog{};
}

void FreeLoadedConclusions(LoadedConclusions& l) {
  FreeRecord(l.table);
  FreeBlocks(l.log);
  l = LoadedConclusions{};
}

bool ConclusionLogConsistent() {
  const ConclusionLog& c = gConclusions;
  if (!c.records || c.capacity < 1 || c.count < 0 || c.count > c.capacity) return false;
  if (c.generationCount < 1 || c.generationCount > c.generationCapacity) return false;
  if (c.nameCount > c.nameCapacity || c.wordCount > c.wordCapacity) return false;
  if (c.generations[0].firstRecord != 0) return false;
  const int32_t records = c.count > 1 ? c.count : 1;
  int64_t words = 0;
  for (int32_t r = 0; r < records; ++r) {
    const ConclusionGeneration* g = GenerationOf(c, r);
    const ConclusionRecord& rec = c.records[r];
    if (!g || rec.subject >= g->nameCount || rec.predicate >= g->nameCount) return false;
    words += rec.words;
  }
  for (int32_t k = 0; k < c.generationCount; ++k) {
    const ConclusionGeneration& g = c.generations[k];
    if (g.firstName < 0 || g.firstName + g.nameCount > c.nameCount) return false;
    if (k > 0 && g.firstRecord < c.generations[k - 1].firstRecord) return false;
  }
  return words == c.wordCount;
}
