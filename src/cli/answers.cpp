// The answers of korvante-analyse to --query and --completeness: deciding
// them on the term situation, comparing them with what the analysis has,
// and writing them as text after the protocol, in its margin and encoding.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "cli/report.h"
#include "engine/store.h"
#include "model/judgement.h"
#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "protocol/channel.h"
#include "text/answer_text.h"

namespace {

// A line of the answers, indented from the protocol's margin.
void Line(int indent, std::string_view text) {
  WriteMargin(gSettings.leftMargin + indent);
  ProtocolWriteLn(text);
}

std::string Sentence(const LogicQuery& q) {
  return QuerySentence(q, gModel.terms.first);
}

// Statuses of term t (1..4 as bits 1 << s) known after the analysis: given
// in the term list or derived into its result term.
uint8_t KnownStatuses(int32_t t) {
  uint8_t bits = 0;
  const TermNode* term = TermAt(gModel.terms, t);
  if (!term) return 0;
  const int32_t r = FindTermPosition(term->name.view(), gModel.results.first);
  // FindTermPosition answers with a position past the end of the list when no result term has the
  // name, so the count is checked before the node is fetched.
  const TermNode* result = r <= gModel.results.count ? TermAt(gModel.results, r) : nullptr;
  for (int s = 1; s <= 4; ++s)
    if (term->status[s] == 1 || (result && result->status[s] == 1))
      bits = static_cast<uint8_t>(bits | (1u << s));
  return bits;
}

// One code page 437 byte each, so a mark takes one column and the padding can be counted in bytes.
constexpr std::string_view kMember = "■"_cp437, kNotMember = "·"_cp437;

// Terms as rows, the kinds of elements as columns (each with how many
// elements are of it), in blocks as wide as a line allows.
void WriteModelTable(const LogicModel& m, int indent) {
  constexpr int kNameColumn = kNameLength + 2;
  const std::vector<ElementKind> kinds = ModelKinds(m);
  const bool counted = KindsCounted(kinds);
  size_t widest = 2;
  for (const ElementKind& k : kinds) widest = std::max(widest, KindLabel(k, counted).size());
  const int width = static_cast<int>(widest) + 1;
  const int room = 79 - (gSettings.leftMargin + indent) - kNameColumn;
  const size_t perBlock = static_cast<size_t>(std::max(1, room / width));
  for (size_t from = 0; from < kinds.size(); from += perBlock) {
    const size_t to = std::min(kinds.size(), from + perBlock);
    std::string head(static_cast<size_t>(kNameColumn), ' ');
    for (size_t k = from; k < to; ++k) {
      const std::string label = KindLabel(kinds[k], counted);
      head.append(static_cast<size_t>(width) - label.size(), ' ');
      head += label;
    }
    Line(indent, head);
    for (int32_t t = 1; t <= m.termCount; ++t) {
      std::string row(TermNameAt(gModel.terms.first, t));
      row.append(static_cast<size_t>(kNameColumn) - row.size(), ' ');
      for (size_t k = from; k < to; ++k) {
        row.append(static_cast<size_t>(width) - 1, ' ');
        row += ElementIn(m, t, kinds[k].first) ? kMember : kNotMember;
      }
      Line(indent, row);
    }
    ProtocolWriteLn();
  }
}

std::string ElementsText(const LogicModel& m) {
  const size_t kinds = ModelKinds(m).size();
  std::string s = std::to_string(m.universe) + " Elementen";
  if (kinds == 1)
    s += " in einer Art";
  else if (kinds < static_cast<size_t>(m.universe))
    s += " in " + std::to_string(kinds) + " Arten";
  return s;
}

void WriteCountermodel(const LogicModel& m, const LogicQuery& q, const LogicSituation& s) {
  Line(5, "Gegenmodell mit " + ElementsText(m) + ":");
  ProtocolWriteLn();
  WriteModelTable(m, 5);
  for (const LogicPart& p : s.parts) Line(5, "wahr:   " + PartText(p));
  Line(5, "falsch: " + Sentence(q));
}

void WriteExample(const LogicModel& m) {
  Line(5, "Ein Modell, in dem der Satz wahr ist, mit " + ElementsText(m) + ":");
  ProtocolWriteLn();
  WriteModelTable(m, 5);
}

// "Begründung 2 von 3", "von mindestens 3" while more may exist.
std::string OfText(std::string_view what, size_t k, const Explanations& e) {
  std::string s(what);
  s += " " + std::to_string(k + 1) + " von ";
  if (!e.complete) s += "mindestens ";
  return s + std::to_string(e.sets.size()) + ":";
}

// One set under its heading; several, each as "Begründung 2 von 3".
void WriteSets(std::string_view what, std::string_view single, const Explanations& e, int indent) {
  for (size_t k = 0; k < e.sets.size(); ++k) {
    if (e.complete && e.sets.size() == 1) {
      Line(indent, single);
      ProtocolWriteLn();
    } else {
      Line(indent, OfText(what, k, e));
    }
    if (e.sets[k].empty()) Line(indent + 3, "(nichts: er folgt aus jeder Begriffslage)");
    for (const LogicPart& p : e.sets[k]) Line(indent + 3, PartText(p));
  }
}

// The premises that stand in no explanation, once all are known.
void WriteUnneeded(const LogicSituation& s, const Explanations& e, int indent) {
  if (!e.complete) return;
  std::string list;
  for (const LogicPart& p : UnusedParts(s, e.sets)) {
    if (p.kind != kPartPremise) continue;
    list += list.empty() ? std::string("Prämisse "_cp437) : std::string(", ");
    list += std::to_string(p.number);
  }
  if (list.empty()) return;
  ProtocolWriteLn();
  Line(indent, std::string("Für diesen Satz überflüssig: "_cp437) + list);
}

void WriteConflict(const std::vector<LogicPart>& conflict, int indent) {
  Line(indent, "Zusammen widersprüchlich sind:"_cp437);
  ProtocolWriteLn();
  for (const LogicPart& p : conflict) Line(indent + 3, PartText(p));
}

// What the analysis with every rule on says of a sentence the chosen rules
// did not derive.
std::string_view DerivableText(int8_t derivable) {
  if (derivable == 1) return "; mit allen Regeln (J) hergeleitet";
  if (derivable == 0) return "; von keiner Regelauswahl hergeleitet";
  return {};
}

std::string_view DetailText(uint8_t detail) {
  switch (detail) {
    case kDetailRefuted:
      return "folgt nicht: widerlegt, das Gegenteil folgt";
    case kDetailNeverTrue:
      return "folgt nicht: in keinem Modell wahr";
    case kDetailOpen:
      return "folgt nicht: offen, weder er noch sein Gegenteil folgt";
    default:
      return "folgt nicht";
  }
}

// The derivation tree of a derived fact below its verdict, in the rows of
// the "does it follow" screen; DerivationOf in json_report.cpp is its
// counterpart in the document. False on a shortage of memory.
bool WriteDerivation(const LogicQuery& q) {
  constexpr int kIndent = 5;
  std::vector<AnswerLine> rows;
  bool recorded = false;
  // The rows as the screen has them, beyond the margin.
  if (!AppendDerivationLines(q, rows, kScreenColumns, recorded)) return false;
  // Nothing is written before the rows are complete, so a shortage leaves no half derivation
  // behind the verdict.
  ProtocolWriteLn();
  if (!recorded) {
    Line(kIndent, "keine Herleitung aufgezeichnet (von Hand eingetragen)");
    return true;
  }
  Line(kIndent, "Herleitung:");
  for (const AnswerLine& row : rows) Line(kIndent, row.text);
  return true;
}

// Its figure and mood, or its faults, as the screen names them.
void WriteSyllogism(const Syllogism& syllogism, int indent) {
  const std::vector<std::string> rows =
      SyllogismRows(syllogism, 79 - (gSettings.leftMargin + indent));
  for (const std::string& row : rows) Line(indent, row);
  if (!rows.empty()) ProtocolWriteLn();
}

// A bar on standard error while the completeness check runs.
struct Progress {
  bool on;
  int shown;  // percent shown, -1 none yet
};

void ShowProgress(Progress& p, long done, long total) {
  if (!p.on) return;
  const int percent = total ? static_cast<int>(done * 100 / total) : 100;
  if (percent == p.shown) return;
  p.shown = percent;
  constexpr int kWidth = 40;
  std::string bar = "\rVollständigkeitsprüfung [";
  const int filled = percent * kWidth / 100;
  bar.append(static_cast<size_t>(filled), '#');
  bar.append(static_cast<size_t>(kWidth - filled), '.');
  bar += "] " + std::to_string(percent) + " %";
  std::fputs(cp437::TerminalText(bar).c_str(), stderr);
  std::fflush(stderr);
}

// Erases the bar so that a following message starts on an empty line; if no bar was drawn, no
// control sequence is sent.
void EndProgress(const Progress& p) {
  if (!p.on || p.shown < 0) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
}

}  // namespace

