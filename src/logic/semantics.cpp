// The set semantics: reading what takes part, parsing questions, and the
// evaluator of concrete models, written straight from the table of forms.
#include "logic/semantics.h"

#include <bit>
#include <map>
#include <new>
#include <string>
#include <unordered_map>

#include "model/judgement.h"

namespace {

// The status names as the sentences of a status query spell them.
constexpr std::string_view kStatusNames[5] = {"", "Individualbegriff", "Nicht-Individualbegriff",
                                              "Negat-Individualbegriff",
                                              "Nicht-Negat-Individualbegriff"};
// The blanks at both ends belong to the phrase, so what stands before it in a sentence is the bare
// name. StatusSentence writes with it and ReadStatusSentence cuts with it, so the two must go on
// sharing it.
constexpr std::string_view kStatusPhrase = " ist ein ";

// Position of the first term whose name, in capitals, is `wanted`; 0 if none.
int32_t FindTermInCapitals(std::string_view wanted, const TermList& terms) {
  // The walk ends at the count or at the end of the chain, whichever comes first. Of several terms
  // with the same name the first one wins.
  int32_t i = 1;
  for (const TermNode* n = terms.first; n && i <= terms.count; n = n->next, ++i)
    if (UpperCaseGermanCopy(n->name.view()) == wanted) return i;
  return 0;
}

// Covers the bits of the last word that stand for elements. A universe of 70 leaves a rest of 6
// and gives 0x3F. A universe of 64 fills its word, and without the special case the mask would be
// 0 instead of all ones.
uint64_t LastWordMask(int32_t universe) {
  const int rest = universe % 64;
  return rest ? (uint64_t{1} << rest) - 1 : ~uint64_t{0};
}

// Term 1 starts at offset 0. Nothing is checked here, so callers test the number with ValidTerm
// first. The pointer holds only as long as m.bits is not resized.
const uint64_t* Row(const LogicModel& m, int32_t t) {
  return m.bits.data() + static_cast<size_t>(t - 1) * static_cast<size_t>(m.words);
}

// Also turns away 0, the number that stands for "no such term" in the lookups.
bool ValidTerm(const LogicModel& m, int32_t t) {
  return t >= 1 && t <= m.termCount;
}

}  // namespace

bool operator==(const LogicPart& a, const LogicPart& b) {
  return a.kind == b.kind && a.code == b.code && a.number == b.number && a.subject == b.subject &&
         a.predicate == b.predicate;
}

// The parts are compared in order, so the same parts listed in another order make a different
// situation.
bool operator==(const LogicSituation& a, const LogicSituation& b) {
  return a.termCount == b.termCount && a.parts == b.parts &&
         a.existentialImport == b.existentialImport;
}

bool gExistentialImport = false;

std::string ReadingName(bool existentialImport) {
  return existentialImport ? "Lesart: traditionell" : "Lesart: modern";
}

