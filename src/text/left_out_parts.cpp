// Which parts of the term situation the decision leaves out, and why.
#include "text/left_out_parts.h"

#include "logic/semantics.h"
#include "model/lists.h"
#include "platform/cp437.h"

// Checks the names used by the definitions, one pass over the term list per kind, and then those
// used by the premises, against the current term list. A part with an unknown name yields one
// entry with its place, that name and a finished message.
std::vector<LeftOutPart> FindLeftOutParts() {
  std::vector<LeftOutPart> out;
  const TermNode* first = gModel.terms.first;
  const int32_t n = gModel.terms.count;
  // A position past the term count n means no term has the name.
  const auto unknown = [&](const TermName& name) {
    return FindTermPosition(name.view(), first) > n;
  };
  const std::string why = " nimmt nicht teil: unbekannter Begriff ";
  for (int kind = kVel; kind <= kEt; ++kind) {
    int32_t number = 0;
    for (const TermNode* t = first; t; t = t->next) {
      // Counts terms without a definition too, so the number stays the place in the term list.
      ++number;
      for (int member = 1; member <= 2 && t->kind[kind] == 1; ++member) {
        const TermName& missing = t->component[kind][member];
        if (!unknown(missing)) continue;
        out.push_back(
            {kPartDefinition, number, kind, std::string(missing.view()),
             "Definition " + std::string(t->name.view()) + " = " +
                 std::string(t->component[kind][1].view()) + " " + gModel.kindNames[kind] + " " +
                 std::string(t->component[kind][2].view()) + why + std::string(missing.view())});
        // One entry per definition: with both components unknown, only the first is named.
        break;
      }
    }
  }
  int32_t k = 0;
  for (const JudgementNode* p = gModel.premises.first; p; p = p->next) {
    ++k;
    if (p->relation == 0) continue;
    if (!unknown(p->subject) && !unknown(p->predicate)) continue;
    // With both names unknown, the subject is reported.
    const TermName& missing = unknown(p->subject) ? p->subject : p->predicate;
    out.push_back(
        {kPartPremise, k, 0, std::string(missing.view()),
         std::string("Prämisse "_cp437) + std::to_string(k) + why + std::string(missing.view())});
  }
  return out;
}
