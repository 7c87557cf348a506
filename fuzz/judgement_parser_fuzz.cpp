// Fuzz target: the judgement parser with a small term list.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/judgement.h"
#include "model/lists.h"
#include "platform/heap.h"

// Keeps one term list for the whole process, built on the first call, and parses each input
// against it; results are discarded, so only a crash counts as failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    AllocateListHeads();
    const char* names[] = {"Menschen", "Sterblich", "A", "", "\x84\x94\x81"};
    for (const char* name : names) AppendEntry(gModel.terms)->name.Set(name);
    return true;
  }();
  (void)ready;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  ParsedJudgement p = ParseJudgement(text, gModel.terms);
  // The test keeps relation zero away from JudgementSentence.
  if (p.relation) (void)JudgementSentence(p.subject.view(), p.predicate.view(), p.relation);
  return 0;
}
