// Fuzz target: the term situation reader on arbitrary file bytes. A file it
// refuses must leave memory as it was; one it accepts must give consistent
// lists and be written back so that it reads the same again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/situation_file.h"
#include "engine/store.h"
#include "model/lists.h"

namespace {

template <class Node>
bool Consistent(const NodeList<Node>& list) {
  int32_t nodes = 0;
  const Node* previous = nullptr;
  for (const Node* n = list.first; n; previous = n, n = n->next) {
    if (n->previous != previous) return false;
    ++nodes;
  }
  return list.count >= 0 && nodes == (list.count > 1 ? list.count : 1) && previous == list.last;
}

bool AllConsistent() {
  return Consistent(gModel.terms) && Consistent(gModel.results) && Consistent(gModel.premises) &&
         ConclusionLogConsistent();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    FillNameTables();
    return AllocateListHeads() && AllocateMatrixHead();
  }();
  if (!ready) std::abort();
  std::string_view bytes(reinterpret_cast<const char*>(data), data ? size : 0);
  const std::string before = TermSituationBytes();
  if (!LoadTermSituationBytes(bytes)) {
    if (TermSituationBytes() != before || !AllConsistent()) std::abort();
    return 0;
  }
  if (!AllConsistent() || gModel.terms.count > kMaxTerms) std::abort();
  const std::string once = TermSituationBytes();
  if (!LoadTermSituationBytes(once) || TermSituationBytes() != once) std::abort();
  return 0;
}
