// Derivation records: the rule labels, the events beside the conclusion
// log, and the trees built from both on request.
#include "engine/derivations.h"

#include <cstring>

#include "engine/conclusion_log.h"
#include "engine/sink.h"
#include "engine/store.h"
#include "model/lists.h"
#include "platform/heap.h"

// Keeps the reasons behind derived facts and turns them, on request, into trees of steps. Rule
// labels become one-byte source numbers, and facts derived outside the conclusion log are appended
// as events stamped with the log's length at that moment. A tree request first fetches an index
// over log and events, remade when either has changed, then finds the earliest entry that made the
// fact, decodes its ground words and queues the grounds in turn. Each ground is looked up only
// among entries older than the step that uses it, so the walk cannot circle. Index, events and
// labels are global state, and a tree belongs to the caller until FreeDerivation.
DerivationState gDerivations;
// Holds the last label pointer and its number, so that RuleSource in the header skips the table
// for a run of the same rule.
LabelCache gLabelCache;

namespace {

// The rule labels met so far, by source number - kSourceFirstRule. The
// texts are copied: a label is named by its text, not by where it lives.
constexpr int kLabels = 256 - kSourceFirstRule;
// An entry's position is its source number less 16, so entries are never moved or removed singly;
// records already made refer to them by number. 240 entries bring the last number to 255, the most
// a byte holds.
struct LabelTable {
  // The address under which each label was last passed. An equal address is taken for an equal
  // label, so the text at an address must stay the same while the table stands.
  const char* given[kLabels];
  char text[kLabels][16];
  int count;
};
LabelTable gLabels;

// Makes room for wanted elements by doubling from 16: capacity 16 and wanted 40 give 64. The block
// may move, so pointers and references into it must be fetched again after a call.
template <class T>
bool Grow(T*& block, int64_t used, int32_t& capacity, int64_t wanted) {
  if (wanted <= capacity) return true;
  int64_t grown = capacity < 16 ? 16 : capacity;
  while (grown < wanted) grown *= 2;
  // Doubling from 16 meets 2^31 right after 2^30, so 2^30 elements is the largest capacity
  // reached.
  if (grown > INT32_MAX) return false;
  auto* fresh = static_cast<T*>(GrowRecord(block, sizeof(T) * static_cast<size_t>(used),
                                           sizeof(T) * static_cast<size_t>(grown), alignof(T)));
  if (!fresh) return false;
  // Block and capacity change together and only on success; after a shortage the caller's pair
  // still reads as before.
  block = fresh;
  capacity = static_cast<int32_t>(grown);
  return true;
}

}  // namespace

uint8_t RuleSourceSlow(const char* label) {
  // A missing label is not put in the cache, so it never takes up a table entry.
  if (!label) return kSourceUnknown;
  int found = -1;
  for (int k = 0; k < gLabels.count && found < 0; ++k)
    if (gLabels.given[k] == label) found = k;
  // Same text at another address, for instance the same literal in two source files. Stored texts
  // are shorter than 16 characters, so comparing 16 compares them whole.
  for (int k = 0; k < gLabels.count && found < 0; ++k)
    if (std::strncmp(gLabels.text[k], label, sizeof gLabels.text[k]) == 0) found = k;
  if (found < 0) {
    // A full table or a label of 16 or more characters yields the unknown source; 15 characters
    // still leave room for the terminator that strcpy writes.
    if (gLabels.count == kLabels || std::strlen(label) >= sizeof gLabels.text[0])
      return kSourceUnknown;
    found = gLabels.count++;
    std::strcpy(gLabels.text[found], label);
  }
  // Remembers the newest address, so the next call with it succeeds in the first loop without
  // comparing text.
  gLabels.given[found] = label;
  gLabelCache = {label, static_cast<uint8_t>(kSourceFirstRule + found)};
  return gLabelCache.source;
}

std::string_view SourceLabel(uint8_t source) {
  switch (source) {
    case kSourceDiagonalPremise:
      return "1.0";
    case kSourceIndividual:
      return "6.1a";
    case kSourceNegatIndividual:
      return "6.1b";
    default:
      break;
  }
  // Source 18 reads text[2], provided three labels have been met. The view points into the table
  // and does not outlive ReleaseDerivations.
  if (source >= kSourceFirstRule && source - kSourceFirstRule < gLabels.count)
    return gLabels.text[source - kSourceFirstRule];
  return {};
}

