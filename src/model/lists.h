// The term situation in memory: term and judgement records, the four
// doubly linked lists that are never without their first node, and the
// walks and edits that every part of the program uses.
#pragma once
#include <cstdint>
#include <string_view>

#include "model/names.h"

constexpr int kVel = 1, kEt = 2;  // kind codes
constexpr int kMaxTerms = 999;

struct TermNode {
  TermName name;
  uint8_t kind[3];           // [1] VEL, [2] ET; 1 = the term has the kind
  TermName component[3][3];  // [kind][1..2]
  uint8_t status[5];         // [1..4] the four individuality statuses
  TermNode* next;
  TermNode* previous;
};

struct JudgementNode {
  uint8_t relation;  // a RelationSet; 0 marks an empty entry
  TermName subject;
  TermName predicate;
  JudgementNode* next;
  JudgementNode* previous;
};

// Counts and positions are 32-bit: at 999 terms the conclusion list alone
// outgrows 16 bits.
template <class Node>
struct NodeList {
  Node* first;
  Node* last;
  Node* current;
  int32_t position;
  int32_t count;
};
using TermList = NodeList<TermNode>;
using JudgementList = NodeList<JudgementNode>;

// The conclusion list is the matrix's conclusion log (matrix/conclusion_log.h).
struct ModelState {
  TermList terms;    // N = terms.count
  TermList results;  // "Ergebnisse"
  JudgementList premises;
  const char* kindNames[3];         // [1] "VEL", [2] "ET"
  std::string_view statusNames[7];  // [1..6], code page 437
  // One more at every change of the user's lists (terms, definitions,
  // statuses, premises) and at every load or deletion that replaces them;
  // a matrix remembers the generation it was built from. The analysis and
  // the result lists leave it alone.
  uint64_t generation;
  uint64_t savedGeneration;  // the generation last loaded or saved
};
extern ModelState gModel;

// Marks the term situation as changed: every matrix built so far is older.
inline void NoteSituationChanged() {
  ++gModel.generation;
}
// The term situation as it is now was loaded or saved (or nothing was
// entered since the start).
inline void NoteSituationSaved() {
  gModel.savedGeneration = gModel.generation;
}
inline bool SituationUnsaved() {
  return gModel.generation != gModel.savedGeneration;
}

inline int TermCount() {
  return gModel.terms.count;
}

void FillNameTables();
void ClearTermNode(TermNode* node);
void ClearJudgementNode(JudgementNode* node);

TermNode* SeekTerm(TermList& list, int32_t k);
JudgementNode* SeekJudgement(JudgementList& list, int32_t k);
TermNode* TermAt(const TermList& list, int32_t k);  // own cursor; nullptr beyond the chain
JudgementNode* JudgementAt(const JudgementList& list, int32_t k);

// Position of the first node named exactly so, or the number of nodes + 1.
int32_t FindTermPosition(std::string_view name, const TermNode* first);
// Name at position k, or "????????????" beyond the chain.
std::string_view TermNameAt(const TermNode* first, int32_t k);

// The node of a new last entry, to be filled by the caller: the permanent
// first node while the list is empty (cleared; it counts from now on), else
// a new cleared record linked behind the last; nullptr when memory ran out,
// the list unchanged.
template <class Node>
Node* AppendEntry(NodeList<Node>& list);
// List edits (the node is filled by the caller before it is linked).
template <class Node>
void AppendLast(NodeList<Node>& list, Node* node);
template <class Node>
void InsertAfter(NodeList<Node>& list, int32_t k, Node* node);
template <class Node>
void InsertFirst(NodeList<Node>& list, Node* node);
template <class Node>
void DeleteAt(NodeList<Node>& list, int32_t k);
// Frees every node after the first, clears the first, count 0, cursor to 1.
void EmptyTermList(TermList& list);
void EmptyJudgementList(JudgementList& list);
// Number of nodes in the chain, for consistency checks.
template <class Node>
int32_t ChainLength(const NodeList<Node>& list);

// Start-up: every list freed (no first node yet), counts 0, the name tables
// filled.
void ResetModel();
// Allocates the permanent first node of the term, result term and premise
// lists; false on a shortage.
bool AllocateListHeads();
// Frees everything (tests reset the program between cases).
void ReleaseLists();
