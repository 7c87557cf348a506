// Syllogisms by name: every one of the 256 moods and figures named and
// judged by the rules of distribution, held against the decision
// procedure in both readings; what counts as a syllogism; the rows the
// answers show.
#include "text/syllogism.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/situation.h"
#include "logic/decision.h"
#include "support/harness.h"

namespace {

using F = SyllogismFault;

class SyllogismTest : public ProgramTest {
 protected:
  // The override has to call the base itself, since the framework calls just the most derived
  // TearDown. What the decision procedure holds is released first, while the program state of the
  // base is still there.
  void TearDown() override {
    ReleaseDecision();
    ProgramTest::TearDown();
  }
};

// One bit per form, in the order of the letters: 4 is "Alle S sind P", 8 "Alle S sind nicht P", 16
// "Einige S sind P", 32 "Einige S sind nicht P".
constexpr uint8_t kCodes[4] = {4, 8, 16, 32};  // A, E, I, O
// The terms are numbered from 1 without a gap, which the loop over all terms of the traditional
// reading relies on.
constexpr int32_t kS = 1, kM = 2, kP = 3;

// The arguments follow the sentence, subject, form, predicate, whereas LogicPart takes the form
// ahead of the number. PremisePart(1, kM, 4, kP) is premise 1, "Alle M sind P".
LogicPart PremisePart(int32_t number, int32_t subject, uint8_t code, int32_t predicate) {
  return LogicPart{kPartPremise, code, number, subject, predicate};
}

// The premises of a figure, major first: M-P or P-M, then S-M or M-S.
std::vector<LogicPart> Premises(int figure, uint8_t major, uint8_t minor) {
  // The place of the middle term alone makes the figure. Figure 4 has it last in the major and
  // first in the minor: P-M, M-S.
  const bool middleFirstInMajor = figure == 1 || figure == 3;
  const bool middleFirstInMinor = figure == 3 || figure == 4;
  return {middleFirstInMajor ? PremisePart(1, kM, major, kP) : PremisePart(1, kP, major, kM),
          middleFirstInMinor ? PremisePart(2, kM, minor, kS) : PremisePart(2, kS, minor, kM)};
}

// A shortage would make the verdict worthless, so it fails the test. It is an EXPECT because a
// fatal assertion cannot stand in a function that returns a value. Any verdict but kFollows counts
// as false.
bool Follows(const LogicSituation& s, const LogicQuery& q) {
  const LogicAnswer a = DecideQuery(s, q);
  EXPECT_FALSE(a.shortage);
  return a.verdict == kFollows;
}

TEST_F(SyllogismTest, AllTwoHundredFiftySixMoodsAgreeWithTheDecision) {
  // The key is the figure and the letters of major, minor and conclusion: "2AEE" is Camestres.
  // These 15 hold even when terms are empty.
  const std::map<std::string, std::string> valid = {
      {"1AAA", "Barbara"}, {"1EAE", "Celarent"},  {"1AII", "Darii"},   {"1EIO", "Ferio"},
      {"2EAE", "Cesare"},  {"2AEE", "Camestres"}, {"2EIO", "Festino"}, {"2AOO", "Baroco"},
      {"3IAI", "Disamis"}, {"3AII", "Datisi"},    {"3OAO", "Bocardo"}, {"3EIO", "Ferison"},
      {"4AEE", "Calemes"}, {"4IAI", "Dimatis"},   {"4EIO", "Fresison"}};
  // These nine draw a particular conclusion from two universal premises, so they need a term that
  // is not empty.
  const std::map<std::string, std::string> withImport = {
      {"1AAI", "Barbari"},   {"1EAO", "Celaront"}, {"2EAO", "Cesaro"},
      {"2AEO", "Camestros"}, {"3AAI", "Darapti"},  {"3EAO", "Felapton"},
      {"4AAI", "Bamalip"},   {"4AEO", "Calemos"},  {"4EAO", "Fesapo"}};
  int follow = 0, followTraditionally = 0;
  for (int figure = 1; figure <= 4; ++figure)
    for (uint8_t major : kCodes)
      for (uint8_t minor : kCodes)
        for (uint8_t conclusion : kCodes) {
          const std::vector<LogicPart> parts = Premises(figure, major, minor);
          const LogicQuery q = RelationQuery(kS, conclusion, kP);
          const Syllogism s = FindSyllogism(parts, q);
          ASSERT_TRUE(s.found);
          const std::string key = std::to_string(figure) + s.letters;
          SCOPED_TRACE(key);
          EXPECT_EQ(s.figure, figure);
          EXPECT_FALSE(s.fromExplanation);
          // The modern reading: the sets as they are, empty ones too.
          const LogicSituation modern{3, parts};
          const bool follows = Follows(modern, q);
          follow += follows;
          // The heart of the test: the rules of distribution find no fault exactly where the
          // decision procedure says that the sentence follows.
          EXPECT_EQ(s.faults.empty(), follows);
          // The traditional one: every term has an element ("Einige T sind T").
          LogicSituation traditional = modern;
          // The three sentences get the numbers 3 to 5, behind the premises 1 and 2. They go into
          // a copy: FindSyllogism below still needs the bare two premises, as a third one would
          // make it no syllogism.
          for (int32_t t = 1; t <= 3; ++t)
            traditional.parts.push_back(PremisePart(2 + t, t, 16, t));
          const bool followsTraditionally = Follows(traditional, q);
          followTraditionally += followsTraditionally;
          const Syllogism t = FindSyllogism(parts, q, true);
          EXPECT_EQ(t.faults.empty(), followsTraditionally);
          // The reading changes the faults, never the name.
          EXPECT_EQ(t.mood, s.mood);
          // The 256 fall into three groups: 15 valid, 9 valid with the terms not empty, and 232
          // that neither reading accepts.
          if (valid.contains(key)) {
            EXPECT_EQ(s.mood, valid.at(key));
          } else if (withImport.contains(key)) {
            EXPECT_EQ(s.mood, withImport.at(key));
            EXPECT_EQ(s.faults, std::vector<F>{F::kExistentialFallacy});
          } else {
            EXPECT_EQ(s.mood, "");
            EXPECT_FALSE(t.faults.empty());
            EXPECT_EQ(t.faults, s.faults) << "no existential fallacy beside another fault";
          }
        }
  // The totals tie the verdicts to the tables of names: 15 in the modern reading, 15 + 9 = 24 in
  // the traditional one.
  EXPECT_EQ(follow, 15);
  EXPECT_EQ(followTraditionally, 24);
}

TEST_F(SyllogismTest, TheClassicalFaults) {
  // The faults are compared as a list, so their order counts. Example 2, 32, 32, 32: both premises
  // are negative, and "Einige S sind nicht P" speaks of all P while "Einige P sind nicht M" does
  // not, hence the illicit major. M is distributed as the predicate of a negative sentence.
  struct Case {
    int figure;
    uint8_t major, minor, conclusion;
    std::vector<F> faults;
  } cases[] = {
      {2, 4, 4, 4, {F::kUndistributedMiddle}},  // Alle P sind M, Alle S sind M
      {1, 4, 8, 8, {F::kIllicitMajor}},         // Alle M sind P, kein S ist M
      {3, 4, 4, 4, {F::kIllicitMinor}},         // Alle M sind P, Alle M sind S
      {1, 8, 8, 8, {F::kTwoNegativePremises}},
      {2, 32, 32, 32, {F::kTwoNegativePremises, F::kIllicitMajor}},
      {1, 8, 4, 4, {F::kNegativePremiseAffirmativeConclusion}},
      {1, 4, 4, 8, {F::kIllicitMajor, F::kAffirmativePremisesNegativeConclusion}},
      {2,
       16,
       16,
       32,
       {F::kUndistributedMiddle, F::kIllicitMajor, F::kAffirmativePremisesNegativeConclusion}},
      {3, 4, 4, 16, {F::kExistentialFallacy}},  // Darapti
  };
  for (const Case& c : cases) {
    // to_string makes numbers of the codes; streamed as uint8_t they would come out as characters.
    SCOPED_TRACE(std::to_string(c.figure) + " " + std::to_string(c.major) + " " +
                 std::to_string(c.minor) + " " + std::to_string(c.conclusion));
    const Syllogism s =
        FindSyllogism(Premises(c.figure, c.major, c.minor), RelationQuery(kS, c.conclusion, kP));
    EXPECT_EQ(s.faults, c.faults);
  }
}

TEST_F(SyllogismTest, WhatIsASyllogism) {
  const LogicQuery barbara = RelationQuery(kS, 4, kP);
  // The two premises of Barbara; each refused case below changes one thing about them or about the
  // question.
  const LogicPart mp = PremisePart(1, kM, 4, kP), sm = PremisePart(2, kS, 4, kM);
  struct Case {
    const char* what;
    std::vector<LogicPart> parts;
    LogicQuery query;
    bool found;
  } cases[] = {
      {"premises in either order", {sm, mp}, barbara, true},
      {"a third premise", {mp, sm, PremisePart(3, kS, 16, kP)}, barbara, false},
      {"one premise", {mp}, barbara, false},
      {"a status beside the premises", {mp, {kPartStatus, 1, kS, 0, 0}}, barbara, false},
      {"a form outside A E I O", {PremisePart(1, kM, 2, kP), sm}, barbara, false},
      {"two forms in one premise", {PremisePart(1, kM, 4 | 16, kP), sm}, barbara, false},
      {"a question outside A E I O", {mp, sm}, RelationQuery(kS, 64, kP), false},
      {"a status question", {mp, sm}, StatusQuery(kS, 1), false},
      {"a fourth term", {mp, PremisePart(2, kS, 4, 4)}, barbara, false},
      {"a premise about S and P", {PremisePart(1, kS, 4, kP), sm}, barbara, false},
      {"a premise of one term", {PremisePart(1, kM, 4, kM), sm}, RelationQuery(kS, 4, kM), false},
      {"the question about one term", {mp, sm}, RelationQuery(kS, 4, kS), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Syllogism s = FindSyllogism(c.parts, c.query);
    EXPECT_EQ(s.found, c.found);
    // The accepted case gives the minor premise first. Major 1 and minor 2 are therefore premise
    // numbers found through the terms, not places in the list.
    if (s.found) {
      EXPECT_EQ(s.mood, "Barbara");
      EXPECT_EQ(s.major, 1);
      EXPECT_EQ(s.minor, 2);
    }
  }
}

TEST_F(SyllogismTest, AnAnswerNamesTheSituationOrElseAnExplanation) {
  // The third premise brings in term 4, so the situation as a whole is no syllogism and a name can
  // come from an explanation alone.
  const LogicPart mp = PremisePart(1, kM, 4, kP), sm = PremisePart(2, kS, 4, kM),
                  other = PremisePart(3, kP, 16, 4);
  const LogicQuery q = RelationQuery(kS, 4, kP);
  const LogicSituation three{4, {mp, sm, other}};
  // The first set has a single premise and names nothing, so the search has to go on to the
  // second.
  const std::vector<std::vector<LogicPart>> sets = {{other}, {mp, sm}};
  Syllogism s = AnswerSyllogism(three, q, kFollows, sets);
  EXPECT_TRUE(s.found && s.fromExplanation);
  EXPECT_EQ(s.mood, "Barbara");
  // A sentence that does not follow has no explanation to name; nor does
  // a situation whose premises conflict.
  EXPECT_FALSE(AnswerSyllogism(three, q, kDoesNotFollow, sets).found);
  // Here the two premises would make Barbara by themselves; the verdict alone prevents the name.
  EXPECT_FALSE(AnswerSyllogism(LogicSituation{3, {mp, sm}}, q, kPremisesConflict, {}).found);
  // The question turned round, "Alle P sind S": S is now the predicate, so "Alle S sind M" is the
  // major premise and "Alle M sind P" the minor. The middle stands last, then first: figure 4. The
  // situation is itself a syllogism and is named although the sentence does not follow.
  s = AnswerSyllogism(LogicSituation{3, {mp, sm}}, RelationQuery(kP, 4, kS), kDoesNotFollow, {});
  EXPECT_TRUE(s.found && !s.fromExplanation);
  EXPECT_EQ(s.figure, 4);
}

TEST_F(SyllogismTest, RowsOfTheAnswer) {
  auto rows = [](int figure, uint8_t major, uint8_t minor, uint8_t conclusion, bool tradition,
                 int width) {
    return SyllogismRows(
        FindSyllogism(Premises(figure, major, minor), RelationQuery(kS, conclusion, kP), tradition),
        width);
  };
  using Rows = std::vector<std::string>;
  EXPECT_EQ(rows(1, 4, 4, 4, false, 80), Rows{"Syllogismus: 1. Figur, Barbara"});
  EXPECT_EQ(rows(2, 4, 4, 4, false, 80),
            Rows{Cp("Syllogismus: 2. Figur, Modus AAA, ungültig: Mittelbegriff nicht verteilt")});
  // Up to the colon the row takes 58 columns; a blank and the 19 letters of the fault make 78.
  // That fits 80 but not the 66 tried further down.
  EXPECT_EQ(rows(2, 4, 8, 32, false, 80),
            Rows{Cp("Syllogismus: 2. Figur, Camestros, nur traditionell gültig: "
                    "Existenzfehlschluss")});
  EXPECT_EQ(rows(2, 4, 8, 32, true, 80), Rows{"Syllogismus: 2. Figur, Camestros"});
  // A fault that does not fit on the first row goes to the next.
  EXPECT_EQ(rows(2, 4, 8, 32, false, 66),
            (Rows{Cp("Syllogismus: 2. Figur, Camestros, nur traditionell gültig:"),
                  "    Existenzfehlschluss"}));
  // Faults beyond the width continue on indented rows.
  const Rows three = rows(2, 16, 16, 32, false, 80);
  // The first row ends after 73 columns, as the next fault would bring it to 98. The comma stays
  // at the end of the row that is broken.
  EXPECT_EQ(three, (Rows{Cp("Syllogismus: 2. Figur, Modus IIO, ungültig: Mittelbegriff nicht "
                            "verteilt,"),
                         Cp("    unerlaubter Oberbegriff, bejahende Prämissen, verneinender "
                            "Schluss")}));
  // In code page 437 an umlaut is one byte, so the size is the width on the screen.
  for (const std::string& row : three) EXPECT_LE(row.size(), 80u);
  // From an explanation, with its premises.
  Syllogism s = FindSyllogism({PremisePart(7, kS, 4, kM), PremisePart(3, kM, 4, kP)},
                              RelationQuery(kS, 4, kP));
  // FindSyllogism leaves the flag false; it is set by hand here to get the row with the premise
  // numbers.
  s.fromExplanation = true;
  EXPECT_EQ(SyllogismRows(s, 80), Rows{Cp("Syllogismus (Prämissen 3 und 7): 1. Figur, Barbara")});
}

// The F screen's rows: the syllogism right below the verdict.
TEST_F(SyllogismTest, TheScreenNamesItBelowTheVerdict) {
  using namespace situation;
  // The terms get the numbers 1 to 3 in this order, and the premises and the question below use
  // them.
  Term("Griechen");
  Term("Menschen");
  Term("Sterblich");
  Premise(2, 4, 3);
  Premise(1, 4, 2);
  std::vector<AnswerLine> lines;
  AnswerSets sets;
  // Asks "Alle Sterblich sind Griechen". Griechen is the predicate, so the premise about Griechen
  // and Menschen is the major one: P-M, M-S, figure 4. The sentence speaks of all Sterblich, the
  // minor premise "Alle Menschen sind Sterblich" does not: the illicit minor.
  ASSERT_EQ(MakeAnswerLines(RelationQuery(3, 4, 1), lines, sets, false), AnswerOutcome::kAnswered);
  // Fatal, because the checks below read the rows 0 to 4.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0].style, kLineMessage);
  EXPECT_EQ(lines[1].text, "");
  EXPECT_EQ(lines[2].text,
            Cp("Syllogismus: 4. Figur, Modus AAA, ungültig: unerlaubter Unterbegriff"));
  EXPECT_EQ(lines[3].text, "");
  EXPECT_NE(lines[4].text.find("Gegenmodell"), std::string::npos);
}

}  // namespace