bool ReadLogicSituation(LogicSituation& out) {
  // The count is filled in only after the last part has been read, so a failure on the way leaves
  // it at 0.
  out.termCount = 0;
  out.parts.clear();
  // gExistentialImport is not consulted here. Whoever wants the reading the user chose must set it
  // in the situation afterwards.
  out.existentialImport = false;
  try {
    const int32_t n = gModel.terms.count;
    // One slot more than there are terms, so that the index is the 1-based term number; slot 0
    // stays null.
    std::vector<const TermNode*> nodes(static_cast<size_t>(n) + 1, nullptr);
    // First position of every name: the build's lookups, without a walk each.
    std::unordered_map<std::string_view, int32_t> position;
    position.reserve(static_cast<size_t>(n) * 2);
    const TermNode* t = gModel.terms.first;
    int32_t count = 0;
    // If the chain is shorter than its count, only the terms actually met are used, and `count`
    // rather than n bounds the loops below.
    for (int32_t i = 1; i <= n && t; ++i, t = t->next) {
      nodes[static_cast<size_t>(i)] = t;
      // emplace leaves an existing entry alone, so a repeated name keeps its first position. The
      // keys are views and not copies, so the term list must not change while the map is in use.
      position.emplace(t->name.view(), i);
      count = i;
    }
    // Gives 0 for an unknown name, which is never a position because they start at 1.
    auto find = [&](const TermName& name) {
      auto it = position.find(name.view());
      return it == position.end() ? 0 : it->second;
    };
    // The kind is the outer loop, so the definitions of one kind all come before those of the
    // next, each group in term order. Comparing two situations depends on this order.
    for (int kind = kVel; kind <= kEt; ++kind) {
      for (int32_t i = 1; i <= count; ++i) {
        const TermNode* node = nodes[static_cast<size_t>(i)];
        if (node->kind[kind] != 1) continue;
        const int32_t a = find(node->component[kind][1]), b = find(node->component[kind][2]);
        // A definition with an unknown component is left out entirely. If term 5 is the VEL of
        // terms 2 and 3, the part reads {kPartDefinition, kVel, 5, 2, 3}.
        if (a && b) out.parts.push_back({kPartDefinition, static_cast<uint8_t>(kind), i, a, b});
      }
    }
    // Grouped by status first and by term second. A term carrying several flags gives one part for
    // each of them; subject and predicate stay 0 because the term is in `number`.
    for (uint8_t s = 1; s <= 4; ++s)
      for (int32_t i = 1; i <= count; ++i)
        if (nodes[static_cast<size_t>(i)]->status[s] == 1)
          out.parts.push_back({kPartStatus, s, i, 0, 0});
    const JudgementNode* p = gModel.premises.first;
    // k also counts the premises that are skipped, so `number` remains the position in the premise
    // list: if the second of three has relation 0, the parts carry the numbers 1 and 3.
    for (int32_t k = 1; k <= gModel.premises.count && p; ++k, p = p->next) {
      if (p->relation == 0) continue;
      const int32_t s = find(p->subject), o = find(p->predicate);
      if (s && o) out.parts.push_back({kPartPremise, p->relation, k, s, o});
    }
    out.termCount = count;
    return true;
  } catch (...) {
    // clear alone would keep the storage, so shrink_to_fit asks for it to be given back while
    // memory is short.
    out.parts.clear();
    out.parts.shrink_to_fit();
    return false;
  }
}

// Trailing blanks go before the full stop is looked for, so a sentence with blanks typed after its
// stop still loses the stop. The result is a view into the caller's text.
std::string_view QuestionText(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.empty() && text.back() == '.') text.remove_suffix(1);
  return text;
}

// Compares in capitals but returns the name as typed. Both strings are cut at the same length,
// which relies on the conversion to capitals keeping the number of characters.
StatusReading ReadStatusSentence(std::string_view text, const TermList& terms) {
  const std::string typed = NormaliseBlanks(text);
  const std::string copy = UpperCaseGermanCopy(typed);
  const std::string phrase = UpperCaseGermanCopy(kStatusPhrase);
  // The phrase is part of each ending, so at most one status can match: a text ending in " ist ein
  // Nicht-Individualbegriff" does not end in " ist ein Individualbegriff".
  for (uint8_t s = 1; s <= 4; ++s) {
    const std::string ending = phrase + UpperCaseGermanCopy(kStatusNames[s]);
    if (copy.size() < ending.size() ||
        copy.compare(copy.size() - ending.size(), ending.size(), ending))
      continue;
    const size_t length = copy.size() - ending.size();
    TermName name = MakeName(std::string_view(copy).substr(0, length));
    // A matching ending is reported even if no term has the name; `term` is then 0, and callers
    // must look at both fields.
    return {s, typed.substr(0, length), FindTermInCapitals(name.view(), terms)};
  }
  return {0, {}, 0};
}

std::string StatusSentence(std::string_view name, uint8_t status) {
  // The test also keeps the index into kStatusNames within its five entries.
  if (status < 1 || status > 4) return {};
  std::string s(name);
  s.append(kStatusPhrase);
  s.append(kStatusNames[status]);
  return s;
}

bool ParseQuery(std::string_view text, const TermList& terms, LogicQuery& out) {
  // Clears the result first, so a refused question leaves an all-zero query behind and not an
  // earlier one.
  out = LogicQuery{};
  if (terms.count < 1) return false;
  text = QuestionText(text);
  // One reading or none: a sentence that reads in two ways is refused.
  const std::vector<ParsedJudgement> readings = JudgementReadings(text, terms);
  const StatusReading status = ReadStatusSentence(text, terms);
  // A status ending counts as a reading only when its name is a term. No reading at all gives 0
  // and two give 2, and both are refused.
  if (readings.size() + (status.term ? 1 : 0) != 1) return false;
  if (status.term) {
    out = StatusQuery(status.term, status.status);
    return true;
  }
  // There is exactly one reading and it is not the status, so the vector cannot be empty here.
  const ParsedJudgement& j = readings.front();
  const int32_t s = FindTermPosition(j.subject.view(), terms.first);
  const int32_t p = FindTermPosition(j.predicate.view(), terms.first);
  // A position beyond the count is no term of the list, so the question is refused.
  if (s > terms.count || p > terms.count) return false;
  out = RelationQuery(s, j.relation, p);
  return true;
}

