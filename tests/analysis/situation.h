// Term situations for the analysis tests and the benchmark: terms, kinds,
// statuses and premises put straight into the lists, and the initial matrix
// entered as the build enters it, without its protocol.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "matrix/store.h"
#include "model/lists.h"
#include "platform/heap.h"

namespace situation {

inline int Term(std::string_view name) {
  TermList& list = gModel.terms;
  TermNode* node = list.count == 0 ? list.first : NewRecord<TermNode>();
  node->name.Set(name);
  if (list.count == 0) {
    ++list.count;
  } else {
    AppendLast(list, node);
  }
  return list.count;
}

inline TermNode* Node(int t) {
  return TermAt(gModel.terms, t);
}

inline void Compound(int t, int kind, int a, int b) {
  TermNode* node = Node(t);
  node->kind[kind] = 1;
  node->component[kind][1] = Node(a)->name;
  node->component[kind][2] = Node(b)->name;
}

inline void Status(int t, int s) {
  Node(t)->status[s] = 1;
}

inline void Premise(int s, uint8_t relation, int p) {
  JudgementList& list = gModel.premises;
  JudgementNode* node = list.count == 0 ? list.first : NewRecord<JudgementNode>();
  node->relation = relation;
  node->subject = Node(s)->name;
  node->predicate = Node(p)->name;
  if (list.count == 0) {
    ++list.count;
  } else {
    AppendLast(list, node);
  }
}

// The initial matrix in the order of the build.
inline void Build() {
  const int32_t n = gModel.terms.count;
  FreeMatrix();
  AllocateMatrix();
  gMatrix.valid = 1;
  gMatrix.hasVel = gMatrix.hasEt = gMatrix.hasVelAndEt = 0;
  gMatrix.hasIndividual = gMatrix.hasNonIndividual = 0;
  gMatrix.hasNegatIndividual = gMatrix.hasNonNegatIndividual = 0;
  for (int t = 1; t <= n; ++t) AppendResultTerm(Node(t)->name.view());
  for (int t = 1; t <= n; ++t) EnterRelationQuietly(t, t, 4, n);
  for (int kind = kVel; kind <= kEt; ++kind) {
    for (int t = 1; t <= n; ++t) {
      TermNode* node = Node(t);
      if (!node->kind[kind]) continue;
      (kind == kVel ? gMatrix.hasVel : gMatrix.hasEt) = 1;
      for (int c = 1; c <= 2; ++c) {
        int32_t p = FindTermPosition(node->component[kind][c].view(), gModel.terms.first);
        if (p <= n) EnterRelationQuietly(t, p, kind == kVel ? 2 : 4, n);
      }
    }
  }
  uint8_t* flags[5] = {nullptr, &gMatrix.hasIndividual, &gMatrix.hasNonIndividual,
                       &gMatrix.hasNegatIndividual, &gMatrix.hasNonNegatIndividual};
  const uint8_t diagonal[5] = {0, 16, 0, 128, 0};
  for (int s = 1; s <= 4; ++s) {
    for (int t = 1; t <= n; ++t) {
      if (!Node(t)->status[s]) continue;
      *flags[s] = 1;
      if (diagonal[s]) EnterRelationQuietly(t, t, diagonal[s], n);
    }
  }
  const JudgementNode* j = gModel.premises.first;
  for (int k = 1; k <= gModel.premises.count; ++k, j = j->next) {
    int32_t s = FindTermPosition(j->subject.view(), gModel.terms.first);
    int32_t p = FindTermPosition(j->predicate.view(), gModel.terms.first);
    if (j->relation && s <= n && p <= n) EnterRelationQuietly(s, p, j->relation, n);
  }
  gMatrix.hasVelAndEt = gMatrix.hasVel && gMatrix.hasEt;
}

}  // namespace situation
