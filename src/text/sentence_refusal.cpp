// Refusal texts: one wording for the screens and the command line.
#include "text/sentence_refusal.h"

#include "platform/cp437.h"

namespace {

// Words the outcome of a sentence check in two shapes: RefusalRows builds separate rows for a
// screen, cut to a fixed width, and RefusalLines fills one message line and one hint line of
// unlimited length. Both switch on the same fault and share the headlines and the helpers for the
// unknown word and the missing form, so a changed wording reaches both. The forms a field takes
// matter just for a sentence without a form, where they decide whether the status pattern is
// named. No state is kept between calls.
constexpr size_t kRowWidth = 80 - 15 + 1;
constexpr std::string_view kUnknownHeadline = "Begriff(e) oder Beziehung nicht bekannt!";
constexpr std::string_view kAmbiguousHeadline = "Satz nicht eindeutig!";
constexpr std::string_view kRenameHint =
    "Ein Begriffsname enthält Wörter der Form; Begriff umbenennen!"_cp437;

// The pairs of forms that differ by "nicht" alone, as the parser's table
// spells them, in two columns.
constexpr std::string_view kPairs[2][2] = {
    {"Alle S sind [nicht] P", "Einige S sind [nicht] P"},
    {"Alles an S ist [nicht] an P", "Etwas an S ist [nicht] an P"},
};
// Counted from 0. The longest left pattern has 27 characters, so two blanks remain before the
// second column; a left pattern longer than 29 would be cut by the resize in FormPatternRows.
constexpr size_t kSecondColumn = 29;
constexpr std::string_view kStatusPattern = "S ist ein [Nicht-][Negat-]Individualbegriff";

std::string NoFormReason(SentenceForms forms) {
  return forms == SentenceForms::kQuestions
             ? "Der Satz hat keine der acht Formen und ist kein Status:"
             : "Der Satz hat keine der acht Formen:";
}

// An empty result stands for no word to name, and both callers then leave the row out.
std::string UnknownRow(const SentenceCheck& check) {
  if (check.word.empty()) return {};
  std::string row = "unbekannt: " + check.word;
  if (!check.meant.empty()) row += " - gemeint: " + check.meant + " ?";
  return row;
}

// "entweder:", then "oder:" for each further reading.
std::string ReadingLabel(size_t k) {
  // Both labels are ten characters wide, so the readings start in the same column.
  return k == 0 ? "entweder: " : "oder:     ";
}

}  // namespace

std::vector<std::string> FormPatternRows(SentenceForms forms) {
  std::vector<std::string> rows;
  for (const auto& pair : kPairs) {
    std::string row(pair[0]);
    row.resize(kSecondColumn, ' ');
    rows.push_back(row + std::string(pair[1]));
  }
  if (forms == SentenceForms::kQuestions) rows.emplace_back(kStatusPattern);
  return rows;
}

std::string FormPatternLine(SentenceForms forms) {
  std::string line;
  for (const auto& pair : kPairs)
    for (std::string_view pattern : pair)
      line += (line.empty() ? "" : " | ") + std::string(pattern);
  if (forms == SentenceForms::kQuestions) line += " | " + std::string(kStatusPattern);
  return line;
}

SentenceRefusal RefusalRows(const SentenceCheck& check, SentenceForms forms) {
  SentenceRefusal r;
  switch (check.fault) {
    case SentenceFault::kNone:
      break;
    case SentenceFault::kUnknownWord:
      r.message.emplace_back(kUnknownHeadline);
      // Cut to the row: the word may be anything the user typed.
      if (std::string row = UnknownRow(check); !row.empty())
        r.message.push_back(row.substr(0, kRowWidth));
      break;
    case SentenceFault::kNoForm:
      r.message.emplace_back(kUnknownHeadline);
      r.message.push_back(NoFormReason(forms));
      r.hint = FormPatternRows(forms);
      break;
    case SentenceFault::kAmbiguous:
      // A reading is cut together with its ten-column label, which leaves 56 columns for the
      // sentence.
      r.message.emplace_back(kAmbiguousHeadline);
      // Room for four readings; more than two take names that are hardly
      // ever chosen.
      for (size_t k = 0; k < check.readings.size() && k < 4; ++k)
        r.message.push_back((ReadingLabel(k) + check.readings[k]).substr(0, kRowWidth));
      r.hint.emplace_back(kRenameHint);
      break;
  }
  return r;
}

void RefusalLines(const SentenceCheck& check, SentenceForms forms, std::string& line,
                  std::string& hint) {
  // Cleared first because the caller's strings may hold an earlier message; a sentence without
  // fault leaves both empty.
  line.clear();
  hint.clear();
  switch (check.fault) {
    case SentenceFault::kNone:
      break;
    case SentenceFault::kUnknownWord:
      line = kUnknownHeadline;
      if (std::string row = UnknownRow(check); !row.empty()) line += " " + row;
      break;
    case SentenceFault::kNoForm:
      line = std::string(kUnknownHeadline) + " " + NoFormReason(forms);
      hint = FormPatternLine(forms);
      break;
    case SentenceFault::kAmbiguous:
      line = kAmbiguousHeadline;
      // Unlike the rows, this names all readings and cuts none.
      for (size_t k = 0; k < check.readings.size(); ++k)
        line += (k == 0 ? " entweder: " : " oder: ") + check.readings[k];
      hint = kRenameHint;
      break;
  }
}
