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
#include "entry/entry.h"
#include "help/help.h"
#include "logic/decision.h"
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

// The outcome and the rows as bytes: the outcome, then per row its style,
// its length (4 bytes) and its text.
std::string AnswerBytes(AnswerOutcome outcome, const std::vector<AnswerLine>& lines) {
  std::string bytes(1, static_cast<char>(outcome));
  for (const AnswerLine& line : lines) {
    const auto size = static_cast<uint32_t>(line.text.size());
    bytes += static_cast<char>(line.style);
    bytes.append(reinterpret_cast<const char*>(&size), sizeof size);
    bytes += line.text;
  }
  return bytes;
}

bool AnswerFromBytes(std::string_view bytes, AnswerOutcome& outcome,
                     std::vector<AnswerLine>& lines) {
  if (bytes.empty()) return false;
  outcome = static_cast<AnswerOutcome>(bytes[0]);
  lines.clear();
  size_t at = 1;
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
AnswerOutcome WatchedAnswer(const LogicQuery& query, std::vector<AnswerLine>& lines) {
  gWatch = {std::chrono::steady_clock::now(), {}, -1};
  std::string bytes;
  const ChildOutcome child = RunInChild(
      [&query] {
        std::vector<AnswerLine> rows;
        const AnswerOutcome outcome = MakeAnswerLines(query, rows);
        return AnswerBytes(outcome, rows);
      },
      WatchCheck, bytes);
  AnswerOutcome outcome = AnswerOutcome::kShortage;
  switch (child) {
    case ChildOutcome::kDone:
      if (!AnswerFromBytes(bytes, outcome, lines)) outcome = AnswerOutcome::kShortage;
      return outcome;
    case ChildOutcome::kStopped:
      return AnswerOutcome::kStopped;
    case ChildOutcome::kDied:
      return AnswerOutcome::kShortage;
    case ChildOutcome::kNoChild:
      break;
  }
  gDecisionStop = WatchCheck;
  outcome = MakeAnswerLines(query, lines);
  gDecisionStop = nullptr;
  return outcome;
}

// Edits the sentence until it parses or the user gives up (false); a
// sentence that does not parse is offered again for correction. notice,
// when given, stands below the examples until the next sentence.
bool AskSentence(std::string& text, LogicQuery& query, std::string_view notice = {}) {
  for (;;) {
    DrawQuestion();
    if (!notice.empty()) {
      GotoXY(1, kNoticeRow);
      WriteInverse(notice);
      notice = {};
    }
    GotoXY(kFieldColumn, kFieldRow);
    if (EditLine(text, '.', EditKeys::kTermList, ShowFollowsHelp) == EditOutcome::kCancelled)
      return false;
    if (ParseQuery(text, gModel.terms, query)) return true;
    ShowJudgementNotFound();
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
      if (built) AppendTreeRows(tree, true, kScreenColumns, lines);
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
    LogicQuery query{};
    std::string_view notice;
    while (AskSentence(text, query, notice)) {
      notice = {};
      const AnswerOutcome outcome = WatchedAnswer(query, lines);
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
      if (!ShowAnswer(QuestionFrame(query), lines)) break;
    }
  } catch (const std::bad_alloc&) {
    // The strings of the screen itself; the term situation is untouched.
    ShowOutOfMemory();
  }
  CursorBlock();
  gShell.lastKey = ' ';
}