void RecordDerivedFact(uint8_t type, int32_t x, int32_t y, uint8_t code, const Provenance& p) {
  DerivationState& d = gDerivations;
  // While the log discards its conclusions, events are dropped too, as their place is given by the
  // log's count.
  if (gConclusions.discard) return;
  if (!Grow(d.events, d.eventCount, d.eventCapacity, static_cast<int64_t>(d.eventCount) + 1)) {
    ReportListsShort();
    return;
  }
  DerivationEvent& e = d.events[d.eventCount++];
  e = DerivationEvent{};
  // Ties the event to the log: with after = 5 it comes behind record 4 and ahead of record 5.
  // OrderOf rests on this.
  e.after = gConclusions.count;
  e.x = static_cast<uint16_t>(x);
  e.y = static_cast<uint16_t>(y);
  e.type = type;
  e.code = code;
  e.source = p.source;
  e.count = p.count;
  for (int w = 0; w < p.count && w < 6; ++w) e.word[w] = p.word[w];
}

// ---------------------------------------------------------------------------
// The lookups behind the trees: which record or event first established a
// fact. A reference is a record number r >= 0 or an event e as -(e + 1).

namespace {

// One entry in the list of a cell pair. The lists of all pairs share one array and are chained by
// position, ending at -1.
struct Link {
  int32_t ref;
  int32_t next;
};

// A snapshot for finding who made a fact without scanning the log. It copies no ground words and
// refers to records and events by number, so it serves only while Current holds.
struct Index {
  // What the index was made from.
  uint32_t logEpoch, eventEpoch;
  int32_t count, eventCount;
  int64_t wordCount;
  int32_t terms;      // the largest term number of any entry
  int32_t* pairHead;  // by unordered pair of terms: the first link, -1 none
  Link* links;
  int32_t* statusFirst;  // [x * 4 + status - 1]: the first event, -1 none
  int32_t* kindFirst;    // [x * 2 + kind - 1]
  // Sampling every 64th record keeps the array small; WordsOf adds at most 63 word counts to reach
  // the record itself.
  int64_t* wordAt;       // the first word of records 0, 64, 128, ...
};

// Lies below every event reference, since -(e + 1) is at least -INT32_MAX.
constexpr int32_t kNone = INT32_MIN;

// Also takes a half-made index from MakeIndex, whose arrays start as null.
void FreeIndex(Index* x) {
  if (!x) return;
  FreeRecord(x->pairHead);
  FreeRecord(x->links);
  FreeRecord(x->statusFirst);
  FreeRecord(x->kindFirst);
  FreeRecord(x->wordAt);
  FreeRecord(x);
}

void DropIndex() {
  FreeIndex(static_cast<Index*>(gDerivations.index));
  gDerivations.index = nullptr;
}

// Numbers the pairs of a triangle with its diagonal, terms from 1: (1, 1) gives 0, and (3, 5) and
// (5, 3) both give 5 * 4 / 2 + 2 = 12. One list thus serves a cell and its mirror.
int64_t PairIndex(int32_t x, int32_t y) {
  if (x > y) std::swap(x, y);
  return static_cast<int64_t>(y) * (y - 1) / 2 + (x - 1);
}

// The records that can be asked: those entered by term number.
bool Indexed(const ConclusionRecord& r) {
  return r.source != kSourceFile && r.subject >= 1 && r.predicate >= 1;
}

// Appending shows in the counts. The epochs are needed for lists that were emptied and refilled to
// the same length.
bool Current(const Index* x) {
  const ConclusionLog& c = gConclusions;
  return x && x->logEpoch == c.epoch && x->count == c.count && x->wordCount == c.wordCount &&
         x->eventEpoch == gDerivations.epoch && x->eventCount == gDerivations.eventCount;
}

// Runs twice over log and events: first to size the arrays, then to fill them. Returns null on a
// shortage, with nothing left allocated.
Index* MakeIndex() {
  const ConclusionLog& c = gConclusions;
  const DerivationState& d = gDerivations;
  auto* x = static_cast<Index*>(AllocateRecord(sizeof(Index)));
  if (!x) return nullptr;
  *x = Index{c.epoch, d.epoch, c.count, d.eventCount, c.wordCount, 0,
             nullptr, nullptr, nullptr, nullptr,      nullptr};
  int32_t terms = 0, links = 0;
  for (int32_t r = 0; r < c.count; ++r) {
    const ConclusionRecord& rec = c.records[r];
    if (!Indexed(rec)) continue;
    if (rec.subject > terms) terms = rec.subject;
    if (rec.predicate > terms) terms = rec.predicate;
    // A record that added no form established nothing and gets no link.
    if (rec.added) ++links;
  }
  for (int32_t e = 0; e < d.eventCount; ++e) {
    const DerivationEvent& ev = d.events[e];
    if (ev.x > terms) terms = ev.x;
    if (ev.type == kFactCell && ev.y > terms) terms = ev.y;
    if (ev.type == kFactCell) ++links;
  }
  x->terms = terms;
  // For 3 terms this gives 7 places, of which 0 to 5 are used; the extra one keeps the size above
  // zero when there are no terms.
  const int64_t pairs = static_cast<int64_t>(terms) * (terms + 1) / 2 + 1;
  const int64_t slots = static_cast<int64_t>(terms) + 1;
  x->pairHead = static_cast<int32_t*>(AllocateRecord(sizeof(int32_t) * static_cast<size_t>(pairs)));
  x->links = static_cast<Link*>(AllocateRecord(sizeof(Link) * static_cast<size_t>(links + 1)));
  x->statusFirst = static_cast<int32_t*>(AllocateRecord(sizeof(int32_t) * 4 * slots));
  x->kindFirst = static_cast<int32_t*>(AllocateRecord(sizeof(int32_t) * 2 * slots));
  x->wordAt = static_cast<int64_t*>(
      AllocateRecord(sizeof(int64_t) * static_cast<size_t>(c.count / 64 + 1)));
  if (!x->pairHead || !x->links || !x->statusFirst || !x->kindFirst || !x->wordAt) {
    FreeIndex(x);
    return nullptr;
  }
  for (int64_t k = 0; k < pairs; ++k) x->pairHead[k] = -1;
  for (int64_t k = 0; k < 4 * slots; ++k) x->statusFirst[k] = -1;
  for (int64_t k = 0; k < 2 * slots; ++k) x->kindFirst[k] = -1;
  int32_t used = 0;
  int64_t word = 0;
  for (int32_t r = 0; r < c.count; ++r) {
    if (r % 64 == 0) x->wordAt[r / 64] = word;
    const ConclusionRecord& rec = c.records[r];
    // Must stand before the skip below: records that are not indexed own ground words too, and
    // leaving them out would shift every later offset.
    word += rec.words;
    if (!Indexed(rec) || !rec.added) continue;
    int32_t& head = x->pairHead[PairIndex(rec.subject, rec.predicate)];
    // Links go in at the head, so a list does not begin with its oldest entry; FirstForCell
    // therefore walks it to the end.
    x->links[used] = {r, head};
    head = used++;
  }
  for (int32_t e = 0; e < d.eventCount; ++e) {
    const DerivationEvent& ev = d.events[e];
    if (ev.type == kFactCell && ev.x >= 1 && ev.y >= 1) {
      int32_t& head = x->pairHead[PairIndex(ev.x, ev.y)];
      x->links[used] = {-(e + 1), head};
      head = used++;
    } else if (ev.type == kFactStatus && ev.code >= 1 && ev.code <= 4) {
      int32_t& first = x->statusFirst[ev.x * 4 + ev.code - 1];
      // Events are visited in the order they were recorded, so the first one met stays.
      if (first < 0) first = e;
    } else if (ev.type == kFactKind && ev.code >= 1 && ev.code <= 2) {
      int32_t& first = x->kindFirst[ev.x * 2 + ev.code - 1];
      if (first < 0) first = e;
    }
  }
  return x;
}

// After a shortage the stored index is null and the next call tries again. An index pointer must
// not be kept across new records or events, as a later call may free it.
Index* CurrentIndex() {
  auto* x = static_cast<Index*>(gDerivations.index);
  if (Current(x)) return x;
  DropIndex();
  gDerivations.index = MakeIndex();
  return static_cast<Index*>(gDerivations.index);
}

// Puts records and events on one time line: records take odd upper halves, events even ones with
// their number below. Record 4 gives 9 << 32, an event with after = 5 gives 10 << 32 plus its
// number, and record 5 gives 11 << 32.
int64_t OrderOf(int32_t ref) {
  if (ref >= 0) return (2 * static_cast<int64_t>(ref) + 1) << 32;
  const int32_t e = -ref - 1;
  return (2 * static_cast<int64_t>(gDerivations.events[e].after)) << 32 | e;
}

const uint32_t* WordsOf(const Index& x, int32_t ref) {
  if (ref < 0) return gDerivations.events[-ref - 1].word;
  // For record 130 this starts from wordAt[2] and adds the words of records 128 and 129.
  int64_t w = x.wordAt[ref / 64];
  for (int32_t r = ref & ~63; r < ref; ++r) w += gConclusions.records[r].words;
  return gConclusions.words + w;
}

// The forms that ref established in cell (a, b).
uint8_t EstablishedIn(int32_t ref, int32_t a, int32_t b) {
  if (ref < 0) {
    const DerivationEvent& e = gDerivations.events[-ref - 1];
    // An event counts for its own cell only; unlike a record it is not read backwards.
    return e.x == a && e.y == b ? e.code : 0;
  }
  const ConclusionRecord& r = gConclusions.records[ref];
  // Tested before the mirrored case, so an entry on the diagonal gives its forms unconverted.
  if (r.subject == a && r.predicate == b) return r.added;
  if (r.subject == b && r.predicate == a) return ConverseOf(r.added);
  return 0;
}

// The first reference that established one of the forms in cell (a, b),
// before `limit`, and the form; kNone when there is none.
int32_t FirstForCell(const Index& x, int32_t a, int32_t b, uint8_t forms, int64_t limit,
                     uint8_t& form) {
  // A term above the largest indexed one has no entries, and its pair would lie outside pairHead.
  if (a < 1 || b < 1 || a > x.terms || b > x.terms) return kNone;
  int32_t best = kNone;
  int64_t bestOrder = limit;
  for (int32_t l = x.pairHead[PairIndex(a, b)]; l >= 0; l = x.links[l].next) {
    const int32_t ref = x.links[l].ref;
    const uint8_t bits = static_cast<uint8_t>(EstablishedIn(ref, a, b) & forms);
    if (!bits) continue;
    const int64_t order = OrderOf(ref);
    // Strictly earlier only: an entry whose order equals the limit is the asking step itself and
    // cannot be its own ground.
    if (order >= bestOrder) continue;
    best = ref;
    bestOrder = order;
    // Takes the lowest of several matching forms: 6 (binary 110) gives 2. With no match, form
    // keeps the caller's value.
    form = static_cast<uint8_t>(bits & -bits);
  }
  return best;
}

// Looking at the earliest event is enough: if that one is not before the limit, no later one is.
int32_t FirstEvent(const int32_t* first, int64_t at, int64_t limit) {
  const int32_t e = first[at];
  if (e < 0 || OrderOf(-(e + 1)) >= limit) return kNone;
  return -(e + 1);
}

// The reference that established the fact before limit (the fact's form
// settled for cells of several forms); kNone when none did.
int32_t Establishing(const Index& x, Fact& fact, int64_t limit) {
  // A cell fact of several forms comes back with one. For code 6, if the earliest matching entry
  // added form 4, the code becomes 4; if none matches, it falls to the lowest form, 2.
  if (fact.type == kFactCell) {
    uint8_t form = static_cast<uint8_t>(fact.code & -fact.code);
    const int32_t ref = FirstForCell(x, fact.x, fact.y, fact.code, limit, form);
    fact.code = form;
    return ref;
  }
  if (fact.x < 1 || fact.x > x.terms) return kNone;
  if (fact.type == kFactStatus && fact.code >= 1 && fact.code <= 4)
    return FirstEvent(x.statusFirst, static_cast<int64_t>(fact.x) * 4 + fact.code - 1, limit);
  if (fact.type == kFactKind && fact.code >= 1 && fact.code <= 2)
    return FirstEvent(x.kindFirst, static_cast<int64_t>(fact.x) * 2 + fact.code - 1, limit);
  return kNone;
}

uint8_t ByOf(uint8_t source) {
  switch (source) {
    case kSourceDiagonalPremise:
      return kByDiagonalPremise;
    case kSourceVelDefinition:
    case kSourceEtDefinition:
      return kByDefinition;
    case kSourceIndividual:
    case kSourceNegatIndividual:
      return kByStatusEntry;
    case kSourcePremise:
      return kByPremise;
    case kSourceTermStatus:
      return kByTermStatus;
    case kSourceTermKind:
      return kByTermKind;
    case kSourceIdentity:
      return kByIdentity;
    default:
      // Sources 0 and 1 and the unassigned numbers 11 to 15 end as not recorded.
      return source >= kSourceFirstRule ? kByRule : kNotRecorded;
  }
}

// A ground as written, and the fact that establishes it.
struct Decoded {
  DerivationGround ground;
  Fact child;
};

Fact CellFact(int32_t x, int32_t y, uint8_t forms) {
  return Fact{kFactCell, forms, x, y};
}

// The grounds of an entry of terms s and p; the premise number aside.
int Decode(const uint32_t* words, int count, int32_t s, int32_t p, Decoded* out, int32_t& premise) {
  // Chain and column words leave out the entry's own terms, which is why s and p are passed in.
  // Such a word yields two grounds, and grounds beyond the eighth are dropped.
  int n = 0;
  auto add = [&](const Fact& shown, bool implied, const Fact& child) {
    if (n < 8) out[n++] = {{shown, implied, -1}, child};
  };
  for (int k = 0; k < count; ++k) {
    const uint32_t w = words[k];
    const bool implied = (w & kWordImplied) != 0;
    const int32_t a = static_cast<int32_t>(w & 1023);
    switch (w >> 29) {
      case kWordCell: {
        const Fact f =
            CellFact(a, static_cast<int32_t>(w >> 10 & 1023), static_cast<uint8_t>(w >> 20));
        add(f, implied, f);
        break;
      }
      case kWordStatus: {
        const uint8_t status = static_cast<uint8_t>(w >> 10 & 7);
        const Fact shown{kFactStatus, status, a, 0};
        // "inhaltsleer" and "widersprüchlich" are forms of the diagonal.
        add(shown, implied, status >= 5 ? CellFact(a, a, static_cast<uint8_t>(w >> 13)) : shown);
        break;
      }
      case kWordKind: {
        const Fact f{kFactKind, static_cast<uint8_t>(w >> 10 & 3), a, 0};
        add(f, implied, f);
        break;
      }
      case kWordChain: {
        const Fact first = CellFact(s, a, static_cast<uint8_t>(w >> 10));
        const Fact second = CellFact(a, p, static_cast<uint8_t>(w >> 18));
        add(first, false, first);
        add(second, false, second);
        break;
      }
      case kWordColumn: {
        // The form is stored as its bit number: 3 stands for form 1 << 3 = 8.
        const Fact first = CellFact(a, p, static_cast<uint8_t>(1u << (w >> 20 & 7)));
        const Fact second = CellFact(static_cast<int32_t>(w >> 10 & 1023), p,
                                     static_cast<uint8_t>(1u << (w >> 23 & 7)));
        add(first, false, first);
        add(second, false, second);
        break;
      }
      case kWordPremise:
        // The word after a premise word is a bare number. Advancing k keeps it from being decoded
        // as a ground; a premise word at the very end is ignored.
        if (k + 1 < count) premise = static_cast<int32_t>(words[++k]);
        break;
      default:
        break;
    }
  }
  return n;
}

// What a reference says about itself: its step without the nodes below.
struct Step {
  uint8_t by;
  uint8_t source;
  Fact entered;
  int32_t premise;
  int count;
  Decoded grounds[8];
};

// The arrays stay as they are: only the first count grounds are read.
void StepOf(const uint32_t* wordsOf, int32_t ref, Step& step) {
  // Decode sets the premise only when it meets a premise word, and the step comes in
  // uninitialised.
  step.premise = 0;
  int32_t s, p, words;
  if (ref >= 0) {
    const ConclusionRecord& r = gConclusions.records[ref];
    step.source = r.source;
    // Takes all forms the record entered, including those that stood already, whereas
    // EstablishedIn looks at the added ones alone.
    step.entered = CellFact(r.subject, r.predicate, r.relation);
    s = r.subject;
    p = r.predicate;
    words = r.words;
  } else {
    const DerivationEvent& e = gDerivations.events[-ref - 1];
    step.source = e.source;
    step.entered = Fact{e.type, e.code, e.x, e.type == kFactCell ? e.y : 0};
    s = e.x;
    p = e.y;
    words = e.count;
  }
  step.by = ByOf(step.source);
  step.count = Decode(wordsOf, words, s, p, step.grounds, step.premise);
}
void StepOf(const Index& x, int32_t ref, Step& step) {
  StepOf(WordsOf(x, ref), ref, step);
}

void CopyLabel(uint8_t source, char (&label)[16]) {
  const std::string_view text = SourceLabel(source);
  // Cuts at 15 characters so that the terminator fits.
  const size_t n = text.size() < sizeof label ? text.size() : sizeof label - 1;
  if (n) std::memcpy(label, text.data(), n);
  label[n] = '\0';
}

// Fact to node, open addressing on the packed fact.
struct Memo {
  // Zero can mark a free slot because fact types start at 1, which makes the top byte of every key
  // nonzero.
  uint64_t* keys;  // 0: free
  int32_t* nodes;
  uint32_t mask;
  int32_t used;
};

// Leaves y out for statuses and kinds, in keeping with the equality of facts, so a stray y does
// not split one fact into two nodes.
uint64_t Key(const Fact& f) {
  return static_cast<uint64_t>(f.type) << 56 | static_cast<uint64_t>(f.code) << 48 |
         static_cast<uint64_t>(static_cast<uint32_t>(f.x) & 0xFFFFFF) << 24 |
         (static_cast<uint32_t>(f.type == kFactCell ? f.y : 0) & 0xFFFFFF);
}

// Returns the key's slot or the free one where it belongs. The search ends only because MemoRoom
// leaves at least half the slots free.
uint32_t Slot(const Memo& m, uint64_t key) {
  uint32_t h = static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ULL) >> 32) & m.mask;
  while (m.keys[h] && m.keys[h] != key) h = (h + 1) & m.mask;
  return h;
}

