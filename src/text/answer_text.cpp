// The answer to a question on the term situation as rows of text: the
// verdict, whether the analysis derived the fact and its derivation tree, a
// countermodel as a table of terms and elements, or the parts of the
// situation that conflict. The "does it follow" screen shows the rows, and
// korvante-analyse writes them.
#include "text/answer_text.h"

#include <algorithm>
#include <chrono>
#include <new>

#include "engine/analysis.h"
#include "engine/store.h"
#include "logic/decision.h"
#include "logic/explanations.h"
#include "model/judgement.h"
#include "model/lists.h"
#include "platform/child.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/heap.h"
#include "text/derivation_text.h"
#include "text/left_out_parts.h"
#include "text/syllogism.h"

namespace {

constexpr int kNameColumns = 17;  // "  1 " and a name of 12 and a blank
constexpr std::string_view kMark = "X", kNoMark = "·"_cp437;
// A fact in the matrix or the result terms that no record explains: a bit
// set by direct editing (or a record lost to a shortage of memory).
constexpr std::string_view kNoRecordOfCell =
    " Er steht in der Matrix, aber ohne Herleitung: von Hand eingetragen ! "_cp437;
constexpr std::string_view kNoRecord = " Keine Herleitung aufgezeichnet ! "_cp437;

std::string Number(long value, int width) {
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), ' ');
  return s;
}

std::string_view Name(int32_t term) {
  return TermNameAt(gModel.terms.first, term);
}

// A part of the situation as the user knows it: a premise as in the premise
// editor, a definition as "X = A VEL B", a status as its sentence.
std::string PartText(const LogicPart& part) {
  const TermNode* first = gModel.terms.first;
  std::string s;
  switch (part.kind) {
    case kPartPremise:
      s = Number(part.number, 3);
      s.append(". Prämisse: "_cp437);
      s += QuerySentence(RelationQuery(part.subject, part.code, part.predicate), first);
      break;
    case kPartDefinition:
      s = "     Definition: ";
      s += Name(part.number);
      s += " = ";
      s += Name(part.subject);
      s += part.code == kEt ? " ET " : " VEL ";
      s += Name(part.predicate);
      break;
    default:
      s = "     Status: ";
      s += QuerySentence(StatusQuery(part.number, part.code), first);
      break;
  }
  return s;
}

void Add(std::vector<AnswerLine>& lines, std::string text, uint8_t style = kLinePlain) {
  lines.push_back(AnswerLine{std::move(text), style});
}

// Terms as rows, the kinds of elements as columns (headed by how many
// elements are of the kind), a mark where the kind belongs to the term;
// kinds beyond the screen's width continue in a further block.
void AppendModelTable(const LogicModel& model, std::vector<AnswerLine>& lines) {
  const std::vector<ElementKind> kinds = ModelKinds(model);
  const bool counted = KindsCounted(kinds);
  size_t widest = 1;
  for (const ElementKind& k : kinds) widest = std::max(widest, KindLabel(k, counted).size());
  const int cell = static_cast<int>(widest) + 2;
  const size_t perBlock = static_cast<size_t>((kScreenColumns - kNameColumns) / cell);
  for (size_t from = 0; from < kinds.size(); from += perBlock) {
    const size_t to = std::min(kinds.size(), from + perBlock);
    if (from > 0) Add(lines, "");
    std::string header = "    Begriff";
    header.resize(kNameColumns, ' ');
    for (size_t k = from; k < to; ++k) {
      const std::string label = KindLabel(kinds[k], counted);
      header.append(static_cast<size_t>(cell) - label.size(), ' ');
      header += label;
    }
    Add(lines, header, kLineHeading);
    for (int32_t t = 1; t <= model.termCount; ++t) {
      std::string row = Number(t, 3) + " ";
      row += Name(t);
      row.resize(kNameColumns, ' ');
      for (size_t k = from; k < to; ++k) {
        row.append(static_cast<size_t>(cell - 1), ' ');
        row.append(ElementIn(model, t, kinds[k].first) ? kMark : kNoMark);
      }
      Add(lines, row);
    }
  }
}

// "5 Elemente" and, where some are alike, "in 3 Arten".
std::string ElementsText(const LogicModel& model) {
  const size_t kinds = ModelKinds(model).size();
  std::string s = std::to_string(model.universe) + " Elementen";
  if (kinds == 1)
    s += " in einer Art";
  else if (kinds < static_cast<size_t>(model.universe))
    s += " in " + std::to_string(kinds) + " Arten";
  return s;
}

