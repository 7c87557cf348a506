// Judgement forms, their sentences and the sentence parser.
#include "model/judgement.h"

#include <algorithm>
#include <vector>

#include "platform/crt.h"

namespace {
// Turns relation codes, one bit for each form, into German sentences and typed sentences back into
// codes. Writing looks the code up in kForms through FindForm. Reading works on a copy in
// capitals: ForEachSplit hands each possible split to a callback, JudgementReadings keeps the
// splits whose two names are terms, and ParseJudgement accepts a sentence only if one reading is
// left. For a refused sentence FirstUnplacedWord finds the word that did not fit, and
// NearestTermName looks for the term it may mean. The term list is only read, and nothing is
// remembered between calls.
struct FormText {
  uint8_t code;
  std::string_view prefix, middle, upperPrefix, upperMiddle;
};
// The upper texts must stay the exact capitals of the others, blanks included, because typed text
// is compared with them in capitals. " SIND " also stands inside " SIND NICHT ", so "Alle A sind
// nicht B" splits under 8 with "B" and under 4 with "nicht B"; the term list decides between them.
constexpr FormText kForms[8] = {
    {1, "Alles an ", " ist nicht an ", "ALLES AN ", " IST NICHT AN "},
    {2, "Alles an ", " ist an ", "ALLES AN ", " IST AN "},
    {4, "Alle ", " sind ", "ALLE ", " SIND "},
    {8, "Alle ", " sind nicht ", "ALLE ", " SIND NICHT "},
    {16, "Einige ", " sind ", "EINIGE ", " SIND "},
    {32, "Einige ", " sind nicht ", "EINIGE ", " SIND NICHT "},
    {64, "Etwas an ", " ist nicht an ", "ETWAS AN ", " IST NICHT AN "},
    {128, "Etwas an ", " ist an ", "ETWAS AN ", " IST AN "},
};

// The code must match exactly, so 0 and a set of several forms give null.
const FormText* FindForm(uint8_t relation) {
  for (const auto& f : kForms)
    if (f.code == relation) return &f;
  return nullptr;
}
}  // namespace

// The product is cut to 8 bits at each step: Power(2, 7) is 128, Power(2, 8) is 0. Exponent 0
// gives 1.
uint8_t Power(uint8_t base, uint8_t exponent) {
  uint8_t r = 1;
  for (unsigned i = 0; i < exponent; ++i) r = static_cast<uint8_t>(r * base);
  return r;
}

// Takes a single form: 2 and 4 change places, as do 32 and 64, and the other four are their own
// converses. A set of several bits would come back unchanged, so sets go through Converse.
uint8_t ConverseForm(uint8_t code) {
  switch (code) {
    case 2:
      return 4;
    case 4:
      return 2;
    case 32:
      return 64;
    case 64:
      return 32;
    default:
      return code;
  }
}

// Converts bit by bit. 18 (16 + 2) becomes 16 + 4 = 20. Adding works like a bitwise or here, since
// different forms have different converses and no carry can arise.
uint8_t Converse(uint8_t set) {
  uint8_t result = 0;
  for (int n = 7; n >= 0; --n) {
    uint8_t b = static_cast<uint8_t>(1u << n);
    if (set & b) result = static_cast<uint8_t>(result + ConverseForm(b));
  }
  return result;
}

// code & (code - 1) removes the lowest set bit: 16 & 15 leaves 0, so 16 is single, while 12 & 11
// leaves 8. Zero needs the separate test.
bool IsSingleForm(uint8_t code) {
  return code && !(code & (code - 1));
}

void AppendJudgementSentence(std::string& out, std::string_view subject, std::string_view predicate,
                             uint8_t relation) {
  const FormText* f = FindForm(relation);
  if (!f) return;
  out.append(f->prefix);
  out.append(subject);
  out.append(f->middle);
  out.append(predicate);
}

std::string JudgementSentence(std::string_view subject, std::string_view predicate,
                              uint8_t relation) {
  std::string s;
  AppendJudgementSentence(s, subject, predicate, relation);
  return s;
}

void WriteJudgement(std::string_view subject, std::string_view predicate, uint8_t relation) {
  Write(JudgementSentence(subject, predicate, relation));
}

// On false both views keep their old values. On true they point into the constant table and stay
// valid.
bool JudgementFormPieces(uint8_t relation, std::string_view& prefix, std::string_view& middle) {
  const FormText* f = FindForm(relation);
  if (!f) return false;
  prefix = f->prefix;
  middle = f->middle;
  return true;
}

std::string FormatJudgement(const TermNode* first, int32_t i, int32_t k, uint8_t relation) {
  // Tested first so that the list is not walked twice for a relation without a sentence.
  if (!FindForm(relation)) return {};
  return JudgementSentence(TermNameAt(first, i), TermNameAt(first, k), relation);
}

