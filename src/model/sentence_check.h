// Why a typed sentence is no judgement the parser takes: what the refusal
// has to say, so that the user can put it right.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/lists.h"

enum class SentenceFault : uint8_t {
  kNone,         // one reading: taken
  kUnknownWord,  // the words of a form stand there, a name is no term
  kNoForm,       // the words fit none of the forms
  kAmbiguous,    // several readings on names of the term list
};

struct SentenceCheck {
  SentenceFault fault = SentenceFault::kNone;
  std::string word;                   // kUnknownWord: the word as typed (may be empty)
  std::string meant;                  // kUnknownWord: the term it most likely means, or empty
  std::vector<std::string> readings;  // kAmbiguous: each reading, names in quotes
};

// A sentence for the premise editor: one of the eight forms.
SentenceCheck CheckJudgement(std::string_view text, const TermList& terms);
// The refusal of a sentence whose words stand for no reading: an unknown
// word (with the term near it) where the words of a form stand, else no form.
SentenceCheck UnplacedSentence(std::string_view text, const TermList& terms);
