// The rules in words, read from the rule table, and the classical moods of
// syllogistic steps.
#include "text/rule_patterns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "support/harness.h"

namespace {

class RulePatternsTest : public ProgramTest {};

TEST_F(RulePatternsTest, EachFamilyReadsItsEntryWithPlaceholders) {
  struct Case {
    const char* label;
    std::vector<std::string> patterns;
  } cases[] = {
      {"1.3", {"Regel 1.3: Alle M sind P, Alle S sind M, also Alle S sind P"}},
      {"1.2a", {"Regel 1.2a: Alle M sind nicht P, Alle S sind M, also Alle S sind nicht P"}},
      {"2.1a",
       {"Regel 2.1a: Etwas an M ist nicht an P, Alles an S ist nicht an M, also Einige S sind P"}},
      {"1.4a",
       {"Regel 1.4a: X = A VEL B, Alle A sind nicht P, Alle B sind nicht P, also Alle X sind "
        "nicht P"}},
      {"1.5b",
       {"Regel 1.5b: X = A ET B, Alles an A ist nicht an P, Alle X sind P, also Alle B sind P"}},
      {"1.8",
       {"Regel 1.8: V = Z VEL X, E = Z ET Y, Alle Y sind V, Alle E sind X, also Alle Y sind X"}},
      {"4.1a",
       {"Regel 4.1a: Alles an S ist nicht an P, Alles an S ist an P, also Alles an S ist nicht "
        "an S (S ist inhaltsleer)"}},
      {"6.8a",
       {"Regel 6.8a: S ist ein Individualbegriff, also S ist ein "
        "Nicht-Negat-Individualbegriff"}},
      // One label, four entries of the diagonal family.
      {"0.3 oder 3.2",
       {"Regel 0.3 oder 3.2: Etwas an S ist an P, also Etwas an S ist an S",
        "Regel 0.3 oder 3.2: Etwas an S ist nicht an P, also Etwas an S ist an S",
        "Regel 0.3 oder 3.2: Einige S sind nicht P, also Einige S sind S",
        "Regel 0.3 oder 3.2: Einige S sind P, also Einige S sind S"}},
      // The build's entries are no rules of the table.
      {"1.0", {}},
      {"6.1a", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> expected;
    for (const std::string& p : c.patterns) expected.push_back(Cp(p));
    EXPECT_EQ(RulePatterns(c.label), expected);
  }
}

// A sentence of the mood notation: "MaP" is "Alle M sind P" (S 1, M 2, P 3).
Fact F(const char* s) {
  auto term = [](char t) { return t == 'S' ? 1 : t == 'M' ? 2 : t == 'P' ? 3 : 4; };
  const char form = s[1];
  const uint8_t code = form == 'a' ? 4 : form == 'e' ? 8 : form == 'i' ? 16 : form == 'o' ? 32 : 2;
  return Fact{kFactCell, code, term(s[0]), term(s[2])};
}

TEST_F(RulePatternsTest, TheMoodsOfTheFourFigures) {
  struct Case {
    const char *major, *minor, *conclusion, *mood;
  } cases[] = {
      {"MaP", "SaM", "SaP", "Barbara"},
      {"MeP", "SaM", "SeP", "Celarent"},
      {"MaP", "SiM", "SiP", "Darii"},
      {"MeP", "SiM", "SoP", "Ferio"},
      {"MaP", "SaM", "SiP", "Barbari"},
      {"PeM", "SaM", "SeP", "Cesare"},
      {"PaM", "SeM", "SeP", "Camestres"},
      {"PeM", "SiM", "SoP", "Festino"},
      {"PaM", "SoM", "SoP", "Baroco"},
      {"MaP", "MaS", "SiP", "Darapti"},
      {"MiP", "MaS", "SiP", "Disamis"},
      {"MaP", "MiS", "SiP", "Datisi"},
      {"MeP", "MaS", "SoP", "Felapton"},
      {"MoP", "MaS", "SoP", "Bocardo"},
      {"MeP", "MiS", "SoP", "Ferison"},
      {"PaM", "MaS", "SiP", "Bamalip"},
      {"PaM", "MeS", "SeP", "Calemes"},
      {"PiM", "MaS", "SiP", "Dimatis"},
      {"PeM", "MaS", "SoP", "Fesapo"},
      {"PeM", "MiS", "SoP", "Fresison"},
      // No mood: an invalid one, the undistributed middle, a form outside
      // A, E, I, O ("Alles an"), a fourth term, a premise about S and P.
      {"MaP", "SeM", "SeP", ""},
      {"PaM", "SaM", "SaP", ""},
      {"MxP", "SaM", "SaP", ""},
      {"MaP", "SaQ", "SaP", ""},
      {"SaP", "SaM", "SaP", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.major) + " " + c.minor + " " + c.conclusion);
    EXPECT_EQ(MoodName(F(c.conclusion), F(c.major), F(c.minor)), c.mood);
    // The grounds in either order.
    EXPECT_EQ(MoodName(F(c.conclusion), F(c.minor), F(c.major)), c.mood);
  }
}

}  // namespace
