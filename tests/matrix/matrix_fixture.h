// A term situation put together in memory for the matrix tests.
#pragma once
#include <string>
#include <string_view>

#include "engine/store.h"
#include "model/lists.h"
#include "platform/heap.h"
#include "support/harness.h"

struct TermShape {
  std::string_view name;
  std::string_view vel1 = {}, vel2 = {};  // VEL components, when vel1 or vel2 is set
  std::string_view et1 = {}, et2 = {};
  int statuses = 0;  // bit s - 1 for status s (1..4)
  bool vel = false, et = false;
};

inline void AddTerm(const TermShape& term) {
  TermNode* node = AppendEntry(gModel.terms);
  ASSERT_NE(node, nullptr);
  node->name.Set(term.name);
  node->kind[kVel] = term.vel ? 1 : 0;
  node->component[kVel][1].Set(term.vel1);
  node->component[kVel][2].Set(term.vel2);
  node->kind[kEt] = term.et ? 1 : 0;
  node->component[kEt][1].Set(term.et1);
  node->component[kEt][2].Set(term.et2);
  for (int s = 1; s <= 4; ++s) node->status[s] = (term.statuses >> (s - 1)) & 1;
}

inline void AddTerms(std::initializer_list<std::string_view> names) {
  for (std::string_view n : names) AddTerm({n});
}

inline void AddPremise(uint8_t relation, std::string_view subject, std::string_view predicate) {
  JudgementList& list = gModel.premises;
  JudgementNode* node = AppendEntry(list);
  ASSERT_NE(node, nullptr);
  node->relation = relation;
  node->subject.Set(subject);
  node->predicate.Set(predicate);
}

// Terms T1..Tn with a freshly allocated, empty matrix.
inline void MakeMatrix(int n) {
  for (int i = 1; i <= n; ++i) AddTerm({"T" + std::to_string(i)});
  AllocateMatrix();
  gMatrix.valid = true;
}