std::string QuerySentence(const LogicQuery& query, const TermNode* first) {
  std::string s;
  if (query.status) return StatusSentence(TermNameAt(first, query.subject), query.status);
  // Goes from the lowest code up: relation 20 gives the sentence of code 4, " und ", then that of
  // code 16. A query with neither status nor relation gives an empty string.
  for (int bit = 0; bit < 8; ++bit) {
    const uint8_t code = static_cast<uint8_t>(1u << bit);
    if (!(query.relation & code)) continue;
    if (!s.empty()) s.append(" und ");
    AppendJudgementSentence(s, TermNameAt(first, query.subject), TermNameAt(first, query.predicate),
                            code);
  }
  return s;
}

LogicModel EmptyModel(int32_t universe, int32_t termCount) {
  // Rounds up to whole words: universes of 3 and 64 take one word per term, 65 takes two. Every
  // term starts without elements.
  LogicModel m{universe, termCount, (universe + 63) / 64, {}};
  m.bits.assign(static_cast<size_t>(termCount) * static_cast<size_t>(m.words), 0);
  return m;
}

bool ElementIn(const LogicModel& m, int32_t term, int32_t element) {
  if (!ValidTerm(m, term) || element < 1 || element > m.universe) return false;
  // Elements count from 1 and bits from 0: element 65 is bit 0 of the second word.
  return (Row(m, term)[(element - 1) / 64] >> ((element - 1) % 64)) & 1;
}

// Numbers out of range are ignored without notice. This keeps the bits past the universe at 0,
// which ExtensionSize and FormHolds rely on because they take whole words.
void PutElement(LogicModel& m, int32_t term, int32_t element) {
  if (!ValidTerm(m, term) || element < 1 || element > m.universe) return;
  m.bits[static_cast<size_t>(term - 1) * static_cast<size_t>(m.words) +
         static_cast<size_t>((element - 1) / 64)] |= uint64_t{1} << ((element - 1) % 64);
}

int32_t ExtensionSize(const LogicModel& m, int32_t term) {
  if (!ValidTerm(m, term)) return 0;
  int32_t size = 0;
  const uint64_t* r = Row(m, term);
  for (int32_t w = 0; w < m.words; ++w) size += std::popcount(r[w]);
  return size;
}

// Takes one code at a time; RelationHolds handles sets. With U = {1,2,3}, I = {1,2} and K = {2,3},
// the words are 011 and 110: the union is all of U, neither contains the other and they share
// element 2, so codes 1, 16, 32 and 64 hold.
bool FormHolds(const LogicModel& m, uint8_t code, int32_t subject, int32_t predicate) {
  if (!ValidTerm(m, subject) || !ValidTerm(m, predicate)) return false;
  const uint64_t* I = Row(m, subject);
  const uint64_t* K = Row(m, predicate);
  // Each form as a test on every word: "some word violates" decides.
  bool unionIsAll = true, kInI = true, iInK = true, disjoint = true;
  for (int32_t w = 0; w < m.words; ++w) {
    // Only the union test needs the mask, since bits past the universe are 0 in both rows and
    // would look like missing elements.
    const uint64_t all = w == m.words - 1 ? LastWordMask(m.universe) : ~uint64_t{0};
    if (((I[w] | K[w]) & all) != all) unionIsAll = false;
    if (K[w] & ~I[w]) kInI = false;
    if (I[w] & ~K[w]) iInK = false;
    if (I[w] & K[w]) disjoint = false;
  }
  switch (code) {
    case 1:
      return unionIsAll;
    case 2:
      return kInI;
    case 4:
      return iInK;
    case 8:
      return disjoint;
    case 16:
      return !disjoint;
    case 32:
      return !iInK;
    case 64:
      return !kInI;
    case 128:
      return !unionIsAll;
    default:
      return false;
  }
}

