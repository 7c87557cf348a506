// Figure, mood and faults of a categorical syllogism. The faults are read
// off the rules of distribution alone; the decision procedure never comes
// in, so that the two can be held against each other.
#include "text/syllogism.h"

#include <algorithm>
#include <cstring>

#include "logic/decision.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "text/rule_patterns.h"

namespace {

// Recognises a syllogism in two premises and a queried sentence, names it and lists the rules it
// breaks. FindSyllogism finds the middle term and sorts the premises into major and minor, then
// Judge fills in figure, letters, mood and faults from the distribution flags held here for the
// forms. AnswerSyllogism chooses which premises to try, the whole situation before the
// explanations. SyllogismRows and InsertSyllogismRows turn the result into answer rows, and add
// nothing unless found is set.
struct Form {
  char letter;
  bool distributesSubject, distributesPredicate, negative, universal;
};

// Matches a single form; a combination such as 12 (4 and 8 together) returns false and leaves out
// unset.
bool FormOf(uint8_t code, Form& out) {
  switch (code) {
    case 4:
      out = {'A', true, false, false, true};
      return true;
    case 8:
      out = {'E', true, true, true, true};
      return true;
    case 16:
      out = {'I', false, false, false, false};
      return true;
    case 32:
      out = {'O', false, true, true, false};
      return true;
    default:
      return false;
  }
}

// The term of the premise other than t; 0 when t is not in it.
int32_t Other(const LogicPart& p, int32_t t) {
  if (p.subject == t) return p.predicate;
  if (p.predicate == t) return p.subject;
  return 0;
}

// A premise relating a term to itself is refused: Other would return that same term, and three
// different terms could not result.
bool IsSyllogisticPremise(const LogicPart& p) {
  Form f;
  return p.kind == kPartPremise && FormOf(p.code, f) && p.subject != p.predicate;
}

// Expects input that FindSyllogism has accepted: the results of FormOf are not looked at, so
// another code would leave a Form uninitialised. middle has to be a term of both premises.
void Judge(Syllogism& s, const LogicPart& major, const LogicPart& minor, const LogicQuery& query,
           int32_t middle, bool existentialImport) {
  Form mj, mn, c;
  FormOf(major.code, mj);
  FormOf(minor.code, mn);
  FormOf(query.relation, c);
  const bool middleSubjectOfMajor = major.subject == middle;
  const bool middleSubjectOfMinor = minor.subject == middle;
  // "Alle M sind P" and "Alle S sind M" have the middle term M as subject of the major alone,
  // which is figure 1; as subject of both it gives 3, of neither 2, of the minor alone 4.
  s.figure = middleSubjectOfMajor ? (middleSubjectOfMinor ? 3 : 1) : (middleSubjectOfMinor ? 4 : 2);
  s.letters[0] = mj.letter;
  s.letters[1] = mn.letter;
  s.letters[2] = c.letter;
  s.letters[3] = 0;
  const char key[5] = {static_cast<char>('0' + s.figure), mj.letter, mn.letter, c.letter, 0};
  s.mood = MoodOfKey(key);

  auto distributed = [](const Form& f, bool asSubject) {
    return asSubject ? f.distributesSubject : f.distributesPredicate;
  };
  using F = SyllogismFault;
  if (mj.negative && mn.negative) s.faults.push_back(F::kTwoNegativePremises);
  // "Alle P sind M, Alle S sind M" has the middle term as predicate of two A forms, which
  // distribute just their subjects, so this fault is named.
  if (!distributed(mj, middleSubjectOfMajor) && !distributed(mn, middleSubjectOfMinor))
    s.faults.push_back(F::kUndistributedMiddle);
  // A term distributed in the conclusion has to be distributed in its premise. "Alle M sind P,
  // Alle S sind nicht M, also Alle S sind nicht P" fails here: the E conclusion distributes P, the
  // A premise does not.
  if (c.distributesPredicate && !distributed(mj, major.subject == query.predicate))
    s.faults.push_back(F::kIllicitMajor);
  if (c.distributesSubject && !distributed(mn, minor.subject == query.subject))
    s.faults.push_back(F::kIllicitMinor);
  if ((mj.negative || mn.negative) && !c.negative)
    s.faults.push_back(F::kNegativePremiseAffirmativeConclusion);
  if (!mj.negative && !mn.negative && c.negative)
    s.faults.push_back(F::kAffirmativePremisesNegativeConclusion);
  // Has to come last, because it applies where no other fault was found. "Alle M sind P, Alle S
  // sind M, also Einige S sind P" gets it without existential import and has no fault with it.
  if (s.faults.empty() && !existentialImport && mj.universal && mn.universal && !c.universal)
    s.faults.push_back(F::kExistentialFallacy);
}

std::string Numbered(int32_t n) {
  return std::to_string(n);
}

}  // namespace

Syllogism FindSyllogism(const std::vector<LogicPart>& parts, const LogicQuery& query,
                        bool existentialImport) {
  Syllogism s{};
  Form c;
  if (parts.size() != 2 || query.status || !FormOf(query.relation, c)) return s;
  const int32_t subject = query.subject, predicate = query.predicate;
  if (subject == predicate || !IsSyllogisticPremise(parts[0]) || !IsSyllogisticPremise(parts[1]))
    return s;
  // The major premise joins the sentence's predicate to the middle term,
  // the minor its subject; the order of the two does not matter.
  const bool firstMajor = Other(parts[0], predicate) != 0;
  const LogicPart& major = firstMajor ? parts[0] : parts[1];
  const LogicPart& minor = firstMajor ? parts[1] : parts[0];
  const int32_t middle = Other(major, predicate);
  // Zero means that neither premise holds the predicate; a middle equal to the subject means that
  // the major already joins the two outer terms. The last test demands that the minor joins the
  // subject to the same middle term.
  if (middle == 0 || middle == subject || Other(minor, subject) != middle) return s;
  s.found = true;
  s.major = major.number;
  s.minor = minor.number;
  Judge(s, major, minor, query, middle, existentialImport);
  return s;
}