// Each part and the sentence with its truth in the model, as the evaluator
// of the set semantics finds it.
void AppendTruthLines(const LogicModel& model, const LogicSituation& situation,
                      const LogicQuery& query, std::vector<AnswerLine>& lines) {
  for (const LogicPart& part : situation.parts)
    Add(lines, std::string(PartHolds(model, part) ? "wahr    " : "falsch  ") + PartText(part));
  std::string sentence = QueryHolds(model, query) ? "wahr    " : "falsch  ";
  sentence += "     Satz: ";
  sentence += QuerySentence(query, gModel.terms.first);
  Add(lines, sentence);
}

// What the analysis with every rule on says of a sentence the chosen
// rules did not derive (or that no analysis derived yet).
void AppendDerivable(int8_t derivable, bool analysed, std::vector<AnswerLine>& lines) {
  if (derivable == 1)
    Add(lines, analysed ? std::string("Mit allen Regeln (Analyseart J) wird er hergeleitet.")
                        : std::string("Mit allen Regeln (Analyseart J) würde die Analyse ihn "
                                      "herleiten."_cp437));
  else if (derivable == 0)
    Add(lines, "Keine Regelauswahl leitet ihn her, auch nicht alle Regeln (Analyseart J).");
}

// False on a shortage of memory.
bool AppendFollows(const LogicQuery& query, bool derived, bool analysed, bool outdated,
                   int8_t derivable, std::vector<AnswerLine>& lines) {
  Add(lines, " Der Satz folgt aus der Begriffslage ! ", kLineMessage);
  Add(lines, "");
  if (outdated) {
    // Its derivations would name premises and terms that may be gone.
    Add(lines, std::string(kMatrixOutdated), kLineMessage);
    AppendDerivable(derivable, false, lines);
  } else if (derived) {
    std::vector<AnswerLine> tree;
    bool recorded = false;
    if (!AppendDerivationLines(query, tree, kScreenColumns, recorded, true)) return false;
    if (recorded) {
      Add(lines, "Die Analyse hat ihn hergeleitet.");
      Add(lines, "");
      Add(lines, "Herleitung:", kLineHeading);
      for (AnswerLine& line : tree) lines.push_back(std::move(line));
    } else {
      Add(lines, std::string(query.status ? kNoRecord : kNoRecordOfCell), kLineMessage);
    }
  } else if (analysed) {
    if (derivable == 0)
      Add(lines, " Folgt, wird aber von keiner Regelauswahl hergeleitet ! ", kLineMessage);
    else
      Add(lines, " Folgt, ist aber von den gewählten Regeln nicht hergeleitet worden ! "_cp437,
          kLineMessage);
    if (derivable == 1) AppendDerivable(derivable, true, lines);
  } else {
    Add(lines, " Folgt, ist aber noch nicht hergeleitet worden: es lief keine Analyse ! ",
        kLineMessage);
    AppendDerivable(derivable, false, lines);
  }
  Add(lines, "");
  return true;
}

std::string_view CountermodelMessage(uint8_t detail) {
  switch (detail) {
    case kDetailRefuted:
      return " Der Satz folgt nicht: er ist widerlegt, sein Gegenteil folgt ! ";
    case kDetailNeverTrue:
      return " Der Satz folgt nicht: er ist in keinem Modell wahr ! ";
    case kDetailOpen:
      return " Der Satz folgt nicht, sein Gegenteil auch nicht: er ist offen ! ";
    default:
      return " Der Satz folgt nicht aus der Begriffslage ! ";
  }
}

void AppendModelHeading(std::string_view what, const LogicModel& model, bool marks,
                        std::vector<AnswerLine>& lines) {
  std::string heading(what);
  heading += " mit " + ElementsText(model);
  if (marks) {
    heading += ", ";
    heading.append(kMark);
    heading.append(" wo sie zum Begriff gehören"_cp437);
  }
  heading += ":";
  Add(lines, heading);
  Add(lines, "");
  AppendModelTable(model, lines);
}

void AppendCountermodel(const LogicQuery& query, const LogicAnswer& answer,
                        const LogicSituation& situation, std::vector<AnswerLine>& lines) {
  Add(lines, std::string(CountermodelMessage(answer.detail)), kLineMessage);
  Add(lines, "");
  AppendModelHeading("Ein Gegenmodell", answer.model, true, lines);
  Add(lines, "");
  Add(lines, "Im Gegenmodell sind alle Teile der Begriffslage wahr, der Satz falsch:"_cp437,
      kLineHeading);
  AppendTruthLines(answer.model, situation, query, lines);
  if (answer.detail != kDetailOpen) return;
  Add(lines, "");
  AppendModelHeading("Ein Modell, in dem der Satz wahr ist,", answer.example, false, lines);
}