// The empty set 0 holds for any two valid terms, as there is no code to fail.
bool RelationHolds(const LogicModel& m, uint8_t relation, int32_t subject, int32_t predicate) {
  if (!ValidTerm(m, subject) || !ValidTerm(m, predicate)) return false;
  for (int bit = 0; bit < 8; ++bit) {
    const uint8_t code = static_cast<uint8_t>(1u << bit);
    if ((relation & code) && !FormHolds(m, code, subject, predicate)) return false;
  }
  return true;
}

bool StatusHolds(const LogicModel& m, uint8_t status, int32_t term) {
  if (!ValidTerm(m, term)) return false;
  // With three elements in the universe and two in the term, inside is 2 and outside is 1, so
  // statuses 2 and 3 both hold.
  const int32_t inside = ExtensionSize(m, term), outside = m.universe - inside;
  switch (status) {
    case 1:
      return inside == 1;
    case 2:
      return inside != 1;
    case 3:
      return outside == 1;
    case 4:
      return outside != 1;
    default:
      return false;
  }
}

bool DefinitionHolds(const LogicModel& m, int kind, int32_t term, int32_t first, int32_t second) {
  if (!ValidTerm(m, term) || !ValidTerm(m, first) || !ValidTerm(m, second)) return false;
  const uint64_t *t = Row(m, term), *a = Row(m, first), *b = Row(m, second);
  for (int32_t w = 0; w < m.words; ++w) {
    const uint64_t expected = kind == kVel ? (a[w] | b[w]) : (a[w] & b[w]);
    if (t[w] != expected) return false;
  }
  // Any kind other than kVel was compared as an intersection above, so an unknown kind has to be
  // turned down here.
  return kind == kVel || kind == kEt;
}

// `number` is a term for definitions and statuses but only a list position for premises, so
// premises are judged by subject and predicate alone.
bool PartHolds(const LogicModel& m, const LogicPart& part) {
  switch (part.kind) {
    case kPartDefinition:
      return DefinitionHolds(m, part.code, part.number, part.subject, part.predicate);
    case kPartStatus:
      return StatusHolds(m, part.code, part.number);
    case kPartPremise:
      return RelationHolds(m, part.code, part.subject, part.predicate);
    default:
      return false;
  }
}

bool PartHolds(const LogicModel& m, const LogicPart& part, bool existentialImport) {
  if (!PartHolds(m, part)) return false;
  return !existentialImport || part.kind != kPartPremise ||
         (ExtensionSize(m, part.subject) > 0 && ExtensionSize(m, part.predicate) > 0);
}

bool QueryTermsNotEmpty(const LogicModel& m, const LogicQuery& query) {
  // A status query has 0 as its predicate, whose size counts as 0, so testing it would refuse
  // every status query.
  return ExtensionSize(m, query.subject) > 0 &&
         (query.status || ExtensionSize(m, query.predicate) > 0);
}

bool QueryHolds(const LogicModel& m, const LogicQuery& query) {
  if (query.status) return StatusHolds(m, query.status, query.subject);
  return RelationHolds(m, query.relation, query.subject, query.predicate);
}

bool IsModelOf(const LogicModel& m, const LogicSituation& situation) {
  // The parts refer to terms by number, so a model with another number of terms cannot be judged
  // against them.
  if (m.universe < 3 || m.termCount != situation.termCount) return false;
  for (const LogicPart& p : situation.parts)
    if (!PartHolds(m, p, situation.existentialImport)) return false;
  return true;
}

std::vector<ElementKind> ModelKinds(const LogicModel& m) {
  std::vector<ElementKind> kinds;
  std::map<std::vector<int32_t>, size_t> known;  // terms -> index in kinds
  std::vector<int32_t> terms;
  // Visiting the elements in ascending order makes `first` right and puts the kinds in order of
  // their first element. With term 1 = {1,3}, term 2 = {3} and four elements, the kinds are [1],
  // [] with elements 2 and 4, and [1,2].
  for (int32_t e = 1; e <= m.universe; ++e) {
    terms.clear();
    for (int32_t t = 1; t <= m.termCount; ++t)
      if (ElementIn(m, t, e)) terms.push_back(t);
    // kinds.size() is taken before the push, so it is the index the new kind will get. `terms` is
    // copied into the map and can be reused for the next element.
    auto [it, fresh] = known.emplace(terms, kinds.size());
    if (fresh)
      kinds.push_back({terms, 1, e});
    else
      ++kinds[it->second].count;
  }
  return kinds;
}
