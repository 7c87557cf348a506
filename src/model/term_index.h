// The one name index of the term list: the term nodes by position and the
// first position of every name, made once by a build or an analysis where
// each lookup would otherwise walk the list.
#pragma once
#include <cstdint>
#include <string_view>

#include "model/lists.h"

struct TermIndex {
  TermNode** nodes;  // [1..n]
  int32_t* table;    // open addressing on the name: a position, 0 free
  uint32_t mask;
  int32_t n;    // terms indexed; 0 while there is no index
  void* block;  // nodes and table in one record
};
// The index of gModel.terms while a build or an analysis runs (n 0 else).
extern TermIndex gTermIndex;

// Indexes the first n terms of list. False, with no index, when memory ran
// out or the list has fewer nodes; the lookups below then walk the list.
bool MakeTermIndex(TermIndex& index, const TermList& list, int32_t n);
void FreeTermIndex(TermIndex& index);

// Position of the first term of that name in the index, n + 1 when none.
int32_t IndexedPosition(const TermIndex& index, std::string_view name);
