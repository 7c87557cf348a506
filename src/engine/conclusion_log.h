// The conclusion list ("Konklusionen") as a log: every relation entered into
// the matrix is one fixed record of two name numbers and the relation, in
// one block that grows by doubling; the names are kept once, apart.
//
// A record's numbers index the name table of its generation. The build and
// the analysis enter by term number: their generation is the term list as
// it stood (number i the name of term i, 0 the missing-term name), so its
// numbers are term numbers. A rename renames the table entries equal to the
// old name, which is what renaming every copied name did; once the tables
// no longer say what the term list says (a twin renamed), the next entry
// starts a new generation. A loaded file's conclusions may name anything:
// their generations hold each distinct name once.
//
// The list's first-node convention stays: record 1 always exists; with
// count 0 it is cleared (empty names, relation 0) or still holds what a
// loaded file or the viewer left in it, and a save writes it either way.
#pragma once
#include <cstdint>
#include <string_view>

#include "model/names.h"

struct ConclusionRecord {
  uint16_t subject, predicate;  // name numbers of the record's generation
  uint8_t relation;
  uint8_t source;  // where it came from (matrix/derivations.h); 0 read from a file
  uint8_t words;   // its ground words, the next ones of the word block
  uint8_t added;   // the bits it set in cell (subject, predicate)
};
static_assert(sizeof(ConclusionRecord) == 8);

struct ConclusionGeneration {
  int32_t firstRecord;  // its records run up to the next generation's first
  int32_t firstName;    // names[firstName .. firstName + nameCount - 1]
  int32_t nameCount;
  uint8_t byTerm;  // entered by term number: entry 0 is the missing-term name
};

struct ConclusionLog {
  ConclusionRecord* records;
  int32_t count;
  int32_t capacity;  // at least 1 from start-up on
  uint32_t* words;   // the grounds of the records, in record order
  int64_t wordCount, wordCapacity;
  TermName* names;
  int32_t nameCount, nameCapacity;
  ConclusionGeneration* generations;
  int32_t generationCount, generationCapacity;
  // Once the last generation is known to be the term list of this many
  // nodes while the build or the analysis enters, entries need no test; -1
  // otherwise.
  int32_t runTerms;
  bool entering;   // between BeginConclusionEntries and EndConclusionEntries
  uint32_t epoch;  // changes whenever records are replaced rather than added
  // Nothing in this process will read a conclusion or a derivation (a
  // command-line run that only writes its protocol): entries are dropped,
  // which spares the run the log's memory and time.
  bool discard;
};
extern ConclusionLog gConclusions;

// One conclusion as shown, printed and saved.
struct ConclusionView {
  uint8_t relation;
  std::string_view subject, predicate;
};

inline int32_t ConclusionCount() {
  return gConclusions.count;
}
// Entry k, 1 <= k <= max(count, 1): with count 0 the first record as it stands.
ConclusionView ConclusionAt(int32_t k);
// The count the conclusion viewer may set (its empty line counts while shown).
inline void SetConclusionCount(int32_t count) {
  gConclusions.count = count;
}
// The generation of record r (0-based); nullptr for none.
const ConclusionGeneration* ConclusionGenerationOf(int32_t r);

// A run that enters conclusions by term number (the build, the analysis):
// its generation is made (or found) once for the term list.
void BeginConclusionEntries();
void EndConclusionEntries();

// Appends the entry for terms i and j; a shortage shows the
// consequence-list message and leaves the list as it was.
void AppendConclusionSlow(int32_t i, int32_t j, uint8_t relation, uint8_t added, uint8_t source,
                          const uint32_t* words, int count);
inline void AppendConclusionRecord(int32_t i, int32_t j, uint8_t relation, uint8_t added,
                                   uint8_t source, const uint32_t* words, int count) {
  ConclusionLog& c = gConclusions;
  if (c.discard) return;
  const uint32_t terms = static_cast<uint32_t>(c.runTerms);
  if (c.count > 0 && c.count < c.capacity && c.wordCount + count <= c.wordCapacity &&
      static_cast<uint32_t>(i - 1) < terms && static_cast<uint32_t>(j - 1) < terms) {
    ConclusionRecord& r = c.records[c.count++];
    r.subject = static_cast<uint16_t>(i);
    r.predicate = static_cast<uint16_t>(j);
    r.relation = relation;
    r.source = source;
    r.words = static_cast<uint8_t>(count);
    r.added = added;
    for (int w = 0; w < count; ++w) c.words[c.wordCount + w] = words[w];
    c.wordCount += count;
    return;
  }
  AppendConclusionSlow(i, j, relation, added, source, words, count);
}

// RenameReferences' part: every name equal to old becomes replacement.
void RenameConclusionNames(std::string_view old, std::string_view replacement);

// Start-up: the first record with its names; false on a shortage.
bool AllocateConclusionHead();
// Back to the cleared first record, count 0; the blocks shrink again.
void ClearConclusionLog();
void ReleaseConclusionLog();  // tests and the program's reset: every block

// A log read from a file before it replaces the one in memory.
struct LoadedConclusions {
  ConclusionLog log{};
  int32_t* table = nullptr;  // open addressing over the last generation's names
  uint32_t mask = 0;
};
// Room for max(count, 1) records; false on a shortage.
bool BeginLoadedConclusions(LoadedConclusions& l, int32_t count);
bool AddLoadedConclusion(LoadedConclusions& l, std::string_view subject, std::string_view predicate,
                         uint8_t relation);
// The loaded records with the count of the file, in place of the log.
void InstallLoadedConclusions(LoadedConclusions& l, int32_t count);
void FreeLoadedConclusions(LoadedConclusions& l);

// Whether the blocks agree with the counts (tests, fuzzing).
bool ConclusionLogConsistent();