bool MemoRoom(Memo& m) {
  // 256 slots take 128 facts; the 129th doubles the table.
  if (m.keys && 2 * (m.used + 1) <= static_cast<int64_t>(m.mask) + 1) return true;
  const uint32_t size = m.keys ? 2 * (m.mask + 1) : 256;
  Memo grown{static_cast<uint64_t*>(AllocateRecord(sizeof(uint64_t) * size)),
             static_cast<int32_t*>(AllocateRecord(sizeof(int32_t) * size)), size - 1, m.used};
  if (!grown.keys || !grown.nodes) {
    FreeRecord(grown.keys);
    FreeRecord(grown.nodes);
    return false;
  }
  for (uint32_t k = 0; m.keys && k <= m.mask; ++k) {
    if (!m.keys[k]) continue;
    // The mask has changed, so each key is placed anew instead of copied to its old position.
    const uint32_t h = Slot(grown, m.keys[k]);
    grown.keys[h] = m.keys[k];
    grown.nodes[h] = m.nodes[k];
  }
  FreeRecord(m.keys);
  FreeRecord(m.nodes);
  m = grown;
  return true;
}

// Working state of one BuildTree call. The stack holds numbers of nodes whose grounds are still to
// be added; refs runs parallel to the tree's nodes.
struct Builder {
  const Index& x;
  DerivationTree& tree;
  Memo memo;
  int32_t* stack;
  int32_t stackCount, stackCapacity;
  int32_t* refs;  // by node: its reference, kNone for none
  int32_t refCapacity;
};

