// Rule patterns from the rule table and the names of the valid moods.
#include "text/rule_patterns.h"

#include <cstring>

#include "engine/rule_table.h"
#include "model/judgement.h"
#include "model/lists.h"

namespace {

// A sentence of one form about two placeholders; several forms joined by
// " und ".
std::string Form(std::string_view s, std::string_view p, uint8_t forms) {
  std::string out;
  for (int bit = 0; bit < 8; ++bit) {
    const uint8_t form = static_cast<uint8_t>(1u << bit);
    if (!(forms & form)) continue;
    if (!out.empty()) out += " und ";
    AppendJudgementSentence(out, s, p, form);
  }
  return out;
}

std::string Status(std::string_view s, int status) {
  std::string out(s);
  out += status <= 4 ? " ist ein " : " ist ";
  if (status >= 1 && status <= 6) out += gModel.statusNames[status];
  return out;
}

std::string Definition(std::string_view x, std::string_view a, int kind, std::string_view b) {
  std::string out(x);
  out += " = ";
  out += a;
  out += kind == kEt ? " ET " : " VEL ";
  out += b;
  return out;
}

// "Regel L: g1, g2, also c".
std::string Pattern(const char* label, std::initializer_list<std::string> grounds,
                    const std::string& conclusion) {
  std::string out = "Regel ";
  out += label;
  out += ": ";
  for (const std::string& g : grounds) out += g + ", ";
  out += "also " + conclusion;
  return out;
}

bool Named(const char* label, std::string_view wanted) {
  return label && wanted == label;
}

// The compound rules' roles 1 and 2 are the components, 3 the compound;
// the cells join each to the same further term.
constexpr std::string_view kCompoundRole[4] = {"?", "A", "B", "X"};
std::string_view Role(int16_t w) {
  return w >= 1 && w <= 3 ? kCompoundRole[w] : kCompoundRole[0];
}
// The cut rules' roles: 1 Y, 2 X, 3 the ET term, 4 the VEL term, which
// share the component Z.
constexpr std::string_view kCutRole[5] = {"?", "Y", "X", "E", "V"};
std::string_view CutRole(int16_t w) {
  return w >= 1 && w <= 4 ? kCutRole[w] : kCutRole[0];
}
std::string CutSentence(const CutTriple& t) {
  return Form(CutRole(t.row), CutRole(t.column), t.relation);
}

}  // namespace

std::vector<std::string> RulePatterns(std::string_view label) {
  const RuleDefinitions& t = kRules;
  std::vector<std::string> out;
  for (int r = 1; r <= 2; ++r) {
    // "S inhaltsleer" (or "widersprüchlich") is what detection r puts on (S, S).
    const EmptinessConsequenceRule& c = t.emptinessConsequence[r];
    if (Named(c.label, label))
      out.push_back(Pattern(c.label, {Status("S", 4 + r)},
                            Form("S", "P", c.first) + " und " + Form("S", "P", c.second)));
    const EmptinessDetectionRule& d = t.emptinessDetection[r];
    if (Named(d.label, label))
      out.push_back(Pattern(d.label, {Form("S", "P", d.premise1), Form("S", "P", d.premise2)},
                            Form("S", "S", d.conclusion) + " (" + Status("S", 4 + r) + ")"));
    const CompoundEmptinessRule& e = t.compoundEmptiness[r];
    if (Named(e.label, label))
      out.push_back(Pattern(e.label, {Definition("X", "A", e.kind, "B"), Status("X", 4 + r)},
                            Form("A", "B", e.relation)));
  }
  for (int r = 1; r <= 4; ++r) {
    const DiagonalRule& d = t.diagonal[r];
    if (Named(d.label, label))
      out.push_back(Pattern(d.label, {Form("S", "P", d.premise)}, Form("S", "S", d.conclusion)));
  }
  // From (S, M) and (M, P) to (S, P); written as a syllogism is, the
  // premise about P first.
  for (int r = 1; r <= kSyllogisticRules; ++r) {
    const SyllogisticRule& s = t.syllogistic[r];
    if (Named(s.label, label))
      out.push_back(
          Pattern(s.label, {Form("M", "P", s.p2), Form("S", "M", s.p1)}, Form("S", "P", s.p3)));
  }
  for (int kind = kVel; kind <= kEt; ++kind)
    for (int r = 1; r <= kCompoundRules; ++r) {
      const CompoundRule& c = t.compound[kind][r];
      if (Named(c.label, label))
        out.push_back(Pattern(c.label,
                              {Definition("X", "A", kind, "B"), Form(Role(c.w1), "P", c.b1),
                               Form(Role(c.w2), "P", c.b2)},
                              Form(Role(c.w3), "P", c.b3)));
    }
  for (int r = 1; r <= kCutRules; ++r) {
    const CutRule& c = t.cut[r];
    if (Named(c.label, label))
      out.push_back(Pattern(c.label,
                            {Definition("V", "Z", kVel, "X"), Definition("E", "Z", kEt, "Y"),
                             CutSentence(c.premise1), CutSentence(c.premise2)},
                            CutSentence(c.conclusion)));
  }
  for (int r = 1; r <= 4; ++r) {
    const IndividualExtensionRule& i = t.individualExtension[r];
    if (Named(i.label, label))
      out.push_back(Pattern(i.label, {Form("S", "P", i.premise), Status("S", i.status)},
                            Form("S", "P", i.conclusion)));
  }
  for (int r = 1; r <= 2; ++r) {
    const CompoundStatusRule& c = t.compoundStatus[r];
    if (Named(c.label, label))
      out.push_back(Pattern(c.label,
                            {Definition("X", "A", c.kind, "B"), Form("A", "B", c.relation),
                             Status("A", c.componentStatus), Status("B", c.componentStatus)},
                            Status("X", c.derivedStatus)));
    const MixedStatusRule& m = t.mixedStatus[r];
    if (Named(m.label, label))
      out.push_back(Pattern(
          m.label,
          {Form("S", "P", m.premise), Status("S", m.subjectStatus), Status("P", m.predicateStatus)},
          Form("S", "P", m.conclusion)));
    // The premises of the exclusion rules are fixed: P excluded from S both ways.
    const ExclusionStatusRule& x = t.exclusionStatus[r];
    if (Named(x.label, label))
      out.push_back(Pattern(x.label,
                            {Status("S", x.subjectStatus), Form("S", "P", 1), Form("S", "P", 8)},
                            Status("P", x.derivedStatus)));
    const StatusImplicationRule& i = t.statusImplication[r];
    if (Named(i.label, label))
      out.push_back(Pattern(i.label, {Status("S", i.has)}, Status("S", i.derived)));
  }
  return out;
}

