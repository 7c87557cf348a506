// Fuzz target: a question as typed (the eight sentences and the status
// sentences), parsed against a small term list, written back and decided.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "logic/decision.h"
#include "logic/semantics.h"
#include "model/lists.h"
#include "platform/heap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static LogicSituation situation = [] {
    AllocateListHeads();
    const char* names[] = {"Menschen", "Sterblich", "A", "", "\x84\x94\x81"};
    for (const char* name : names) {
      TermList& l = gModel.terms;
      TermNode* n = l.count == 0 ? l.first : NewRecord<TermNode>();
      n->name.Set(name);
      if (n == l.first)
        ++l.count;
      else
        AppendLast(l, n);
    }
    return LogicSituation{5, {{kPartStatus, 1, 3, 0, 0}, {kPartPremise, 4, 1, 1, 2}}};
  }();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  LogicQuery q{};
  if (!ParseQuery(text, gModel.terms, q)) return 0;
  (void)QuerySentence(q, gModel.terms.first);
  LogicAnswer a = DecideQuery(situation, q);
  if (a.verdict == kDoesNotFollow && (!IsModelOf(a.model, situation) || QueryHolds(a.model, q)))
    __builtin_trap();
  return 0;
}