void AppendConflict(std::vector<AnswerLine>& lines) {
  Add(lines, " Die Begriffslage ist widersprüchlich: aus ihr folgt jeder Satz ! "_cp437,
      kLineMessage);
  Add(lines, "");
}

// The explanations are searched for a second at most before the answer
// is shown; the rest come one by one on request.
constexpr auto kFirstSearch = std::chrono::seconds(1);
std::chrono::steady_clock::time_point gSearchEnds;
bool (*gOuterStop)() = nullptr;
bool SearchStop() {
  return (gOuterStop && gOuterStop()) || std::chrono::steady_clock::now() > gSearchEnds;
}

}  // namespace

void AppendSetRows(const AnswerSets& sets, size_t k, std::vector<AnswerLine>& lines) {
  if (sets.verdict != kFollows && sets.verdict != kPremisesConflict) return;
  const bool follows = sets.verdict == kFollows;
  const size_t count = sets.sets.size();
  if (follows && count == 1 && sets.complete && sets.sets[0].empty()) {
    Add(lines, "Er folgt aus jeder Begriffslage.");
    return;
  }
  std::string heading = follows
                            ? std::string("Er folgt schon aus:")
                            : std::string(
                                  "Diese Teile widersprechen einander; ohne einen von ihnen nicht "
                                  "mehr:"_cp437);
  if (count > 1 || !sets.complete) {
    heading += follows ? std::string(" (Begründung "_cp437) : std::string(" (Widerspruch ");
    heading += std::to_string(k + 1) + " von " + (sets.complete ? "" : "mindestens ") +
               std::to_string(count) + ", TAB: weitere)";
  }
  Add(lines, heading, kLineHeading);
  if (k < count) {
    if (sets.sets[k].empty()) Add(lines, "(nichts: er folgt aus jeder Begriffslage)");
    for (const LogicPart& part : sets.sets[k]) Add(lines, PartText(part));
  }
  if (!follows || !sets.complete) return;
  LogicSituation situation;
  if (!ReadLogicSituation(situation)) return;
  std::string unneeded;
  for (const LogicPart& part : UnusedParts(situation, sets.sets)) {
    if (part.kind != kPartPremise) continue;
    unneeded += unneeded.empty() ? std::string("Prämisse "_cp437) : std::string(", ");
    unneeded += std::to_string(part.number);
  }
  if (unneeded.empty()) return;
  Add(lines, "");
  Add(lines, std::string("Für diesen Satz überflüssig: "_cp437) + unneeded);
}

std::vector<std::string> LeftOutParts() {
  std::vector<std::string> out;
  for (LeftOutPart& part : FindLeftOutParts()) out.push_back(std::move(part.text));
  return out;
}

std::string KindLabel(const ElementKind& kind, bool counted) {
  return counted ? std::to_string(kind.count) + " x" : std::to_string(kind.first);
}

bool KindsCounted(const std::vector<ElementKind>& kinds) {
  for (const ElementKind& k : kinds)
    if (k.count > 1) return true;
  return false;
}

void AddAnswerLine(std::vector<AnswerLine>& lines, std::string text, uint8_t style) {
  Add(lines, std::move(text), style);
}

bool DerivedByAnalysis(const LogicQuery& query) {
  const int32_t n = gModel.terms.count;
  if (!gMatrix.analysed || !MatrixIsCurrent() || gMatrix.dimension != n || query.subject < 1 ||
      query.subject > n)
    return false;
  if (query.status) {
    if (query.status > 4) return false;
    const TermNode* term = TermAt(gModel.terms, query.subject);
    if (!term) return false;
    if (term->status[query.status]) return true;
    const int32_t r = FindTermPosition(term->name.view(), gModel.results.first);
    const TermNode* result = r <= gModel.results.count ? TermAt(gModel.results, r) : nullptr;
    return result && result->status[query.status];
  }
  if (query.predicate < 1 || query.predicate > n) return false;
  return (CellValue(query.subject, query.predicate, n) & query.relation) == query.relation;
}

namespace {

std::string DerivableBytes(const std::vector<LogicQuery>& queries) {
  std::string bytes(queries.size(), '\377');
  if (!AnalyseWithEveryRule()) return bytes;
  for (size_t k = 0; k < queries.size(); ++k) bytes[k] = DerivedByAnalysis(queries[k]) ? 1 : 0;
  return bytes;
}

}  // namespace

