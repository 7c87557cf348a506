// Refused sentences told apart: an unknown word, no form, or names that
// hold words of the forms so that the sentence reads in two ways.
#include "model/sentence_check.h"

#include <vector>

#include "model/judgement.h"
#include "platform/heap.h"
#include "support/harness.h"

namespace {

class SentenceCheckTest : public ProgramTest {
 protected:
  void AddTerms(std::initializer_list<const char*> names) {
    for (const char* name : names) AppendEntry(gModel.terms)->name.Set(name);
  }
};

struct CheckCase {
  const char* text;
  SentenceFault fault;
  const char* word;
  const char* meant;
  std::vector<std::string> readings;
};

void ExpectChecks(const std::vector<CheckCase>& cases) {
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.text);
    const SentenceCheck got = CheckJudgement(c.text, gModel.terms);
    EXPECT_EQ(got.fault, c.fault);
    EXPECT_EQ(got.word, c.word);
    EXPECT_EQ(got.meant, c.meant);
    EXPECT_EQ(got.readings, c.readings);
    // The parser takes exactly the sentences the check lets pass.
    EXPECT_EQ(ParseJudgement(c.text, gModel.terms).relation != 0, c.fault == SentenceFault::kNone);
  }
}

TEST_F(SentenceCheckTest, UnknownWordsAndSentencesOfNoForm) {
  AddTerms({"Menschen", "Sterblich", "Griechen"});
  using F = SentenceFault;
  ExpectChecks({
      {"Alle Menschen sind Sterblich", F::kNone, "", "", {}},
      {"alle griechen sind nicht sterblich", F::kNone, "", "", {}},
      // The words of a form stand there: a name is no term.
      {"Alle Grichen sind Sterblich", F::kUnknownWord, "Grichen", "Griechen", {}},
      {"Alle Menschen sind Pflanzen", F::kUnknownWord, "Pflanzen", "", {}},
      {"Alle Menschen sind Sterblich und Griechen", F::kUnknownWord, "und", "", {}},
      {"Einige Menschen sind nicht Sterbliche", F::kUnknownWord, "Sterbliche", "Sterblich", {}},
      // No form: what the user tried, and words of a form in the wrong place.
      {"Kein Grieche ist sterblich", F::kNoForm, "", "", {}},
      {"Jeder Mensch ist sterblich", F::kNoForm, "", "", {}},
      {"Alle Menschen bleiben sterblich", F::kNoForm, "", "", {}},
      {"Etwas an Griechen ist Menschen", F::kNoForm, "", "", {}},
      {"Sokrates ist ein Individualbegriff", F::kNoForm, "", "", {}},
      {"Alle Menschen sind", F::kNoForm, "", "", {}},
      {"Alle sind Menschen", F::kNoForm, "", "", {}},
      {"", F::kNoForm, "", "", {}},
  });
}

TEST_F(SentenceCheckTest, NamesWithWordsOfTheFormsReadInTwoWays) {
  AddTerms({"Menschen", "Tiere", "nicht Tiere", "A", "B", "C", "A sind B", "B sind C", "A ist an B",
            "B ist an C"});
  using F = SentenceFault;
  ExpectChecks({
      {"Alle Menschen sind nicht Tiere",
       F::kAmbiguous,
       "",
       "",
       {"Alle \"Menschen\" sind \"nicht Tiere\"", "Alle \"Menschen\" sind nicht \"Tiere\""}},
      {"einige menschen sind nicht tiere",
       F::kAmbiguous,
       "",
       "",
       {"Einige \"Menschen\" sind \"nicht Tiere\"", "Einige \"Menschen\" sind nicht \"Tiere\""}},
      {"Alle A sind B sind C",
       F::kAmbiguous,
       "",
       "",
       {"Alle \"A\" sind \"B sind C\"", "Alle \"A sind B\" sind \"C\""}},
      {"Alles an A ist an B ist an C",
       F::kAmbiguous,
       "",
       "",
       {"Alles an \"A\" ist an \"B ist an C\"", "Alles an \"A ist an B\" ist an \"C\""}},
      // One way only: taken as before.
      {"Alle Menschen sind Tiere", F::kNone, "", "", {}},
      {"Alle A sind B", F::kNone, "", "", {}},
      {"Alle A sind B sind B", F::kNone, "", "", {}},
  });
  const ParsedJudgement one = ParseJudgement("Alle A sind nicht B", gModel.terms);
  EXPECT_EQ(one.relation, 8);
}

// Where a name holds the words of a form and the name without them is no
// term, the one reading there is is taken (before, the form's words won
// and the sentence was refused without a word to name).
TEST_F(SentenceCheckTest, TheOneReadingThereIsIsTaken) {
  AddTerms({"Menschen", "nicht Tiere", "A", "A sind B", "C"});
  const struct {
    const char* text;
    uint8_t relation;
    const char* subject;
    const char* predicate;
  } cases[] = {
      {"Alle Menschen sind nicht Tiere", 4, "Menschen", "nicht Tiere"},
      {"Alle A sind B sind C", 4, "A sind B", "C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const ParsedJudgement p = ParseJudgement(c.text, gModel.terms);
    EXPECT_EQ(p.relation, c.relation);
    EXPECT_EQ(p.subject.view(), c.subject);
    EXPECT_EQ(p.predicate.view(), c.predicate);
    EXPECT_EQ(CheckJudgement(c.text, gModel.terms).fault, SentenceFault::kNone);
  }
}

}  // namespace
