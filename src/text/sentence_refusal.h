// The words of a refused sentence's message: the premise editor's and the
// "does it follow" screen's rows, and korvante-analyse's lines, all from
// one check (model/sentence_check.h). Code page 437.
#pragma once
#include <string>
#include <vector>

#include "model/sentence_check.h"

// Which sentences the field takes: the eight forms, or (the questions)
// the status sentences besides.
enum class SentenceForms : uint8_t { kJudgements, kQuestions };

// The forms as patterns: two rows of two columns for the eight forms,
// "[nicht]" for the word that tells each pair apart, and a row for the
// four statuses with the questions.
std::vector<std::string> FormPatternRows(SentenceForms forms);
// The same patterns on one line, joined by " | ".
std::string FormPatternLine(SentenceForms forms);

// The message (its first row the headline, shown blinking as a warning)
// and the hint below it; at most 66 columns a row, to stand from column 15.
struct SentenceRefusal {
  std::vector<std::string> message;
  std::vector<std::string> hint;
};
SentenceRefusal RefusalRows(const SentenceCheck& check, SentenceForms forms);
// The message as the command line says it: one line, and the hint as a
// second line when there is one (empty otherwise).
void RefusalLines(const SentenceCheck& check, SentenceForms forms, std::string& line,
                  std::string& hint);
