// The picture view of the "does it follow" screen: the rows of a picture
// (text/venn_text.h) put up cell by cell in their colours, the third term
// chosen, and the rows scrolled where a region table follows the picture.
#include "entry/venn_screen.h"

#include <cstring>
#include <new>

#include "help/help.h"
#include "model/lists.h"
#include "model/settings.h"
#include "platform/child.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "text/venn_text.h"
#include "ui/screen.h"
#include "ui/shell.h"

namespace {

// The view's rows fill screen rows 5 to 20, and the key legend follows in row 21.
constexpr int kFieldRow = 3, kFirstRow = 5, kRows = 16;
constexpr std::string_view kLegend =
    " Zahl: Elemente im Bereich, ░ leer, invers: macht den Satz falsch "_cp437;
constexpr std::string_view kLegendHolds = " Zahl: Elemente im Bereich, ░ leer "_cp437;
constexpr std::string_view kNoModel =
    " Die Begriffslage ist widersprüchlich: sie hat kein Modell ! "_cp437;
constexpr std::string_view kStopped = " Prüfung abgebrochen ! "_cp437;

// Writes the value in the machine's own byte order, so the bytes suit a reader on the same
// platform, such as the parent of a child process.
void AppendInt(std::string& bytes, int32_t value) {
  bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

bool ReadInt(std::string_view bytes, size_t& at, int32_t& value) {
  // The first test keeps the unsigned subtraction from wrapping when at lies past the end. On
  // failure at stays where it was.
  if (bytes.size() < at || bytes.size() - at < sizeof value) return false;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  at += sizeof value;
  return true;
}

// Four 32-bit numbers (universe, termCount, words and the size of bits) followed by the 64-bit
// words themselves; a model without bits takes 16 bytes. ReadModel must keep to the same order.
void AppendModel(std::string& bytes, const LogicModel& m) {
  AppendInt(bytes, m.universe);
  AppendInt(bytes, m.termCount);
  AppendInt(bytes, m.words);
  AppendInt(bytes, static_cast<int32_t>(m.bits.size()));
  if (!m.bits.empty())
    bytes.append(reinterpret_cast<const char*>(m.bits.data()), m.bits.size() * sizeof(uint64_t));
}

bool ReadModel(std::string_view bytes, size_t& at, LogicModel& m) {
  int32_t size = 0;
  // The numbers must agree before anything is allocated: bits holds words entries per term, and
  // each element of the universe needs a bit. A universe of 70 with 3 terms needs 2 words per
  // term, so size is 6 and 48 bytes must follow. The products are taken in 64 bits so that large
  // values cannot overflow. On false, m may be partly filled and must not be used.
  if (!ReadInt(bytes, at, m.universe) || !ReadInt(bytes, at, m.termCount) ||
      !ReadInt(bytes, at, m.words) || !ReadInt(bytes, at, size) || size < 0 || m.universe < 0 ||
      m.termCount < 0 || m.words < 0 ||
      static_cast<int64_t>(m.words) * m.termCount != static_cast<int64_t>(size) ||
      static_cast<int64_t>(m.universe) > static_cast<int64_t>(m.words) * 64 ||
      (bytes.size() - at) / sizeof(uint64_t) < static_cast<size_t>(size))
    return false;
  m.bits.resize(static_cast<size_t>(size));
  // Copied, not cast, because the words may start at any offset; behind a verdict byte they are
  // not aligned. With size 0 the vector's pointer may be null, so the copy is skipped.
  if (size) std::memcpy(m.bits.data(), bytes.data() + at, m.bits.size() * sizeof(uint64_t));
  at += m.bits.size() * sizeof(uint64_t);
  return true;
}

// Term t stands at index t - 1.
std::vector<std::string> TermNames() {
  std::vector<std::string> names;
  const TermNode* n = gModel.terms.first;
  for (int32_t i = 1; i <= gModel.terms.count && n; ++i, n = n->next)
    names.emplace_back(n->name.view());
  return names;
}

// A row of the view: a picture's row with its cells' kinds, or a row of
// text in an answer's style.
struct ViewRow {
  // In a picture's row, marks holds one kind per character of text; PutRow tells the two sorts of
  // row apart by whether marks is empty.
  std::string text;
  std::string marks;  // empty for a row of text
  uint8_t style;
};

// A frame's line with a text in it, from the third column on.
void Caption(VennPicture& p, size_t row, std::string_view text) {
  // A text too long for the frame is cut so that its last three cells remain. The cells written
  // are marked as names and so appear in white.
  for (size_t k = 0; k < text.size() && 3 + k < kVennColumns - 3; ++k) {
    p.rows[row][3 + k] = text[k];
    p.marks[row][3 + k] = kVennCellName;
  }
}

// What the view shows and how to step through it.
struct VennState {
  // The model and the query are borrowed and must outlive the state.
  const LogicModel* model;
  const LogicQuery* query;  // nullptr: a model of the situation, no sentence
  std::string_view what;    // which model it is
  std::vector<int32_t> terms;
  std::vector<int32_t> thirds;  // the choices of the third term, 0: none
  size_t third;
  std::string hint;  // the keys of the picture, in its heading
};

// The third term first as VennThirdTerm proposes it, then the others in
// their order, and none.
void ChooseThirds(VennState& s, const LogicQuery& asked) {
  // Both branches put a 0 into the list, so it is not empty and MakeRows can index it with third.
  s.thirds.clear();
  s.third = 0;
  LogicSituation situation;
  const int32_t proposed = ReadLogicSituation(situation) ? VennThirdTerm(situation, asked) : 0;
  const int32_t n = s.model->termCount;
  const auto own = [&s](int32_t t) {
    for (int32_t u : s.terms)
      if (u == t) return true;
    return false;
  };
  if (proposed > 0 && proposed <= n) {
    for (int32_t k = 0; k < n; ++k) {
      // Counts from the proposed term and wraps round: with 5 terms and 4 proposed the order is 4,
      // 5, 1, 2, 3, less the sentence's own terms, and then none.
      const int32_t t = (proposed - 1 + k) % n + 1;
      if (!own(t)) s.thirds.push_back(t);
    }
    s.thirds.push_back(0);
  } else {
    // Without a usable proposal the picture starts with no third term.
    s.thirds.push_back(0);
    for (int32_t t = 1; t <= n; ++t)
      if (!own(t)) s.thirds.push_back(t);
  }
}

// Builds all rows afresh from the state: the hint, the picture, and below it the region table
// where there is one. RunView calls it after each change of model or third term.
std::vector<ViewRow> MakeRows(const VennState& s) {
  std::vector<int32_t> terms = s.terms;
  if (s.thirds[s.third]) terms.push_back(s.thirds[s.third]);
  const std::vector<std::string> names = TermNames();
  // Without a sentence no region can falsify it; the mask stays 0, and the legend that does not
  // mention inverse cells is used.
  const uint32_t wrong = s.query ? FalsifyingRegions(*s.model, *s.query, terms) : 0;
  VennPicture p = DrawVenn(*s.model, terms, names, wrong);
  Caption(p, 0, std::string(" ") + std::string(s.what) + " ");
  Caption(p, kVennRows - 1, wrong ? kLegend : kLegendHolds);
  std::vector<ViewRow> rows;
  rows.push_back({s.hint, {}, kLineHeading});
  for (size_t y = 0; y < p.rows.size(); ++y) rows.push_back({p.rows[y], p.marks[y], kLinePlain});
  // The table is added when the model has terms that the picture cannot show.
  if (s.model->termCount > static_cast<int32_t>(terms.size())) {
    std::vector<AnswerLine> table;
    AddAnswerLine(table, "");
    AppendRegionTable(*s.model, names, table);
    for (AnswerLine& line : table) rows.push_back({std::move(line.text), {}, line.style});
  }
  return rows;
}

void PutRow(int row, const ViewRow& r) {
  const std::string_view text = std::string_view(r.text).substr(0, kScreenColumns);
  if (r.marks.empty()) {
    if (r.style == kLineMessage) InverseColours();
    if (r.style == kLineHeading) WhiteText();
    PutText(1, row, text);
    NormalColours();
    return;
  }
  // Neighbouring cells of one kind are written in a single call: marks a a b give the runs 0 to 1
  // and 2. The colours go back to normal after each run, so none carries over to the next.
  for (size_t from = 0; from < text.size();) {
    size_t to = from + 1;
    while (to < text.size() && r.marks[to] == r.marks[from]) ++to;
    if (r.marks[from] == kVennCellFalse) InverseColours();
    if (r.marks[from] == kVennCellName) WhiteText();
    PutText(1 + static_cast<int>(from), row, text.substr(from, to - from));
    NormalColours();
    from = to;
  }
}

void Draw(const VennFrame& frame, const std::vector<ViewRow>& rows, int32_t top, bool tableKey) {
  FullWindow();
  NormalColours();
  ClrScr();
  GotoXY(1, 1);
  WhiteText();
  Write(frame.title);
  NormalColours();
  GotoXY(1, kFieldRow);
  Write(frame.label);
  WhiteText();
  // A label as wide as the screen leaves no room, and the unsigned subtraction below would wrap
  // for a wider one.
  if (frame.label.size() < kScreenColumns)
    Write(frame.sentence.substr(0, kScreenColumns - frame.label.size()));
  NormalColours();
  const int32_t count = static_cast<int32_t>(rows.size());
  for (int r = 0; r < kRows && top + r < count; ++r)
    PutRow(kFirstRow + r, rows[static_cast<size_t>(top + r)]);
  WriteRowsLegend(top, count, kRows, kFirstRow + kRows, frame.nextKey);
  if (tableKey) {
    Write("  ");
    WriteCaption(" V ", "> Tabelle");
  }
  GotoXY(1, 25);
}

std::string Hint(const VennState& s, bool modelKey, bool showingExample) {
  // The frame names the model; the row above it, the keys of the picture.
  std::string hint;
  if (s.thirds.size() > 1) hint += "T: anderer dritter Begriff";
  if (modelKey) {
    if (!hint.empty()) hint += "   ";
    // Names the model that M leads to, not the one on show.
    hint += showingExample ? "M: das Gegenmodell" : "M: das Modell, in dem der Satz wahr ist";
  }
  return hint.empty() ? std::string(s.what) : hint;
}

// The view until a key leaves it: V (with tableKey), ESC, or ENTER (with
// the frame's nextKey).
uint8_t RunView(const VennFrame& frame, const VennModels& models, const LogicQuery* query,
                const LogicQuery& asked, bool tableKey) {
  // A universe of 0 means that there is no such model. M is offered when both exist; otherwise the
  // view stays with the one it has, the countermodel being preferred at the start.
  const bool modelKey = models.countermodel.universe > 0 && models.example.universe > 0;
  bool example = models.countermodel.universe == 0;
  VennState s{};
  s.query = query;
  s.terms = VennSentenceTerms(asked);
  s.model = example ? &models.example : &models.countermodel;
  // Needs terms and model to be set already; Hint and MakeRows below in turn need the list of
  // third terms.
  ChooseThirds(s, asked);
  const auto what = [&] {
    // Tests the parameter and not s.query, which M sets to null while the example is shown.
    if (!query) return std::string_view("Ein Modell der Begriffslage");
    return example ? std::string_view("Ein Modell, in dem der Satz wahr ist")
                   : std::string_view("Ein Gegenmodell");
  };
  s.what = what();
  s.hint = Hint(s, modelKey, example);
  std::vector<ViewRow> rows = MakeRows(s);
  int32_t top = 0;
  for (;;) {
    const int32_t count = static_cast<int32_t>(rows.size());
    const int32_t lastTop = count > kRows ? count - kRows : 0;
    // Switching the third term or the model can shorten the rows, so the scroll position is
    // limited again before each drawing: 30 rows allow a top of at most 14.
    if (top > lastTop) top = lastTop;
    if (top < 0) top = 0;
    CursorHidden();
    Draw(frame, rows, top, tableKey);
    const uint8_t k = ReadKey();
    if (k == key::Esc || (k == key::Enter && frame.nextKey) || (tableKey && (k == 'V' || k == 'v')))
      return k == 'v' ? 'V' : k;
    if ((k == 'T' || k == 't') && s.thirds.size() > 1) {
      s.third = (s.third + 1) % s.thirds.size();
      rows = MakeRows(s);
      continue;
    }
    if ((k == 'M' || k == 'm') && modelKey) {
      example = !example;
      s.model = example ? &models.example : &models.countermodel;
      // The sentence is true in the example, so it is drawn without a query and no cell is marked
      // as falsifying. The chosen third term is kept across the switch.
      s.query = example ? nullptr : query;
      s.what = what();
      s.hint = Hint(s, modelKey, example);
      rows = MakeRows(s);
      continue;
    }
    // An extended key arrives as 0 followed by a second code; without a waiting second code the 0
    // is ignored, as reading on would block.
    if (k != 0 || !KeyPressed()) continue;
    const uint8_t extended = ReadKey();
    if (extended == key::F1) ShowHelpTopic(frame.helpTopic);
    ScrollByKey(extended, top, kRows, lastTop);
  }
}

}  // namespace

// A picture needs a countermodel, so other verdicts give empty models, for which HasVennPicture is
// false. The example is added when the detail is kDetailOpen.
VennModels VennModelsOf(const LogicAnswer& answer) {
  VennModels m{};
  if (answer.verdict != kDoesNotFollow) return m;
  m.countermodel = answer.model;
  if (answer.detail == kDetailOpen) m.example = answer.example;
  return m;
}

bool HasVennPicture(const VennModels& models) {
  return models.countermodel.universe > 0 || models.example.universe > 0;
}

std::string VennBytes(const VennModels& models) {
  std::string bytes;
  AppendModel(bytes, models.countermodel);
  AppendModel(bytes, models.example);
  return bytes;
}

// Reads in the order VennBytes writes, countermodel first, and leaves at behind both, so other
// data may stand before or after them.
bool VennFromBytes(std::string_view bytes, size_t& at, VennModels& models) {
  return ReadModel(bytes, at, models.countermodel) && ReadModel(bytes, at, models.example);
}

uint8_t ShowVennView(const VennFrame& frame, const VennModels& models, const LogicQuery& query) {
  try {
    return RunView(frame, models, &query, query, true);
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    // Running out of memory ends the view as if V had been pressed.
    return 'V';
  }
}

void ShowSituationPicture(std::string_view title, int helpTopic, bool (*watch)()) {
  ScreenSnapshot screen;
  TakeScreenSnapshot(screen);
  try {
    // The result travels as bytes so that a child process can hand it back: the verdict in byte 0,
    // the models from byte 1. An empty string stands for no usable result.
    const auto search = [] {
      std::string bytes;
      LogicSituation situation;
      if (!ReadLogicSituation(situation)) return bytes;
      const LogicAnswer a = CheckSituation(situation);
      if (a.shortage || a.stopped || a.verdict == kNoVerdict) return bytes;
      bytes += static_cast<char>(a.verdict);
      // The model goes into the countermodel's place, the one RunView shows first; kFollows here
      // means that the situation has a model.
      bytes += VennBytes(VennModels{a.verdict == kFollows ? a.model : LogicModel{}, {}});
      return bytes;
    };
    std::string bytes;
    ChildOutcome outcome = RunInChild(search, watch, bytes);
    // Without a child process the search runs in this one, with watch set as its stop check, and
    // its bytes take the same way through the decoding below.
    if (outcome == ChildOutcome::kNoChild) {
      gDecisionStop = watch;
      bytes = search();
      gDecisionStop = nullptr;
      outcome = ChildOutcome::kDone;
    }
    VennModels models{};
    size_t at = 1;
    if (outcome == ChildOutcome::kStopped) {
      MessageScreen(kStopped);
    } else if (outcome != ChildOutcome::kDone || bytes.empty() ||
               !VennFromBytes(bytes, at, models)) {
      ShowOutOfMemory();
    } else if (static_cast<uint8_t>(bytes[0]) != kFollows || !HasVennPicture(models)) {
      MessageScreen(kNoModel);
    } else {
      // This query just supplies the terms to draw: 1 and 2, or term 1 alone when the model has
      // fewer than two. RunView gets a null query, so no region is judged.
      const LogicQuery terms =
          models.countermodel.termCount >= 2 ? RelationQuery(1, 0, 2) : StatusQuery(1, 1);
      const VennFrame frame{title, "Bild: ", "ein Modell der Begriffslage", helpTopic, false};
      RunView(frame, models, nullptr, terms, false);
    }
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
  }
  // Stands after the handler, so the old screen comes back after a picture, a message or a lack of
  // memory alike.
  RestoreScreenSnapshot(screen);
  CursorBlock();
}
