// The name index: term nodes by position and a hash table of the first
// position of every name.
#include "model/term_index.h"

#include "platform/heap.h"

// Finds term positions by hashing names into an open-addressing table that shares one block with
// the node pointers. MakeTermIndex must succeed before IndexedPosition is called, and the indexed
// nodes and names must then stay unchanged until the index is freed.
TermIndex gTermIndex;

namespace {

uint32_t NameHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  // Mixes high bits into the low ones, which are all that the mask keeps.
  return h ^ (h >> 15);
}

}  // namespace

void FreeTermIndex(TermIndex& index) {
  FreeRecord(index.block);
  index = TermIndex{};
}

bool MakeTermIndex(TermIndex& index, const TermList& list, int32_t n) {
  FreeTermIndex(index);  // what a run stopped from outside (a test script) left behind
  if (n < 1) return false;
  // A power of two at least 2n, so n = 5 gives 16. At most half the slots fill, so probing always
  // meets a free one.
  uint32_t size = 2;
  while (size < 2u * static_cast<uint32_t>(n)) size *= 2;
  const size_t slots = static_cast<size_t>(n) + 1;
  index.block = AllocateRecord(sizeof(TermNode*) * slots + sizeof(int32_t) * size);
  if (!index.block) return false;
  auto* p = static_cast<char*>(index.block);
  index.nodes = reinterpret_cast<TermNode**>(p);
  index.table = reinterpret_cast<int32_t*>(p + sizeof(TermNode*) * slots);
  index.mask = size - 1;
  TermNode* t = list.first;
  int32_t i = 1;
  for (; i <= n && t; ++i, t = t->next) {
    index.nodes[i] = t;
    uint32_t h = NameHash(t->name.view()) & index.mask;
    while (index.table[h] && !(index.nodes[index.table[h]]->name == t->name))
      h = (h + 1) & index.mask;
    // A repeated name finds its slot taken and keeps the earlier position.
    if (!index.table[h]) index.table[h] = i;
  }
  if (i <= n) {
    FreeTermIndex(index);
    return false;
  }
  index.n = n;
  return true;
}

int32_t IndexedPosition(const TermIndex& index, std::string_view name) {
  uint32_t h = NameHash(name) & index.mask;
  for (; index.table[h]; h = (h + 1) & index.mask)
    if (index.nodes[index.table[h]]->name.view() == name) return index.table[h];
  return index.n + 1;
}
