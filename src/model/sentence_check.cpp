// The faults of typed sentences, told apart for their refusals.
#include "model/sentence_check.h"

#include "model/judgement.h"

// A sentence is judged by its number of readings: one passes, several are quoted back, and none
// leads here, where the form words are tested before an unplaced name is sought.
SentenceCheck UnplacedSentence(std::string_view text, const TermList& terms) {
  SentenceCheck c;
  if (!FormWordsStand(text)) {
    c.fault = SentenceFault::kNoForm;
    return c;
  }
  c.fault = SentenceFault::kUnknownWord;
  c.word = FirstUnplacedWord(text, terms);
  c.meant = NearestTermName(c.word, terms);
  return c;
}

SentenceCheck CheckJudgement(std::string_view text, const TermList& terms) {
  const std::vector<ParsedJudgement> readings = JudgementReadings(text, terms);
  // The default result carries kNone and empty texts, so the sentence counts as taken.
  if (readings.size() == 1) return {};
  if (readings.empty()) return UnplacedSentence(text, terms);
  SentenceCheck c;
  c.fault = SentenceFault::kAmbiguous;
  for (const ParsedJudgement& r : readings) c.readings.push_back(QuotedJudgement(r));
  return c;
}
