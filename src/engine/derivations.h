// Where every relation bit, status and kind came from, and the derivation
// of a fact back to what the build entered.
//
// A conclusion record says which rule (or which entry of the build) made it
// and carries the grounds of that rule application as ground words, the
// facts its protocol block names after "weil:" and "und:" (and, marked as
// implied, the kinds a rule on a compound term needs without writing them).
// What is derived without a conclusion (the diagonal rules, statuses,
// kinds, and the statuses and kinds the build finds) is kept as events.
// From these BuildDerivation makes the tree of a fact: every step with its
// rule as the protocol names it, down to the premises, definitions,
// statuses and diagonal premises of the build.
#pragma once
#include <cstdint>
#include <string_view>

// Where a record or event came from (the records' source byte).
enum : uint8_t {
  kSourceFile = 0,         // read from a term situation file: nothing known
  kSourceUnknown = 1,      // entered without saying where from
  kSourceDiagonalPremise,  // the build, rule 1.0: a term's diagonal premise
  kSourceVelDefinition,    // the build: a VEL term's definition
  kSourceEtDefinition,     // the build: an ET term's definition
  kSourceIndividual,       // the build, rule 6.1a: an Individualbegriff
  kSourceNegatIndividual,  // the build, rule 6.1b: a Negat-Individualbegriff
  kSourcePremise,          // the build: a premise (a premise word follows)
  kSourceTermStatus,       // a status the term list gives
  kSourceTermKind,         // a kind the term list gives
  kSourceIdentity,         // a kind or status passed on by a total identity
  kSourceFirstRule = 16,   // a rule of the analysis, by the number of its label
};

// Ground words: three bits of type, then the fields. Term numbers take ten
// bits (the largest term count is 999).
enum : uint32_t {
  kWordCell,     // x, y, relation: cell (x, y) holds the relation
  kWordStatus,   // x, status 1..6; for 5 and 6 the forms of (x, x) that say it
  kWordKind,     // x, kind: x is a VEL (1) or ET (2) term
  kWordChain,    // m, a, b: cells (S, m) with a and (m, P) with b, S and P the entry's terms
  kWordColumn,   // x, y and single forms a, b: cells (x, P) with a and (y, P) with b
  kWordPremise,  // the next word is the number of the premise
};
constexpr uint32_t kWordImplied = 1u << 28;  // a ground the protocol does not write
constexpr int32_t kWordTermLimit = 1023;

constexpr uint32_t CellWord(int32_t x, int32_t y, uint8_t relation) {
  return kWordCell << 29 | static_cast<uint32_t>(x) | static_cast<uint32_t>(y) << 10 |
         static_cast<uint32_t>(relation) << 20;
}
constexpr uint32_t StatusWord(int32_t x, int status, uint8_t forms = 0) {
  return kWordStatus << 29 | static_cast<uint32_t>(x) | static_cast<uint32_t>(status) << 10 |
         static_cast<uint32_t>(forms) << 13;
}
constexpr uint32_t KindWord(int32_t x, int kind) {
  return kWordKind << 29 | kWordImplied | static_cast<uint32_t>(x) |
         static_cast<uint32_t>(kind) << 10;
}
constexpr uint32_t ChainWord(int32_t m, uint8_t a, uint8_t b) {
  return kWordChain << 29 | static_cast<uint32_t>(m) | static_cast<uint32_t>(a) << 10 |
         static_cast<uint32_t>(b) << 18;
}
// a and b single forms.
inline uint32_t ColumnWord(int32_t x, int32_t y, uint8_t a, uint8_t b) {
  return kWordColumn << 29 | static_cast<uint32_t>(x) | static_cast<uint32_t>(y) << 10 |
         static_cast<uint32_t>(__builtin_ctz(a)) << 20 |
         static_cast<uint32_t>(__builtin_ctz(b)) << 23;
}
constexpr uint32_t kPremiseWord = kWordPremise << 29;

// What a rule side says about one entry: the source and its ground words.
struct Provenance {
  uint8_t source;
  uint8_t count;
  uint32_t word[6];
};

