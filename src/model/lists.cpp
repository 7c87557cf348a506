// List records and operations of the term situation.
#include "model/lists.h"

#include "model/term_index.h"
#include "platform/cp437.h"
#include "platform/heap.h"

// Holds the term situation gModel and the operations on its linked lists. An allocated list keeps
// at least one node: AllocateHead creates it, and EmptyList and DeleteAt clear the last remaining
// node instead of freeing it. An empty list therefore has a blank node and count 0, and count, not
// the chain, tells whether there are entries. ResetModel leaves the lists without nodes, so
// AllocateListHeads must succeed before entries are added.
ModelState gModel;

void FillNameTables() {
  gModel.kindNames[1] = "VEL";
  gModel.kindNames[2] = "ET";
  gModel.statusNames[1] = "Individualbegriff"_cp437;
  gModel.statusNames[2] = "Nicht-Individualbegriff"_cp437;
  gModel.statusNames[3] = "Negat-Individualbegriff"_cp437;
  gModel.statusNames[4] = "Nicht-Negat-Individualbegriff"_cp437;
  gModel.statusNames[5] = "inhaltsleer"_cp437;
  gModel.statusNames[6] = "widersprüchlich"_cp437;
}

// Works in place on code page 437 bytes and keeps the length: ä, ö and ü (0x84, 0x94, 0x81) get
// their capitals, ß stays. The unsigned copy is needed because char may be signed.
void UpperCaseGerman(std::string& text) {
  for (char& c : text) {
    auto b = static_cast<uint8_t>(c);
    if (b >= 'a' && b <= 'z')
      c = static_cast<char>(b - 32);
    else if (b == 0x84)
      c = static_cast<char>(0x8E);
    else if (b == 0x94)
      c = static_cast<char>(0x99);
    else if (b == 0x81)
      c = static_cast<char>(0x9A);
  }
}

std::string UpperCaseGermanCopy(std::string_view text) {
  std::string s(text);
  UpperCaseGerman(s);
  return s;
}

void ClearTermNode(TermNode* node) {
  *node = TermNode{};
}
void ClearJudgementNode(JudgementNode* node) {
  *node = JudgementNode{};
}

// Moves the list's own cursor. Beyond the chain current becomes null while position is still k; k
// below 1 gives the first node.
template <class Node>
static Node* Seek(NodeList<Node>& list, int32_t k) {
  list.current = list.first;
  for (int32_t i = 1; i < k && list.current; ++i) list.current = list.current->next;
  list.position = k;
  return list.current;
}

TermNode* SeekTerm(TermList& list, int32_t k) {
  return Seek(list, k);
}
JudgementNode* SeekJudgement(JudgementList& list, int32_t k) {
  return Seek(list, k);
}

// The same walk from the first node without touching the cursor, so it also works on a const list.
template <class Node>
static Node* At(const NodeList<Node>& list, int32_t k) {
  Node* n = list.first;
  for (int32_t i = 1; i < k && n; ++i) n = n->next;
  return n;
}

TermNode* TermAt(const TermList& list, int32_t k) {
  return At(list, k);
}
JudgementNode* JudgementAt(const JudgementList& list, int32_t k) {
  return At(list, k);
}

// The blank node of an empty list counts too: a name not found there gives 2, not 1.
int32_t FindTermPosition(std::string_view name, const TermNode* first) {
  int32_t position = 1;
  for (const TermNode* n = first; n; n = n->next, ++position)
    if (n->name.view() == name) return position;
  return position;
}

std::string_view TermNameAt(const TermNode* first, int32_t k) {
  const TermNode* n = first;
  for (int32_t i = 1; i < k && n; ++i) n = n->next;
  return n ? n->name.view() : kMissingName;
}

// Links behind last even when the list holds only its blank node; AppendEntry is the call that
// reuses that node.
template <class Node>
void AppendLast(NodeList<Node>& list, Node* node) {
  node->next = nullptr;
  node->previous = list.last;
  list.last->next = node;
  list.last = node;
  ++list.count;
  list.position = list.count;
}

template <class Node>
Node* AppendEntry(NodeList<Node>& list) {
  // The blank node becomes entry 1, so no memory is needed for the first entry.
  if (list.count == 0) {
    *list.first = Node{};
    list.last = list.first;
    list.count = 1;
    return list.first;
  }
  Node* node = NewRecord<Node>();
  if (node) AppendLast(list, node);
  return node;
}

template <class Node>
void InsertAfter(NodeList<Node>& list, int32_t k, Node* node) {
  // k must name an existing node, since p is used unchecked.
  Node* p = At(list, k);
  Node* q = p->next;
  node->next = q;
  node->previous = p;
  // Without a successor the new node is the end of the chain, and last must follow.
  if (q)
    q->previous = node;
  else
    list.last = node;
  p->next = node;
  ++list.count;
}

