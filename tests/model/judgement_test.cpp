// Judgement forms: converses, sentences and the sentence parser.
#include "model/judgement.h"

#include "platform/heap.h"
#include "support/harness.h"

namespace {

// Checks the eight judgement forms, coded as single bits, from code to sentence and back. Converse
// and JudgementSentence work on codes alone; ParseJudgement and FormatJudgement also need the term
// list, so their cases fill it first. Relation 0 means that a text is no judgement over the listed
// terms, and FirstUnplacedWord then names the word where reading broke off.
class JudgementTest : public ProgramTest {
 protected:
  void AddTerm(std::string_view name) { AppendEntry(gModel.terms)->name.Set(name); }
};

TEST_F(JudgementTest, ConverseSwapsTwoAndFourAndThirtyTwoAndSixtyFour) {
  EXPECT_EQ(Converse(6), 6);
  // Converse works bit by bit: 34 is 32 + 2, which turn into 64 + 4 = 68. Bits 1, 8, 16 and 128
  // stay where they are.
  EXPECT_EQ(Converse(34), 68);
  EXPECT_EQ(Converse(0), 0);
  EXPECT_EQ(Converse(255), 255);
  EXPECT_EQ(ConverseForm(6), 6);  // several bits: unchanged
  EXPECT_EQ(ConverseForm(32), 64);
  EXPECT_EQ(Power(2, 7), 128);
  EXPECT_EQ(Power(2, 8), 0);  // byte arithmetic wraps
}

// Only a single bit has a sentence. 0 and the combination 6 = 2 + 4 give an empty text.
TEST_F(JudgementTest, SentencesOfAllForms) {
  const struct {
    uint8_t code;
    const char* text;
  } cases[] = {{1, "Alles an A ist nicht an B"},
               {2, "Alles an A ist an B"},
               {4, "Alle A sind B"},
               {8, "Alle A sind nicht B"},
               {16, "Einige A sind B"},
               {32, "Einige A sind nicht B"},
               {64, "Etwas an A ist nicht an B"},
               {128, "Etwas an A ist an B"},
               {0, ""},
               {6, ""}};
  // The cast makes a failure print the code as a number; a uint8_t would be printed as a
  // character.
  for (const auto& c : cases) EXPECT_EQ(JudgementSentence("A", "B", c.code), c.text) << int(c.code);
}

// Upper and lower case and extra blanks do not matter, but the names come back as spelled in the
// list. "nicht" belongs to the form, turning 4 into 8 and 16 into 32. A typed name is cut to
// twelve characters before the comparison, so the 15 letters of abcdefghijklmno still find
// Abcdefghijkl. A missing blank, as in "Asind", or an unlisted term gives 0.
TEST_F(JudgementTest, ParserCases) {
  AddTerm("Menschen");
  AddTerm("Sterblich");
  AddTerm("A");
  AddTerm("B");
  AddTerm("Abcdefghijkl");
  AddTerm(Cp("Bäume"));
  const struct {
    const char* text;
    uint8_t relation;
    const char* subject;
    const char* predicate;
  } cases[] = {
      {"  alle  menschen   sind sterblich ", 4, "Menschen", "Sterblich"},
      {"Alle A sind nicht B", 8, "A", "B"},
      {"Einige A sind nicht B", 32, "A", "B"},
      {"Etwas an A ist nicht an B", 64, "A", "B"},
      {"Alles an A ist an B", 2, "A", "B"},
      {"Alles an A ist nicht an B", 1, "A", "B"},
      {"einige a sind b", 16, "A", "B"},
      {"etwas an b ist an a", 128, "B", "A"},
      {"Alle Asind B", 0, "", ""},
      {"Alle A sind C", 0, "", ""},
      {"Alle abcdefghijklmno sind b", 4, "Abcdefghijkl", "B"},
      {"Ein A ist B", 0, "", ""},
  };
  for (const auto& c : cases) {
    ParsedJudgement p = ParseJudgement(c.text, gModel.terms);
    EXPECT_EQ(p.relation, c.relation) << c.text;
    if (c.relation) {
      EXPECT_EQ(p.subject.view(), c.subject) << c.text;
      EXPECT_EQ(p.predicate.view(), c.predicate) << c.text;
    }
  }
  // Folding case must also work for umlauts, which are single bytes in code page 437; Cp converts
  // the UTF-8 literal to them.
  ParsedJudgement umlaut = ParseJudgement(Cp("alle bäume sind a"), gModel.terms);
  EXPECT_EQ(umlaut.relation, 4);
  EXPECT_EQ(umlaut.subject.view(), Cp("Bäume"));
}

// Position 2 does not exist in a list of one term, so twelve question marks take its place. Code 3
// joins two forms and has no sentence.
TEST_F(JudgementTest, FormatJudgementMarksMissingTerms) {
  AddTerm("A");
  EXPECT_EQ(FormatJudgement(gModel.terms.first, 1, 2, 4), "Alle A sind ????????????");
  EXPECT_EQ(FormatJudgement(gModel.terms.first, 1, 1, 3), "");
}

TEST_F(JudgementTest, NormalisingBlanks) {
  EXPECT_EQ(NormaliseBlanks("   a   b  c  "), "a b c");
  EXPECT_EQ(NormaliseBlanks("    "), "");
}

}  // namespace

// Terms are matched as whole words and may consist of several: "rote Autos" is found, but "rote
// Fahrzeuge" fails at its first word, so "rote" is reported. After a complete sentence the first
// surplus word counts, here "und". The word comes back as typed, not as the list spells it. A text
// that merely stops too early gives an empty result.
TEST_F(JudgementTest, FirstWordThatFitsNoFormAndNoTerm) {
  AddTerm("Menschen");
  AddTerm("Sterblich");
  AddTerm("Griechen");
  AddTerm("rote Autos");
  AddTerm("Abcdefghijkl");
  const struct {
    const char* text;
    const char* unplaced;
  } cases[] = {
      {"Alle Menschen sind Sterbliche", "Sterbliche"},
      {"alle  sterblichen sind menschen", "sterblichen"},
      {"Jeder Mensch ist sterblich", "Jeder"},
      {"Alle Menschen bleiben sterblich", "bleiben"},
      {"Alle Menschen sind nicht Sterbliche", "Sterbliche"},
      {"Alle Menschen sind Sterblich und Griechen", "und"},
      {"Einige rote Fahrzeuge sind Menschen", "rote"},
      {"Einige rote Autos sind keine Menschen", "keine"},
      {"Etwas an Griechen ist Menschen", "Menschen"},          // where "an" should stand
      {"Alle abcdefghijklmno sind Sterbliche", "Sterbliche"},  // a long name counts cut, as parsed
      {"Alle Menschen sind", ""},  // nothing there that could not be placed
      {"", ""},
      {"   ", ""},
  };
  for (const auto& c : cases) {
    // None of these texts may parse, since the question for the unplaced word arises only then.
    EXPECT_EQ(ParseJudgement(c.text, gModel.terms).relation, 0) << c.text;
    EXPECT_EQ(FirstUnplacedWord(c.text, gModel.terms), c.unplaced) << c.text;
  }
}