// The source number of a rule label; a one-entry cache spares the lookup
// for the runs of one rule.
uint8_t RuleSourceSlow(const char* label);
struct LabelCache {
  const char* label;
  uint8_t source;
};
extern LabelCache gLabelCache;
inline uint8_t RuleSource(const char* label) {
  return label == gLabelCache.label ? gLabelCache.source : RuleSourceSlow(label);
}
// The label of a source as the protocol writes it ("1.3", "1.0", "6.1a");
// empty where the protocol names no rule.
std::string_view SourceLabel(uint8_t source);

// A fact of the term situation.
enum : uint8_t { kFactCell = 1, kFactStatus, kFactKind };
struct Fact {
  uint8_t type;
  uint8_t code;  // cell: one form (1 .. 128); status 1 .. 4 (5, 6 only as grounds); kind 1, 2
  int32_t x, y;  // y only for cells
};
inline bool operator==(const Fact& a, const Fact& b) {
  return a.type == b.type && a.code == b.code && a.x == b.x && (a.type != kFactCell || a.y == b.y);
}

// A fact derived without a conclusion record; a shortage shows the
// consequence-list message and records nothing.
void RecordDerivedFact(uint8_t type, int32_t x, int32_t y, uint8_t code, const Provenance& p);

struct DerivationEvent {
  int32_t after;  // conclusion records before it
  uint16_t x, y;
  uint8_t type, code, source, count;
  uint32_t word[6];
};
struct DerivationState {
  DerivationEvent* events;
  int32_t eventCount, eventCapacity;
  uint32_t epoch;  // changes whenever events are dropped
  void* index;     // the lookups of the last tree, while the log is unchanged
};
extern DerivationState gDerivations;
void ClearDerivations();    // with the consequence lists
void ReleaseDerivations();  // every block, the labels' cache too

// The tree of a fact. Nodes are shared: a fact used twice is one node.
enum : uint8_t {
  kByRule,             // a rule of the analysis (label)
  kByIdentity,         // passed on by a total identity
  kByDiagonalPremise,  // the build: rule 1.0
  kByDefinition,       // the build: the definition of a VEL or ET term (entered.x)
  kByStatusEntry,      // the build: rule 6.1a or 6.1b for a status of entered.x
  kByPremise,          // the build: premise number `premise`
  kByTermStatus,       // the term list gives the status
  kByTermKind,         // the term list gives the kind
  kNotRecorded,        // no record (a hand edit of the matrix)
};
struct DerivationNode {
  Fact fact;  // what the node establishes
  uint8_t by;
  bool converse;    // entered as the converse form in the mirrored cell
  Fact entered;     // cells: the entry as made (its relation may hold several forms)
  char label[16];   // the rule as the protocol names it; "" where it names none
  int32_t premise;  // kByPremise: 1-based
  int64_t order;    // place in the log; every ground has a smaller one
  int32_t firstGround, groundCount;
};
struct DerivationGround {
  Fact fact;     // as the protocol line shows it (statuses 5, 6 included)
  bool implied;  // not written by the protocol (a compound's kind, an identity's source)
  int32_t node;  // the node that establishes it
};
struct DerivationTree {
  DerivationNode* nodes;  // nodes[0] is the fact asked for
  int32_t nodeCount, nodeCapacity;
  DerivationGround* grounds;
  int32_t groundCount, groundCapacity;
};

// False when nothing derived or entered the fact, or on a shortage (the
// tree is then empty).
bool BuildDerivation(const Fact& fact, DerivationTree& tree);
// The tree of conclusion k (1 <= k <= count) as its own record made it,
// even where an earlier entry had made the same fact; false for a record
// without its derivation (read from a file, a hand edit) or on a shortage.
bool BuildConclusionDerivation(int32_t k, DerivationTree& tree);
void FreeDerivation(DerivationTree& tree);

// One conclusion's own step (1 <= k <= count), without the tree below it.
struct DerivationStep {
  uint8_t by;
  char label[16];
  int32_t premise;
  Fact entered;
  int groundCount;
  DerivationGround grounds[8];  // node -1
};
bool ConclusionStep(int32_t k, DerivationStep& step);
// The steps of conclusions 1, 2, ... in turn, each without a search for
// where its grounds lie; false after the last. Only the first groundCount
// grounds of a step are set.
struct ConclusionStepReader {
  int32_t next = 1;  // the conclusion read next
  int64_t word = 0;  // where its ground words begin
};
bool NextConclusionStep(ConclusionStepReader& reader, DerivationStep& step);
