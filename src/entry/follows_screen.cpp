// The "does it follow" screen: the user types a sentence of the eight forms
// or a status sentence, parsed as the premise editor parses; the exact
// decision (logic/decision.h) answers on the term situation as it stands,
// and the answer is shown as scrollable rows: the verdict, whether the
// analysis derived the fact, a countermodel as a table of terms and
// elements, or the parts of the situation that conflict.
#include "entry/follows_screen.h"

#include <new>

#include "entry/entry.h"
#include "help/help.h"
#include "logic/decision.h"
#include "matrix/store.h"
#include "model/lists.h"
#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "ui/screen.h"
#include "ui/shell.h"

namespace {

constexpr int kFieldColumn = 7, kFieldRow = 3, kFieldWidth = 63;
constexpr int kFirstAnswerRow = 5, kAnswerRows = 16;
constexpr int kNameColumns = 17;  // "  1 " and a name of 12 and a blank
constexpr std::string_view kMark = "X", kNoMark = "·"_cp437;

void Title() {
  GotoXY(1, 1);
  WhiteText();
  Write("Folgerung prüfen ( Herleitung / Gegenmodell )"_cp437);
  NormalColours();
}

void ShowFollowsHelp() {
  ShowHelpTopic(kFollowsHelpTopic);
}

void DrawQuestion() {
  FullWindow();
  NormalColours();
  ClrScr();
  Title();
  GotoXY(1, kFieldRow);
  Write("Satz: ");
  Write(std::string(kFieldWidth, '.'));
  GotoXY(1, 5);
  Write("Ein Satz in einer der acht Formen, z. B.  Alle Griechen sind Sterblich");
  GotoXY(1, 6);
  Write("oder ein Status, z. B.  Sokrates ist ein Individualbegriff");
  GotoXY(1, 8);
  Write("Geprüft wird die Begriffslage, wie sie jetzt ist, auch ohne Matrix."_cp437);
  GotoXY(1, 23);
  WriteCaption(" ESC ", "> Zurück  "_cp437);
  WriteCaption(" F2 ", "> Begriffsliste");
  if (gSettings.helpOn) {
    Write("  ");
    WriteCaption(" F1 ", "> Hilfe");
  }
}

// Edits the sentence until it parses or the user gives up (false); a
// sentence that does not parse is offered again for correction.
bool AskSentence(std::string& text, LogicQuery& query) {
  for (;;) {
    DrawQuestion();
    GotoXY(kFieldColumn, kFieldRow);
    if (EditLine(text, '.', EditKeys::kTermList, ShowFollowsHelp) == EditOutcome::kCancelled)
      return false;
    if (ParseQuery(text, gModel.terms, query)) return true;
    ShowJudgementNotFound();
  }
}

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

void AppendFollows(const LogicQuery& query, const LogicAnswer& answer,
                   std::vector<AnswerLine>& lines) {
  Add(lines, " Der Satz folgt aus der Begriffslage ! ", kLineMessage);
  Add(lines, "");
  if (DerivedByAnalysis(query)) {
    Add(lines, "Die Analyse hat ihn hergeleitet.");
    AppendDerivationLines(query, lines);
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
    return;
  }
  Add(lines, "Er folgt schon aus:", kLineHeading);
  for (const LogicPart& part : answer.grounds) Add(lines, PartText(part));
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

// Rows 5 to 20 from line `top` on, the position when the answer is longer
// than the rows, and the key legend.
void DrawAnswer(const LogicQuery& query, const std::vector<AnswerLine>& lines, int32_t top) {
  FullWindow();
  NormalColours();
  ClrScr();
  Title();
  GotoXY(1, kFieldRow);
  Write("Satz: ");
  WhiteText();
  Write(QuerySentence(query, gModel.terms.first).substr(0, kScreenColumns - 6));
  NormalColours();
  const int32_t count = static_cast<int32_t>(lines.size());
  for (int r = 0; r < kAnswerRows && top + r < count; ++r) {
    const AnswerLine& line = lines[static_cast<size_t>(top + r)];
    if (line.style == kLineMessage) InverseColours();
    if (line.style == kLineHeading) WhiteText();
    PutText(1, kFirstAnswerRow + r, std::string_view(line.text).substr(0, kScreenColumns));
    NormalColours();
  }
  if (count > kAnswerRows) {
    const int32_t last = top + kAnswerRows < count ? top + kAnswerRows : count;
    std::string where = "Zeile " + std::to_string(top + 1) + " - " + std::to_string(last) +
                        " von " + std::to_string(count);
    PutText(kScreenColumns + 1 - static_cast<int>(where.size()), kFirstAnswerRow + kAnswerRows,
            where);
  }
  GotoXY(1, 22);
  WriteUpDownArrows();
  Write(" ± 1 Zeile   "_cp437);
  WriteCaption(" PgUp ", ">");
  WriteCaption(" PgDn ", "> ± 1 Seite   "_cp437);
  WriteCaption(" Home ", ">");
  WriteCaption(" End ", "> Anfang / Ende");
  GotoXY(1, 23);
  WriteCaption(" ENTER ", "> Nächster Satz  "_cp437);
  WriteCaption(" ESC ", "> Zurück"_cp437);
  if (gSettings.helpOn) {
    Write("  ");
    WriteCaption(" F1 ", "> Hilfe");
  }
  GotoXY(1, 25);
}

// Shows the answer until ENTER (true: the next sentence) or ESC (false).
bool ShowAnswer(const LogicQuery& query, const std::vector<AnswerLine>& lines) {
  const int32_t count = static_cast<int32_t>(lines.size());
  const int32_t lastTop = count > kAnswerRows ? count - kAnswerRows : 0;
  int32_t top = 0;
  for (;;) {
    CursorHidden();  // again after the help viewer, which shows the block
    DrawAnswer(query, lines, top);
    uint8_t k = ReadKey();
    if (k == key::Esc || k == key::Enter) {
      CursorBlock();
      return k == key::Enter;
    }
    if (k != 0 || !KeyPressed()) continue;
    switch (ReadKey()) {
      case key::F1:
        ShowHelpTopic(kFollowsHelpTopic);
        break;
      case key::Up:
        --top;
        break;
      case key::Down:
        ++top;
        break;
      case key::PgUp:
        top -= kAnswerRows;
        break;
      case key::PgDn:
        top += kAnswerRows;
        break;
      case key::Home:
        top = 0;
        break;
      case key::End:
        top = lastTop;
        break;
      default:
        break;
    }
    if (top > lastTop) top = lastTop;
    if (top < 0) top = 0;
  }
}

}  // namespace

bool DerivedByAnalysis(const LogicQuery& query) {
  const int32_t n = gModel.terms.count;
  if (!gMatrix.analysed || gMatrix.absent || !gMatrix.cells || gMatrix.dimension != n ||
      query.subject < 1 || query.subject > n)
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

// TO BE FILLED from the derivation records of the analysis: the tree from
// the fact back to premises, definitions, statuses and the build's entries,
// each step with its rule as the protocol names it. Writes nothing for now.
void AppendDerivationLines(const LogicQuery& query, std::vector<AnswerLine>& lines) {
  (void)query;
  (void)lines;
}

bool MakeAnswerLines(const LogicQuery& query, std::vector<AnswerLine>& lines) {
  lines.clear();
  try {
    LogicSituation situation;
    if (!ReadLogicSituation(situation)) return false;
    const LogicAnswer answer = DecideQuery(situation, query, true);
    if (answer.shortage) return false;
    if (answer.badQuery) {
      // Only if the lists disagree with their counts; never a verdict then.
      Add(lines, "Begriff(e) oder Beziehung nicht bekannt!", kLineMessage);
      return true;
    }
    switch (answer.verdict) {
      case kFollows:
        AppendFollows(query, answer, lines);
        break;
      case kDoesNotFollow:
        AppendCountermodel(query, answer, situation, lines);
        break;
      case kPremisesConflict:
        AppendConflict(answer, lines);
        break;
      default:
        return false;
    }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void CheckConsequenceScreen() {
  if (gModel.terms.count <= 0) {
    MessageScreen(" Erst Begriffe eingeben ! ");
    gShell.lastKey = ' ';
    return;
  }
  try {
    std::string text;
    std::vector<AnswerLine> lines;
    LogicQuery query{};
    while (AskSentence(text, query)) {
      if (!MakeAnswerLines(query, lines)) {
        lines.clear();
        lines.shrink_to_fit();
        ShowOutOfMemory();
        break;
      }
      if (!ShowAnswer(query, lines)) break;
    }
  } catch (const std::bad_alloc&) {
    // The strings of the screen itself; the term situation is untouched.
    ShowOutOfMemory();
  }
  CursorBlock();
  gShell.lastKey = ' ';
}