// The old first node stays in the chain as the second, even if it is the blank node of an empty
// list.
template <class Node>
void InsertFirst(NodeList<Node>& list, Node* node) {
  node->previous = nullptr;
  node->next = list.first;
  list.first->previous = node;
  list.first = node;
  list.current = list.first;
  ++list.count;
}

template <class Node>
static void ClearNode(Node* n) {
  *n = Node{};
}

template <class Node>
void DeleteAt(NodeList<Node>& list, int32_t k) {
  // This also covers the empty list, where every k is above count.
  if (k < 1 || k > list.count) return;
  // The only entry is cleared, not freed, so that first and last go on pointing to a node.
  if (k == 1 && list.count <= 1) {
    ClearNode(list.first);
    list.last = list.first;
  } else if (k == 1) {
    Node* old = list.first;
    list.first = old->next;
    list.first->previous = nullptr;
    FreeRecord(old);
    list.current = list.first;
    list.position = 1;
  } else if (k == list.count) {
    Node* old = list.last;
    list.last = old->previous;
    list.last->next = nullptr;
    // The cursor must leave the record before it is freed.
    if (list.current == old) list.current = list.first, list.position = 1;
    FreeRecord(old);
  } else {
    // First and last are handled above, so both neighbours exist here.
    Node* old = At(list, k);
    old->previous->next = old->next;
    old->next->previous = old->previous;
    if (list.current == old) list.current = list.first, list.position = 1;
    FreeRecord(old);
  }
  --list.count;
}

// Counts nodes, not entries: an empty list with its blank node gives 1, a released one 0.
template <class Node>
int32_t ChainLength(const NodeList<Node>& list) {
  int32_t n = 0;
  for (const Node* p = list.first; p; p = p->next) ++n;
  return n;
}

template <class Node>
static void EmptyList(NodeList<Node>& list) {
  if (!list.first) return;
  Node* n = list.first->next;
  while (n) {
    // The successor is read before the record is freed; afterwards its next pointer is gone.
    Node* taken = n;
    n = n->next;
    FreeRecord(taken);
  }
  ClearNode(list.first);
  list.last = list.first;
  list.current = list.first;
  list.position = 1;
  list.count = 0;
}

void EmptyTermList(TermList& list) {
  EmptyList(list);
}
void EmptyJudgementList(JudgementList& list) {
  EmptyList(list);
}

// The template bodies stand only in this source file, so other files link against these instances.
// Another node type needs its own lines here.
template TermNode* AppendEntry(TermList&);
template JudgementNode* AppendEntry(JudgementList&);
template void AppendLast(TermList&, TermNode*);
template void AppendLast(JudgementList&, JudgementNode*);
template void InsertAfter(TermList&, int32_t, TermNode*);
template void InsertAfter(JudgementList&, int32_t, JudgementNode*);
template void InsertFirst(TermList&, TermNode*);
template void InsertFirst(JudgementList&, JudgementNode*);
template void DeleteAt(TermList&, int32_t);
template void DeleteAt(JudgementList&, int32_t);
template int32_t ChainLength(const TermList&);
template int32_t ChainLength(const JudgementList&);

// Overwrites the list without freeing anything, so it must be used only on a released list.
template <class Node>
static bool AllocateHead(NodeList<Node>& list) {
  list = NodeList<Node>{};
  list.first = NewRecord<Node>();
  if (!list.first) return false;
  list.last = list.current = list.first;
  list.position = 1;
  return true;
}

bool AllocateListHeads() {
  // Stops at the first shortage. Heads allocated by then stay, and ReleaseLists can free them, as
  // it passes over lists without nodes.
  return AllocateHead(gModel.terms) && AllocateHead(gModel.results) &&
         AllocateHead(gModel.premises);
}

// Unlike EmptyList this frees the first node too and leaves null pointers, so the list needs
// AllocateHead before it is used again.
template <class Node>
static void ReleaseList(NodeList<Node>& list) {
  Node* n = list.first;
  while (n) {
    Node* taken = n;
    n = n->next;
    FreeRecord(taken);
  }
  list = NodeList<Node>{};
}

void ReleaseLists() {
  FreeTermIndex(gTermIndex);  // it points into the term list
  ReleaseList(gModel.terms);
  ReleaseList(gModel.results);
  ReleaseList(gModel.premises);
}

void ResetModel() {
  // Must come before gModel is overwritten, which would lose the pointers to the records.
  ReleaseLists();
  // The generation goes on counting, so that no matrix of before counts as
  // built from the new situation.
  const uint64_t generation = gModel.generation;
  gModel = ModelState{};
  gModel.generation = generation + 1;
  // Needs the new generation in place: after 7 both values become 8, and the empty situation does
  // not count as unsaved.
  NoteSituationSaved();
  // The assignment above wiped the name tables, so they are filled last.
  FillNameTables();
}
