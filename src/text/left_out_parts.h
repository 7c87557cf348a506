// The premises and definitions that take no part in a decision (a name in
// them is no term, as after a term was deleted), each with why: what the
// answers write about them, and what the JSON document lists.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct LeftOutPart {
  uint8_t kind;         // kPartPremise or kPartDefinition (logic/semantics.h)
  int32_t number;       // a premise's place in its list; a definition's term's in the term list
  int definedKind;      // a definition: kVel or kEt; a premise: 0
  std::string unknown;  // the name that is no term (code page 437)
  std::string text;     // "Prämisse 3 nimmt nicht teil: unbekannter Begriff Weg" (code page 437)
};

// The definitions in term list order (VEL first), then the premises in
// theirs. A premise of relation 0 is an empty line of the list, no part.
std::vector<LeftOutPart> FindLeftOutParts();