std::string NormaliseBlanks(std::string_view text) {
  std::string s(text);
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  size_t i = 0;
  // After an erase i stays where it is, so a run of any length shrinks to one blank. The bound is
  // written i + 1 because size() - 1 would wrap on an empty string.
  while (i + 1 < s.size()) {
    if (s[i] == ' ' && s[i + 1] == ' ')
      s.erase(i, 1);
    else
      ++i;
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The first term whose name, in capitals, is this one; null for none.
static const TermNode* TermInCapitals(std::string_view upper, const TermList& terms) {
  // The argument must already be in capitals; only the stored names are converted here, each as a
  // copy.
  for (const TermNode* n = terms.first; n; n = n->next)
    if (UpperCaseGermanCopy(n->name.view()) == upper) return n;
  return nullptr;
}

// Finds a name among the term list's names compared in capitals; on a match
// the stored spelling replaces it.
static bool LookUpName(TermName& name, const TermList& terms) {
  const TermNode* n = TermInCapitals(name.view(), terms);
  // Without a match the name keeps the capitals it was looked up with.
  if (n) name = n->name;
  return n != nullptr;
}

// Calls split(form, subject, predicate) for every way the text, in capitals,
// stands as a form: its first words, then each place of its middle words
// (a name may hold them too), the names before and after those.
template <class Split>
static void ForEachSplit(std::string_view text, Split split) {
  std::string copy = NormaliseBlanks(text);
  UpperCaseGerman(copy);
  // The names passed to split are views into the local copy, so a callback must copy what it wants
  // to keep.
  const std::string_view s = copy;
  for (const auto& f : kForms) {
    if (s.substr(0, f.upperPrefix.size()) != f.upperPrefix) continue;
    const size_t start = f.upperPrefix.size();
    // The search starts at 0 because the blank ending the first words may also begin the middle
    // words. In "ALLE SIND B" the middle is found at 4, before start = 5, and the subject is then
    // empty instead of getting a wrapped length. Going on from p + 1 also finds middle words that
    // share a blank, as in "ALLE A SIND SIND B".
    for (size_t p = s.find(f.upperMiddle); p != std::string_view::npos;
         p = s.find(f.upperMiddle, p + 1))
      split(f, p > start ? s.substr(start, p - start) : std::string_view{},
            s.substr(p + f.upperMiddle.size()));
  }
}

std::vector<ParsedJudgement> JudgementReadings(std::string_view text, const TermList& terms) {
  std::vector<ParsedJudgement> readings;
  ForEachSplit(text, [&](const auto& f, std::string_view subject, std::string_view predicate) {
    ParsedJudgement r{f.code, {}, {}};
    r.subject.Set(subject);
    r.predicate.Set(predicate);
    if (!LookUpName(r.subject, terms) || !LookUpName(r.predicate, terms)) return;
    // Both names now have their stored spelling, so splits that lead to the same terms compare
    // equal. Kept twice, they would make ParseJudgement refuse the sentence as ambiguous.
    if (std::find(readings.begin(), readings.end(), r) == readings.end()) readings.push_back(r);
  });
  return readings;
}

ParsedJudgement ParseJudgement(std::string_view text, const TermList& terms) {
  const std::vector<ParsedJudgement> readings = JudgementReadings(text, terms);
  return readings.size() == 1 ? readings.front() : ParsedJudgement{};
}

bool FormWordsStand(std::string_view text) {
  bool stand = false;
  ForEachSplit(text, [&](const auto&, std::string_view subject, std::string_view predicate) {
    // One split with both names is enough; later ones cannot take it back.
    stand = stand || (!subject.empty() && !predicate.empty());
  });
  return stand;
}

std::string QuotedJudgement(const ParsedJudgement& judgement) {
  const FormText* f = FindForm(judgement.relation);
  if (!f) return {};
  std::string s(f->prefix);
  s += '"';
  s += judgement.subject.view();
  s += '"';
  s += f->middle;
  s += '"';
  s += judgement.predicate.view();
  s += '"';
  return s;
}

namespace {

// With the blanks normalised first, no empty word can arise.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::string s = NormaliseBlanks(text);
  for (size_t at = 0; at < s.size();) {
    size_t blank = s.find(' ', at);
    if (blank == std::string::npos) blank = s.size();
    words.push_back(s.substr(at, blank - at));
    at = blank + 1;
  }
  return words;
}

// The caller must keep from + count within the vector; it is not checked here.
std::string Joined(const std::vector<std::string>& upper, size_t from, size_t count) {
  std::string joined;
  for (size_t k = from; k < from + count; ++k) {
    if (k > from) joined += ' ';
    joined += upper[k];
  }
  return joined;
}

// The test for empty keeps a node without a name from counting as a match.
bool IsTermName(const std::string& upper, const TermList& terms) {
  return !upper.empty() && TermInCapitals(upper, terms);
}

// Calls placed(count) for every count of words from `from` on that make a
// name of the term list; one word longer than a name counts cut, as the
// parser cuts it (more words are not taken for one name that way).
template <class Placed>
void ForEachTermRun(const std::vector<std::string>& upper, size_t from, const TermList& terms,
                    Placed placed) {
  // A word this long ends the loop below at its first pass, so placed(1) is not called twice for
  // it.
  if (from < upper.size() && upper[from].size() > kNameLength &&
      IsTermName(upper[from].substr(0, kNameLength), terms))
    placed(1);
  for (size_t count = 1; from + count <= upper.size(); ++count) {
    std::string joined = Joined(upper, from, count);
    // More words only make the name longer, so no later count can fit either.
    if (joined.size() > kNameLength) break;
    if (IsTermName(joined, terms)) placed(count);
  }
}

// Words of the form's text that follow at `at`; how far they reach.
size_t FormWords(const std::vector<std::string>& upper, size_t at, std::string_view formText) {
  for (const std::string& word : Words(formText)) {
    // Returning the place reached, even after a partial match, lets the caller count the words
    // that did fit.
    if (at >= upper.size() || upper[at] != word) return at;
    ++at;
  }
  return at;
}

}  // namespace

std::string FirstUnplacedWord(std::string_view text, const TermList& terms) {
  // Both vectors have the same indices: upper is compared, words supplies the result as typed.
  std::vector<std::string> words = Words(text), upper = words;
  for (std::string& w : upper) UpperCaseGerman(w);
  // Each form in turn: its first words, a term, its middle words, a term.
  // The form that places the most words decides which one it could not.
  size_t placed = 0;
  // For "Alle A sind X" with X unknown, the first words reach 1, the term 2 and the middle words
  // 3, so words[3], "X", is returned.
  for (const auto& f : kForms) {
    size_t at = FormWords(upper, 0, f.upperPrefix);
    if (at > placed) placed = at;
    if (at != Words(f.upperPrefix).size()) continue;
    ForEachTermRun(upper, at, terms, [&](size_t subject) {
      size_t middle = FormWords(upper, at + subject, f.upperMiddle);
      if (middle > placed) placed = middle;
      // middle is an end index, so the start is taken off before comparing with the number of
      // middle words.
      if (middle - (at + subject) != Words(f.upperMiddle).size()) return;
      ForEachTermRun(upper, middle, terms, [&](size_t predicate) {
        if (middle + predicate > placed) placed = middle + predicate;
      });
    });
  }
  // When all words were placed, as in the unfinished "Alle A sind", there is no word to name.
  return placed < words.size() ? words[placed] : std::string();
}

namespace {

// Capitals with the umlauts and ß spelled out, so that "Saeugetiere" and
// "Säugetiere" read alike.
std::string Folded(std::string_view word) {
  // Capitals come first, so only the capital umlauts need a case below; ß passes through
  // unchanged.
  std::string upper = UpperCaseGermanCopy(word), out;
  for (char c : upper) {
    // Without the cast, a signed char would be negative for these codes and match no case.
    switch (static_cast<unsigned char>(c)) {
      case 0x8E:  // Ä
        out += "AE";
        break;
      case 0x99:  // Ö
        out += "OE";
        break;
      case 0x9A:  // Ü
        out += "UE";
        break;
      case 0xE1:  // ß
        out += "SS";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Counts the insertions, deletions and replacements that turn a into b, keeping one row of the
// table: "KATZE" and "KATE" are 1 apart, two swapped neighbours 2.
size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t up = row[j];
      // row[j] still belongs to the previous row, row[j - 1] already to this one; diagonal is the
      // previous row's value at j - 1, saved before it was overwritten.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
      diagonal = up;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string NearestTermName(std::string_view word, const TermList& terms) {
  const std::string folded = Folded(word);
  if (folded.empty()) return {};
  // The length counts after folding: "Kühe" becomes KUEHE, five letters, and is allowed two.
  const size_t most = folded.size() <= 4 ? 1 : 2;
  // Starting one above the limit keeps terms farther away from ever becoming the name.
  size_t best = most + 1;
  std::string name;
  bool tie = false;
  for (const TermNode* t = terms.first; t; t = t->next) {
    if (t->name.empty()) continue;
    const size_t d = EditDistance(folded, Folded(t->name.view()));
    if (d < best) {
      best = d;
      name = std::string(t->name.view());
      tie = false;
    } else if (d == best && t->name.view() != name) {
      // A tie holds only until a nearer term is found, which resets it above.
      tie = true;
    }
  }
  return best <= most && !tie ? name : std::string();
}
