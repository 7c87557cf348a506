// Term situation files: one value per line, the four counts and then the
// term list, the result term list, the premise list and the conclusion
// list. A load reads and checks the whole file into new nodes before the
// term situation in memory is replaced, so a damaged file changes nothing.
#include "engine/situation_file.h"

#include <cstdint>

#include "engine/store.h"
#include "model/lists.h"
#include "platform/cp437.h"
#include "platform/dosfile.h"
#include "platform/heap.h"

LoadReport gLastLoad;

namespace {

constexpr int kTermRecordLines = 11;
constexpr int kJudgementRecordLines = 3;

void PutLine(std::string& out, std::string_view text) {
  out.append(text);
  out += "\r\n";
}
void PutInt(std::string& out, long value) {
  PutLine(out, std::to_string(value));
}
void PutFlag(std::string& out, uint8_t flag) {
  PutLine(out, flag ? "1" : "0");
}

void PutTerm(std::string& out, const TermNode& t) {
  PutLine(out, t.name.view());
  PutFlag(out, t.kind[kVel]);
  PutLine(out, t.component[kVel][1].view());
  PutLine(out, t.component[kVel][2].view());
  PutFlag(out, t.kind[kEt]);
  PutLine(out, t.component[kEt][1].view());
  PutLine(out, t.component[kEt][2].view());
  for (int s = 1; s <= 4; ++s) PutFlag(out, t.status[s]);
}

void PutJudgement(std::string& out, const JudgementNode& j) {
  PutLine(out, j.subject.view());
  PutLine(out, j.predicate.view());
  PutInt(out, j.relation);
}

// The conclusion log as the list it stands for: record 1 always, then 2 to count.
template <class Due>
void PutConclusions(std::string& out, Due due) {
  const int32_t records = ConclusionCount() > 1 ? ConclusionCount() : 1;
  for (int32_t k = 1; k <= records; ++k) {
    const ConclusionView c = ConclusionAt(k);
    PutLine(out, c.subject);
    PutLine(out, c.predicate);
    PutInt(out, c.relation);
    due();
  }
}

// The first node always, then one node for each of the numbers 2 to count.
template <class Node, class Put, class Due>
void PutList(std::string& out, const NodeList<Node>& list, Put put, Due due) {
  const Node* n = list.first;
  for (int32_t k = 1; n && (k == 1 || k <= list.count); ++k, n = n->next) {
    put(out, *n);
    due();
  }
}

// The file's text, handed to `part` in parts of about kSavePart bytes: a
// large situation is never held in memory as a whole.
constexpr size_t kSavePart = 64 << 10;
template <class Part>
void PutSituation(Part part) {
  std::string out;
  out.reserve(kSavePart + 1024);
  auto due = [&] {
    if (out.size() < kSavePart) return;
    part(std::string_view(out));
    out.clear();
  };
  PutInt(out, gModel.terms.count);
  PutInt(out, gModel.results.count);
  PutInt(out, gModel.premises.count);
  PutInt(out, ConclusionCount());
  PutList(out, gModel.terms, PutTerm, due);
  PutList(out, gModel.results, PutTerm, due);
  PutList(out, gModel.premises, PutJudgement, due);
  PutConclusions(out, due);
  if (!out.empty()) part(std::string_view(out));
}

template <class Node>
void RewindList(NodeList<Node>& list) {
  list.current = list.first;
  list.position = 1;
}

void RewindAllLists() {
  RewindList(gModel.terms);
  RewindList(gModel.results);
  RewindList(gModel.premises);
}

// A list read from a file, not yet part of the term situation.
template <class Node>
struct NewList {
  Node* first = nullptr;
  Node* last = nullptr;
  int32_t count = 0;
};

template <class Node>
void FreeChain(Node* n) {
  while (n) {
    Node* taken = n;
    n = n->next;
    FreeRecord(taken);
  }
}

bool IsTrue(TextReader& r) {
  return ReadTextInt(r) == 1;
}

// A name line: its first 12 characters, the rest skipped.
std::string ReadName(TextReader& r) {
  return ReadTextLine(r, kNameLength);
}

void ReadTerm(TextReader& r, TermNode& t) {
  t.name.Set(ReadName(r));
  t.kind[kVel] = IsTrue(r);
  t.component[kVel][1].Set(ReadName(r));
  t.component[kVel][2].Set(ReadName(r));
  t.kind[kEt] = IsTrue(r);
  t.component[kEt][1].Set(ReadName(r));
  t.component[kEt][2].Set(ReadName(r));
  for (int s = 1; s <= 4; ++s) t.status[s] = IsTrue(r);
}

void ReadJudgement(TextReader& r, JudgementNode& j) {
  j.subject.Set(ReadName(r));
  j.predicate.Set(ReadName(r));
  long relation = ReadTextInt(r);
  // A relation is one byte; a larger number would silently mean other forms.
  if ((relation < 0 || relation > 255) && !r.error) r.error = kDosBadNumber;
  j.relation = static_cast<uint8_t>(relation);
}

enum class Outcome { kRead, kFileError, kNoMemory };

// max(count, 1) records into a new chain; stops at the first error.
template <class Node, class Read>
Outcome ReadList(TextReader& r, int32_t count, NewList<Node>& list, Read read) {
  int32_t records = count > 1 ? count : 1;
  for (int32_t k = 1; k <= records; ++k) {
    Node* n = NewRecord<Node>();
    if (!n) return Outcome::kNoMemory;
    n->previous = list.last;
    if (list.last)
      list.last->next = n;
    else
      list.first = n;
    list.last = n;
    read(r, *n);
    if (r.error) return Outcome::kFileError;
  }
  list.count = count;
  return Outcome::kRead;
}

// max(count, 1) conclusions into a new log; stops at the first error.
Outcome ReadConclusions(TextReader& r, int32_t count, LoadedConclusions& log) {
  if (!BeginLoadedConclusions(log, count)) return Outcome::kNoMemory;
  const int32_t records = count > 1 ? count : 1;
  for (int32_t k = 1; k <= records; ++k) {
    JudgementNode j{};
    ReadJudgement(r, j);
    if (r.error) return Outcome::kFileError;
    if (!AddLoadedConclusion(log, j.subject.view(), j.predicate.view(), j.relation))
      return Outcome::kNoMemory;
  }
  return Outcome::kRead;
}

struct NewSituation {
  NewList<TermNode> terms, results;
  NewList<JudgementNode> premises;
  LoadedConclusions conclusions{};
  int32_t conclusionCount = 0;
};

void FreeSituation(NewSituation& s) {
  FreeChain(s.terms.first);
  FreeChain(s.results.first);
  FreeChain(s.premises.first);
  FreeLoadedConclusions(s.conclusions);
  s = NewSituation{};
}

// Reads a situation of `size` bytes, in memory or from a file in chunks.
Outcome ReadSituation(TextReader& r, long long size, NewSituation& s) {
  long counts[4];
  for (long& c : counts) c = ReadTextInt(r);
  if (r.error) {
    gDos.lastError = static_cast<int16_t>(r.error);
    gLastLoad.endedEarly = r.error == kDosDiskRead && !r.readFailed;
    return Outcome::kFileError;
  }
  // Counts that no list may have are bad numbers; counts the rest of the
  // file cannot hold (every line takes at least its line end) mean that it
  // ends early. Both are caught before a single node is allocated.
  for (int i = 0; i < 4; ++i) {
    long limit = i < 2 ? kMaxTerms : INT32_MAX;
    if (counts[i] < 0 || counts[i] > limit) {
      gDos.lastError = kDosBadNumber;
      // More terms than the program can hold is a number it refuses, but
      // the user is told why.
      gLastLoad.overTermLimit = i < 2 && counts[i] > limit;
      return Outcome::kFileError;
    }
  }
  auto records = [](long c) { return static_cast<long long>(c > 1 ? c : 1); };
  long long lines = kTermRecordLines * (records(counts[0]) + records(counts[1])) +
                    kJudgementRecordLines * (records(counts[2]) + records(counts[3]));
  if (lines > size - TextConsumed(r)) {
    gDos.lastError = kDosDiskRead;
    gLastLoad.endedEarly = true;
    return Outcome::kFileError;
  }
  Outcome o = ReadList(r, static_cast<int32_t>(counts[0]), s.terms, ReadTerm);
  if (o == Outcome::kRead) o = ReadList(r, static_cast<int32_t>(counts[1]), s.results, ReadTerm);
  if (o == Outcome::kRead)
    o = ReadList(r, static_cast<int32_t>(counts[2]), s.premises, ReadJudgement);
  s.conclusionCount = static_cast<int32_t>(counts[3]);
  if (o == Outcome::kRead) o = ReadConclusions(r, s.conclusionCount, s.conclusions);
  if (o == Outcome::kFileError) gDos.lastError = static_cast<int16_t>(r.error);
  // The end came before the records did (and no read failed): the file is
  // incomplete, not the disk faulty.
  if (o == Outcome::kFileError && r.error == kDosDiskRead && !r.readFailed)
    gLastLoad.endedEarly = true;
  if (o == Outcome::kNoMemory) gDos.lastError = kDosOutOfMemory;
  return o;
}

template <class Node>
void Install(NodeList<Node>& list, NewList<Node>& from) {
  FreeChain(list.first);
  list.first = list.current = from.first;
  list.last = from.last;
  list.count = from.count;
  list.position = 1;
  from = NewList<Node>{};
}

}  // namespace