// The node of fact as reference ref made it, made and queued when new;
// -1 on a shortage. Unshared, it stays out of the lookup of facts (a root
// whose record only repeated what stood already).
int32_t NodeOf(Builder& b, const Fact& fact, int32_t ref, bool shared) {
  const uint64_t key = Key(fact);
  // Room comes before the slot is sought, since growing moves the slots. Nothing below touches the
  // table until the key is stored, so h stays good.
  if (!MemoRoom(b.memo)) return -1;
  const uint32_t h = Slot(b.memo, key);
  if (shared && b.memo.keys[h]) return b.memo.nodes[h];
  DerivationTree& t = b.tree;
  if (!Grow(t.nodes, t.nodeCount, t.nodeCapacity, static_cast<int64_t>(t.nodeCount) + 1) ||
      !Grow(b.refs, t.nodeCount, b.refCapacity, static_cast<int64_t>(t.nodeCount) + 1) ||
      !Grow(b.stack, b.stackCount, b.stackCapacity, static_cast<int64_t>(b.stackCount) + 1))
    return -1;
  // All three arrays have their room by now, so the reference to the node holds for the rest of
  // the method.
  const int32_t k = t.nodeCount++;
  DerivationNode& node = t.nodes[k];
  node = DerivationNode{};
  node.fact = fact;
  node.entered = fact;
  // Stays -1 for a node without a reference, which places it before everything in the log.
  node.order = -1;
  node.firstGround = t.groundCount;
  b.refs[k] = ref;
  if (ref == kNone) {
    // Not recorded: a status or kind the term list gives now, or nothing.
    node.by = kNotRecorded;
    const TermNode* term = fact.type == kFactCell ? nullptr : TermAt(gModel.terms, fact.x);
    if (term && fact.x <= gModel.terms.count) {
      if (fact.type == kFactStatus && fact.code <= 4 && term->status[fact.code])
        node.by = kByTermStatus;
      if (fact.type == kFactKind && fact.code <= 2 && term->kind[fact.code]) node.by = kByTermKind;
    }
  } else {
    Step step;
    StepOf(b.x, ref, step);
    node.by = step.by;
    node.entered = step.entered;
    node.premise = step.premise;
    node.order = OrderOf(ref);
    CopyLabel(step.source, node.label);
    // Only an entry of the mirrored cell is another sentence read backwards:
    // on the diagonal the converse form lands in the entry's own cell.
    node.converse = fact.type == kFactCell && fact.x != fact.y &&
                    !(step.entered.x == fact.x && step.entered.y == fact.y);
    // A step without grounds, such as a premise, is a leaf and needs no expansion.
    if (step.count > 0) b.stack[b.stackCount++] = k;
  }
  if (!shared) return k;
  b.memo.keys[h] = key;
  b.memo.nodes[h] = k;
  ++b.memo.used;
  return k;
}

