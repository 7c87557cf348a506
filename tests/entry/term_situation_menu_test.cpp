// The term situation menu: layout, dispatch, and deleting the whole term
// situation.
#include "app/app.h"
#include "entry_fixture.h"
#include "support/conclusions.h"

namespace {

class TermSituationMenuTest : public EntryTest {
 protected:
  // Returns true when ESC leaves the menu, and false when the keys run out while the menu or a
  // screen opened from it still waits.
  bool Menu() {
    return RunFromMainMenu([] { TermSituationMenu(); });
  }
  // Puts something into each of the four stores a deletion has to empty: terms, premises, results
  // and conclusions.
  static void FillSituation() {
    AddTerm("Menschen");
    AddTerm("Griechen");
    AddJudgement(gModel.premises, 4, "Griechen", "Menschen");
    AddTerm("Menschen", gModel.results);
    AddConclusion(2, "Menschen", "Griechen");
  }
};

TEST_F(TermSituationMenuTest, Layout) {
  gSettings.helpOn = true;
  EXPECT_FALSE(Menu());
  EXPECT_EQ(RowText(1), "Begriffslage eingeben / ändern");
  EXPECT_EQ(Foreground(1, 1), 15);
  EXPECT_EQ(RowText(4), " L öschen der Begriffslage");
  EXPECT_EQ(RowText(6), " B egriffsbezeichnungen / -statusse und -verknüpfungen eingeben");
  EXPECT_EQ(RowText(8),
            "B e griffsbezeichnungen / -statusse und -verknüpfungen einsehen ( Ergebnisse )");
  EXPECT_EQ(RowText(10), " P rämissen eingeben");
  EXPECT_EQ(RowText(12), " K onklusionen einsehen");
  EXPECT_EQ(RowText(15), "< ESC > Zurück  < F1 > Hilfe");
  for (int row : {2, 3, 5, 7, 9, 11, 13, 14, 16}) EXPECT_EQ(RowText(row), "") << row;
  EXPECT_EQ(Background(2, 4), 7);
  EXPECT_EQ(Background(4, 4), 0);
  EXPECT_EQ(Foreground(4, 4), 3);
  EXPECT_EQ(Background(1, 8), 0);
  // The key of this row is E, the second letter, so the box covers columns 2 to 4 and the B in
  // column 1 stays plain.
  EXPECT_EQ(Background(2, 8), 7);
  EXPECT_EQ(Background(4, 8), 7);
  EXPECT_EQ(Background(5, 8), 0);
  gSettings.helpOn = false;
  EXPECT_FALSE(Menu());
  EXPECT_EQ(RowText(15), "< ESC > Zurück");
}

TEST_F(TermSituationMenuTest, KeysOpenTheirScreensInEitherCase) {
  // Filled once for all cases, as none of them changes it: the l case stops at the prompt with no
  // answer given. Without terms, P would only ask for them.
  FillSituation();
  struct Case {
    const char* keys;
    int row;
    const char* text;
  };
  const Case cases[] = {
      {"b", 1, "   1. Begriff: Menschen"},
      {"B", 22, "< ENTER > Ändern   ← →  ± 1 Seite      < A > Einfügen am Anfang"},
      {"e", 1, "   1. Begriff: Menschen"},
      {"E", 21, "< ESC >   Zurück   ↑ ↓  ± 1 Position"},
      {"p", 1, "   1. Prämisse: Alle Griechen sind Menschen"},
      {"P", 21, "< ESC >   Zurück   ↑ ↓  ± 1 Position   < W > Einfügen  < L > Löschen"},
      {"k", 1, "   1. Konklusion: Alles an Menschen ist an Griechen"},
      {"K", 21, "< ESC >   Zurück   ↑ ↓  ± 1 Position"},
      {"l", 1, "< ESC > Abbruch der Funktion:  Löschen der Begriffslage"},
      {"p\x1b", 10, " P rämissen eingeben"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Keys(c.keys);
    EXPECT_FALSE(Menu());
    EXPECT_EQ(RowText(c.row), c.text);
  }
}

TEST_F(TermSituationMenuTest, OtherKeysLeaveTheMenuAsItIs) {
  FillSituation();
  EXPECT_FALSE(Menu());
  std::string before = ScreenText();
  // The second codes 75 and 80 are also the letters K and P. Taken for typed keys they would open
  // the conclusions or the premises.
  Keys("zq9 \r" + Ext(72) + Ext(75) + Ext(80) + Ext(60) + Ext(59));
  EXPECT_FALSE(Menu());
  EXPECT_EQ(ScreenText(), before);
  EXPECT_EQ(gModel.terms.count, 2);
}

// Alt+] arrives as 0 and 27: an extended key, which leaves no menu.
TEST_F(TermSituationMenuTest, AltKeyWithTheCodeOfEscStaysInTheMenu) {
  // The k shows that the menu still takes keys; nothing has been entered, so the first conclusion
  // line is empty.
  Keys(Ext(27) + "k");
  EXPECT_FALSE(Menu());
  EXPECT_EQ(RowText(1), "   1. Konklusion:");
}

TEST_F(TermSituationMenuTest, EscReturnsToTheMainMenu) {
  Keys("\x1b");
  EXPECT_TRUE(Menu());
  // The ESC is not passed on: the last key is a blank when the main menu takes over.
  EXPECT_EQ(gShell.lastKey, ' ');
  EXPECT_EQ(RowText(7), " B egriffslage eingeben / ändern");
  // From the main menu: B, then B again for the term editor.
  Keys("bb");
  EXPECT_FALSE(Run([] { MainLoop(); }));
  EXPECT_EQ(RowText(1), "   1. Begriff:");
}

TEST_F(TermSituationMenuTest, AnyKeyButEscDeletesTheTermSituation) {
  struct Case {
    const char* name;
    std::string key;
    bool deletes;
  };
  const Case cases[] = {
      {"Enter", "\r", true},
      {"a letter", "x", true},
      {"an extended key", Ext(75), true},  // its second code is no K
      {"ESC", "\x1b", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearTermSituation();
    FillSituation();
    Keys("l" + c.key);
    EXPECT_FALSE(Menu());
    EXPECT_EQ(RowText(4), " L öschen der Begriffslage");
    int32_t counts =
        gModel.terms.count + gModel.premises.count + gModel.results.count + ConclusionCount();
    // The sum is zero only if all four counts are. After ESC the term names below show that the
    // list was kept.
    EXPECT_EQ(counts == 0, c.deletes);
    EXPECT_EQ(Names(), c.deletes ? "" : "Menschen,Griechen,");
  }
  // After the deletion P asks for terms first.
  Keys("lxp");
  EXPECT_FALSE(Menu());
  EXPECT_EQ(RowText(1), "Erst Begriffe eingeben!");
}

TEST_F(TermSituationMenuTest, DeletionMessage) {
  FillSituation();
  AllocateMatrix();
  gMatrix.absent = false;
  Keys("j");
  // Called without the menu, which would redraw row 1 over the message.
  EXPECT_TRUE(Run([] { DeleteTermSituation(); }));
  EXPECT_EQ(RowText(1), "Begriffslage wird gelöscht!");
  EXPECT_EQ(Background(1, 1), 7);
  EXPECT_TRUE(gMatrix.absent);
  EXPECT_EQ(gShell.lastKey, ' ');
  EXPECT_GE(HeadlessClockMs(), 500);
  // An emptied list still has one node in its chain although its count is 0, so a walk has to go
  // by the count, not by the chain's end.
  for (const auto* list : {&gModel.terms, &gModel.results}) EXPECT_EQ(ChainLength(*list), 1);
  EXPECT_EQ(ChainLength(gModel.premises), 1);
  EXPECT_EQ(ConclusionCount(), 0);
  EXPECT_EQ(ConclusionAt(1).relation, 0);
  EXPECT_TRUE(ConclusionLogConsistent());
}

}  // namespace