std::string TermSituationBytes() {
  std::string bytes;
  PutSituation([&bytes](std::string_view part) { bytes += part; });
  return bytes;
}

void WriteTermSituation(SafeWriter& w) {
  PutSituation([&w](std::string_view part) { SafeWriterPut(w, part); });
}

std::string gSituationPath;

bool SaveTermSituationFile(const std::string& path) {
  RewindAllLists();
  SafeWriter w;
  if (!SafeWriterBegin(w, path)) return false;
  WriteTermSituation(w);
  if (!SafeWriterCommit(w)) return false;
  NoteSituationSaved();
  gSituationPath = path;
  return true;
}

namespace {

bool LoadFrom(TextReader& r, long long size, bool* outOfMemory) {
  if (outOfMemory) *outOfMemory = false;
  gLastLoad.overTermLimit = false;
  gLastLoad.endedEarly = false;
  NewSituation s;
  Outcome o = ReadSituation(r, size, s);
  if (o != Outcome::kRead) {
    FreeSituation(s);
    if (outOfMemory) *outOfMemory = o == Outcome::kNoMemory;
    return false;
  }
  ClearTermSituation();
  Install(gModel.terms, s.terms);
  Install(gModel.results, s.results);
  Install(gModel.premises, s.premises);
  InstallLoadedConclusions(s.conclusions, s.conclusionCount);
  ForgetMatrixAfterLoad();
  NoteSituationSaved();
  gDos.lastError = 0;
  return true;
}

}  // namespace

bool LoadTermSituationBytes(std::string_view bytes, bool* outOfMemory) {
  TextReader r{bytes};
  return LoadFrom(r, static_cast<long long>(bytes.size()), outOfMemory);
}

// The file is read in chunks: its size bounds the counts before any node
// exists, and a huge file costs no more memory than its records.
bool LoadTermSituationFile(const std::string& path, bool* outOfMemory) {
  if (outOfMemory) *outOfMemory = false;
  gLastLoad.overTermLimit = gLastLoad.endedEarly = false;
  TextReader r;
  long long size = 0;
  if (!TextReaderOpen(r, path, size)) return false;
  bool loaded = LoadFrom(r, size, outOfMemory);
  TextReaderClose(r);
  if (loaded) gSituationPath = path;
  return loaded;
}

void ForgetMatrixAfterLoad() {
  // Also after a load that stopped half-way: it may have replaced lists.
  NoteSituationChanged();
  InvalidateMatrix();
  // The next build sets all seven kind flags anew; VEL-and-ET is left alone.
  gMatrix.hasVel = gMatrix.hasEt = false;
  gMatrix.hasIndividual = gMatrix.hasNonIndividual = false;
  gMatrix.hasNegatIndividual = gMatrix.hasNonNegatIndividual = false;
}