// The node of fact (established before limit).
int32_t NodeFor(Builder& b, Fact fact, int64_t limit) {
  const int32_t ref = Establishing(b.x, fact, limit);
  return NodeOf(b, fact, ref, true);
}

bool Expand(Builder& b, int32_t k) {
  Step step;
  StepOf(b.x, b.refs[k], step);
  // Read out now, because adding children may move the node array; for the same reason nodes[k] is
  // addressed afresh at the end.
  const int64_t order = b.tree.nodes[k].order;
  DerivationTree& t = b.tree;
  if (!Grow(t.grounds, t.groundCount, t.groundCapacity,
            static_cast<int64_t>(t.groundCount) + step.count))
    return false;
  const int32_t first = t.groundCount;
  // Claims the whole run before the children are made, so a step's grounds lie side by side from
  // first on.
  t.groundCount += step.count;
  for (int g = 0; g < step.count; ++g) {
    // The step's own order is the limit, so its grounds come from earlier entries.
    const int32_t child = NodeFor(b, step.grounds[g].child, order);
    if (child < 0) return false;
    t.grounds[first + g] = step.grounds[g].ground;
    t.grounds[first + g].node = child;
  }
  t.nodes[k].firstGround = first;
  t.nodes[k].groundCount = step.count;
  return true;
}

