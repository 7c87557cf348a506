// The answer to a question on the term situation as rows of text: the
// verdict, whether the analysis derived the fact and its derivation tree, a
// countermodel as a table of terms and elements, or the parts of the
// situation that conflict. The "does it follow" screen shows the rows, and
// korvante-analyse writes them.
#include "text/answer_text.h"

#include <new>

#include "engine/store.h"
#include "logic/decision.h"
#include "model/judgement.h"
#include "model/lists.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/heap.h"
#include "text/derivation_text.h"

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

// Terms as rows, elements as columns, a mark where the element belongs to
// the term; elements beyond the screen's width continue in a further block.
void AppendModelTable(const LogicModel& model, std::vector<AnswerLine>& lines) {
  const int digits = static_cast<int>(std::to_string(model.universe).size());
  const int cell = digits + 2;
  const int perBlock = (kScreenColumns - kNameColumns) / cell;
  for (int32_t from = 1; from <= model.universe; from += perBlock) {
    const int32_t to = from + perBlock - 1 < model.universe ? from + perBlock - 1 : model.universe;
    if (from > 1) Add(lines, "");
    std::string header = "    Begriff";
    header.resize(kNameColumns, ' ');
    for (int32_t e = from; e <= to; ++e) header += Number(e, cell);
    Add(lines, header, kLineHeading);
    for (int32_t t = 1; t <= model.termCount; ++t) {
      std::string row = Number(t, 3) + " ";
      row += Name(t);
      row.resize(kNameColumns, ' ');
      for (int32_t e = from; e <= to; ++e) {
        row.append(static_cast<size_t>(cell - 1), ' ');
        row.append(ElementIn(model, t, e) ? kMark : kNoMark);
      }
      Add(lines, row);
    }
  }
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

// False on a shortage of memory.
bool AppendFollows(const LogicQuery& query, const LogicAnswer& answer,
                   std::vector<AnswerLine>& lines) {
  Add(lines, " Der Satz folgt aus der Begriffslage ! ", kLineMessage);
  Add(lines, "");
  if (MatrixIsOutdated()) {
    // Its derivations would name premises and terms that may be gone.
    Add(lines, std::string(kMatrixOutdated), kLineMessage);
  } else if (DerivedByAnalysis(query)) {
    std::vector<AnswerLine> tree;
    bool recorded = false;
    if (!AppendDerivationLines(query, tree, kScreenColumns, recorded)) return false;
    if (recorded) {
      Add(lines, "Die Analyse hat ihn hergeleitet.");
      Add(lines, "");
      Add(lines, "Herleitung:", kLineHeading);
      for (AnswerLine& line : tree) lines.push_back(std::move(line));
    } else {
      Add(lines, std::string(query.status ? kNoRecord : kNoRecordOfCell), kLineMessage);
    }
  } else if (gMatrix.analysed) {
    Add(lines, " Folgt, ist aber von den gewählten Regeln nicht hergeleitet worden ! "_cp437,
        kLineMessage);
  } else {
    Add(lines, " Folgt, ist aber noch nicht hergeleitet worden: es lief keine Analyse ! ",
        kLineMessage);
  }
  Add(lines, "");
  if (answer.grounds.empty()) {
    Add(lines, "Er folgt aus jeder Begriffslage.");
    return true;
  }
  Add(lines, "Er folgt schon aus:", kLineHeading);
  for (const LogicPart& part : answer.grounds) Add(lines, PartText(part));
  return true;
}

void AppendCountermodel(const LogicQuery& query, const LogicAnswer& answer,
                        const LogicSituation& situation, std::vector<AnswerLine>& lines) {
  Add(lines, " Der Satz folgt nicht aus der Begriffslage ! ", kLineMessage);
  Add(lines, "");
  std::string heading =
      "Ein Gegenmodell: die Elemente 1 bis " + std::to_string(answer.model.universe) + ", ";
  heading.append(kMark);
  heading.append(" wo das Element zum Begriff gehört:"_cp437);
  Add(lines, heading);
  Add(lines, "");
  AppendModelTable(answer.model, lines);
  Add(lines, "");
  Add(lines, "Im Gegenmodell sind alle Teile der Begriffslage wahr, der Satz falsch:"_cp437,
      kLineHeading);
  AppendTruthLines(answer.model, situation, query, lines);
}

void AppendConflict(const LogicAnswer& answer, std::vector<AnswerLine>& lines) {
  Add(lines, " Die Begriffslage ist widersprüchlich: aus ihr folgt jeder Satz ! "_cp437,
      kLineMessage);
  Add(lines, "");
  Add(lines, "Diese Teile widersprechen einander; ohne einen von ihnen nicht mehr:"_cp437,
      kLineHeading);
  for (const LogicPart& part : answer.conflict) Add(lines, PartText(part));
}

}  // namespace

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

bool AppendDerivationLines(const LogicQuery& query, std::vector<AnswerLine>& lines, int width,
                           bool& recorded) {
  const Fact fact = query.status ? Fact{kFactStatus, query.status, query.subject, 0}
                                 : Fact{kFactCell, query.relation, query.subject, query.predicate};
  DerivationTree tree{};
  const long failures = gHeap.failures;
  recorded = BuildDerivation(fact, tree);
  if (recorded) AppendTreeRows(tree, false, width, lines);
  FreeDerivation(tree);
  return recorded || gHeap.failures == failures;
}

AnswerOutcome MakeAnswerLines(const LogicQuery& query, std::vector<AnswerLine>& lines) {
  lines.clear();
  try {
    LogicSituation situation;
    if (!ReadLogicSituation(situation)) return AnswerOutcome::kShortage;
    const LogicAnswer answer = DecideQuery(situation, query, true);
    if (answer.stopped) return AnswerOutcome::kStopped;
    if (answer.shortage) return AnswerOutcome::kShortage;
    if (answer.badQuery) {
      // Only if the lists disagree with their counts; never a verdict then.
      Add(lines, "Begriff(e) oder Beziehung nicht bekannt!", kLineMessage);
      return AnswerOutcome::kAnswered;
    }
    switch (answer.verdict) {
      case kFollows:
        if (!AppendFollows(query, answer, lines)) return AnswerOutcome::kShortage;
        break;
      case kDoesNotFollow:
        AppendCountermodel(query, answer, situation, lines);
        break;
      case kPremisesConflict:
        AppendConflict(answer, lines);
        break;
      default:
        return AnswerOutcome::kShortage;
    }
    return AnswerOutcome::kAnswered;
  } catch (const std::bad_alloc&) {
    return AnswerOutcome::kShortage;
  }
}
