// The analysis driver: heading, rule list, unconditional headings, ESC,
// the contradiction test and a repeated analysis, as whole protocols.
#include "analysis_fixture.h"
#include "matrix/analysis_screen.h"
#include "model/term_index.h"
#include "platform/crt.h"
#include "platform/heap.h"
#include "ui/shell.h"

namespace {

using namespace situation;

class DriverTest : public AnalysisTest {};

TEST_F(DriverTest, EverythingOffWritesTheFrameOnly) {
  gSettings.leftMargin = 8;
  int a = Term("A"), b = Term("B"), c = Term("C");
  Compound(c, kVel, a, b);
  Status(a, 1);
  Premise(a, 4, b);
  Build();
  Choose({}, {false, false, false});
  const std::string m(8, ' ');
  EXPECT_EQ(Analyse(),
            Protocol(HeadText({}, {false, false, false}, 8) +  //
                     m + "  1. Durchlauf:\n\n" +               //
                     m + "     Auswertung der syllogistischen Regeln:\n\n" + m +
                     "     Auswertung der VEL - Regeln:\n\n" + m +
                     "     Auswertung der Individuen- und Nicht-Individuen- Regeln:\n\n" + "\n" +
                     m + "Ende der Analyse !\n\n"));
}

TEST_F(DriverTest, EscDuringTheRuleListStopsEveryDerivation) {
  int a = Term("A"), b = Term("B"), c = Term("C");
  Premise(a, 4, b);
  Premise(b, 4, c);
  Build();
  Choose({"1.3", "4.1a"}, {true, true, true});
  gProtocol.singleStep = true;
  Keys("x\x1b");  // the first key passes the heading, ESC comes at the first rule line
  EXPECT_EQ(Analyse(false), Protocol(Head() +  //
                                     "Untersuchung auf Totalidentitäten:\n\n"
                                     "  1. Durchlauf:\n\n"
                                     "     Auswertung der syllogistischen Regeln:\n\n"
                                     "\nEnde der Analyse !\n\n"));
  EXPECT_FALSE(gProtocol.continueRun);
  EXPECT_FALSE(gProtocol.singleStep);
  EXPECT_EQ(Cell(a, c), 0);
}

TEST_F(DriverTest, ContradictionsOnAndAboveTheDiagonal) {
  int a = Term("A"), b = Term("B"), c = Term("C");
  Premise(a, 1, b);
  Premise(a, 128, b);
  Premise(c, 4, a);  // below the diagonal: reported as (1, 3) with the converse pair
  Premise(c, 32, a);
  Build();
  Choose({}, {false, false, true});
  EXPECT_EQ(Analyse(), Protocol(Head() + "  1. Durchlauf:\n\n"
                                         "     Auswertung der syllogistischen Regeln:\n\n"
                                         "Untersuchung auf Kontradiktionen:\n\n"
                                         "Widerspruch 129 in Feld 1,2:\n\n"
                                         "      Alles an A ist nicht an B\n"
                                         "      Etwas an A ist an B\n\n"
                                         "Die Begriffslage ist widersprüchlich !\n\n"
                                         "Widerspruch 66 in Feld 1,3:\n\n"
                                         "      Alles an A ist an C\n"
                                         "      Etwas an A ist nicht an C\n\n"
                                         "Die Begriffslage ist widersprüchlich !\n\n"
                                         "\nEnde der Analyse !\n\n"));
  // What korvante-analyse reads for its exit status: the blocks written.
  EXPECT_EQ(ContradictionsFound(), 2);
  Choose({}, {false, false, false});
  Analyse();
  EXPECT_EQ(ContradictionsFound(), 0);  // not tested, not counted
}

TEST_F(DriverTest, PresetOfTheConfiguredTypeUnlessChosenByHand) {
  Term("A");
  Build();
  gSettings.analysisType = 'S';
  Analyse();
  EXPECT_EQ(gRules.presetLetter, 'S');
  EXPECT_EQ(*RuleFlag("1.1"), 1);
  EXPECT_EQ(*RuleFlag("1.4a"), 0);
  gRules.manualChoice = 1;
  *RuleFlag("1.1") = 0;
  Analyse();
  EXPECT_EQ(*RuleFlag("1.1"), 0);
}

TEST_F(DriverTest, MatrixOfAnotherSizeIsRefused) {
  Term("A");
  Build();
  const std::string built = ReadBytes(kProtocolFileName);
  Term("B");  // the term count changed behind the matrix's back
  Choose({"1.3"}, {true, true, true});
  Keys("x");
  EXPECT_TRUE(Run([] { DeductiveAnalysis(); }));
  EXPECT_EQ(ReadBytes(kProtocolFileName), built);
}

TEST_F(DriverTest, ScreenTargetShowsTheRunInTheProtocolWindow) {
  gProtocol.target = ProtocolTarget::kScreen;
  int a = Term("A"), b = Term("B");
  Premise(a, 1, b);
  Premise(a, 128, b);
  Build();
  Choose({}, {false, false, true});
  gProtocol.singleStep = true;
  // Single step: a key per poll; the script ends inside the contradiction block.
  Keys(std::string(58, 'x'));
  EXPECT_FALSE(Run([] { DeductiveAnalysis(); }));
  EXPECT_NE(ScreenText().find("Widerspruch 129 in Feld 1,2:"), std::string::npos);
  EXPECT_EQ(RowText(25),
            "< ESC > Zurück  < Ctrl E > Einzelschritt EIN/AUS  < Ctrl O > Matrix sehen");
}

TEST_F(DriverTest, NoMemoryForTheRunLeavesEverythingAsItWas) {
  int a = Term("A"), b = Term("B"), c = Term("C");
  Premise(a, 4, b);
  Premise(b, 4, c);
  Build();
  const std::string built = ReadBytes(kProtocolFileName);
  Choose({"1.3"}, {true, true, true});
  int32_t conclusions = ConclusionCount();
  gHeap.failAt = gHeap.allocations + 1;
  EXPECT_FALSE(Run([] { DeductiveAnalysis(); }));  // waits on the message
  EXPECT_EQ(RowText(1), "Nicht genug Speicherplatz !");
  EXPECT_EQ(ReadBytes(kProtocolFileName), built);
  EXPECT_EQ(Cell(a, c), 0);
  EXPECT_EQ(ConclusionCount(), conclusions);
  EXPECT_EQ(gTermIndex.n, 0);
}

TEST_F(DriverTest, ConsequenceListsShortOfMemoryAreShownOncePerRunAndEscEndsIt) {
  struct Case {
    const char* what;
    const char* key;  // at the message
    bool ends;
  };
  const Case cases[] = {{"any key", " ", false}, {"ESC", "\x1b", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearTermSituation();
    // A chain: every pair of terms is derived, each with a conclusion. The
    // build's 59 entries leave the log's first block nearly full, so its
    // growth, which fails, comes within the first few derivations.
    int t[30];
    for (int i = 0; i < 30; ++i) t[i] = Term("T" + std::to_string(i + 1));
    for (int i = 0; i + 1 < 30; ++i) Premise(t[i], 4, t[i + 1]);
    Build();
    Choose({"1.3"}, {false, false, false});
    static int shown;
    static bool visible;
    shown = 0;
    visible = false;
    HeadlessSetScreenWatch([] {
      bool now = ScreenText().find("Die Konsequenzenlisten werden unvollständig sein") !=
                 std::string::npos;
      if (now && !visible) ++shown;
      visible = now;
    });
    // The run's five records come first; every conclusion after them fails.
    gHeap.failAt = gHeap.allocations + 6;
    gHeap.failOnward = true;
    HeadlessWaitForBlockingRead();  // the run's polls find no key waiting
    Keys(c.key);
    std::string protocol = Analyse(!c.ends);  // a run stopped ends without its line
    gHeap.failAt = 0;
    gHeap.failOnward = false;
    HeadlessSetScreenWatch(nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(HeadlessScriptEmpty());
    EXPECT_NE(protocol.find("Ende der Analyse !"), std::string::npos);
    EXPECT_EQ(gProtocol.continueRun, !c.ends);
    // ESC stops at the first failed entry; otherwise all pairs are derived.
    EXPECT_EQ(Cell(t[0], t[29]) & 4, c.ends ? 0 : 4);
    EXPECT_EQ(Cell(t[0], t[2]) & 4, 4);
  }
}

TEST_F(DriverTest, TermWithoutResultNodeGetsNothingAndTheRunEnds) {
  // Two terms of one name share one result node: the second has none.
  int a = Term("A"), twin = Term("A");
  Compound(a, kVel, a, a);
  Status(a, 1);
  Build();
  EnterRelationQuietly(a, twin, 4, 2);
  EnterRelationQuietly(twin, a, 4, 2);
  Choose({}, {true, false, false});
  EXPECT_EQ(gModel.results.count, 1);
  EXPECT_EQ(Analyse(),
            Protocol(Head() + "Untersuchung auf Totalidentitäten:\n\n"
                              "      A und A sind total identisch\n\n"
                              "weil: Alles an A ist an A\n"
                              " und: Alle A sind A\n\n"
                              "  1. Durchlauf:\n\n"
                              "     Auswertung der syllogistischen Regeln:\n\n"
                              "     Auswertung der VEL - Regeln:\n\n"
                              "     Auswertung der Individuen- und Nicht-Individuen- Regeln:\n\n"
                              "\nEnde der Analyse !\n\n"));
}

// The rules are constant data; every flag the lists hand out is a switch
// beside them, and the reset switches every one off.
TEST_F(DriverTest, RuleDefinitionsStayAndTheSwitchesReset) {
  static_assert(std::is_const_v<decltype(kRules)>);
  SetAllRules(1);
  gRules.presetLetter = 'J';
  gRules.manualChoice = 1;
  ResetRuleSwitches();
  const std::span<const RuleRef> rules = ListRules(kListAll);
  const int count = static_cast<int>(rules.size());
  ASSERT_EQ(count, static_cast<int>(std::size(kListedRules)));
  const auto* first = reinterpret_cast<const uint8_t*>(&gRules);
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(kListedRules[i]);
    EXPECT_STREQ(rules[i].label, kListedRules[i]);
    EXPECT_EQ(*rules[i].on, 0);
    EXPECT_GE(rules[i].on, first);
    EXPECT_LT(rules[i].on, first + sizeof gRules);
  }
  EXPECT_EQ(gRules.totalIdentitySwitch + gRules.diagonalSwitch + gRules.contradictionSwitch, 0);
  EXPECT_EQ(gRules.presetLetter, ' ');
  EXPECT_EQ(gRules.manualChoice, 0);
  *RuleFlag("2.8b") = 1;
  EXPECT_EQ(gRules.cut[3], 1);
  EXPECT_STREQ(kRules.cut[3].label, "2.8b");
}

// Each menu's listing is its slice of the protocol's list, label and flag
// alike (the first ET rule's label once came out null in an -O3 build).
TEST_F(DriverTest, EveryListingIsItsSliceOfTheWholeList) {
  const struct {
    RuleListing listing;
    int first, count;
  } cases[] = {{kListSyllogistic, 0, 12}, {kListVel, 12, 10},      {kListEt, 22, 10},
               {kListCut, 32, 3},         {kListEmptiness, 35, 6}, {kListIndividual, 41, 12}};
  const std::span<const RuleRef> all = ListRules(kListAll);
  for (const auto& c : cases) {
    const std::span<const RuleRef> part = ListRules(c.listing);
    ASSERT_EQ(static_cast<int>(part.size()), c.count);
    for (int i = 0; i < c.count; ++i) {
      SCOPED_TRACE(kListedRules[c.first + i]);
      ASSERT_NE(part[i].label, nullptr);
      EXPECT_STREQ(part[i].label, kListedRules[c.first + i]);
      EXPECT_EQ(part[i].on, all[c.first + i].on);
      EXPECT_EQ(RuleFlag(part[i].label), part[i].on);
    }
  }
}

}  // namespace