// The tree below the root: ref, or the first reference that established
// the fact when ref is kNone.
bool BuildTree(Fact root, int32_t ref, bool shared, DerivationTree& tree) {
  // Frees what the tree holds, so it must be zeroed or come from an earlier build.
  FreeDerivation(tree);
  const Index* x = CurrentIndex();
  if (!x) return false;
  Builder b{*x, tree, Memo{}, nullptr, 0, 0, nullptr, 0};
  if (root.type == kFactCell) root.code = static_cast<uint8_t>(root.code & -root.code);
  // The root has to become node 0; -1 means a shortage.
  bool ok = (ref == kNone ? NodeFor(b, root, INT64_MAX) : NodeOf(b, root, ref, shared)) == 0;
  // A root without any source fails, while a status or kind given by the term list passes as a
  // tree of one node.
  ok = ok && tree.nodes[0].by != kNotRecorded;
  while (ok && b.stackCount > 0) ok = Expand(b, b.stack[--b.stackCount]);
  FreeRecord(b.memo.keys);
  FreeRecord(b.memo.nodes);
  FreeRecord(b.stack);
  FreeRecord(b.refs);
  // Also clears a tree that ran short halfway, so callers never see nodes with unfinished grounds.
  if (!ok) FreeDerivation(tree);
  return ok;
}

}  // namespace

