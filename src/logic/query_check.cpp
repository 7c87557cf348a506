// The refusals of questions, told apart as ParseQuery reads them.
#include "logic/query_check.h"

#include "logic/semantics.h"
#include "model/judgement.h"

SentenceCheck CheckQuery(std::string_view text, const TermList& terms) {
  text = QuestionText(text);
  const std::vector<ParsedJudgement> judgements = JudgementReadings(text, terms);
  const StatusReading status = ReadStatusSentence(text, terms);
  SentenceCheck c;
  for (const ParsedJudgement& j : judgements) c.readings.push_back(QuotedJudgement(j));
  if (status.term)
    c.readings.push_back(StatusSentence(
        "\"" + std::string(TermNameAt(terms.first, status.term)) + "\"", status.status));
  if (c.readings.size() > 1) {
    c.fault = SentenceFault::kAmbiguous;
    return c;
  }
  LogicQuery query;
  if (ParseQuery(text, terms, query)) return {};
  if (status.status && !FormWordsStand(text)) {
    // The words of a status stand there: its name is no term.
    c = SentenceCheck{};
    c.fault = SentenceFault::kUnknownWord;
    c.word = status.name;
    c.meant = NearestTermName(c.word, terms);
    return c;
  }
  return UnplacedSentence(text, terms);
}
