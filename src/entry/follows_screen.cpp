// The "does it follow" screen: the user types a sentence of the eight forms
// or a status sentence, parsed as the premise editor parses; the exact
// decision (logic/decision.h) answers on the term situation as it stands,
// and the answer is shown as scrollable rows: the verdict, whether the
// analysis derived the fact and its derivation tree, a countermodel as a
// table of terms and elements, or the parts of the situation that
// conflict. The conclusion viewer shows a conclusion's derivation in the
// same rows.
#include "entry/follows_screen.h"

#include <chrono>
#include <cstring>
#include <new>

#include "engine/conclusion_log.h"
#include "engine/store.h"
#include "entry/answer_files.h"
#include "entry/entry.h"
#include "entry/reading_key.h"
#include "entry/term_picker.h"
#include "entry/venn_screen.h"
#include "help/help.h"
#include "logic/decision.h"
#include "logic/explanations.h"
#include "logic/query_check.h"
#include "model/judgement.h"
#include "model/lists.h"
#include "model/settings.h"
#include "platform/child.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/heap.h"
#include "text/derivation_text.h"
#include "ui/screen.h"
#include "ui/shell.h"

namespace {

constexpr int kFieldColumn = 7, kFieldRow = 3, kFieldWidth = 63;
constexpr int kFirstAnswerRow = 5, kAnswerRows = 16;
constexpr std::string_view kTitle = "Folgerung prüfen ( Herleitung / Gegenmodell )"_cp437;
constexpr uint8_t kF4 = 62;  // as the keyboard decodes it
constexpr std::string_view kConclusionTitle = "Herleitung einer Konklusion";
constexpr std::string_view kNoRulePattern =
    "Diese Zeile beruht auf keiner Regel der Regeltabelle."_cp437;

void Title(std::string_view text = kTitle) {
  GotoXY(1, 1);
  WhiteText();
  Write(text);
  NormalColours();
  if (text == kTitle) WriteReading();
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
  WriteReadingCaption();
  Write("  ");
  WriteCaption(" F4 ", "> Bild");
  if (gSettings.helpOn) {
    Write("  ");
    WriteCaption(" F1 ", "> Hilfe");
  }
}

}  // namespace

long gCheckNoticeMs = 300;

