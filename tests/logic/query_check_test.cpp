// Refused questions told apart as the "does it follow" screen and
// korvante-analyse --query say them: the status sentences count as forms.
#include "logic/query_check.h"

#include "logic/semantics.h"
#include "platform/heap.h"
#include "support/harness.h"

namespace {

class QueryCheckTest : public ProgramTest {
 protected:
  void AddTerms(std::initializer_list<const char*> names) {
    for (const char* name : names) AppendEntry(gModel.terms)->name.Set(name);
  }
};

TEST_F(QueryCheckTest, StatusSentencesCountAsForms) {
  AddTerms({"Griechen", "Sterblich", "Sokrates", "rote Autos", "Tiere", "nicht Tiere"});
  using F = SentenceFault;
  const struct {
    const char* text;
    F fault;
    const char* word;
    const char* meant;
    std::vector<std::string> readings;
  } cases[] = {
      {"Sokrates ist ein Individualbegriff.", F::kNone, "", "", {}},
      {"Alle Griechen sind Sterblich.", F::kNone, "", "", {}},
      // What the user tried: no form, and none of the status sentences.
      {"Sokrates ist kein Individualbegriff", F::kNoForm, "", "", {}},
      {"Kein Grieche ist sterblich", F::kNoForm, "", "", {}},
      {"Sokrates ist Individualbegriff", F::kNoForm, "", "", {}},
      // The words of a status stand there: the name as typed, all its words.
      {"Sokrtes ist ein Individualbegriff", F::kUnknownWord, "Sokrtes", "Sokrates", {}},
      {"rote  Autso ist ein Negat-Individualbegriff",
       F::kUnknownWord,
       "rote Autso",
       "rote Autos",
       {}},
      {"Alle Grichen sind Sterblich", F::kUnknownWord, "Grichen", "Griechen", {}},
      {"Einige Griechen sind nicht Tiere",
       F::kAmbiguous,
       "",
       "",
       {"Einige \"Griechen\" sind \"nicht Tiere\"", "Einige \"Griechen\" sind nicht \"Tiere\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const SentenceCheck got = CheckQuery(c.text, gModel.terms);
    EXPECT_EQ(got.fault, c.fault);
    EXPECT_EQ(got.word, c.word);
    EXPECT_EQ(got.meant, c.meant);
    EXPECT_EQ(got.readings, c.readings);
    LogicQuery q{};
    EXPECT_EQ(ParseQuery(c.text, gModel.terms, q), c.fault == F::kNone);
  }
}

}  // namespace