// The meaning of part.number depends on the kind: the defined term of a definition, the term that
// has a status, or the number of a premise. In a definition subject and predicate are the two
// operands. An unknown kind gives an empty text.
std::string PartText(const LogicPart& part) {
  const TermNode* first = gModel.terms.first;
  switch (part.kind) {
    case kPartDefinition: {
      std::string s(TermNameAt(first, part.number));
      s += " = ";
      s += TermNameAt(first, part.subject);
      s += part.code == kVel ? " VEL " : " ET ";
      s += TermNameAt(first, part.predicate);
      return s;
    }
    case kPartStatus:
      return Sentence(StatusQuery(part.number, part.code));
    case kPartPremise:
      return std::string("Prämisse "_cp437) + std::to_string(part.number) + ": " +
             Sentence(RelationQuery(part.subject, part.code, part.predicate));
    default:
      return {};
  }
}

// Tells what the analysis has, not what is true: DecideQuery judges the latter from the premises
// alone. Without an analysis nothing counts as derived, and term numbers outside the list are
// refused before any lookup.
bool DerivedFact(const LogicQuery& fact, bool analysed) {
  if (!analysed) return false;
  const int32_t n = gModel.terms.count;
  if (fact.subject < 1 || fact.subject > n) return false;
  if (fact.status) return (KnownStatuses(fact.subject) >> fact.status) & 1;
  // CellValue is given n as the dimension, so a matrix of another size must not be read.
  if (fact.predicate < 1 || fact.predicate > n || gMatrix.dimension != n) return false;
  // All bits asked for must be in the cell, further ones do no harm: a cell of 5 contains relation
  // 1, a cell of 1 does not contain relation 4.
  return (CellValue(fact.subject, fact.predicate, n) & fact.relation) == fact.relation;
}