bool BuildDerivation(const Fact& fact, DerivationTree& tree) {
  return BuildTree(fact, kNone, true, tree);
}

bool BuildConclusionDerivation(int32_t k, DerivationTree& tree) {
  FreeDerivation(tree);
  if (k < 1 || k > gConclusions.count) return false;
  const ConclusionRecord& r = gConclusions.records[k - 1];
  if (!Indexed(r) || !r.relation) return false;
  // A form the record added is established by it and by nothing before;
  // one it only repeated may stand below it, made by an earlier entry.
  const uint8_t form = r.added ? r.added : r.relation;
  // Conclusions count from 1, records from 0. A record that only repeated its form gives an
  // unshared root, so the same fact may appear again below it with its real maker.
  return BuildTree(Fact{kFactCell, form, r.subject, r.predicate}, k - 1, r.added != 0, tree);
}

void FreeDerivation(DerivationTree& tree) {
  FreeRecord(tree.nodes);
  FreeRecord(tree.grounds);
  tree = DerivationTree{};
}

namespace {

void CopyStep(const Step& step, DerivationStep& out) {
  out.by = step.by;
  CopyLabel(step.source, out.label);
  out.premise = step.premise;
  out.entered = step.entered;
  out.groundCount = step.count;
  for (int g = 0; g < step.count; ++g) out.grounds[g] = step.grounds[g].ground;
}

}  // namespace

