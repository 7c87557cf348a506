// The eight judgement forms: codes, converses, German sentences, parser.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/lists.h"

uint8_t Power(uint8_t base, uint8_t exponent);
uint8_t ConverseForm(uint8_t code);
uint8_t Converse(uint8_t set);
bool IsSingleForm(uint8_t code);

// The sentence of one form (empty for 0 and for values with several bits).
std::string JudgementSentence(std::string_view subject, std::string_view predicate,
                              uint8_t relation);
// Appends it to a buffer (the hot protocol path).
void AppendJudgementSentence(std::string& out, std::string_view subject, std::string_view predicate,
                             uint8_t relation);

// Writes the sentence at the screen cursor.
void WriteJudgement(std::string_view subject, std::string_view predicate, uint8_t relation);
// The two fixed pieces of a form's sentence ("Alle ", " sind "), for writers
// that put the names between them; false as for an empty sentence.
bool JudgementFormPieces(uint8_t relation, std::string_view& prefix, std::string_view& middle);

// The sentence with the names of the terms at positions i and k of a list.
std::string FormatJudgement(const TermNode* first, int32_t i, int32_t k, uint8_t relation);

struct ParsedJudgement {
  uint8_t relation;  // 0: no judgement, or a name that is no term
  TermName subject;
  TermName predicate;
};
inline bool operator==(const ParsedJudgement& a, const ParsedJudgement& b) {
  return a.relation == b.relation && a.subject == b.subject && a.predicate == b.predicate;
}
// The sentence's one reading as a judgement on names of the term list; 0
// as the relation where it has none, or several (a name with words of the
// forms in it, "nicht B" beside "B": the sentence is refused then).
ParsedJudgement ParseJudgement(std::string_view text, const TermList& terms);
// Every reading: each form whose words stand in the text, each place of
// its middle words, both names known (cut to 12 and looked up as the
// parser does); in the order of the forms, each reading once.
std::vector<ParsedJudgement> JudgementReadings(std::string_view text, const TermList& terms);
// Whether the fixed words of one of the eight forms stand in the text with
// words for both names between and after them, terms or not.
bool FormWordsStand(std::string_view text);
// The sentence with both names in double quotes, so that readings that
// split the same words differently show apart: Alle "A" sind "nicht B".
std::string QuotedJudgement(const ParsedJudgement& judgement);
// For a sentence the parser refused: the first word, as typed, that fits
// no form and no name of the term list where it stands; empty when there
// is none to name (an empty text).
std::string FirstUnplacedWord(std::string_view text, const TermList& terms);
// The name of the term a mistyped word most likely means: the same but for
// case and the spellings AE, OE, UE, SS of the umlauts and ß, or one or two
// letters apart (one for words of up to four letters); empty where no term
// is that near, or two are equally near.
std::string NearestTermName(std::string_view word, const TermList& terms);
// The blank rules of the parser, exposed for its tests.
std::string NormaliseBlanks(std::string_view text);