bool DecideQueries(std::vector<QueryRun>& queries, bool analysed, int maxExplanations) {
  LogicSituation s{};
  if (!ReadLogicSituation(s)) return false;
  s.existentialImport = gExistentialImport;
  for (QueryRun& q : queries) {
    q.existentialImport = s.existentialImport;
    q.answer = DecideQueryInFull(s, q.query);
    if (q.answer.shortage || q.answer.stopped) return false;
    q.derived = DerivedFact(q.query, analysed);
    q.derivable = -1;
    q.explanations = Explanations{};
    if (q.answer.verdict == kFollows || q.answer.verdict == kPremisesConflict) {
      const LogicQuery* asked = q.answer.verdict == kFollows ? &q.query : nullptr;
      q.explanations = EnumerateExplanations(s, asked, maxExplanations);
      if (q.explanations.shortage || q.explanations.stopped) return false;
    }
    q.syllogism =
        AnswerSyllogism(s, q.query, q.answer.verdict, q.explanations.sets, s.existentialImport);
  }
  return true;
}

void FindDerivable(std::vector<QueryRun>& queries) {
  std::vector<LogicQuery> open;
  for (QueryRun& q : queries) {
    q.derivable = -1;
    if (q.answer.verdict == kFollows && !q.existentialImport) open.push_back(q.query);
  }
  if (open.empty()) return;
  std::vector<int8_t> derivable;
  DerivableByEveryRule(open, derivable, false);
  size_t k = 0;
  for (QueryRun& q : queries)
    if (q.answer.verdict == kFollows && !q.existentialImport) q.derivable = derivable[k++];
}

namespace {

// The facts of a completeness check are held against every countermodel
// found: one of at most 64 elements answers a relation with a few word
// operations on its terms' rows.
class FactTest {
 public:
  explicit FactTest(const LogicModel& m) : model_(m), small_(m.universe <= 64 && m.words == 1) {
    all_ = m.universe >= 64 ? ~0ULL : (1ULL << m.universe) - 1;
  }
  bool Holds(const LogicQuery& q) const {
    if (!small_ || q.status) return QueryHolds(model_, q);
    const uint64_t i = Row(q.subject), k = Row(q.predicate);
    switch (q.relation) {
      case 1:
        return (i | k) == all_;
      case 2:
        return !(k & ~i);
      case 4:
        return !(i & ~k);
      case 8:
        return !(i & k);
      case 16:
        return (i & k) != 0;
      case 32:
        return (i & ~k) != 0;
      case 64:
        return (k & ~i) != 0;
      case 128:
        return (i | k) != all_;
      default:
        return QueryHolds(model_, q);
    }
  }