Syllogism AnswerSyllogism(const LogicSituation& situation, const LogicQuery& query, uint8_t verdict,
                          const std::vector<std::vector<LogicPart>>& sets, bool existentialImport) {
  if (verdict != kFollows && verdict != kDoesNotFollow) return {};
  Syllogism s = FindSyllogism(situation.parts, query, existentialImport);
  if (s.found || verdict != kFollows) return s;
  for (const std::vector<LogicPart>& set : sets) {
    s = FindSyllogism(set, query, existentialImport);
    if (!s.found) continue;
    s.fromExplanation = true;
    return s;
  }
  return {};
}

std::string_view FaultText(SyllogismFault fault) {
  switch (fault) {
    case SyllogismFault::kTwoNegativePremises:
      return "zwei verneinende Prämissen"_cp437;
    case SyllogismFault::kUndistributedMiddle:
      return "Mittelbegriff nicht verteilt";
    case SyllogismFault::kIllicitMajor:
      return "unerlaubter Oberbegriff";
    case SyllogismFault::kIllicitMinor:
      return "unerlaubter Unterbegriff";
    case SyllogismFault::kNegativePremiseAffirmativeConclusion:
      return "verneinende Prämisse, bejahender Schluss"_cp437;
    case SyllogismFault::kAffirmativePremisesNegativeConclusion:
      return "bejahende Prämissen, verneinender Schluss"_cp437;
    case SyllogismFault::kExistentialFallacy:
      return "Existenzfehlschluss";
  }
  return {};
}

std::string_view FaultName(SyllogismFault fault) {
  switch (fault) {
    case SyllogismFault::kTwoNegativePremises:
      return "two-negative-premises";
    case SyllogismFault::kUndistributedMiddle:
      return "undistributed-middle";
    case SyllogismFault::kIllicitMajor:
      return "illicit-major";
    case SyllogismFault::kIllicitMinor:
      return "illicit-minor";
    case SyllogismFault::kNegativePremiseAffirmativeConclusion:
      return "negative-premise-affirmative-conclusion";
    case SyllogismFault::kAffirmativePremisesNegativeConclusion:
      return "affirmative-premises-negative-conclusion";
    case SyllogismFault::kExistentialFallacy:
      return "existential-fallacy";
  }
  return {};
}

std::string MoodText(const Syllogism& s) {
  return s.mood.empty() ? std::string(s.letters) : std::string(s.mood);
}

std::vector<std::string> SyllogismRows(const Syllogism& s, int width) {
  std::vector<std::string> rows;
  if (!s.found) return rows;
  std::string head = "Syllogismus";
  if (s.fromExplanation)
    head += std::string(" (Prämissen "_cp437) + Numbered(std::min(s.major, s.minor)) + " und " +
            Numbered(std::max(s.major, s.minor)) + ")";
  head += ": " + std::to_string(s.figure) + ". Figur, ";
  head += s.mood.empty() ? "Modus " + MoodText(s) : MoodText(s);
  if (s.faults.empty()) {
    rows.push_back(head);
    return rows;
  }
  // A named mood with a fault holds only in the traditional reading.
  head += s.mood.empty() ? std::string(", ungültig: "_cp437)
                         : std::string(", nur traditionell gültig: "_cp437);
  // The faults as far as the row goes, the rest on rows indented below.
  const std::string indent(4, ' ');
  std::string row = head;
  bool fresh = true;  // no fault on the row yet
  // The comma belongs to the piece, so it counts towards the width. With 80 columns, figure 2 and
  // the letters IAE, the head takes 44 and the first fault with its comma brings it to 73; the
  // next, 24 columns and a blank, would make 98 and so starts an indented row.
  for (size_t k = 0; k < s.faults.size(); ++k) {
    std::string piece(FaultText(s.faults[k]));
    if (k + 1 < s.faults.size()) piece += ",";
    const size_t gap = fresh ? 0 : 1;
    if (row.size() + gap + piece.size() > static_cast<size_t>(width) && row != indent) {
      if (fresh) row.pop_back();  // the blank after the colon
      rows.push_back(row);
      row = indent + piece;
      fresh = false;
      continue;
    }
    if (!fresh) row += " ";
    row += piece;
    fresh = false;
  }
  rows.push_back(row);
  return rows;
}

// An answer of fewer than two rows gets them at its end instead.
void InsertSyllogismRows(const Syllogism& s, std::vector<AnswerLine>& lines) {
  std::vector<std::string> rows = SyllogismRows(s, kScreenColumns);
  if (rows.empty()) return;
  std::vector<AnswerLine> add;
  for (std::string& row : rows) add.push_back(AnswerLine{std::move(row), kLinePlain});
  add.push_back(AnswerLine{"", kLinePlain});
  const size_t at = std::min<size_t>(2, lines.size());
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), add.begin(), add.end());
}