bool IsSyllogisticRule(std::string_view label) {
  for (int r = 1; r <= kSyllogisticRules; ++r)
    if (Named(kRules.syllogistic[r].label, label)) return true;
  return false;
}

namespace {

char Letter(const Fact& f) {
  if (f.type != kFactCell) return 0;
  switch (f.code) {
    case 4:
      return 'A';
    case 8:
      return 'E';
    case 16:
      return 'I';
    case 32:
      return 'O';
    default:
      return 0;
  }
}

// Figure, the major premise's, the minor premise's and the conclusion's
// letter, and the name; the weakened moods included.
struct Mood {
  char key[5];
  std::string_view name;
};
constexpr Mood kMoods[] = {
    {"1AAA", "Barbara"}, {"1EAE", "Celarent"}, {"1AII", "Darii"},    {"1EIO", "Ferio"},
    {"1AAI", "Barbari"}, {"1EAO", "Celaront"}, {"2EAE", "Cesare"},   {"2AEE", "Camestres"},
    {"2EIO", "Festino"}, {"2AOO", "Baroco"},   {"2EAO", "Cesaro"},   {"2AEO", "Camestros"},
    {"3AAI", "Darapti"}, {"3IAI", "Disamis"},  {"3AII", "Datisi"},   {"3EAO", "Felapton"},
    {"3OAO", "Bocardo"}, {"3EIO", "Ferison"},  {"4AAI", "Bamalip"},  {"4AEE", "Calemes"},
    {"4IAI", "Dimatis"}, {"4EAO", "Fesapo"},   {"4EIO", "Fresison"}, {"4AEO", "Calemos"},
};

// The term of f besides t, 0 when f does not name t (or names it twice).
int32_t Other(const Fact& f, int32_t t) {
  if (f.x == t && f.y != t) return f.y;
  if (f.y == t && f.x != t) return f.x;
  return 0;
}

}  // namespace

std::string_view MoodName(const Fact& conclusion, const Fact& first, const Fact& second) {
  const char c = Letter(conclusion), a = Letter(first), b = Letter(second);
  if (!c || !a || !b) return {};
  const int32_t s = conclusion.x, p = conclusion.y;
  if (s == p) return {};
  // The major premise names P and the middle term, the minor S and the same.
  const bool firstMajor = Other(first, p) && !Other(first, s);
  const Fact& major = firstMajor ? first : second;
  const Fact& minor = firstMajor ? second : first;
  const int32_t m = Other(major, p);
  if (!m || m == s || Other(minor, s) != m || Other(major, s) || Other(minor, p)) return {};
  const bool middleSubjectOfMajor = major.x == m, middleSubjectOfMinor = minor.x == m;
  const char figure = middleSubjectOfMajor ? (middleSubjectOfMinor ? '3' : '1')
                                           : (middleSubjectOfMinor ? '4' : '2');
  const char key[5] = {figure, Letter(major), Letter(minor), c, 0};
  return MoodOfKey(key);
}

std::string_view MoodOfKey(std::string_view key) {
  for (const Mood& mood : kMoods)
    if (key == mood.key) return mood.name;
  return {};
}