void DerivableByEveryRule(const std::vector<LogicQuery>& queries, std::vector<int8_t>& out,
                          bool inCopy) {
  out.assign(queries.size(), -1);
  if (queries.empty()) return;
  std::string bytes;
  if (EveryRuleChosen() && gMatrix.analysed && MatrixIsCurrent()) {
    for (size_t k = 0; k < queries.size(); ++k) out[k] = DerivedByAnalysis(queries[k]) ? 1 : 0;
    return;
  }
  if (inCopy) {
    bytes = DerivableBytes(queries);
  } else if (RunInChild([&queries] { return DerivableBytes(queries); }, nullptr, bytes) !=
             ChildOutcome::kDone) {
    return;
  }
  for (size_t k = 0; k < queries.size() && k < bytes.size(); ++k)
    out[k] = static_cast<int8_t>(bytes[k]);
}

bool AppendDerivationLines(const LogicQuery& query, std::vector<AnswerLine>& lines, int width,
                           bool& recorded, bool bothViews) {
  const Fact fact = query.status ? Fact{kFactStatus, query.status, query.subject, 0}
                                 : Fact{kFactCell, query.relation, query.subject, query.predicate};
  DerivationTree tree{};
  const long failures = gHeap.failures;
  recorded = BuildDerivation(fact, tree);
  if (recorded && bothViews) AppendDerivationViews(tree, false, width, lines);
  if (recorded && !bothViews) AppendTreeRows(tree, false, width, lines);
  FreeDerivation(tree);
  return recorded || gHeap.failures == failures;
}

AnswerOutcome MakeAnswerLines(const LogicQuery& query, std::vector<AnswerLine>& lines,
                              AnswerSets& sets, bool inCopy, LogicAnswer* decided) {
  lines.clear();
  sets = AnswerSets{};
  try {
    LogicSituation situation;
    if (!ReadLogicSituation(situation)) return AnswerOutcome::kShortage;
    situation.existentialImport = gExistentialImport;
    const LogicAnswer answer = DecideQueryInFull(situation, query);
    if (answer.stopped) return AnswerOutcome::kStopped;
    if (answer.shortage) return AnswerOutcome::kShortage;
    if (decided) *decided = answer;
    if (answer.badQuery) {
      // Only if the lists disagree with their counts; never a verdict then.
      Add(lines, "Begriff(e) oder Beziehung nicht bekannt!", kLineMessage);
      return AnswerOutcome::kAnswered;
    }
    if (answer.verdict == kFollows || answer.verdict == kPremisesConflict) {
      sets.verdict = answer.verdict;
      gOuterStop = gDecisionStop;
      gSearchEnds = std::chrono::steady_clock::now() + kFirstSearch;
      gDecisionStop = SearchStop;
      const Explanations found = EnumerateExplanations(
          situation, answer.verdict == kFollows ? &query : nullptr, kFirstExplanations);
      gDecisionStop = gOuterStop;
      if (found.shortage) return AnswerOutcome::kShortage;
      if (found.stopped && gOuterStop && gOuterStop()) return AnswerOutcome::kStopped;
      sets.sets = found.sets;
      sets.complete = found.complete;
      // The decision's own set stands first where the search found none.
      if (sets.sets.empty())
        sets.sets.push_back(answer.verdict == kFollows ? answer.grounds : answer.conflict);
    }
    switch (answer.verdict) {
      case kFollows: {
        // Learning what every rule derives may replace the analysis.
        const bool derived = DerivedByAnalysis(query), analysed = gMatrix.analysed;
        const bool outdated = MatrixIsOutdated();
        std::vector<int8_t> derivable{-1};
        // The analysis reads the modern way: of the traditional reading's
        // answers it can say nothing.
        if (!derived && !situation.existentialImport)
          DerivableByEveryRule({query}, derivable, inCopy);
        if (!AppendFollows(query, derived, analysed, outdated, derivable[0], lines))
          return AnswerOutcome::kShortage;
        break;
      }
      case kDoesNotFollow:
        AppendCountermodel(query, answer, situation, lines);
        break;
      case kPremisesConflict:
        AppendConflict(lines);
        break;
      default:
        return AnswerOutcome::kShortage;
    }
    InsertSyllogismRows(
        AnswerSyllogism(situation, query, answer.verdict, sets.sets, situation.existentialImport),
        lines);
    // What the decision could not take into account, and why: below the
    // verdict, before anything that speaks of the situation's parts.
    const std::vector<std::string> leftOut = LeftOutParts();
    if (!leftOut.empty() && lines.size() >= 2) {
      std::vector<AnswerLine> rows;
      for (const std::string& row : leftOut) rows.push_back({row, kLinePlain});
      rows.push_back({"", kLinePlain});
      lines.insert(lines.begin() + 2, rows.begin(), rows.end());
    }
    return AnswerOutcome::kAnswered;
  } catch (const std::bad_alloc&) {
    return AnswerOutcome::kShortage;
  }
}