namespace {

// Where a check that takes long says so, and what became of a stopped one.
constexpr int kNoticeRow = 10;
constexpr std::string_view kCheckRunning = " Prüfung läuft ... ESC bricht ab "_cp437;
constexpr std::string_view kCheckStopped = " Prüfung abgebrochen ! "_cp437;

// The check's watch: once it has taken kCheckNoticeMs, the notice and the
// seconds so far; from then on ESC stops the check and any other key typed
// is dropped (what was typed before stays for the answer). The keyboard is
// asked every 20 ms at most.
struct CheckWatch {
  std::chrono::steady_clock::time_point start, asked;
  long shownSeconds;
};
CheckWatch gWatch;

bool WatchCheck() {
  using namespace std::chrono;
  const steady_clock::time_point now = steady_clock::now();
  if (now - gWatch.asked < milliseconds(20)) return false;
  gWatch.asked = now;
  const auto elapsed = duration_cast<milliseconds>(now - gWatch.start).count();
  if (elapsed < gCheckNoticeMs) return false;
  if (elapsed / 1000 != gWatch.shownSeconds) {
    gWatch.shownSeconds = elapsed / 1000;
    GotoXY(1, kNoticeRow);
    WriteInverse(kCheckRunning);
    Write("  " + std::to_string(gWatch.shownSeconds) + " s   ");
    Present();
  }
  bool stop = false;
  while (KeyPressed()) {
    const KeyEvent e = ReadWholeKey();
    stop = stop || (!e.extended && e.code == key::Esc);
  }
  return stop;
}

// A set of parts as bytes: its count (4 bytes), then the parts as they lie
// in memory (the child is a copy of this program).
void AppendSetBytes(std::string& bytes, const std::vector<LogicPart>& set) {
  const auto count = static_cast<uint32_t>(set.size());
  bytes.append(reinterpret_cast<const char*>(&count), sizeof count);
  if (count) bytes.append(reinterpret_cast<const char*>(set.data()), count * sizeof(LogicPart));
}

bool SetFromBytes(std::string_view bytes, size_t& at, std::vector<LogicPart>& set) {
  uint32_t count = 0;
  if (bytes.size() - at < sizeof count) return false;
  std::memcpy(&count, bytes.data() + at, sizeof count);
  at += sizeof count;
  if ((bytes.size() - at) / sizeof(LogicPart) < count) return false;
  set.resize(count);
  if (count) std::memcpy(set.data(), bytes.data() + at, count * sizeof(LogicPart));
  at += count * sizeof(LogicPart);
  return true;
}

// The outcome, the explanations and the rows as bytes: the outcome, the
// sets' verdict, whether they are complete and their count (4 bytes), each
// set, then per row its style, its length (4 bytes) and its text.
std::string AnswerBytes(AnswerOutcome outcome, const AnswerSets& sets,
                        const std::vector<AnswerLine>& lines) {
  std::string bytes(1, static_cast<char>(outcome));
  bytes += static_cast<char>(sets.verdict);
  bytes += static_cast<char>(sets.complete);
  const auto count = static_cast<uint32_t>(sets.sets.size());
  bytes.append(reinterpret_cast<const char*>(&count), sizeof count);
  for (const std::vector<LogicPart>& set : sets.sets) AppendSetBytes(bytes, set);
  for (const AnswerLine& line : lines) {
    const auto size = static_cast<uint32_t>(line.text.size());
    bytes += static_cast<char>(line.style);
    bytes.append(reinterpret_cast<const char*>(&size), sizeof size);
    bytes += line.text;
  }
  return bytes;
}

bool AnswerFromBytes(std::string_view bytes, AnswerOutcome& outcome, AnswerSets& sets,
                     std::vector<AnswerLine>& lines) {
  uint32_t count = 0;
  if (bytes.size() < 3 + sizeof count) return false;
  outcome = static_cast<AnswerOutcome>(bytes[0]);
  sets = AnswerSets{};
  sets.verdict = static_cast<uint8_t>(bytes[1]);
  sets.complete = bytes[2] != 0;
  std::memcpy(&count, bytes.data() + 3, sizeof count);
  size_t at = 3 + sizeof count;
  if (count > bytes.size()) return false;
  sets.sets.resize(count);
  for (std::vector<LogicPart>& set : sets.sets)
    if (!SetFromBytes(bytes, at, set)) return false;
  lines.clear();
  while (at < bytes.size()) {
    uint32_t size = 0;
    if (bytes.size() - at < 1 + sizeof size) return false;
    const auto style = static_cast<uint8_t>(bytes[at]);
    std::memcpy(&size, bytes.data() + at + 1, sizeof size);
    at += 1 + sizeof size;
    if (bytes.size() - at < size) return false;
    lines.push_back({std::string(bytes.substr(at, size)), style});
    at += size;
  }
  return true;
}

// The answer's rows, with the check watched. The check runs in a child
// process, so that all the memory it takes comes back, even after it ran
// short; where no child can be had it runs here.
AnswerOutcome WatchedAnswer(const LogicQuery& query, std::vector<AnswerLine>& lines,
                            AnswerSets& sets, VennModels& models) {
  gWatch = {std::chrono::steady_clock::now(), {}, -1};
  std::string bytes;
  const ChildOutcome child = RunInChild(
      [&query] {
        std::vector<AnswerLine> rows;
        AnswerSets found;
        LogicAnswer decided{};
        const AnswerOutcome outcome = MakeAnswerLines(query, rows, found, true, &decided);
        return VennBytes(VennModelsOf(decided)) + AnswerBytes(outcome, found, rows);
      },
      WatchCheck, bytes);
  AnswerOutcome outcome = AnswerOutcome::kShortage;
  switch (child) {
    case ChildOutcome::kDone: {
      size_t at = 0;
      if (!VennFromBytes(bytes, at, models) ||
          !AnswerFromBytes(std::string_view(bytes).substr(at), outcome, sets, lines))
        outcome = AnswerOutcome::kShortage;
      return outcome;
    }
    case ChildOutcome::kStopped:
      return AnswerOutcome::kStopped;
    case ChildOutcome::kDied:
      return AnswerOutcome::kShortage;
    case ChildOutcome::kNoChild:
      break;
  }
  gDecisionStop = WatchCheck;
  LogicAnswer decided{};
  outcome = MakeAnswerLines(query, lines, sets, false, &decided);
  models = VennModelsOf(decided);
  gDecisionStop = nullptr;
  return outcome;
}

// The next explanation, searched for in a child as the answer was; false
// when the search was stopped or failed (the sets stay as they were).
// Where no further one exists, the sets are complete.
bool NextSet(const LogicQuery& query, AnswerSets& sets) {
  gWatch = {std::chrono::steady_clock::now(), {}, -1};
  const LogicQuery* asked = sets.verdict == kFollows ? &query : nullptr;
  const auto search = [&sets, asked] {
    std::string bytes;
    LogicSituation situation;
    std::vector<LogicPart> found;
    if (!ReadLogicSituation(situation)) return bytes;
    situation.existentialImport = gExistentialImport;
    const EnumerationStep step = NextExplanation(situation, asked, sets.sets, found);
    bytes += static_cast<char>(step);
    AppendSetBytes(bytes, found);
    return bytes;
  };
  std::string bytes;
  switch (RunInChild(search, WatchCheck, bytes)) {
    case ChildOutcome::kDone:
      break;
    case ChildOutcome::kNoChild:
      gDecisionStop = WatchCheck;
      bytes = search();
      gDecisionStop = nullptr;
      break;
    default:
      return false;
  }
  std::vector<LogicPart> found;
  size_t at = 1;
  if (bytes.empty() || !SetFromBytes(bytes, at, found)) return false;
  switch (static_cast<EnumerationStep>(bytes[0])) {
    case EnumerationStep::kFound:
      sets.sets.push_back(std::move(found));
      return true;
    case EnumerationStep::kNoMore:
      sets.complete = true;
      return true;
    default:
      return false;
  }
}

// Edits the sentence until it parses or the user gives up (false); a
// sentence that does not parse is offered again for correction. notice,
// when given, stands below the examples until the next sentence.
// The question's own keys: F3 switches the reading, F4 shows the picture
// of a model of the situation.
void QuestionKey(uint8_t extended) {
  if (extended == key::F2) {
    gFieldInsertion = PickTermName();
    return;
  }
  if (extended == key::F3) return ReadingKey(extended);
  if (extended != kF4) return;
  gWatch = {std::chrono::steady_clock::now(), {}, -1};
  ShowSituationPicture(kTitle, kFollowsHelpTopic, WatchCheck);
}

bool AskSentence(std::string& text, LogicQuery& query, std::string_view notice = {}) {
  for (;;) {
    DrawQuestion();
    if (!notice.empty()) {
      GotoXY(1, kNoticeRow);
      WriteInverse(notice);
      notice = {};
    }
    GotoXY(kFieldColumn, kFieldRow);
    if (EditLine(text, '.', EditKeys::kPlain, ShowFollowsHelp, nullptr, QuestionKey) ==
        EditOutcome::kCancelled)
      return false;
    if (ParseQuery(text, gModel.terms, query)) return true;
    ShowSentenceRefusal(CheckQuery(text, gModel.terms), SentenceForms::kQuestions);
  }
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

// Which rows of the answer show: all but those of the other view of a
// derivation, the tree's or the numbered lines'; in the numbered view one
// line is highlighted (Up and Down move it) and R shows its rule's pattern.
struct AnswerView {
  bool numbered;
  std::vector<int32_t> rows;    // the lines shown, by index
  std::vector<int32_t> starts;  // the rows where a numbered line begins
  int32_t step;                 // the highlighted one, by index into starts
};

bool HasNumberedView(const std::vector<AnswerLine>& lines) {
  for (const AnswerLine& line : lines)
    if (line.style & kLineNumberedView) return true;
  return false;
}

void ChooseView(AnswerView& view, const std::vector<AnswerLine>& lines, bool numbered) {
  view.numbered = numbered;
  view.rows.clear();
  view.starts.clear();
  const uint8_t hidden = numbered ? kLineTreeView : kLineNumberedView;
  for (int32_t i = 0; i < static_cast<int32_t>(lines.size()); ++i) {
    const uint8_t style = lines[static_cast<size_t>(i)].style;
    if (style & (hidden | kLineRulePattern)) continue;
    if (numbered && (style & kLineStepStart))
      view.starts.push_back(static_cast<int32_t>(view.rows.size()));
    view.rows.push_back(i);
  }
  // The fact asked for, the last line, first.
  view.step = static_cast<int32_t>(view.starts.size()) - 1;
}

// The rows of the highlighted line: [first, end).
void StepRows(const AnswerView& view, const std::vector<AnswerLine>& lines, int32_t& first,
              int32_t& end) {
  first = end = -1;
  if (!view.numbered || view.step < 0) return;
  first = view.starts[static_cast<size_t>(view.step)];
  end = first + 1;
  while (end < static_cast<int32_t>(view.rows.size())) {
    const uint8_t style = lines[static_cast<size_t>(view.rows[static_cast<size_t>(end)])].style;
    if (!(style & kLineNumberedView) || (style & kLineStepStart)) break;
    ++end;
  }
}

// The patterns of the highlighted line's rule in a framed window until a key.
void ShowRulePattern(const AnswerView& view, const std::vector<AnswerLine>& lines) {
  int32_t first, end;
  StepRows(view, lines, first, end);
  if (first < 0) return;
  std::vector<std::string> text;
  for (size_t i = static_cast<size_t>(view.rows[static_cast<size_t>(first)]) + 1;
       i < lines.size() && (lines[i].style & (kLineNumberedView | kLineRulePattern)) &&
       !(lines[i].style & kLineStepStart);
       ++i) {
    if (!(lines[i].style & kLineRulePattern)) continue;
    // Wrapped at a blank, the rest two columns further in.
    constexpr size_t kWidth = 74;
    std::string rest = lines[i].text;
    std::string indent;
    while (indent.size() + rest.size() > kWidth) {
      size_t cut = rest.rfind(' ', kWidth - indent.size());
      if (cut == std::string::npos || cut == 0) cut = kWidth - indent.size();
      text.push_back(indent + rest.substr(0, cut));
      rest.erase(0, rest[cut] == ' ' ? cut + 1 : cut);
      indent = "  ";
    }
    text.push_back(indent + rest);
  }
  if (text.empty()) text.push_back(std::string(kNoRulePattern));
  size_t width = 0;
  for (const std::string& row : text) width = row.size() > width ? row.size() : width;
  const int w = static_cast<int>(width) + 2, h = static_cast<int>(text.size()) + 2;
  const int x = (kScreenColumns - w) / 2, y = 10 - h / 2;
  OpenFramedWindow(x, y, w, h, "Regelmuster");
  for (size_t r = 0; r < text.size(); ++r) PutText(x + 2, y + 1 + static_cast<int>(r), text[r]);
  PutText(x + 2, y + h, "Weiter mit einer Taste");
  GotoXY(1, 25);
  WaitForAnyKey();
  CloseFramedWindow();
}

// N switches between the tree and the numbered lines, R shows the
// highlighted line's rule; true when the view changed.
bool ViewKey(uint8_t k, const std::vector<AnswerLine>& lines, AnswerView& view) {
  if ((k == 'N' || k == 'n') && HasNumberedView(lines)) {
    ChooseView(view, lines, !view.numbered);
    return true;
  }
  if ((k == 'R' || k == 'r') && view.numbered) ShowRulePattern(view, lines);
  return false;
}

void MoveStep(AnswerView& view, int by) {
  const int32_t last = static_cast<int32_t>(view.starts.size()) - 1;
  view.step += by;
  if (view.step > last) view.step = last;
  if (view.step < 0) view.step = last < 0 ? -1 : 0;
}

// The top row that shows the whole highlighted line, as near top as can be.
int32_t TopShowingStep(const AnswerView& view, const std::vector<AnswerLine>& lines, int32_t top) {
  int32_t first, end;
  StepRows(view, lines, first, end);
  if (first < 0) return top;
  if (first < top) return first;
  if (end > top + kAnswerRows) return end - kAnswerRows;
  return top;
}

// After a page: the highlighted line where the rows show, else the first
// line they show.
void StepIntoRows(AnswerView& view, int32_t top) {
  if (view.step < 0) return;
  const int32_t at = view.starts[static_cast<size_t>(view.step)];
  if (at >= top && at < top + kAnswerRows) return;
  for (size_t i = 0; i < view.starts.size(); ++i)
    if (view.starts[i] >= top && view.starts[i] < top + kAnswerRows) {
      view.step = static_cast<int32_t>(i);
      return;
    }
}

// "< N > Nummeriert" / "< N > Baum" and in the numbered view "< R > Regel",
// after the captions every answer has.
void WriteViewCaptions(const std::vector<AnswerLine>& lines, const AnswerView& view) {
  if (!HasNumberedView(lines)) return;
  Write("  ");
  WriteCaption(" N ", view.numbered ? "> Baum" : "> Nummeriert");
  if (!view.numbered) return;
  Write("  ");
  WriteCaption(" R ", "> Regel");
}

// Rows 5 to 20 from the shown row `top` on, the position when the answer
// is longer than the rows, and the key legend.
void DrawAnswer(const AnswerFrame& frame, const std::vector<AnswerLine>& lines,
                const AnswerView& view, int32_t top, bool pictureKey) {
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
  const int32_t count = static_cast<int32_t>(view.rows.size());
  int32_t first, end;
  StepRows(view, lines, first, end);
  for (int r = 0; r < kAnswerRows && top + r < count; ++r) {
    const AnswerLine& line = lines[static_cast<size_t>(view.rows[static_cast<size_t>(top + r)])];
    const uint8_t style = line.style & kLineBaseStyle;
    std::string_view text = std::string_view(line.text).substr(0, kScreenColumns);
    std::string bar;
    if (top + r >= first && top + r < end) {
      bar = std::string(text) + std::string(kScreenColumns - text.size(), ' ');
      text = bar;
      InverseColours();
    }
    if (style == kLineMessage) InverseColours();
    if (style == kLineHeading) WhiteText();
    PutText(1, kFirstAnswerRow + r, text);
    NormalColours();
  }
  WriteRowsLegend(top, count, kAnswerRows, kFirstAnswerRow + kAnswerRows, frame.nextKey);
  WriteViewCaptions(lines, view);
  if (pictureKey) {
    Write("  ");
    WriteCaption(" V ", "> Bild");
  }
  GotoXY(1, 25);
}

// The rows of an answer and the explanation shown below them.
std::vector<AnswerLine> AnswerRows(const std::vector<AnswerLine>& head, const AnswerSets* sets,
                                   size_t shown) {
  std::vector<AnswerLine> lines = head;
  if (sets) AppendSetRows(*sets, shown, lines);
  return lines;
}

// The rows as the screen shows them, below the sentence asked.
std::vector<std::string> ShownRows(const AnswerFrame& frame, const std::vector<AnswerLine>& lines,
                                   const AnswerView& view) {
  std::vector<std::string> rows = {frame.label + frame.sentence, ""};
  for (int32_t i : view.rows) rows.push_back(lines[static_cast<size_t>(i)].text);
  return rows;
}

// Shows the answer until ENTER (true: the next sentence, where the frame
// offers it) or ESC (false). TAB shows the next explanation of sets (for
// query), searching for it when none further is known yet.
bool ShowAnswer(const AnswerFrame& frame, const std::vector<AnswerLine>& head,
                AnswerSets* sets = nullptr, const LogicQuery* query = nullptr,
                const VennModels* venn = nullptr) {
  const bool picture = venn && query && HasVennPicture(*venn);
  size_t shown = 0;
  std::vector<AnswerLine> lines = AnswerRows(head, sets, shown);
  AnswerView view{};
  ChooseView(view, lines, false);
  int32_t top = 0;
  std::string_view notice;
  std::string saved;
  for (;;) {
    const int32_t count = static_cast<int32_t>(view.rows.size());
    const int32_t lastTop = count > kAnswerRows ? count - kAnswerRows : 0;
    if (top > lastTop) top = lastTop;
    if (top < 0) top = 0;
    const bool moreSets = sets && query && (sets->sets.size() > 1 || !sets->complete);
    CursorHidden();  // again after the help viewer, which shows the block
    DrawAnswer(frame, lines, view, top, picture);
    if (!notice.empty()) {
      GotoXY(1, kFirstAnswerRow + kAnswerRows);
      WriteInverse(notice);
      GotoXY(1, 25);
      notice = {};
    } else if (query) {
      WriteSaveHint(kFirstAnswerRow + kAnswerRows);
    }
    uint8_t k = ReadKey();
    if (k == key::Esc || (k == key::Enter && frame.nextKey)) {
      CursorBlock();
      return k == key::Enter;
    }
    if ((k == 'V' || k == 'v') && picture) {
      const uint8_t left =
          ShowVennView({frame.title, frame.label, frame.sentence, frame.helpTopic, frame.nextKey},
                       *venn, *query);
      if (left == key::Esc || left == key::Enter) {
        CursorBlock();
        return left == key::Enter;
      }
      continue;
    }
    if (k == key::Tab && moreSets) {
      if (shown + 1 < sets->sets.size()) {
        ++shown;
      } else if (sets->complete) {
        shown = 0;
      } else if (!NextSet(*query, *sets)) {
        notice = kCheckStopped;
      } else if (shown + 1 < sets->sets.size()) {
        ++shown;
      } else {
        shown = 0;  // none further: the list is complete now
      }
      lines = AnswerRows(head, sets, shown);
      ChooseView(view, lines, view.numbered);
      // The explanation stands at the end of the rows: show its start.
      const int32_t headRows =
          static_cast<int32_t>(view.rows.size()) - static_cast<int32_t>(lines.size() - head.size());
      top = headRows > kAnswerRows / 2 ? headRows - 1 : 0;
      continue;
    }
    if ((k == 'S' || k == 's') && query) {
      gWatch = {std::chrono::steady_clock::now(), {}, -1};
      saved = SaveAnswerFiles(*query, ShownRows(frame, lines, view), WatchCheck);
      notice = saved;
      continue;
    }
    if (k != 0) {
      if (ViewKey(k, lines, view)) top = view.numbered ? TopShowingStep(view, lines, top) : 0;
      continue;
    }
    if (!KeyPressed()) continue;
    const uint8_t extended = ReadKey();
    if (view.numbered && (extended == key::Up || extended == key::Down)) {
      MoveStep(view, extended == key::Up ? -1 : 1);
      top = TopShowingStep(view, lines, top);
      continue;
    }
    if (extended == key::F1) ShowHelpTopic(frame.helpTopic);
    ScrollByKey(extended, top, kAnswerRows, lastTop);
    if (view.numbered) StepIntoRows(view, top);
  }
}

}  // namespace

void ShowConclusionDerivation(int32_t k) {
  if (k < 1 || k > ConclusionCount()) return;
  const ConclusionView c = ConclusionAt(k);
  if (c.relation == 0) return;  // the empty line of an empty list
  try {
    // Row 3 as the list shows the line.
    AnswerFrame frame{
        kConclusionTitle, std::to_string(k) + ". Konklusion: ", {}, kDerivationHelpTopic, false};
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
      AddAnswerLine(lines,
                    std::string(source == kSourceFile ? kNoRecordOfLoaded : kNoRecordOfEntry),
                    kLineMessage);
    } else if (gMatrix.absent) {
      // The record names terms by number; they have changed since.
      AddAnswerLine(lines, std::string(kTermsChanged), kLineMessage);
    } else if (!MatrixIsCurrent()) {
      // Its steps name premises and statuses that may be gone.
      AddAnswerLine(lines, std::string(kMatrixOutdated), kLineMessage);
    } else {
      DerivationTree tree{};
      const bool built = BuildConclusionDerivation(k, tree);
      if (built) AppendDerivationViews(tree, true, kScreenColumns, lines);
      FreeDerivation(tree);
      if (!built) {
        if (gHeap.failures != failures) {
          ShowOutOfMemory();
          return;
        }
        AddAnswerLine(lines, std::string(kNoRecordOfEntry), kLineMessage);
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
    AnswerSets sets;
    VennModels models;
    LogicQuery query{};
    std::string_view notice;
    while (AskSentence(text, query, notice)) {
      notice = {};
      const AnswerOutcome outcome = WatchedAnswer(query, lines, sets, models);
      if (outcome == AnswerOutcome::kStopped) {
        notice = kCheckStopped;
        continue;
      }
      if (outcome == AnswerOutcome::kShortage) {
        lines.clear();
        lines.shrink_to_fit();
        ShowOutOfMemory();
        break;
      }
      if (!ShowAnswer(QuestionFrame(query), lines, &sets, &query, &models)) break;
    }
  } catch (const std::bad_alloc&) {
    // The strings of the screen itself; the term situation is untouched.
    ShowOutOfMemory();
  }
  CursorBlock();
  gShell.lastKey = ' ';
}
