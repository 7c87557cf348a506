// Rule selection: presets with their letter, the single-rule menu with its
// switches, and the rule lists with the moving mark and the toggles.
#include "rules_menu/rules_menu.h"

#include <string>

#include "engine/rule_table.h"
#include "help/help.h"
#include "model/settings.h"
#include "platform/crt.h"
#include "support/harness.h"
#include "ui/shell.h"

namespace {

class RulesMenuTest : public ProgramTest {
 protected:
  bool Inverse(int column, int row) { return Background(column, row) == 7; }
};

TEST_F(RulesMenuTest, SelectionLayout) {
  gSettings.helpOn = true;
  EXPECT_FALSE(Run([] { RuleSelectionMenu(); }));
  EXPECT_EQ(RowText(1), "Auswahl der anzuwendenden Regeln:");
  EXPECT_EQ(Foreground(1, 1), 15);
  EXPECT_TRUE(Inverse(35, 1));
  EXPECT_TRUE(Inverse(37, 1));
  EXPECT_EQ(RowText(4), " N ur sinnvolle Regeln");
  EXPECT_EQ(RowText(6), " S yllogistische Regeln ( nur )");
  EXPECT_EQ(RowText(8), " M inimaler Regelsatz");
  EXPECT_EQ(RowText(10), " J ede Regel anwenden");
  EXPECT_EQ(RowText(13), " E inzelne Regeln ein/aus schalten");
  EXPECT_EQ(RowText(16), "< ESC > Zurück  < F1 > Hilfe");
  for (int row : {2, 3, 5, 7, 9, 11, 12, 14, 15, 17}) EXPECT_EQ(RowText(row), "") << row;
  EXPECT_TRUE(Inverse(2, 4));
  EXPECT_FALSE(Inverse(4, 4));
}

TEST_F(RulesMenuTest, PresetLetterShownAndManualChoiceSet) {
  struct Case {
    std::string keys;
    char letter;
    const char* onLabel;   // a rule this preset switches on
    const char* offLabel;  // and one it leaves off (nullptr: none)
  };
  const Case cases[] = {
      {"n", 'N', "1.1", "1.4a"},  // no VEL terms: VEL rules stay off
      {"S", 'S', "2.3b", "6.8a"},
      {"m", 'M', "1.6a", "1.4a"},
      {"J", 'J', "1.4a", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ResetRuleSwitches();
    gRules.manualChoice = 0;
    Keys(c.keys);
    EXPECT_FALSE(Run([] { RuleSelectionMenu(); }));
    EXPECT_EQ(RowText(1), std::string("Auswahl der anzuwendenden Regeln:  ") + c.letter);
    EXPECT_EQ(gRules.presetLetter, c.letter);
    EXPECT_EQ(gRules.manualChoice, 1);
    EXPECT_EQ(*RuleFlag(c.onLabel), 1);
    if (c.offLabel) {
      EXPECT_EQ(*RuleFlag(c.offLabel), 0);
    }
  }
}

TEST_F(RulesMenuTest, VisitingSingleRulesShowsE) {
  Keys("J");
  EXPECT_FALSE(Run([] { RuleSelectionMenu(); }));
  gRules.manualChoice = 0;
  Keys("e\x1b");
  EXPECT_FALSE(Run([] { RuleSelectionMenu(); }));
  EXPECT_EQ(RowText(1), "Auswahl der anzuwendenden Regeln:  E");
  // Only looking changes nothing but the letter.
  EXPECT_EQ(gRules.manualChoice, 0);
  EXPECT_EQ(*RuleFlag("1.8"), 1);
  // ESC returns to the main menu with the last key blank.
  Keys("\x1b");
  EXPECT_TRUE(RunFromMainMenu([] { RuleSelectionMenu(); }));
  EXPECT_EQ(gShell.lastKey, ' ');
  EXPECT_EQ(RowText(9), " R egelauswahl");
}

TEST_F(RulesMenuTest, SingleRuleMenuLayoutAndSwitches) {
  gSettings.helpOn = true;
  EXPECT_FALSE(Run([] { SingleRuleMenu(); }));
  EXPECT_EQ(RowText(1), "Einzelne Regeln ein/aus schalten");
  EXPECT_EQ(RowText(4), " T otalidentitäten Prüfung   AUS");
  EXPECT_EQ(RowText(5), " W idersprüche / Inhaltsleerheiten Prüfung");
  EXPECT_EQ(RowText(7), " D iagonalregeln ( Vergeßbarkeitsprinzip )   AUS");
  EXPECT_EQ(RowText(8), " S yllogistische Regeln");
  EXPECT_EQ(RowText(10), " V EL - Regeln");
  EXPECT_EQ(RowText(11), " E T  - Regeln");
  EXPECT_EQ(RowText(12), "S c hnitt - Regeln");
  EXPECT_EQ(RowText(14), " I ndividuen- und Nicht-Individuenregeln");
  EXPECT_EQ(RowText(16), " K ontradiktionen Test   AUS");
  EXPECT_EQ(RowText(19), "< ESC > Zurück  < F1 > Hilfe");
  EXPECT_FALSE(Inverse(1, 12));
  EXPECT_TRUE(Inverse(2, 12));
  // The switch texts stand in inverse from their columns on.
  EXPECT_FALSE(Inverse(28, 4));
  EXPECT_TRUE(Inverse(29, 4));
  EXPECT_TRUE(Inverse(45, 7));
  EXPECT_TRUE(Inverse(25, 16));
  EXPECT_EQ(gRules.manualChoice, 0);

  Keys("tDk");
  EXPECT_FALSE(Run([] { SingleRuleMenu(); }));
  EXPECT_EQ(ScreenRow(4).substr(28 + 2, 5), " EIN ");  // ä and ü take two bytes
  EXPECT_EQ(ScreenRow(7).substr(44 + 1, 5), " EIN ");  // one 2-byte ß before it
  EXPECT_EQ(ScreenRow(16).substr(24, 5), " EIN ");
  EXPECT_EQ(gRules.totalIdentitySwitch, 1);
  EXPECT_EQ(gRules.diagonalSwitch, 1);
  EXPECT_EQ(gRules.contradictionSwitch, 1);
  EXPECT_EQ(gRules.manualChoice, 1);
  Keys("T");
  EXPECT_FALSE(Run([] { SingleRuleMenu(); }));
  EXPECT_EQ(gRules.totalIdentitySwitch, 0);
}

TEST_F(RulesMenuTest, EveryListWithItsTitleAndEntries) {
  struct Case {
    char key;
    const char* title;
    int count;
    const char* first;
    const char* last;
  };
  const Case cases[] = {
      {'w', "Widerspruchs/Inhaltsleerheiten - Regeln:", 6, "4.0a", "4.6b"},
      {'s', "Syllogistische Regeln:", 12, "1.1", "2.3b"},
      {'v', "VEL - Regeln:", 10, "1.4a", "2.7ab"},
      {'e', "ET - Regeln:", 10, "1.4b", "2.7bb"},
      {'c', "Schnitt - Regeln:", 3, "1.8", "2.8b"},
      {'I', "Individual- und Nicht-Individual - Regeln:", 12, "6.31a", "6.8b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Keys(std::string(1, c.key));
    EXPECT_FALSE(Run([] { SingleRuleMenu(); }));
    EXPECT_EQ(RowText(1), c.title);
    auto row = [](const char* label) {
      std::string s(10 - std::string(label).size(), ' ');
      return s + label + "     AUS";
    };
    // The first entry is marked: a blank before the label, one column further right.
    EXPECT_EQ(RowText(4), " " + row(c.first).substr(0, 10) + row(c.first).substr(11));
    EXPECT_TRUE(Inverse(1, 4));
    EXPECT_TRUE(Inverse(11, 4));
    EXPECT_FALSE(Inverse(12, 4));
    EXPECT_EQ(RowText(c.count + 3), row(c.last));
    EXPECT_EQ(RowText(c.count + 4), "");
    EXPECT_EQ(RowText(23), "< ESC > Zurück  < ENTER > Umschalten   ↑ ↓  ± 1 Pos.");
  }
}

TEST_F(RulesMenuTest, CursorWrapsAndEnterOnLastTogglesAndMovesToFirst) {
  const std::string up = Ext(72), down = Ext(80);
  // Cut list: up from the first entry marks the last one.
  Keys("c" + up);
  EXPECT_FALSE(Run([] { SingleRuleMenu(); }));
  EXPECT_TRUE(Inverse(1, 6));
  EXPECT_FALSE(Inverse(1, 4));
  EXPECT_EQ(RowText(4), "       1.8     AUS");
  EXPECT_EQ(RowText(6), "       2.8b    AUS");  // marked: one column further right
  // Down from the last wraps to the first.
  Keys("c" + up + down);
  EXPECT_FALSE(Run([] { SingleRuleMenu(); }));
  EXPECT_TRUE(Inverse(1, 4));
  EXPECT_FALSE(Inverse(1, 6));
  // ENTER on the last entry toggles it and marks the first.
  gRules.manualChoice = 0;
  Keys("c" + up + "\r");
  EXPECT_FALSE(Run([] { SingleRuleMenu(); }));
  EXPECT_EQ(gRules.cut[3], 1);
  EXPECT_EQ(gRules.cut[1], 0);
  EXPECT_EQ(gRules.manualChoice, 1);
  EXPECT_EQ(RowText(6), "      2.8b     EIN");
  EXPECT_FALSE(Inverse(1, 6));
  EXPECT_TRUE(Inverse(1, 4));
  // Other keys leave the mark where it is; ESC redraws the single-rule menu.
  Keys("c" + down + "x\x1b");
  EXPECT_FALSE(Run([] { SingleRuleMenu(); }));
  EXPECT_EQ(RowText(1), "Einzelne Regeln ein/aus schalten");
  EXPECT_EQ(gShell.lastKey, ' ');
}

TEST_F(RulesMenuTest, F1ShowsEachScreensTopic) {
  // One topic per 128-byte record, its text naming its number.
  std::string file;
  for (int t = 1; t <= 16; ++t) {
    std::string topic = "\x9E\rThema " + std::to_string(t) + ".";
    file += topic + std::string(128 - topic.size(), ' ');
  }
  file += '\x9E';
  WriteBytes("KORVANTE.HLP", file);
  AnalyseHelpFile();
  ASSERT_TRUE(gSettings.helpOn);
  const std::string f1 = Ext(59);
  struct Case {
    std::string keys;
    bool fromSingleRules;
    int topic;
  };
  const Case cases[] = {{f1, false, 8},       {f1, true, 9},        {"w" + f1, true, 10},
                        {"s" + f1, true, 11}, {"v" + f1, true, 12}, {"e" + f1, true, 13},
                        {"c" + f1, true, 14}, {"i" + f1, true, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.topic);
    Keys(c.keys);
    if (c.fromSingleRules) {
      EXPECT_FALSE(Run([] { SingleRuleMenu(); }));
    } else {
      EXPECT_FALSE(Run([] { RuleSelectionMenu(); }));
    }
    EXPECT_NE(ScreenText().find("Thema " + std::to_string(c.topic) + "."), std::string::npos);
  }
}

TEST_F(RulesMenuTest, NoHelpCaptionsWithHelpOff) {
  gSettings.helpOn = false;
  const std::string f1 = Ext(59);
  Keys(f1);
  EXPECT_FALSE(Run([] { RuleSelectionMenu(); }));
  EXPECT_EQ(RowText(16), "< ESC > Zurück");
  Keys(f1);
  EXPECT_FALSE(Run([] { SingleRuleMenu(); }));
  EXPECT_EQ(RowText(19), "< ESC > Zurück");
  Keys("s" + f1);
  EXPECT_FALSE(Run([] { SingleRuleMenu(); }));
  EXPECT_EQ(RowText(23), "< ESC > Zurück  < ENTER > Umschalten   ↑ ↓  ± 1 Pos.");
  gSettings.helpOn = true;
  Keys("s");
  EXPECT_FALSE(Run([] { SingleRuleMenu(); }));
  EXPECT_EQ(RowText(23), "< ESC > Zurück  < ENTER > Umschalten   ↑ ↓  ± 1 Pos.  < F1 > Hilfe");
}

}  // namespace
