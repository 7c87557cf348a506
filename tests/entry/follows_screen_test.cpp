// The "does it follow" screen: each verdict on small situations, read off
// the screen (the countermodel table checked by an evaluator of its own),
// the derived / not derived note around an analysis, typing errors, the
// ENTER / ESC flow, F1, the main menu's key, and shortages of memory.
#include "entry/follows_screen.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "engine/analysis.h"
#include "engine/rule_table.h"
#include "entry/entry_fixture.h"
#include "files/term_files.h"
#include "help/help.h"
#include "logic/decision.h"
#include "matrix/analysis_screen.h"
#include "matrix/matrix_menu.h"
#include "model/judgement.h"
#include "platform/child.h"
#include "protocol/channel.h"
#include "support/failing_new.h"
#include "text/derivation_text.h"

// Every operator new of this test program can be made to throw: the call
// numbered gNewThrowAt since gNewCalls was reset (0: none) and, with
// gNewThrowOnward, every call after it.
long gNewCalls, gNewThrowAt;
bool gNewThrowOnward, gNewThrown;

namespace {

const std::string kEnter = "\r", kEsc = "\x1b";

class FollowsScreenTest : public EntryTest {
 protected:
  // Types a sentence and runs the screen until it waits at the answer.
  bool Ask(const std::string& sentence) {
    Keys(Cp(sentence) + kEnter);
    return Run([] { CheckConsequenceScreen(); });
  }
  // The first row showing the text, 0 if none.
  static int RowWith(const std::string& text) {
    for (int r = 1; r <= 25; ++r)
      if (RowText(r).find(text) != std::string::npos) return r;
    return 0;
  }
  static bool Inverse(int column, int row) {
    return Foreground(column, row) == 8 && Background(column, row) == 7;
  }
  // Builds the matrix and analyses with the protocol in the file.
  void BuildAndAnalyse() {
    gProtocol.target = ProtocolTarget::kFile;
    Keys(" ");
    ASSERT_TRUE(Run([] { BuildInitialMatrix(); }));
    KeyAfterRun();
    ASSERT_TRUE(Run([] { DeductiveAnalysis(); }));
  }
};

// The set reading of the eight forms, written from their meaning.
bool Holds(uint8_t code, const std::set<int>& i, const std::set<int>& k, int universe) {
  auto in = [](const std::set<int>& s, int e) { return s.count(e) != 0; };
  bool all = true, some = false;
  for (int e = 1; e <= universe; ++e) {
    bool x = in(i, e), y = in(k, e);
    switch (code) {
      case 1:
        all = all && (x || y);
        break;
      case 2:
        all = all && (!y || x);
        break;
      case 4:
        all = all && (!x || y);
        break;
      case 8:
        all = all && !(x && y);
        break;
      case 16:
        some = some || (x && y);
        break;
      case 32:
        some = some || (x && !y);
        break;
      case 64:
        some = some || (y && !x);
        break;
      case 128:
        some = some || (!x && !y);
        break;
    }
  }
  return code <= 8 ? all : some;
}

// A check runs in a child process: the memory its solver takes goes with
// the child, and this process makes no solver.
TEST_F(FollowsScreenTest, TheCheckLeavesNoSolverBehind) {
  Barbara();
  ReleaseDecision();
  const long builds = gDecisionCounters.builds;
  EXPECT_FALSE(Ask("Einige Griechen sind Sterblich"));
  EXPECT_EQ(RowText(5), " Der Satz folgt nicht, sein Gegenteil auch nicht: er ist offen !");
  EXPECT_EQ(gDecisionCounters.builds, builds);
  EXPECT_FALSE(Ask("Alle Griechen sind Sterblich"));
  EXPECT_EQ(RowText(5), " Der Satz folgt aus der Begriffslage !");
  EXPECT_EQ(gDecisionCounters.builds, builds);
}

// A check that runs long says so; ESC stops it and the sentence is asked
// again with the notice. (Every check counts as long here.)
TEST_F(FollowsScreenTest, EscStopsALongCheckAndTheSentenceIsAskedAgain) {
  Barbara();
  gCheckNoticeMs = 0;
  Keys(Cp("Alle Griechen sind Sterblich") + kEnter + kEsc);
  EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
  EXPECT_EQ(RowText(3).substr(0, 34), "Satz: Alle Griechen sind Sterblich");
  EXPECT_EQ(RowText(10), " Prüfung abgebrochen !");
  EXPECT_TRUE(Inverse(2, 10));
  // Without a key at the check it runs to its end.
  EXPECT_FALSE(Ask("Alle Griechen sind Sterblich"));
  EXPECT_EQ(RowText(5), " Der Satz folgt aus der Begriffslage !");
  gCheckNoticeMs = 300;
}

TEST_F(FollowsScreenTest, BarbaraFollowsAndIsDerivedOnceTheAnalysisRan) {
  Barbara();
  // Case and blanks as the premise editor takes them.
  EXPECT_FALSE(Ask("alle GRIECHEN   sind sterblich"));
  EXPECT_EQ(RowText(1), std::string("Folgerung prüfen ( Herleitung / Gegenmodell )") +
                            std::string(21, ' ') + "Lesart: modern");
  EXPECT_EQ(Foreground(1, 1), 15);
  EXPECT_EQ(RowText(3), "Satz: Alle Griechen sind Sterblich");
  EXPECT_EQ(RowText(5), " Der Satz folgt aus der Begriffslage !");
  EXPECT_TRUE(Inverse(2, 5));
  EXPECT_EQ(RowText(7), "Syllogismus: 1. Figur, Barbara");
  EXPECT_EQ(RowText(9), " Folgt, ist aber noch nicht hergeleitet worden: es lief keine Analyse !");
  // What the analysis would do with every rule on, tried on a copy.
  EXPECT_EQ(RowText(10), "Mit allen Regeln (Analyseart J) würde die Analyse ihn herleiten.");
  EXPECT_EQ(RowText(12), "Er folgt schon aus:");
  EXPECT_EQ(RowText(13), "  1. Prämisse: Alle Griechen sind Menschen");
  EXPECT_EQ(RowText(14), "  2. Prämisse: Alle Menschen sind Sterblich");
  EXPECT_EQ(RowText(22),
            " ↑ ↓  ± 1 Zeile   < PgUp >< PgDn > ± 1 Seite   < Home >< End > Anfang / Ende");
  EXPECT_EQ(RowText(23), "< ENTER > Nächster Satz  < ESC > Zurück");

  gSettings.analysisType = 'J';
  BuildAndAnalyse();
  EXPECT_FALSE(Ask("Alle Griechen sind Sterblich"));
  EXPECT_EQ(RowText(5), " Der Satz folgt aus der Begriffslage !");
  EXPECT_EQ(RowText(9), "Die Analyse hat ihn hergeleitet.");

  // With every rule off the analysis derives nothing beyond the build.
  gRules.manualChoice = 1;
  SetAllRules(0);
  BuildAndAnalyse();
  EXPECT_FALSE(Ask("Alle Griechen sind Sterblich"));
  EXPECT_EQ(RowText(9), " Folgt, ist aber von den gewählten Regeln nicht hergeleitet worden !");
  EXPECT_TRUE(Inverse(2, 9));
  EXPECT_EQ(RowText(10), "Mit allen Regeln (Analyseart J) wird er hergeleitet.");
  EXPECT_FALSE(gRules.manualChoice == 0) << "the rules chosen stay";
  // A premise stands in the matrix from the build on.
  EXPECT_FALSE(Ask("Alle Menschen sind Sterblich"));
  EXPECT_EQ(RowText(7), "Die Analyse hat ihn hergeleitet.");
  // A change of the terms makes the matrix unusable: nothing is derived.
  InvalidateMatrix();
  EXPECT_FALSE(Ask("Alle Menschen sind Sterblich"));
  EXPECT_EQ(RowText(7), " Folgt, ist aber noch nicht hergeleitet worden: es lief keine Analyse !");
}

// A status the analysis derived stands in the result terms.
TEST_F(FollowsScreenTest, StatusSentences) {
  TermNode* sokrates = AddTerm("Sokrates");
  sokrates->status[1] = 1;
  AddTerm("Menschen");
  AddJudgement(gModel.premises, 4, "Sokrates", "Menschen");
  EXPECT_FALSE(Ask("sokrates ist ein individualbegriff"));
  EXPECT_EQ(RowText(3), "Satz: Sokrates ist ein Individualbegriff");
  EXPECT_EQ(RowText(5), " Der Satz folgt aus der Begriffslage !");
  EXPECT_EQ(RowText(11), "     Status: Sokrates ist ein Individualbegriff");
  EXPECT_FALSE(Ask("Menschen ist ein Individualbegriff"));
  EXPECT_EQ(RowText(5), " Der Satz folgt nicht, sein Gegenteil auch nicht: er ist offen !");
  EXPECT_NE(RowWith("falsch       Satz: Menschen ist ein Individualbegriff"), 0);
  EXPECT_NE(RowWith("wahr         Status: Sokrates ist ein Individualbegriff"), 0);

  gSettings.analysisType = 'J';
  BuildAndAnalyse();
  EXPECT_FALSE(Ask("Sokrates ist ein Nicht-Negat-Individualbegriff"));
  EXPECT_EQ(RowText(5), " Der Satz folgt aus der Begriffslage !");
  EXPECT_EQ(RowText(7), "Die Analyse hat ihn hergeleitet.");
}

// The rows of the answer from the one reading text on, up to the first
// empty row.
std::vector<std::string> RowsFrom(const std::string& text) {
  std::vector<std::string> rows;
  int r = 1;
  while (r <= 20 && RowText(r) != text) ++r;
  for (; r <= 20 && !RowText(r).empty(); ++r) rows.push_back(RowText(r));
  return rows;
}

std::string Example(const std::string& name) {
  return std::string(KORVANTE_SOURCE_DIR) + "/examples/" + name;
}

// Once the analysis ran, a sentence that follows shows its derivation: each
// step with its rule, its grounds indented below it, down to the premises,
// definitions, statuses and the diagonal; a step needed twice is shown once.
TEST_F(FollowsScreenTest, DerivationTreeOfADerivedSentence) {
  struct Case {
    const char* what;
    std::function<void()> make;
    char preset;
    const char* sentence;
    std::vector<std::string> rows;  // from "Herleitung:" on
  } cases[] = {
      {"Barbara",
       Barbara,
       'N',
       "Alle Griechen sind Sterblich",
       {"Herleitung:", "Alle Griechen sind Sterblich   (Regel 1.3)",
        "   Alle Griechen sind Menschen   (Prämisse 1)",
        "   Alle Menschen sind Sterblich   (Prämisse 2)"}},
      {"the converse of Barbara's conclusion",
       Barbara,
       'N',
       "Alles an Sterblich ist an Griechen",
       {"Herleitung:", "Alles an Sterblich ist an Griechen   (Regel 1.3, umgekehrt)",
        "   Alle Griechen sind Menschen   (Prämisse 1)",
        "   Alle Menschen sind Sterblich   (Prämisse 2)"}},
      {"a premise",
       Barbara,
       'N',
       "Alle Menschen sind Sterblich",
       {"Herleitung:", "Alle Menschen sind Sterblich   (Prämisse 2)"}},
      {"the diagonal",
       Barbara,
       'N',
       "Alles an Griechen ist an Griechen",
       {"Herleitung:", "Alles an Griechen ist an Griechen   (Diagonale, Regel 1.0)"}},
      {"a chain",
       [] { ASSERT_TRUE(LoadTermSituationFile(Example("SORITES.KOR"))); },
       'J',
       "Alle Pudel sind Lebewesen",
       {"Herleitung:", "Alle Pudel sind Lebewesen   (Regel 1.3)",
        "   Alle Pudel sind Wirbeltiere   (Regel 1.3)",
        "      Alle Pudel sind Säugetiere   (Regel 1.3)",
        "         Alle Pudel sind Hunde   (Prämisse 1)",
        "         Alle Hunde sind Säugetiere   (Prämisse 2)",
        "      Alle Säugetiere sind Wirbeltiere   (Prämisse 3)",
        "   Alle Wirbeltiere sind Lebewesen   (Prämisse 4)"}},
      {"a status",
       [] { ASSERT_TRUE(LoadTermSituationFile(Example("INDIVID.KOR"))); },
       'J',
       "Sokrates ist ein Nicht-Negat-Individualbegriff",
       {"Herleitung:", "Sokrates ist ein Nicht-Negat-Individualbegriff   (Regel 6.8a)",
        "   Sokrates ist ein Individualbegriff   (Status laut Begriffsliste)"}},
      {"a status of the build and a definition",
       [] { ASSERT_TRUE(LoadTermSituationFile(Example("VELET.KOR"))); },
       'J',
       "Einige Tiere sind Schwarzhunde",
       {"Herleitung:", "Einige Tiere sind Schwarzhunde   (Regel 2.2aa)",
        "   Alles an Tiere ist an Hunde   (Regel 1.3, umgekehrt)",
        "      Alle Hunde sind Haustiere",
        "                            (Definition Haustiere = Hunde VEL Katzen, umgekehrt)",
        "      Alle Haustiere sind Tiere   (Prämisse 1)",
        "   Einige Hunde sind Schwarzhunde   (Regel 2.7ba, umgekehrt)",
        "      Alles an Hunde ist an Hunde   (Diagonale, Regel 1.0)",
        "      Einige Hunde sind Schwarze   (Prämisse 2)",
        "      Schwarzhunde = Hunde ET Schwarze   (Definition laut Begriffsliste)"}},
      {"a step needed twice",
       [] {
         AddTerm("Dackel");
         AddTerm("Tiere");
         AddTerm("Hunde");
         AddJudgement(gModel.premises, 2, "Hunde", "Dackel");
         AddJudgement(gModel.premises, 16, "Hunde", "Dackel");
         AddJudgement(gModel.premises, 2, "Tiere", "Hunde");
       },
       'J',
       "Einige Tiere sind Tiere",
       {"Herleitung:", "Einige Tiere sind Tiere   (Regel 2.2aa)",
        "   Alles an Tiere ist an Dackel   (Regel 1.3, umgekehrt)",
        "      Alles an Hunde ist an Dackel   (Prämisse 1)",
        "      Alles an Tiere ist an Hunde   (Prämisse 3)",
        "   Einige Dackel sind Tiere   (Regel 2.2aa, umgekehrt)",
        "      Alles an Tiere ist an Dackel   (siehe oben)",
        "      Einige Dackel sind Dackel   (Regel 0.3 oder 3.2)",
        "         Einige Hunde sind Dackel   (Prämisse 2)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearTermSituation();
    c.make();
    gSettings.analysisType = c.preset;
    gRules.manualChoice = 0;
    BuildAndAnalyse();
    EXPECT_FALSE(Ask(c.sentence));
    // Barbara's name and an empty row stand between the verdict and the rest.
    const int first = std::string(c.what) == "Barbara" ? 9 : 7;
    EXPECT_EQ(RowText(first), "Die Analyse hat ihn hergeleitet.");
    const int heading = RowWith("Herleitung:");
    ASSERT_EQ(heading, first + 2);
    EXPECT_EQ(Foreground(1, heading), 15);
    std::vector<std::string> expected;
    for (const std::string& row : c.rows) expected.push_back(row);
    EXPECT_EQ(RowsFrom("Herleitung:"), expected);
  }
}

// N shows the derivation as numbered lines, grounds first, the fact asked
// for last and highlighted; Up and Down move the highlight, R shows the
// highlighted line's rule as its pattern until a key, N goes back.
TEST_F(FollowsScreenTest, NumberedLinesAndTheRulePatternOfALine) {
  Barbara();
  gSettings.helpOn = true;  // the longest legend
  gSettings.analysisType = 'N';
  BuildAndAnalyse();
  const std::string ask = Cp("Alle Griechen sind Sterblich") + kEnter;
  Keys(ask + "N");
  EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
  EXPECT_EQ(RowsFrom("Herleitung:"),
            (std::vector<std::string>{
                "Herleitung:", "1. Alle Griechen sind Menschen    Prämisse 1",
                "2. Alle Menschen sind Sterblich   Prämisse 2",
                "3. Alle Griechen sind Sterblich   aus 1, 2 nach Regel 1.3 (Barbara)"}));
  EXPECT_TRUE(Inverse(1, 14));
  EXPECT_TRUE(Inverse(80, 14));
  EXPECT_FALSE(Inverse(1, 13));
  EXPECT_EQ(RowText(23),
            "< ENTER > Nächster Satz  < ESC > Zurück  < F1 > Hilfe  < N > Baum  < R > Regel");
  // The pattern of rule 1.3 over the screen, until a key.
  Keys(ask + "NR");
  EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
  EXPECT_NE(RowWith("Regelmuster"), 0);
  EXPECT_NE(RowWith("Regel 1.3: Alle M sind P, Alle S sind M, also Alle S sind P"), 0);
  Keys(ask + "NR ");
  EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
  EXPECT_EQ(RowWith("Regelmuster"), 0);
  EXPECT_TRUE(Inverse(1, 14));
  // A premise rests on no rule of the table.
  Keys(ask + "N" + Ext(key::Up) + "R");
  EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
  EXPECT_NE(RowWith("Diese Zeile beruht auf keiner Regel der Regeltabelle."), 0);
  Keys(ask + "N" + Ext(key::Up) + Ext(key::Up) + Ext(key::Up));
  EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
  EXPECT_TRUE(Inverse(1, 12));
  EXPECT_FALSE(Inverse(1, 14));
  // N again: the tree, and the legend as before.
  Keys(ask + "NN");
  EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
  EXPECT_EQ(RowText(12), "Alle Griechen sind Sterblich   (Regel 1.3)");
  EXPECT_EQ(RowText(23), "< ENTER > Nächster Satz  < ESC > Zurück  < F1 > Hilfe  < N > Nummeriert");
  // Without a derivation there is no numbered view; a countermodel has its
  // picture instead.
  Keys(Cp("Einige Griechen sind Sterblich") + kEnter + "N");
  EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
  EXPECT_EQ(RowText(23), "< ENTER > Nächster Satz  < ESC > Zurück  < F1 > Hilfe  < V > Bild");
}

// The mood is read off the step as its rows show it: the same rule 1.2a is
// Celarent for its own conclusion and Calemes for its converse; a long
// line's justification goes to a row of its own.
TEST_F(FollowsScreenTest, TheMoodOfAStepAsItsLinesRead) {
  ASSERT_TRUE(LoadTermSituationFile(Example("CELARENT.KOR")));
  gSettings.analysisType = 'N';
  BuildAndAnalyse();
  Keys(Cp("Alle Schlangen sind nicht Behaarte") + kEnter + "N");
  EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
  EXPECT_EQ(RowText(14),
            "3. Alle Schlangen sind nicht Behaarte   aus 1, 2 nach Regel 1.2a (Celarent)");
  Keys(Cp("Alle Behaarte sind nicht Schlangen") + kEnter + "N");
  EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
  EXPECT_EQ(
      RowsFrom("Herleitung:"),
      (std::vector<std::string>{
          "Herleitung:", "1. Alle Schlangen sind Reptilien        Prämisse 2",
          "2. Alle Reptilien sind nicht Behaarte   Prämisse 1",
          "3. Alle Behaarte sind nicht Schlangen",
          "                                   aus 1, 2 nach Regel 1.2a (Calemes), umgekehrt"}));
  // Both rows of the line are highlighted.
  EXPECT_TRUE(Inverse(1, 14));
  EXPECT_TRUE(Inverse(1, 15));
}

// A bit set by direct editing has no record: the screen says so, and a
// derivation through it ends there.
TEST_F(FollowsScreenTest, AHandEditedBitHasNoRecord) {
  Barbara();
  gRules.manualChoice = 1;
  SetAllRules(0);
  BuildAndAnalyse();
  // "Alle Griechen sind Sterblich" entered by hand, as direct editing enters it.
  CellOr(3, 2, 3, 4);
  CellOr(2, 3, 3, Converse(4));
  EXPECT_FALSE(Ask("Alle Griechen sind Sterblich"));
  EXPECT_EQ(RowText(9), " Er steht in der Matrix, aber ohne Herleitung: von Hand eingetragen !");
  EXPECT_TRUE(Inverse(2, 9));
  EXPECT_TRUE(RowsFrom("Herleitung:").empty());

  // Entered by hand before the analysis, used by it.
  ClearTermSituation();
  AddTerm("Menschen");
  AddTerm("Sterblich");
  AddTerm("Griechen");
  AddJudgement(gModel.premises, 4, "Griechen", "Menschen");
  gProtocol.target = ProtocolTarget::kFile;
  gRules.manualChoice = 0;
  gSettings.analysisType = 'N';
  Keys(" ");
  ASSERT_TRUE(Run([] { BuildInitialMatrix(); }));
  CellOr(1, 2, 3, 4);
  CellOr(2, 1, 3, Converse(4));
  KeyAfterRun();
  ASSERT_TRUE(Run([] { DeductiveAnalysis(); }));
  // It does not follow from the premise: the conclusion viewer shows it.
  int k = 1;
  while (k < ConclusionCount() &&
         (ConclusionAt(k).subject != "Griechen" || ConclusionAt(k).predicate != "Sterblich"))
    ++k;
  ASSERT_EQ(ConclusionAt(k).subject, "Griechen");
  Keys(Downs(k - 1) + kEnter);
  EXPECT_FALSE(Run([] { ViewConclusionList(); }));
  EXPECT_EQ(RowsFrom("Alle Griechen sind Sterblich   (Regel 1.3)"),
            (std::vector<std::string>{
                "Alle Griechen sind Sterblich   (Regel 1.3)",
                "   Alle Griechen sind Menschen   (Prämisse 1)",
                "   Alle Menschen sind Sterblich   (ohne Aufzeichnung, von Hand eingetragen)"}));
}

// A record that cannot be read for want of memory is a shortage, never a
// fact without a record; the conclusion viewer likewise.
TEST_F(FollowsScreenTest, AShortageWhileTheTreeIsMadeIsReported) {
  Barbara();
  BuildAndAnalyse();
  const std::string noRecord =
      " Er steht in der Matrix, aber ohne Herleitung: von Hand eingetragen !";
  const std::string noEntry = " Von Hand eingetragen: keine Herleitung aufgezeichnet !";
  for (bool onward : {false, true}) {
    bool passed = false;
    for (long k = 1; k <= 400 && !passed; ++k) {
      SCOPED_TRACE(std::to_string(k) + (onward ? " onward" : " once"));
      const long failures = gHeap.failures;
      gHeap.failAt = gHeap.allocations + k;
      gHeap.failOnward = onward;
      const bool viewer = k % 2 == 0;
      if (viewer) {
        Keys(Ext(key::Up) + kEnter);
        EXPECT_FALSE(Run([] { ViewConclusionList(); }));
      } else {
        EXPECT_FALSE(Ask("Alle Griechen sind Sterblich"));
      }
      gHeap.failAt = 0;
      gHeap.failOnward = false;
      const bool shortage = RowWith("Nicht genug Speicherplatz !") != 0;
      const bool tree = RowWith("Alle Griechen sind Sterblich   (Regel 1.3)") != 0;
      EXPECT_NE(RowText(viewer ? 5 : 7), viewer ? noEntry : noRecord);
      EXPECT_TRUE(shortage || tree) << ScreenText();
      passed = gHeap.failures == failures && k > 1;
    }
    EXPECT_TRUE(passed);
  }
}

// A derivation deeper than the indentation goes names its depth; its rows
// scroll with the rest of the answer.
TEST_F(FollowsScreenTest, ADeepDerivationScrolls) {
  const int n = 16;
  for (int t = 1; t <= n; ++t) AddTerm("Stufe" + std::to_string(t));
  for (int t = n - 1; t >= 1; --t)
    AddJudgement(gModel.premises, 4, "Stufe" + std::to_string(t), "Stufe" + std::to_string(t + 1));
  gSettings.analysisType = 'N';
  BuildAndAnalyse();
  std::vector<AnswerLine> lines;
  AnswerSets sets;
  ASSERT_EQ(MakeAnswerLines(RelationQuery(1, 4, n), lines, sets, false), AnswerOutcome::kAnswered);
  int deepest = 0;
  for (const AnswerLine& line : lines) {
    EXPECT_LE(line.text.size(), 80u) << line.text;
    const size_t open = line.text.find_first_not_of(' ');
    if (open != std::string::npos && line.text[open] == '(' && open == 30)
      deepest = std::max(deepest, std::stoi(line.text.substr(31)));
  }
  // Every premise is a leaf somewhere below the root.
  for (int t = 1; t < n; ++t) {
    const std::string premise = "(Prämisse " + std::to_string(n - t) + ")";
    bool found = false;
    for (const AnswerLine& line : lines) found |= line.text.find(Cp(premise)) != std::string::npos;
    EXPECT_TRUE(found) << premise;
  }
  EXPECT_GT(deepest, kDerivationIndentLevels);
  Keys("Alle Stufe1 sind Stufe16" + kEnter + Ext(key::End));
  EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
  // The tree's rows scroll; the numbered lines are the other view.
  long treeRows = 0;
  for (const AnswerLine& line : lines)
    treeRows += !(line.style & kLineNumberedView) && !(line.style & kLineRulePattern);
  // Below them the explanation: all fifteen premises.
  std::vector<AnswerLine> explanation;
  AppendSetRows(sets, 0, explanation);
  EXPECT_EQ(explanation.size(), 16u);
  treeRows += static_cast<long>(explanation.size());
  EXPECT_NE(RowText(21).find(" von " + std::to_string(treeRows)), std::string::npos);
}

// Every explanation, one after the other with TAB: the first ten are
// searched for with the answer, each further one when TAB asks for it, and
// once none is left the count is exact and the premises used by none are
// named.
TEST_F(FollowsScreenTest, TabShowsEveryExplanationInTurn) {
  AddTerm("A");
  AddTerm("C");
  for (int i = 1; i <= 11; ++i) {
    const std::string x = "X" + std::to_string(i);
    AddTerm(x);
    AddJudgement(gModel.premises, 4, "A", x);
    AddJudgement(gModel.premises, 4, x, "C");
  }
  AddJudgement(gModel.premises, 16, "C", "A");
  const auto shown = [this](const std::string& tabs) {
    Keys("Alle A sind C" + kEnter + tabs);
    EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
    for (int r = 5; r <= 20; ++r)
      if (RowText(r).rfind("Er folgt schon aus:", 0) == 0) return RowText(r) + "|" + RowText(r + 1);
    return std::string("no explanation shown");
  };
  // Each route once, in the order the search finds them.
  std::set<std::string> routes;
  for (int tabs = 0; tabs <= 10; ++tabs) {
    const std::string row = shown(std::string(static_cast<size_t>(tabs), '\t'));
    SCOPED_TRACE(row);
    const std::string of = tabs < 10 ? "von mindestens 10" : "von mindestens 11";
    EXPECT_EQ(row.substr(0, row.find('|')), "Er folgt schon aus: (Begründung " +
                                                std::to_string(tabs + 1) + " " + of +
                                                ", TAB: weitere)");
    routes.insert(row.substr(row.find("sind X")));
  }
  EXPECT_EQ(routes.size(), 11u);
  // One more: none is left, and the first is shown again.
  const std::string again = shown(std::string(11, '\t'));
  EXPECT_EQ(again.substr(0, again.find('|')),
            "Er folgt schon aus: (Begründung 1 von 11, TAB: weitere)");
  EXPECT_NE(RowWith("Für diesen Satz überflüssig: Prämisse 23"), 0);
}

// A premise that names no term takes no part: the answer says which and
// why, so that "alle Teile der Begriffslage wahr" misleads nobody.
TEST_F(FollowsScreenTest, APremiseThatTakesNoPartIsNamed) {
  Barbara();
  AddJudgement(gModel.premises, 4, "Griechen", "Weg");
  EXPECT_FALSE(Ask("Einige Griechen sind Sterblich"));
  EXPECT_NE(RowWith("Prämisse 3 nimmt nicht teil: unbekannter Begriff Weg"), 0);
  EXPECT_FALSE(Ask("Alle Griechen sind Sterblich"));
  EXPECT_NE(RowWith("Prämisse 3 nimmt nicht teil: unbekannter Begriff Weg"), 0);
}

// F2 on the question lists the terms to choose from: Down moves the
// highlight, ENTER puts the name into the sentence at the cursor, ESC
// puts nothing.
TEST_F(FollowsScreenTest, F2PutsAChosenTermIntoTheSentence) {
  Barbara();
  Keys("Alle " + Ext(key::F2) + Ext(key::Down) + Ext(key::Down));
  EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
  EXPECT_NE(RowWith("< ENTER > einsetzen  < ESC > Zurück"), 0);
  EXPECT_NE(RowWith("3. Griechen"), 0);
  Keys("Alle " + Ext(key::F2) + Ext(key::Down) + Ext(key::Down) + kEnter + " sind " + Ext(key::F2) +
       kEnter + kEnter);
  EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
  EXPECT_EQ(RowText(3), "Satz: Alle Griechen sind Menschen");
  EXPECT_EQ(RowText(5), " Der Satz folgt aus der Begriffslage !");
  Keys("Alle " + Ext(key::F2) + kEsc + "Griechen sind Menschen" + kEnter);
  EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
  EXPECT_EQ(RowText(3), "Satz: Alle Griechen sind Menschen");
}

// ENTER on a conclusion of the conclusion viewer shows its derivation; ESC
// returns to the list with the same line highlighted.
TEST_F(FollowsScreenTest, TheConclusionViewerShowsADerivation) {
  ASSERT_TRUE(LoadTermSituationFile(Example("SORITES.KOR")));
  gSettings.analysisType = 'J';
  BuildAndAnalyse();
  ASSERT_EQ(ConclusionAt(12).subject, "Pudel");
  ASSERT_EQ(ConclusionAt(12).predicate, "Lebewesen");
  Keys(Downs(11) + kEnter);
  EXPECT_FALSE(Run([] { ViewConclusionList(); }));
  EXPECT_EQ(RowText(1), "Herleitung einer Konklusion");
  EXPECT_EQ(RowText(3), "12. Konklusion: Alle Pudel sind Lebewesen");
  EXPECT_EQ(RowText(5), "Alle Pudel sind Lebewesen   (Regel 1.3)");
  EXPECT_EQ(RowText(6), "   Alle Pudel sind Wirbeltiere   (Regel 1.3)");
  EXPECT_EQ(RowText(11), "   Alle Wirbeltiere sind Lebewesen   (Prämisse 4)");
  EXPECT_EQ(RowText(23), "< ESC > Zurück  < N > Nummeriert");
  // Keys of the list do nothing here; ESC goes back to the same line.
  Keys(Downs(11) + kEnter + "WL" + kEnter + kEsc);
  EXPECT_FALSE(Run([] { ViewConclusionList(); }));
  EXPECT_EQ(Selected(), 12);
  EXPECT_EQ(RowText(1), "  1. Konklusion: Alle Pudel sind Pudel");
  // On the second page of a longer list too.
  ClearTermSituation();
  for (int t = 1; t <= 6; ++t) AddTerm("T" + std::to_string(t));
  for (int t = 1; t < 6; ++t)
    AddJudgement(gModel.premises, 4, "T" + std::to_string(t), "T" + std::to_string(t + 1));
  BuildAndAnalyse();
  ASSERT_GE(ConclusionCount(), 20);
  Keys(Downs(3) + Ext(key::Right) + kEnter);
  EXPECT_FALSE(Run([] { ViewConclusionList(); }));
  EXPECT_EQ(RowText(3).substr(0, 16), "20. Konklusion: ");
  Keys(Downs(3) + Ext(key::Right) + kEnter + kEsc);
  EXPECT_FALSE(Run([] { ViewConclusionList(); }));
  EXPECT_EQ(Selected(), 20);
  EXPECT_EQ(PageFirst(), 17);
}

// Premises changed since the analysis: neither the answer nor the conclusion
// viewer shows what the analysis of the earlier situation derived, only
// what the decision finds now; a new build makes the analysis count again.
TEST_F(FollowsScreenTest, AnAnalysisOfAnEarlierSituationIsNotShownAsCurrent) {
  const std::string outdated =
      " Die Matrix stammt aus einer früheren Begriffslage: bitte neu erstellen !";
  ASSERT_TRUE(LoadTermSituationFile(Example("BARBARA.KOR")));
  gSettings.analysisType = 'J';
  BuildAndAnalyse();
  // B P: premise 1 becomes "Alle Griechen sind Sterblich" (the selection
  // moves on to premise 2), premise 2 goes.
  Keys("BP\r" + Cp("Alle Griechen sind Sterblich") + kEnter + "L " + kEsc + kEsc);
  EXPECT_FALSE(Run([] { MainLoop(); }));
  ASSERT_EQ(Judgements(gModel.premises), "4:Griechen/Sterblich,");
  EXPECT_FALSE(Ask("Alle Griechen sind Sterblich"));
  EXPECT_EQ(RowText(5), " Der Satz folgt aus der Begriffslage !");
  EXPECT_EQ(RowText(7), outdated);
  EXPECT_TRUE(Inverse(2, 7));
  // What every rule makes of the situation as it stands now.
  EXPECT_EQ(RowText(8), "Mit allen Regeln (Analyseart J) würde die Analyse ihn herleiten.");
  EXPECT_EQ(RowText(10), "Er folgt schon aus:");
  EXPECT_EQ(RowText(11), "  1. Prämisse: Alle Griechen sind Sterblich");
  EXPECT_EQ(RowText(12), "");
  EXPECT_EQ(RowWith("Die Analyse hat ihn hergeleitet"), 0);
  // What the old premises gave no longer follows.
  EXPECT_FALSE(Ask("Alle Griechen sind Menschen"));
  EXPECT_EQ(RowText(5), " Der Satz folgt nicht, sein Gegenteil auch nicht: er ist offen !");
  // The conclusion of the earlier analysis is still listed, its tree is not shown.
  Keys(Ext(key::Up) + kEnter);
  EXPECT_FALSE(Run([] { ViewConclusionList(); }));
  EXPECT_EQ(RowText(3).substr(RowText(3).find('.')), ". Konklusion: Alle Griechen sind Sterblich");
  EXPECT_EQ(RowText(5), outdated);
  EXPECT_TRUE(Inverse(2, 5));
  EXPECT_EQ(RowWith("Prämisse"), 0);

  BuildAndAnalyse();
  EXPECT_FALSE(Ask("Alle Griechen sind Sterblich"));
  EXPECT_EQ(RowText(7), "Die Analyse hat ihn hergeleitet.");
  EXPECT_EQ(RowText(10), "Alle Griechen sind Sterblich   (Prämisse 1)");
  // A new term: the F screen says the same; the viewer keeps its own
  // message for a matrix whose term numbers are gone.
  Keys("W" + Cp("Heiden") + kEnter + kEsc);
  EXPECT_TRUE(EditTerms());
  EXPECT_FALSE(Ask("Alle Griechen sind Sterblich"));
  EXPECT_EQ(RowText(7), outdated);
  Keys(Ext(key::Up) + kEnter);
  EXPECT_FALSE(Run([] { ViewConclusionList(); }));
  EXPECT_EQ(RowText(5),
            " Die Begriffe sind seit dem Erstellen der Matrix geändert: keine Herleitung !");
}

// The conclusions of a loaded file, and of a term list changed since the
// analysis, have no derivation to show.
TEST_F(FollowsScreenTest, TheConclusionViewerWithoutRecords) {
  ASSERT_TRUE(LoadTermSituationFile(Example("BARBARA.KOR")));
  BuildAndAnalyse();
  const int32_t count = ConclusionCount();
  Keys(Ext(key::Up) + kEnter);
  EXPECT_FALSE(Run([] { ViewConclusionList(); }));
  EXPECT_EQ(RowText(5), "Alle Griechen sind Sterblich   (Regel 1.3)");
  InvalidateMatrix();
  Keys(Ext(key::Up) + kEnter);
  EXPECT_FALSE(Run([] { ViewConclusionList(); }));
  EXPECT_EQ(RowText(5),
            " Die Begriffe sind seit dem Erstellen der Matrix geändert: keine Herleitung !");
  ASSERT_TRUE(SaveTermSituationFile("B.KOR"));
  ASSERT_TRUE(LoadTermSituationFile("B.KOR"));
  ASSERT_EQ(ConclusionCount(), count);
  Keys(Ext(key::Up) + kEnter);
  EXPECT_FALSE(Run([] { ViewConclusionList(); }));
  EXPECT_EQ(RowText(3), std::to_string(count) + ". Konklusion: Alle Griechen sind Sterblich");
  EXPECT_EQ(RowText(5), " Aus einer Datei geladen: keine Herleitung aufgezeichnet !");
  EXPECT_TRUE(Inverse(2, 5));
  // The empty line of an empty list shows nothing.
  ClearConsequenceLists();
  Keys(kEnter);
  EXPECT_FALSE(Run([] { ViewConclusionList(); }));
  EXPECT_EQ(RowText(1), "   1. Konklusion:");
  EXPECT_EQ(Selected(), 1);
}

// "Einige Griechen sind Sterblich" does not follow from Barbara: the
// countermodel as a table, each premise true, the sentence false.
TEST_F(FollowsScreenTest, DoesNotFollowShowsTheCountermodel) {
  Barbara();
  EXPECT_FALSE(Ask("Einige Griechen sind Sterblich"));
  EXPECT_EQ(RowText(5), " Der Satz folgt nicht, sein Gegenteil auch nicht: er ist offen !");
  EXPECT_TRUE(Inverse(2, 5));
  // The smallest countermodel: three elements, alike (in no term), shown
  // once with their count.
  EXPECT_EQ(RowText(7),
            "Syllogismus: 1. Figur, Barbari, nur traditionell gültig: Existenzfehlschluss");
  EXPECT_EQ(RowText(9),
            "Ein Gegenmodell mit 3 Elementen in einer Art, X wo sie zum Begriff gehören:");
  const int header = RowWith("    Begriff");
  ASSERT_EQ(header, 11);
  EXPECT_EQ(Foreground(5, header), 15);
  EXPECT_EQ(RowText(header), "    Begriff        3 x");
  EXPECT_EQ(RowText(header + 1), "  1 Menschen         ·");
  EXPECT_EQ(RowText(header + 2), "  2 Sterblich        ·");
  EXPECT_EQ(RowText(header + 3), "  3 Griechen         ·");
  // Read back, every term empty on three elements: a countermodel indeed.
  const std::set<int> none;
  EXPECT_TRUE(Holds(4, none, none, 3));
  EXPECT_FALSE(Holds(16, none, none, 3));
  const int truth =
      RowWith("Im Gegenmodell sind alle Teile der Begriffslage wahr, der Satz falsch:");
  ASSERT_GT(truth, header + 3);
  EXPECT_EQ(RowText(truth + 1), "wahr      1. Prämisse: Alle Griechen sind Menschen");
  EXPECT_EQ(RowText(truth + 2), "wahr      2. Prämisse: Alle Menschen sind Sterblich");
  EXPECT_EQ(RowText(truth + 3), "falsch       Satz: Einige Griechen sind Sterblich");
}

// Sixteen individuals, pairwise apart, need sixteen elements: the table
// continues in a second block, and the answer scrolls.
TEST_F(FollowsScreenTest, AWideCountermodelContinuesBelowAndScrolls) {
  const int n = 16;
  for (int i = 1; i <= n; ++i) AddTerm("I" + std::to_string(i))->status[1] = 1;
  for (int i = 1; i <= n; ++i)
    for (int j = i + 1; j <= n; ++j)
      AddJudgement(gModel.premises, 8, "I" + std::to_string(i), "I" + std::to_string(j));
  std::vector<std::string> all;
  {
    std::vector<AnswerLine> lines;
    LogicQuery q{};
    ASSERT_TRUE(ParseQuery("Alle I1 sind I2", gModel.terms, q));
    AnswerSets sets;
    // Once here, so that the solver knows the situation; then in a child,
    // as each check of the screen below runs from this same state.
    ASSERT_EQ(MakeAnswerLines(q, lines, sets, false), AnswerOutcome::kAnswered);
    std::string rows;
    ASSERT_EQ(RunInChild(
                  [&q] {
                    std::vector<AnswerLine> shown;
                    AnswerSets none;
                    std::string text;
                    MakeAnswerLines(q, shown, none, true);
                    for (const AnswerLine& l : shown) text += l.text + '\n';
                    return text;
                  },
                  nullptr, rows),
              ChildOutcome::kDone);
    for (size_t at = 0, end; (end = rows.find('\n', at)) != std::string::npos; at = end + 1)
      all.push_back(rows.substr(at, end - at));
  }
  const int total = static_cast<int>(all.size());
  EXPECT_FALSE(Ask("Alle I1 sind I2"));
  EXPECT_EQ(RowText(5), " Der Satz folgt nicht: er ist widerlegt, sein Gegenteil folgt !");
  // Rows 5 to 20 from the top; the position at the right below them, and
  // at the left that S saves the answer.
  const std::string where = "Zeile 1 - 16 von " + std::to_string(total);
  const std::string save = "< S > Text und Bild speichern";
  EXPECT_EQ(RowText(21), save + std::string(80 - save.size() - where.size(), ' ') + where);
  // Two blocks: elements 1 to 15 (four columns each), then 16.
  std::vector<size_t> headers;
  for (size_t k = 0; k < all.size(); ++k)
    if (all[k].rfind("    Begriff", 0) == 0) headers.push_back(k);
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_EQ(all[headers[0]].size(), 17u + 15 * 4);
  EXPECT_EQ(all[headers[0]].substr(17, 8), "   1   2");
  EXPECT_EQ(all[headers[1]].substr(0, 21), "    Begriff        16");
  EXPECT_EQ(headers[1], headers[0] + n + 2);
  // Each individual has one element of its own, over both blocks.
  std::set<int> used;
  for (int t = 1; t <= n; ++t) {
    int marks = 0;
    for (size_t b = 0; b < headers.size(); ++b) {
      const std::string& row = all[headers[b] + static_cast<size_t>(t)];
      for (size_t c = 17 + 3; c < row.size(); c += 4)
        if (row[c] == 'X') {
          ++marks;
          used.insert(static_cast<int>(1 + 15 * b + (c - 20) / 4));
        }
    }
    EXPECT_EQ(marks, 1) << t;
  }
  EXPECT_EQ(used.size(), static_cast<size_t>(n));

  // Scrolling: down a line, a page, to the end and back to the start.
  struct Step {
    std::string keys;
    int top;  // the first line shown
  } steps[] = {
      {Ext(key::Down), 2},
      {Ext(key::Down) + Ext(key::Up) + Ext(key::Up), 1},
      {Ext(key::PgDn), 17},
      {Ext(key::PgDn) + Ext(key::PgUp), 1},
      {Ext(key::End), total - 15},
      {Ext(key::End) + Ext(key::PgDn) + Ext(key::Down), total - 15},
      {Ext(key::End) + Ext(key::Home), 1},
  };
  // The search for a smaller model takes its time here (sixteen pigeons
  // in fifteen holes): the keys typed ahead must wait for the answer.
  gCheckNoticeMs = 1000000;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.top);
    Keys("Alle I1 sind I2" + kEnter + s.keys);
    EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
    for (int r = 0; r < 16; ++r) {
      std::string expected = all[static_cast<size_t>(s.top - 1 + r)];
      while (!expected.empty() && expected.back() == ' ') expected.pop_back();
      EXPECT_EQ(Cp(RowText(5 + r)), expected.substr(0, 80)) << r;
    }
    EXPECT_NE(RowText(21).find("Zeile " + std::to_string(s.top) + " - " +
                               std::to_string(s.top + 15) + " von " + std::to_string(total)),
              std::string::npos);
  }
  gCheckNoticeMs = 300;
}

// A conflicting situation: the minimal set, with premise numbers and
// sentences, definitions and statuses.
TEST_F(FollowsScreenTest, ConflictingPartsAreListed) {
  struct Case {
    const char* name;
    void (*situation)();
    std::vector<std::string> listed;
  } cases[] = {
      {"a pair of contradictory premises",
       [] {
         AddTerms(3);
         AddJudgement(gModel.premises, 4, "T1", "T2");
         AddJudgement(gModel.premises, 16, "T2", "T3");
         AddJudgement(gModel.premises, 32, "T1", "T2");
       },
       {"  1. Prämisse: Alle T1 sind T2", "  3. Prämisse: Einige T1 sind nicht T2"}},
      {"two statuses of one term",
       [] {
         AddTerms(2);
         TermNode* t = gModel.terms.first;
         t->status[1] = t->status[2] = 1;
       },
       {"     Status: T1 ist ein Individualbegriff",
        "     Status: T1 ist ein Nicht-Individualbegriff"}},
      {"a definition and a premise",
       [] {
         AddTerms(3);
         TermNode* t = gModel.terms.first;
         t->kind[kEt] = 1;
         t->component[kEt][1].Set("T2");
         t->component[kEt][2].Set("T3");
         AddJudgement(gModel.premises, 32, "T1", "T2");
       },
       {"     Definition: T1 = T2 ET T3", "  1. Prämisse: Einige T1 sind nicht T2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReleaseProgram();
    InitialiseProgram();
    c.situation();
    EXPECT_FALSE(Ask("Alle T2 sind T1"));
    EXPECT_EQ(RowText(5), " Die Begriffslage ist widersprüchlich: aus ihr folgt jeder Satz !");
    EXPECT_TRUE(Inverse(2, 5));
    EXPECT_EQ(RowText(7), "Diese Teile widersprechen einander; ohne einen von ihnen nicht mehr:");
    for (size_t k = 0; k < c.listed.size(); ++k)
      EXPECT_EQ(RowText(8 + static_cast<int>(k)), c.listed[k]);
    EXPECT_EQ(RowText(8 + static_cast<int>(c.listed.size())), "");
  }
}

// A sentence of no form or with an unknown name: the premise editor's
// message, then the text typed last for correction.
TEST_F(FollowsScreenTest, UnknownNamesGetThePremiseEditorsMessage) {
  Barbara();
  for (const char* wrong : {"Alle Griechen sind Unsterblich", "Manche Griechen sind Sterblich",
                            "Zeus ist ein Individualbegriff", ""}) {
    SCOPED_TRACE(wrong);
    Keys(std::string(wrong) + kEnter);
    EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
    EXPECT_EQ(RowText(12), "              Begriff(e) oder Beziehung nicht bekannt!");
    EXPECT_TRUE(Blinking(15, 12));
    EXPECT_EQ(Foreground(15, 12) & 15, 12);
    EXPECT_EQ(RowText(23), "< ENTER > Zurück");
    // After a key the sentence is there again to be corrected.
    Keys(std::string(wrong) + kEnter + kEnter);
    EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
    EXPECT_EQ(RowText(3),
              "Satz: " + std::string(wrong) + std::string(63 - std::string(wrong).size(), '.'));
    EXPECT_EQ(RowText(12), "");
  }
  // Corrected with the cursor keys, it is answered.
  std::string correction = "Alle Griechen sind Unsterblich" + kEnter + kEnter + Ext(key::Up);
  for (int i = 0; i < 19; ++i) correction += Ext(key::Right);
  Keys(correction + Ext(key::Del) + Ext(key::Del) + Ext(key::Down) + kEnter);
  EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
  EXPECT_EQ(RowText(3), "Satz: Alle Griechen sind Sterblich");
  EXPECT_EQ(RowText(5), " Der Satz folgt aus der Begriffslage !");
}

// What a refusal says below its headline: the forms with the status
// sentences for words of no form, both readings for names with words of a
// form in them, the term meant for a mistyped name of a status.
TEST_F(FollowsScreenTest, RefusalSaysWhatIsWrong) {
  Barbara();
  AddTerm("Sokrates");
  AddTerm("Tiere");
  AddTerm("nicht Tiere");
  const std::string at15(14, ' ');
  const std::vector<std::string> noForm = {
      at15 + "Begriff(e) oder Beziehung nicht bekannt!",
      at15 + "Der Satz hat keine der acht Formen und ist kein Status:",
      at15 + "Alle S sind [nicht] P        Einige S sind [nicht] P",
      at15 + "Alles an S ist [nicht] an P  Etwas an S ist [nicht] an P",
      at15 + "S ist ein [Nicht-][Negat-]Individualbegriff",
      ""};
  const struct {
    const char* sentence;
    std::vector<std::string> rows;  // from row 12 on
  } cases[] = {
      {"Sokrates ist kein Individualbegriff", noForm},
      {"Kein Grieche ist sterblich", noForm},
      {"Sokrtes ist ein Individualbegriff",
       {at15 + "Begriff(e) oder Beziehung nicht bekannt!",
        at15 + "unbekannt: Sokrtes - gemeint: Sokrates ?", ""}},
      {"Einige Menschen sind nicht Tiere",
       {at15 + "Satz nicht eindeutig!", at15 + "entweder: Einige \"Menschen\" sind \"nicht Tiere\"",
        at15 + "oder:     Einige \"Menschen\" sind nicht \"Tiere\"",
        at15 + "Ein Begriffsname enthält Wörter der Form; Begriff umbenennen!", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sentence);
    EXPECT_FALSE(Ask(c.sentence));
    for (size_t k = 0; k < c.rows.size(); ++k)
      EXPECT_EQ(RowText(12 + static_cast<int>(k)), c.rows[k]) << "row " << 12 + k;
    EXPECT_TRUE(Blinking(15, 13));
    EXPECT_EQ(RowText(23), "< ENTER > Zurück");
    // The examples above stay; after the key the sentence waits for correction.
    EXPECT_EQ(RowText(6), "oder ein Status, z. B.  Sokrates ist ein Individualbegriff");
    Keys(std::string(c.sentence) + kEnter + kEnter);
    EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
    for (int row = 12; row <= 16; ++row) EXPECT_EQ(RowText(row), "") << row;
  }
}

TEST_F(FollowsScreenTest, QuestionScreenLayout) {
  Barbara();
  gSettings.helpOn = true;
  EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
  EXPECT_EQ(RowText(1), std::string("Folgerung prüfen ( Herleitung / Gegenmodell )") +
                            std::string(21, ' ') + "Lesart: modern");
  EXPECT_EQ(RowText(3), "Satz: " + std::string(63, '.'));
  EXPECT_EQ(WhereX(), 7);
  EXPECT_EQ(WhereY(), 3);
  EXPECT_EQ(RowText(23),
            "< ESC > Zurück  < F2 > Begriffsliste  < F3 > Lesart  < F4 > Bild  < F1 > Hilfe");
  EXPECT_TRUE(Inverse(2, 23));
  EXPECT_EQ(Foreground(1, 5), 3);
  gSettings.helpOn = false;
  EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
  EXPECT_EQ(RowText(23), "< ESC > Zurück  < F2 > Begriffsliste  < F3 > Lesart  < F4 > Bild");
}

// ENTER after an answer asks for the next sentence, with the last one to
// change; ESC in the question or at the answer leaves the screen.
TEST_F(FollowsScreenTest, EnterAsksAgainAndEscLeaves) {
  Barbara();
  Keys("Alle Griechen sind Sterblich" + kEnter + kEnter);
  EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
  EXPECT_EQ(RowText(3), "Satz: Alle Griechen sind Sterblich" + std::string(63 - 28, '.'));
  EXPECT_EQ(RowText(5), "Ein Satz in einer der acht Formen, z. B.  Alle Griechen sind Sterblich");
  // A typed letter starts a new sentence.
  Keys("Alle Griechen sind Sterblich" + kEnter + kEnter + "Einige Griechen sind Sterblich" +
       kEnter);
  EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
  EXPECT_EQ(RowText(5), " Der Satz folgt nicht, sein Gegenteil auch nicht: er ist offen !");
  for (const std::string& keys : {kEsc, "Alle Griechen sind Sterblich" + kEnter + kEsc,
                                  "Alle Griechen sind Sterblich" + kEnter + kEnter + kEsc}) {
    gShell.lastKey = 'x';
    Keys(keys);
    EXPECT_TRUE(Run([] { CheckConsequenceScreen(); }));
    EXPECT_EQ(gShell.lastKey, ' ');
    EXPECT_TRUE(HeadlessScriptEmpty());
  }
  EXPECT_EQ(Judgements(gModel.premises), "4:Griechen/Menschen,4:Menschen/Sterblich,");
  EXPECT_EQ(Names(), "Menschen,Sterblich,Griechen,");
}

TEST_F(FollowsScreenTest, NoTermsNoQuestion) {
  Keys(" ");
  EXPECT_TRUE(Run([] { CheckConsequenceScreen(); }));
  EXPECT_EQ(RowText(1), " Erst Begriffe eingeben !");
  EXPECT_EQ(RowText(3), "< ENTER >");
  EXPECT_EQ(gShell.lastKey, ' ');
}

// F and f in the main menu open the screen; ESC leads back to the menu,
// which the main loop draws.
TEST_F(FollowsScreenTest, MainMenuKeyF) {
  Barbara();
  for (const char* f : {"f", "F"}) {
    Keys(std::string(f));
    EXPECT_FALSE(Run([] { MainLoop(); }));
    EXPECT_EQ(RowText(1), std::string("Folgerung prüfen ( Herleitung / Gegenmodell )") +
                              std::string(21, ' ') + "Lesart: modern");
    Keys(std::string(f) + "Alle Griechen sind Sterblich" + kEnter + kEsc);
    EXPECT_FALSE(Run([] { MainLoop(); }));
    EXPECT_EQ(RowText(11), " F olgerung prüfen ( Herleitung / Gegenmodell )");
    EXPECT_EQ(RowText(7), " B egriffslage eingeben / ändern");
  }
}

// F1 shows the screen's help both while the sentence is typed and at the
// answer; the screen is back as it was when the viewer closes.
TEST_F(FollowsScreenTest, F1ShowsTheHelpOfTheScreen) {
  WriteBytes(kHelpFileName, ReadBytes(std::string(KORVANTE_BINARY_DIR) + "/" + kHelpFileName));
  ASSERT_TRUE(Run([] { AnalyseHelpFile(); }));
  ASSERT_TRUE(gSettings.helpOn);
  Barbara();
  // The heading row of the viewer's text area (screen columns 7 to 74).
  auto heading = [] {
    std::string bytes;
    for (int x = 7; x <= 74; ++x) bytes += static_cast<char>(ScreenGlyph(x, 4));
    return cp437::ToUtf8(bytes.substr(0, 17));
  };
  Keys("Alle" + Ext(key::F1));
  EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
  EXPECT_EQ(heading(), " Folgerung prüfen");
  Keys("Alle" + Ext(key::F1) + kEsc);
  EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
  EXPECT_EQ(RowText(3), "Satz: Alle" + std::string(59, '.'));
  EXPECT_EQ(WhereX(), 11);
  Keys("Alle Griechen sind Sterblich" + kEnter + Ext(key::F1));
  EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
  EXPECT_EQ(heading(), " Folgerung prüfen");
  Keys("Alle Griechen sind Sterblich" + kEnter + Ext(key::F1) + kEsc);
  EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
  EXPECT_EQ(RowText(5), " Der Satz folgt aus der Begriffslage !");
  EXPECT_EQ(RowText(23), "< ENTER > Nächster Satz  < ESC > Zurück  < F1 > Hilfe");
}

// What the screens showed while allocations failed; read from the cells,
// allocating nothing.
struct Observed {
  bool shortage, answer;
};
Observed gObserved;

bool ScreenShows(int row, std::string_view text) {
  for (size_t k = 0; k < text.size(); ++k)
    if (ScreenGlyph(1 + static_cast<int>(k), row) != static_cast<uint8_t>(text[k])) return false;
  return true;
}

void WatchScreens() {
  if (ScreenShows(1, "Nicht genug Speicherplatz !")) gObserved.shortage = true;
  if (ScreenShows(5, " Der Satz folgt nicht, sein Gegenteil auch nicht: er ist offen !"))
    gObserved.answer = true;
}

// Any allocation failing, once or from there on: the shortage is shown or
// the answer is, nothing escapes, the term situation is unchanged, and the
// next question is answered right.
TEST_F(FollowsScreenTest, ShortageOfMemoryIsReported) {
  Barbara();
  auto runWithThrow = [&](long at, bool onward) {
    ReleaseDecision();
    HeadlessReset();
    Keys("Einige Griechen sind Sterblich" + kEnter + kEsc + kEsc);
    gObserved = Observed{};
    HeadlessSetScreenWatch(WatchScreens);
    gNewCalls = 0;
    gNewThrown = false;
    gNewThrowAt = at;
    gNewThrowOnward = onward;
    bool escaped = false;
    try {
      Run([] {
        CheckConsequenceScreen();
        gNewThrowAt = 0;
      });
    } catch (const std::bad_alloc&) {
      escaped = true;
    }
    gNewThrowAt = 0;
    HeadlessSetScreenWatch(nullptr);
    EXPECT_FALSE(escaped);
    return gNewCalls;
  };
  const long total = runWithThrow(0, false);
  ASSERT_GT(total, 10);
  EXPECT_TRUE(gObserved.answer);
  for (bool onward : {false, true}) {
    for (long k = 1; k <= total && !HasFatalFailure(); ++k) {
      SCOPED_TRACE(std::to_string(k) + (onward ? " onward" : " once"));
      runWithThrow(k, onward);
      EXPECT_TRUE(gObserved.shortage || gObserved.answer || !gNewThrown);
      EXPECT_EQ(gShell.lastKey, ' ');
      EXPECT_EQ(Judgements(gModel.premises), "4:Griechen/Menschen,4:Menschen/Sterblich,");
      EXPECT_EQ(Names(), "Menschen,Sterblich,Griechen,");
    }
  }
  HeadlessReset();
  EXPECT_FALSE(Ask("Alle Griechen sind Sterblich"));
  EXPECT_EQ(RowText(5), " Der Satz folgt aus der Begriffslage !");
}

}  // namespace

// The throw the shortage test asks for.
bool RefuseNew(std::size_t) {
  if (gNewThrowAt > 0 &&
      (++gNewCalls == gNewThrowAt || (gNewThrowOnward && gNewCalls > gNewThrowAt))) {
    gNewThrown = true;
    return true;
  }
  if (gNewThrowAt == 0) ++gNewCalls;
  return false;
}
