// The refusal texts of typed sentences: the forms' patterns against the
// parser's own sentences, and each fault's rows and command-line lines.
#include "text/sentence_refusal.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "logic/semantics.h"
#include "model/judgement.h"
#include "platform/cp437.h"
#include "support/harness.h"

namespace {

// Every sentence a pattern stands for: each [word] there or not.
std::set<std::string> Expanded(const std::string& pattern) {
  // Works on the first bracket and leaves the later ones to the recursion, so n brackets give up
  // to 2^n sentences. "Alle S sind [nicht] P" becomes "Alle S sind nicht P" and "Alle S sind P".
  const size_t open = pattern.find('[');
  if (open == std::string::npos) return {pattern};
  // Each '[' needs a ']' behind it: with none, close + 1 wraps round to 0, tail is the whole
  // pattern again and the recursion does not end.
  const size_t close = pattern.find(']', open);
  const std::string head = pattern.substr(0, open), tail = pattern.substr(close + 1);
  const std::string word = pattern.substr(open + 1, close - open - 1);
  std::set<std::string> out = Expanded(head + word + tail);
  // Without the word, one blank stands where two would meet.
  const bool blanks = !head.empty() && head.back() == ' ' && !tail.empty() && tail[0] == ' ';
  // For "Alle S sind [nicht] P" the head ends and the tail begins with a blank, so one is dropped.
  // In "S ist ein [Nicht-][Negat-]Individualbegriff" the tail begins with "[" and stays whole.
  for (const std::string& s : Expanded(head + tail.substr(blanks ? 1 : 0))) out.insert(s);
  return out;
}

// Empty parts are kept, and an empty line gives one empty part. The separator must not be empty,
// or the search would stay at the same place for ever.
std::vector<std::string> Split(const std::string& line, const std::string& by) {
  std::vector<std::string> parts;
  size_t at = 0;
  for (size_t next; (next = line.find(by, at)) != std::string::npos; at = next + by.size())
    parts.push_back(line.substr(at, next - at));
  parts.push_back(line.substr(at));
  return parts;
}

// The patterns say exactly the parser's eight sentences (and, for the
// questions, the four status sentences): no form left out, none made up.
TEST(SentenceRefusal, PatternsStandForExactlyTheFormsTheParserTakes) {
  std::set<std::string> judgements, questions;
  // A relation code has one bit for each form, so shifting 1 through the eight bits of the byte
  // gives each single form once.
  for (int bit = 0; bit < 8; ++bit)
    judgements.insert(JudgementSentence("S", "P", static_cast<uint8_t>(1u << bit)));
  // Copied before the status sentences are added, so that the judgements stay at eight while the
  // questions come to twelve.
  questions = judgements;
  for (uint8_t s = 1; s <= 4; ++s) questions.insert(StatusSentence("S", s));
  for (SentenceForms forms : {SentenceForms::kJudgements, SentenceForms::kQuestions}) {
    const std::set<std::string>& wanted =
        forms == SentenceForms::kJudgements ? judgements : questions;
    std::set<std::string> rows, line;
    // Splitting at two blanks leaves empty parts where the gap is wider: the eight blanks after
    // "Alle S sind [nicht] P" give three. They are skipped, and a blank left over from an odd gap
    // is cut off the front of the pattern.
    for (const std::string& row : FormPatternRows(forms)) {
      EXPECT_LE(row.size(), 66u) << row;
      // A row holds patterns apart by two blanks at least.
      for (const std::string& pattern : Split(row, "  "))
        if (!pattern.empty())
          for (const std::string& s : Expanded(pattern.substr(pattern.find_first_not_of(' '))))
            rows.insert(s);
    }
    for (const std::string& pattern : Split(FormPatternLine(forms), " | "))
      for (const std::string& s : Expanded(pattern)) line.insert(s);
    // Comparing sets finds a missing sentence as well as a surplus one, but says nothing of order
    // or layout.
    EXPECT_EQ(rows, wanted);
    EXPECT_EQ(line, wanted);
  }
  // The layout itself: 21 characters and 8 blanks above, 27 and 2 below, so the second pattern
  // starts at the same column in both rows.
  EXPECT_EQ(FormPatternRows(SentenceForms::kJudgements),
            (std::vector<std::string>{"Alle S sind [nicht] P        Einige S sind [nicht] P",
                                      "Alles an S ist [nicht] an P  Etwas an S ist [nicht] an P"}));
}

TEST(SentenceRefusal, EachFaultSaysWhatIsWrong) {
  using F = SentenceFault;
  const std::string kUnknown = "Begriff(e) oder Beziehung nicht bekannt!";
  const std::string kForms =
      "Alle S sind [nicht] P | Einige S sind [nicht] P | Alles an S ist "
      "[nicht] an P | Etwas an S ist [nicht] an P";
  // One refusal in its two shapes: message and hint are the rows for the screen, line and lineHint
  // the same words for the command line, where nothing is cut.
  struct Case {
    SentenceCheck check;
    SentenceForms forms;
    std::vector<std::string> message, hint;
    std::string line, lineHint;
  } cases[] = {
      {{F::kUnknownWord, "Grichen", "Griechen", {}},
       SentenceForms::kJudgements,
       {kUnknown, "unbekannt: Grichen - gemeint: Griechen ?"},
       {},
       kUnknown + " unbekannt: Grichen - gemeint: Griechen ?",
       ""},
      {{F::kUnknownWord, "", "", {}}, SentenceForms::kQuestions, {kUnknown}, {}, kUnknown, ""},
      // A word too long for the row is cut at its end.
      {{F::kUnknownWord, std::string(70, 'x'), "", {}},
       SentenceForms::kJudgements,
       {kUnknown, "unbekannt: " + std::string(55, 'x')},
       {},
       kUnknown + " unbekannt: " + std::string(70, 'x'),
       ""},
      {{F::kNoForm, "", "", {}},
       SentenceForms::kJudgements,
       {kUnknown, "Der Satz hat keine der acht Formen:"},
       FormPatternRows(SentenceForms::kJudgements),
       kUnknown + " Der Satz hat keine der acht Formen:",
       kForms},
      {{F::kNoForm, "", "", {}},
       SentenceForms::kQuestions,
       {kUnknown, "Der Satz hat keine der acht Formen und ist kein Status:"},
       FormPatternRows(SentenceForms::kQuestions),
       kUnknown + " Der Satz hat keine der acht Formen und ist kein Status:",
       kForms + " | S ist ein [Nicht-][Negat-]Individualbegriff"},
      {{F::kAmbiguous, "", "", {"Alle \"A\" sind \"nicht B\"", "Alle \"A\" sind nicht \"B\""}},
       SentenceForms::kJudgements,
       {"Satz nicht eindeutig!", "entweder: Alle \"A\" sind \"nicht B\"",
        "oder:     Alle \"A\" sind nicht \"B\""},
       {Cp("Ein Begriffsname enthält Wörter der Form; Begriff umbenennen!")},
       "Satz nicht eindeutig! entweder: Alle \"A\" sind \"nicht B\" oder: Alle \"A\" sind nicht "
       "\"B\"",
       Cp("Ein Begriffsname enthält Wörter der Form; Begriff umbenennen!")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const SentenceRefusal r = RefusalRows(c.check, c.forms);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.hint, c.hint);
    // The limit holds for the hint rows too. The cut word reaches it exactly: "unbekannt: " takes
    // 11 characters and leaves 55 of the 70.
    for (const auto* rows : {&r.message, &r.hint})
      for (const std::string& row : *rows) EXPECT_LE(row.size(), 66u) << row;
    // Fresh strings for each case, so that no text of the case before can pass for this one's.
    std::string line, hint;
    RefusalLines(c.check, c.forms, line, hint);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(hint, c.lineHint);
  }
}

}  // namespace