 private:
  uint64_t Row(int32_t t) const { return model_.bits[static_cast<size_t>(t - 1)]; }
  const LogicModel& model_;
  bool small_;
  uint64_t all_;
};

}  // namespace

bool CheckCompleteness(CompletenessReport& report, bool analysed, bool progress) {
  report = CompletenessReport{};
  LogicSituation s{};
  if (!ReadLogicSituation(s)) return false;
  report.consistency = CheckSituation(s);
  if (report.consistency.shortage) return false;
  report.checked = true;
  if (report.consistency.verdict == kPremisesConflict) return true;
  const int32_t n = s.termCount;
  const long pairs = static_cast<long>(n) * n * 8;
  const long total = pairs + 4L * n;
  // Fact k: the code 1 << (k % 8) between the pair k / 8 (row-major), or
  // beyond the pairs the status (k - pairs) % 4 + 1 of a term.
  auto factAt = [&](long k) {
    if (k >= pairs)
      return StatusQuery(static_cast<int32_t>((k - pairs) / 4 + 1),
                         static_cast<uint8_t>((k - pairs) % 4 + 1));
    const long pair = k / 8;
    return RelationQuery(static_cast<int32_t>(pair / n + 1), static_cast<uint8_t>(1u << (k % 8)),
                         static_cast<int32_t>(pair % n + 1));
  };
  // A relation fact holds exactly when its converse does.
  auto partner = [&](long k) {
    if (k >= pairs) return k;
    const LogicQuery q = factAt(k);
    const long pair = static_cast<long>(q.predicate - 1) * n + (q.subject - 1);
    return pair * 8 + __builtin_ctz(ConverseForm(q.relation));
  };
  constexpr uint8_t kOpen = 0, kHolds = 1, kFails = 2;
  std::vector<uint8_t> state(static_cast<size_t>(total), kOpen);
  std::vector<uint8_t> derived(static_cast<size_t>(total), 0);
  for (long k = 0; k < total; ++k)
    derived[static_cast<size_t>(k)] = DerivedFact(factAt(k), analysed);
  // What the analysis derived follows, as its rules are sound: it needs no
  // solver call of its own, but every countermodel found is held against
  // it, and one that refutes it is reported.
  std::vector<long> open, held;
  open.reserve(static_cast<size_t>(total));
  for (long k = total - 1; k >= 0; --k)
    (derived[static_cast<size_t>(k)] ? held : open).push_back(k);
  long decided = 0;
  Progress bar{progress, -1};
  auto settle = [&](long k, uint8_t verdict, const LogicModel* model) {
    for (long f : {k, partner(k)}) {
      if (state[static_cast<size_t>(f)] != kOpen) continue;
      state[static_cast<size_t>(f)] = verdict;
      ++decided;
      if (verdict == kFails && derived[static_cast<size_t>(f)])
        report.unsound.push_back({factAt(f), *model});
    }
  };
  // Every fact false in a model of the situation does not follow: each
  // countermodel at hand settles many facts without the solver.
  auto refute = [&](const LogicModel& model) {
    const FactTest test(model);
    for (std::vector<long>* list : {&open, &held}) {
      size_t kept = 0;
      for (long k : *list) {
        if (state[static_cast<size_t>(k)] != kOpen) continue;
        if (!test.Holds(factAt(k))) {
          settle(k, kFails, &model);
          continue;
        }
        (*list)[kept++] = k;
      }
      list->resize(kept);
    }
    ShowProgress(bar, decided, total);
  };
  refute(report.consistency.model);
  while (!open.empty()) {
    const long k = open.back();
    if (state[static_cast<size_t>(k)] != kOpen) {
      open.pop_back();
      continue;
    }
    const LogicAnswer a = DecideQuery(s, factAt(k));
    if (a.shortage || a.verdict == kNoVerdict) {
      EndProgress(bar);
      return false;
    }
    if (a.verdict == kDoesNotFollow) {
      refute(a.model);
    } else {
      settle(k, kHolds, nullptr);
      open.pop_back();
      ShowProgress(bar, decided, total);
    }
  }
  for (long k : held) settle(k, kHolds, nullptr);
  ShowProgress(bar, decided, total);
  EndProgress(bar);
  report.facts = total;
  for (long k = 0; k < total; ++k) {
    const bool follows = state[static_cast<size_t>(k)] == kHolds;
    report.follow += follows;
    report.derived += derived[static_cast<size_t>(k)];
    if (follows && !derived[static_cast<size_t>(k)]) report.notDerived.push_back(factAt(k));
  }
  return true;
}

