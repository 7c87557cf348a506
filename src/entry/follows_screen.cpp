// The "does it follow" screen: the user types a sentence of the eight forms
// or a status sentence, parsed as the premise editor parses; the exact
// decision (logic/decision.h) answers on the term situation as it stands,
// and the answer is shown as scrollable rows: the verdict, whether the
// analysis derived the fact and its derivation tree, a countermodel as a
// table of terms and elements, or the parts of the situation that
// conflict. The conclusion viewer shows a conclusion's derivation in the
// same rows.
#include "entry/follows_screen.h"

#include <new>

#include "engine/conclusion_log.h"
#include "engine/store.h"
#include "entry/derivation_text.h"
#include "entry/entry.h"
#include "help/help.h"
#include "logic/decision.h"
#include "model/judgement.h"
#include "model/lists.h"
#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/heap.h"
#include "ui/screen.h"
#include "ui/shell.h"

namespace {

constexpr int kFieldColumn = 7, kFieldRow = 3, kFieldWidth = 63;
constexpr int kFirstAnswerRow = 5, kAnswerRows = 16;
constexpr int kNameColumns = 17;  // "  1 " and a name of 12 and a blank
constexpr std::string_view kMark = "X", kNoMark = "·"_cp437;
// A fact in the matrix or the result terms that no record explains: a bit
// set by direct editing (or a record lost to a shortage of memory).
constexpr std::string_view kNoRecordOfCell =
    " Er steht in der Matrix, aber ohne Herleitung: von Hand eingetragen ! "_cp437;
constexpr std::string_view kNoRecord = " Keine Herleitung aufgezeichnet ! "_cp437;
constexpr std::string_view kNoRecordOfLoaded =
    " Aus einer Datei geladen: keine Herleitung aufgezeichnet ! "_cp437;
constexpr std::string_view kNoRecordOfEntry =
    " Von Hand eingetragen: keine Herleitung aufgezeichnet ! "_cp437;
constexpr std::string_view kTermsChanged =
    " Die Begriffe sind seit dem Erstellen der Matrix geändert: keine Herleitung ! "_cp437;

constexpr std::string_view kTitle = "Folgerung prüfen ( Herleitung / Gegenmodell )"_cp437;
constexpr std::string_view kConclusionTitle = "Herleitung einer Konklusion";

void Title(std::string_view text = kTitle) {
  GotoXY(1, 1);
  WhiteText();
  Write(text);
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

// False on a shortage of memory.
bool AppendFollows(const LogicQuery& query, const LogicAnswer& answer,
                   std::vector<AnswerLine>& lines) {
  Add(lines, " Der Satz folgt aus der Begriffslage ! ", kLineMessage);
  Add(lines, "");
  if (DerivedByAnalysis(query)) {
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

// What frames the rows of an answer: the title, the row above them (a
// label and the sentence, in white), the help topic, and whether ENTER
// asks for the next sentence.
struct AnswerFrame {
  std::string_view title;
  std::string label;
  std::string sentence;
  int helpTopic;
  bool nextKey;
};

AnswerFrame QuestionFrame(const LogicQuery& query) {
  return {kTitle, "Satz: ", QuerySentence(query, gModel.terms.first), kFollowsHelpTopic, true};
}

// Rows 5 to 20 from line `top` on, the position when the answer is longer
// than the rows, and the key legend.
void DrawAnswer(const AnswerFrame& frame, const std::vector<AnswerLine>& lines, int32_t top) {
  FullWindow();
  NormalColours();
  ClrScr();
  Title(frame.title);
  GotoXY(1, kFieldRow);
  Write(frame.label);
  WhiteText();
  if (frame.label.size() < kScreenColumns)
    Write(std::string_view(frame.sentence).substr(0, kScreenColumns - frame.label.size()));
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
  if (frame.nextKey) WriteCaption(" ENTER ", "> Nächster Satz  "_cp437);
  WriteCaption(" ESC ", "> Zurück"_cp437);
  if (gSettings.helpOn) {
    Write("  ");
    WriteCaption(" F1 ", "> Hilfe");
  }
  GotoXY(1, 25);
}

// Shows the answer until ENTER (true: the next sentence, where the frame
// offers it) or ESC (false).
bool ShowAnswer(const AnswerFrame& frame, const std::vector<AnswerLine>& lines) {
  const int32_t count = static_cast<int32_t>(lines.size());
  const int32_t lastTop = count > kAnswerRows ? count - kAnswerRows : 0;
  int32_t top = 0;
  for (;;) {
    CursorHidden();  // again after the help viewer, which shows the block
    DrawAnswer(frame, lines, top);
    uint8_t k = ReadKey();
    if (k == key::Esc || (k == key::Enter && frame.nextKey)) {
      CursorBlock();
      return k == key::Enter;
    }
    if (k != 0 || !KeyPressed()) continue;
    switch (ReadKey()) {
      case key::F1:
        ShowHelpTopic(frame.helpTopic);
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
        if (!AppendFollows(query, answer, lines)) return false;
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

void ShowConclusionDerivation(int32_t k) {
  if (k < 1 || k > ConclusionCount()) return;
  const ConclusionView c = ConclusionAt(k);
  if (c.relation == 0) return;  // the empty line of an empty list
  try {
    // Row 3 as the list shows the line.
    AnswerFrame frame{
        kConclusionTitle, std::to_string(k) + ". Konklusion: ", {}, kConclusionHelpTopic, false};
    for (int bit = 0; bit < 8; ++bit) {
      const uint8_t form = static_cast<uint8_t>(1u << bit);
      if (!(c.relation & form)) continue;
      if (!frame.sentence.empty()) frame.sentence += " und ";
      AppendJudgementSentence(frame.sentence, c.subject, c.predicate, form);
    }
    std::vector<AnswerLine> lines;
    const uint8_t source = gConclusions.records[k - 1].source;
    DerivationStep step;
    const long failures = gHeap.failures;
    const bool stepped = ConclusionStep(k, step);
    if (!stepped && gHeap.failures != failures) {
      ShowOutOfMemory();
      return;
    }
    if (!stepped || step.by == kNotRecorded) {
      Add(lines, std::string(source == kSourceFile ? kNoRecordOfLoaded : kNoRecordOfEntry),
          kLineMessage);
    } else if (gMatrix.absent) {
      // The record names terms by number; they have changed since.
      Add(lines, std::string(kTermsChanged), kLineMessage);
    } else {
      DerivationTree tree{};
      const bool built = BuildConclusionDerivation(k, tree);
      if (built) AppendTreeRows(tree, true, kScreenColumns, lines);
      FreeDerivation(tree);
      if (!built) {
        if (gHeap.failures != failures) {
          ShowOutOfMemory();
          return;
        }
        Add(lines, std::string(kNoRecordOfEntry), kLineMessage);
      }
    }
    ShowAnswer(frame, lines);
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
  }
  CursorBlock();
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
      if (!ShowAnswer(QuestionFrame(query), lines)) break;
    }
  } catch (const std::bad_alloc&) {
    // The strings of the screen itself; the term situation is untouched.
    ShowOutOfMemory();
  }
  CursorBlock();
  gShell.lastKey = ' ';
}