// Needs the index only to find where the record's words begin. Unlike a tree, it also answers for
// records read from a file, whose step then says not recorded.
bool ConclusionStep(int32_t k, DerivationStep& out) {
  out = DerivationStep{};
  if (k < 1 || k > gConclusions.count) return false;
  const Index* x = CurrentIndex();
  if (!x) return false;
  Step step;
  StepOf(*x, k - 1, step);
  CopyStep(step, out);
  return true;
}

bool NextConclusionStep(ConclusionStepReader& reader, DerivationStep& out) {
  const int32_t r = reader.next - 1;
  if (r < 0 || r >= gConclusions.count) return false;
  Step step;
  // The reader carries the word offset along from record to record, which spares the index. It
  // must start at its defaults and not skip conclusions, or the offset no longer matches the
  // record.
  StepOf(gConclusions.words + reader.word, r, step);
  CopyStep(step, out);
  reader.word += gConclusions.records[r].words;
  ++reader.next;
  return true;
}

void ClearDerivations() {
  DerivationState& d = gDerivations;
  FreeRecord(d.events);
  d.events = nullptr;
  d.eventCount = d.eventCapacity = 0;
  // Marks an index made from the old events as outdated even if as many new ones follow.
  ++d.epoch;
  DropIndex();
}

// Source numbers handed out before lose their labels here, so records that carry them should not
// be asked for labels afterwards.
void ReleaseDerivations() {
  ClearDerivations();
  gLabels = LabelTable{};
  // Must go with the table: a cached number would otherwise be handed out without a label behind
  // it.
  gLabelCache = LabelCache{};
}