namespace {

// Two empty lines part a section from text before it, as in the protocol.
void BeginSection(bool afterText) {
  ProtocolOpen(ProtocolTarget::kFile);
  if (!afterText) return;
  ProtocolWriteLn();
  ProtocolWriteLn();
}

}  // namespace

bool WriteQueryAnswers(const std::vector<QueryRun>& queries, bool analysed, bool afterText) {
  if (queries.empty()) return true;
  LogicSituation s{};
  ReadLogicSituation(s);
  BeginSection(afterText);
  // The modern reading is the analysis's own and goes without saying.
  if (queries.front().existentialImport)
    Line(0, std::string("Prüfung der Folgerungen ("_cp437) + ReadingName(true) + "):");
  else
    Line(0, "Prüfung der Folgerungen:"_cp437);
  ProtocolWriteLn();
  // What no answer takes into account, and why.
  const std::vector<std::string> leftOut = LeftOutParts();
  for (const std::string& row : leftOut) Line(2, row);
  if (!leftOut.empty()) ProtocolWriteLn();
  int number = 0;
  for (const QueryRun& q : queries) {
    Line(2, std::to_string(++number) + ". Frage: " + Sentence(q.query));
    ProtocolWriteLn();
    WriteSyllogism(q.syllogism, 5);
    switch (q.answer.verdict) {
      case kFollows:
        if (q.derived) {
          Line(5, "folgt, von der Analyse hergeleitet");
          if (!WriteDerivation(q.query)) {
            ProtocolClose();
            return false;
          }
        } else if (analysed && q.derivable == 0) {
          Line(5, "folgt, von keiner Regelauswahl hergeleitet");
        } else if (analysed) {
          Line(5, std::string("folgt, von den gewählten Regeln nicht hergeleitet"_cp437) +
                      (q.derivable == 1 ? "; mit allen Regeln (J) hergeleitet" : ""));
        } else {
          Line(5, "folgt (keine Analyse)" + std::string(DerivableText(q.derivable)));
        }
        ProtocolWriteLn();
        WriteSets("Begründung"_cp437, "Er folgt schon aus:", q.explanations, 5);
        WriteUnneeded(s, q.explanations, 5);
        ProtocolWriteLn();
        break;
      case kDoesNotFollow:
        Line(5, DetailText(q.answer.detail));
        ProtocolWriteLn();
        WriteCountermodel(q.answer.model, q.query, s);
        ProtocolWriteLn();
        if (q.answer.detail == kDetailOpen) {
          WriteExample(q.answer.example);
          ProtocolWriteLn();
        }
        break;
      case kPremisesConflict:
        Line(5, "die Prämissen widersprechen sich"_cp437);
        ProtocolWriteLn();
        if (q.explanations.sets.empty())
          WriteConflict(q.answer.conflict, 5);
        else
          WriteSets("Widerspruch", "Zusammen widersprüchlich sind:"_cp437, q.explanations, 5);
        ProtocolWriteLn();
        break;
    }
  }
  ProtocolClose();
  return true;
}

// May be called whether or not the check ran: an unchecked report writes nothing. After a conflict
// the counts were never filled, so only the conflicting parts are written.
void WriteCompleteness(const CompletenessReport& r, bool afterText) {
  if (!r.checked) return;
  BeginSection(afterText);
  Line(0, "Vollständigkeitsprüfung:"_cp437);
  ProtocolWriteLn();
  if (r.consistency.verdict == kPremisesConflict) {
    Line(2, "Die Prämissen widersprechen sich: jeder Satz folgt."_cp437);
    ProtocolWriteLn();
    WriteConflict(r.consistency.conflict, 2);
    ProtocolWriteLn();
    ProtocolClose();
    return;
  }
  Line(2, std::to_string(r.facts) + std::string(" Sätze geprüft: "_cp437) +
              std::to_string(r.follow) + " folgen, " + std::to_string(r.derived) +
              " sind hergeleitet.");
  ProtocolWriteLn();
  Line(2, "Folgen, aber nicht hergeleitet: " + std::to_string(r.notDerived.size()));
  ProtocolWriteLn();
  for (const LogicQuery& q : r.notDerived) Line(8, Sentence(q));
  if (!r.notDerived.empty()) ProtocolWriteLn();
  Line(2, "Hergeleitet, aber folgen nicht: " + std::to_string(r.unsound.size()));
  ProtocolWriteLn();
  for (const UnsoundFact& u : r.unsound) Line(8, Sentence(u.fact));
  if (!r.unsound.empty()) ProtocolWriteLn();
  ProtocolClose();
}
