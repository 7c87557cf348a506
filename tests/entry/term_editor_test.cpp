// The term editor: term lines and legend, definition and component
// editors, renaming and deleting terms, memory shortage and the term limit.
#include "entry_fixture.h"
#include "support/conclusions.h"

namespace {

// Fills with blanks up to n or cuts there, as resize works both ways. It counts bytes, so an
// umlaut would leave the text one column short.
std::string Pad(std::string_view s, size_t n) {
  std::string r(s);
  r.resize(n, ' ');
  return r;
}

class TermEditorTest : public EntryTest {
 protected:
  // Appends a term of one kind; its two component names sit at indices 1 and 2. They are plain
  // text and need not exist as terms yet: Beta names Gamma and Delta before those are added. The
  // caller can set a status or a second kind on the returned node.
  static TermNode* Compound(std::string_view name, int kind, std::string_view a,
                            std::string_view b) {
    TermNode* t = AddTerm(name);
    t->kind[kind] = 1;
    t->component[kind][1].Set(a);
    t->component[kind][2].Set(b);
    return t;
  }
  // The VEL pair comes before the ET pair, whether or not the kinds are set; ",,," means that no
  // component is stored.
  static std::string Components(const TermNode* t) {
    return std::string(t->component[kVel][1].view()) + "," +
           std::string(t->component[kVel][2].view()) + "," +
           std::string(t->component[kEt][1].view()) + "," +
           std::string(t->component[kEt][2].view());
  }
};

TEST_F(TermEditorTest, TermLinesOfEveryKind) {
  AddTerm("Alpha");
  Compound("Beta", kVel, "Gamma", "Delta")->status[1] = 1;
  Compound("Gamma", kEt, "Alpha", "Beta")->status[4] = 1;
  // A line with both kinds holds four components only by cutting each to eight columns:
  // Griechenland appears as Griechen and Sterblichkeit as Sterblic.
  TermNode* both = Compound("Delta", kVel, "Griechenland", "Beta");
  both->kind[kEt] = 1;
  both->component[kEt][1].Set("Alpha");
  both->component[kEt][2].Set("Sterblichkeit");
  EXPECT_FALSE(EditTerms());
  EXPECT_EQ(RowText(1), "   1. Begriff: Alpha");
  EXPECT_EQ(RowText(2),
            "  2. Begriff: " + Pad("Beta", 12) + "  V I      " + Pad("Gamma", 12) + " VEL Delta");
  EXPECT_EQ(RowText(3),
            "  3. Begriff: " + Pad("Gamma", 12) + "   E   C   " + Pad("Alpha", 12) + " ET  Beta");
  EXPECT_EQ(RowText(4), "  4. Begriff: " + Pad("Delta", 12) +
                            "  VE       Griechen V Beta     | Alpha    E Sterblic");
  // The highlight: inverse, one column to the right; the rest cyan on black.
  EXPECT_EQ(Background(1, 1), 7);
  EXPECT_EQ(Foreground(1, 1), 8);
  EXPECT_EQ(Background(20, 1), 7);
  EXPECT_EQ(Background(1, 2), 0);
  EXPECT_EQ(Foreground(5, 2), 3);
  Keys(Downs(3));
  EXPECT_FALSE(EditTerms());
  EXPECT_EQ(RowText(1), "  1. Begriff: Alpha");
  EXPECT_EQ(Background(1, 1), 0);
  EXPECT_EQ(RowText(4).substr(0, 20), "   4. Begriff: Delta");
  // The widest line still fits: 14 columns up to the name, 12 for it, 11 for the letters and 41
  // for the components make 78, and the highlight's shift makes 79 of 80.
  EXPECT_EQ(RowText(4).size(), 79u);
}

TEST_F(TermEditorTest, KeyLegend) {
  gSettings.helpOn = true;
  AddTerm("Alpha");
  EXPECT_FALSE(EditTerms());
  EXPECT_EQ(RowText(17), "");
  EXPECT_EQ(RowText(18),
            "      V EL-Begriff   I ndividualbegriff        Ne g at-Individualbegriff");
  EXPECT_EQ(RowText(19),
            "      E T-Begriff    N icht-Individualbegriff  Ni c ht-Negat-Individualbegriff");
  EXPECT_EQ(RowText(20), "< F1 >    Hilfe");
  EXPECT_EQ(RowText(21), "< ESC >   Zurück   ↑ ↓  ± 1 Position   < W > Einfügen  < L > Löschen");
  EXPECT_EQ(RowText(22), "< ENTER > Ändern   ← →  ± 1 Seite      < A > Einfügen am Anfang");
  struct Cell {
    int column, row, background;
  };
  // A key's box includes the blank on either side of its text. In row 18 the V stands in column 7,
  // so 6 and 8 are inverse and 9 is not; in row 21 the box of the two arrows runs from 19 to 23.
  // An umlaut or arrow counts as one column.
  const Cell cells[] = {{6, 18, 7}, {8, 18, 7}, {9, 18, 0}, {50, 18, 7}, {49, 18, 0}, {1, 21, 0},
                        {2, 21, 7}, {6, 21, 7}, {7, 21, 0}, {19, 21, 7}, {23, 21, 7}, {24, 21, 0},
                        {2, 22, 7}, {8, 22, 7}, {9, 22, 0}, {2, 20, 7},  {5, 20, 7},  {6, 20, 0}};
  for (const Cell& c : cells)
    EXPECT_EQ(Background(c.column, c.row), c.background) << c.column << "," << c.row;
}

TEST_F(TermEditorTest, DefinitionEditorWithBothKinds) {
  Compound("Alpha", kVel, "Beta", "Gamma");
  AddTerm("Beta");
  AddTerm("Gamma");
  // The e adds ET to a term that already has VEL. ESC leaves the name as it is, the two ENTERs
  // accept the stored VEL components, and beta goes into the first ET field; the keys end at the
  // second.
  Keys("e\x1b\r\rbeta\r");
  EXPECT_FALSE(EditTerms());
  EXPECT_EQ(RowText(1), "  1. Begriff: Alpha.......  VE       Beta     V Gamma    |          E");
  EXPECT_EQ(RowText(3), "Eingabe der def. Begriffe: (VEL)     Beta........ VEL Gamma.......");
  EXPECT_EQ(RowText(5), "Eingabe der def. Begriffe: (ET)      beta........ ET  ............");
  EXPECT_EQ(RowText(23), "< ESC > Zurück  < F2 > Liste der Begriffe");
  // The row keeps the spelling typed, while the term stores that of the list. The component is
  // stored as soon as its own field is confirmed, before the second is entered.
  EXPECT_EQ(gModel.terms.first->component[kEt][1].view(), "Beta");
}

TEST_F(TermEditorTest, UnknownComponentBlinksUntilKnownOrEsc) {
  AddTerm("Alpha");
  AddTerm("Beta");
  Keys("v\x1bxyz\r");
  EXPECT_FALSE(EditTerms());
  EXPECT_EQ(RowText(12), std::string(19, ' ') + "Begriff unbekannt !");
  EXPECT_EQ(Foreground(20, 12), 12);
  EXPECT_TRUE(Blinking(20, 12));
  EXPECT_TRUE(Blinking(38, 12));
  EXPECT_EQ(RowText(23), "< ENTER > Zurück");
  EXPECT_EQ(Background(2, 23), 7);
  EXPECT_FALSE(Blinking(10, 23));
  EXPECT_EQ(gCrt.cursorY, 25);
  // Any key takes the message away and asks again; an extended key's second
  // code is not typed into the field.
  EmptyTermList(gModel.terms);
  AddTerm("Alpha");
  AddTerm("Beta");
  Keys("v\x1bxyz\r" + Ext(75));
  EXPECT_FALSE(EditTerms());
  EXPECT_EQ(RowText(12), "");
  EXPECT_EQ(RowText(1), "  1. Begriff: Alpha.......  V        ............ VEL");
  // The run before ended inside the definition editor with VEL set. Left so, the next v would
  // switch the kind off instead of opening the editor.
  gModel.terms.first->kind[kVel] = 0;
  Keys("v\x1bxyz\r \x1b\x1b");
  EXPECT_FALSE(EditTerms());
  EXPECT_EQ(Components(gModel.terms.first), ",,,");
}

// A text longer than its 12 columns scrolls across the rest of row 1, where
// the components are asked for next: the row shows the term as stored again
// before each of them, not the remains of the long text.
// A name longer than twelve characters is cut, and the list says so on
// row 25 once; a name that fits says nothing.
TEST_F(TermEditorTest, ACutNameIsNamedOnRow25) {
  AddTerm("Alpha");
  Keys("w" + Cp("Meeresbewohner") + "\r");
  EXPECT_FALSE(EditTerms());
  EXPECT_EQ(TermAt(gModel.terms, 2)->name.view(), "Meeresbewohn");
  EXPECT_EQ(RowText(25), " Name auf 12 Zeichen gekürzt: Meeresbewohn");
  EXPECT_EQ(Background(2, 25), 7);
  Keys(Ext(72));
  EXPECT_FALSE(EditTerms());
  EXPECT_EQ(RowText(25), "");
  Keys("wKurz\r");
  EXPECT_FALSE(EditTerms());
  EXPECT_EQ(RowText(25), "");
}

TEST_F(TermEditorTest, LongTextInTheDefinitionEditorLeavesNoRemainsOnItsRow) {
  // All three cases share this start of row 1, because the long text used as a name is cut to its
  // first twelve characters, Alphabetisch. Remains of the 36 characters would show to the right of
  // the name.
  const std::string first = "  1. Begriff: Alphabetisch  V        ............ VEL";
  const std::string longText = "Alphabetisch-und-noch-viel-mehr-Text";
  struct Case {
    const char* what;
    const char* name;
    std::string keys;
    std::string row1;
  } cases[] = {
      {"a long new name", "Alpha", "v" + longText + "\r", first},
      {"a long unknown component", "Alphabetisch", "v\r" + longText + "\r ", first},
      {"the second component after it", "Alphabetisch", "v\r" + longText + "\r \x1b",
       first + " ............"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyTermList(gModel.terms);
    AddTerm(c.name);
    AddTerm("Beta");
    // In the component cases the blank after the long text dismisses the message about the unknown
    // name. The ESC of the third case then skips the first field, so the second one appears as
    // twelve dots after VEL.
    Keys(c.keys);
    EXPECT_FALSE(EditTerms());
    EXPECT_EQ(RowText(1), c.row1);
  }
}

TEST_F(TermEditorTest, ComponentsAreSpelledAsStoredAndMayNameTheTermItself) {
  AddTerm("Alpha");
  AddTerm("Gamma");
  // F2 shows the term list while a component is typed.
  Keys("v\x1b" + Ext(60));
  EXPECT_FALSE(EditTerms());
  EXPECT_EQ(RowText(9), std::string(20, ' ') + "║" + Pad("  1. Begriff: Alpha", 28) + "║");
  EmptyTermList(gModel.terms);
  AddTerm("Alpha");
  AddTerm("Gamma");
  // The first ESC keeps the name, the second closes the list that F2 opened and returns to the
  // field. Case is ignored in the lookup, so gAMMA finds Gamma, and alpha finds the very term
  // being defined.
  Keys("v\x1b" + Ext(60) + "\x1bgAMMA\ralpha\r");
  EXPECT_FALSE(EditTerms());
  EXPECT_EQ(Components(gModel.terms.first), "Gamma,Alpha,,");
}

TEST_F(TermEditorTest, SwitchingAKindOffKeepsItsComponents) {
  AddTerm("Alpha");
  AddTerm("Beta");
  AddTerm("Gamma");
  Keys(
      "v\x1b"
      "beta\rgamma\r"
      "v");
  EXPECT_FALSE(EditTerms());
  EXPECT_EQ(gModel.terms.first->kind[kVel], 0);
  EXPECT_EQ(Components(gModel.terms.first), "Beta,Gamma,,");
  EXPECT_EQ(RowText(1), "   1. Begriff: Alpha");
  // Setting it again shows them in the definition editor.
  Keys("v\x1b");
  EXPECT_FALSE(EditTerms());
  EXPECT_EQ(RowText(1), "  1. Begriff: Alpha.......  V        Beta........ VEL Gamma");
  Keys("\r\r");
  EXPECT_FALSE(EditTerms());
  EXPECT_EQ(gModel.terms.first->kind[kVel], 1);
  EXPECT_EQ(Components(gModel.terms.first), "Beta,Gamma,,");
  // The same for ET.
  Keys(
      "v"
      "e\x1b"
      "alpha\rbeta\r"
      "e");
  // VEL is on again here, so the leading v switches it off. Otherwise the editor opened by e would
  // ask for the VEL components first, as in DefinitionEditorWithBothKinds, and alpha and beta
  // would land there.
  EXPECT_FALSE(EditTerms());
  EXPECT_EQ(gModel.terms.first->kind[kEt], 0);
  EXPECT_EQ(Components(gModel.terms.first), "Beta,Gamma,Alpha,Beta");
}

// Components, premises and conclusions refer to terms by name, so a rename or deletion must be
// carried into them. The comparison is exact: menschen differs from Menschen only in its first
// letter and must stay untouched. A deletion keeps the references in place but overwrites the name
// with question marks.
TEST_F(TermEditorTest, RenameAndDeleteTouchExactlyTheExactMatches) {
  struct Case {
    const char* name;
    std::string keys;
    const char* replacement;
    const char* terms;
    bool dropsMatrix;
  };
  const Case cases[] = {
      {"rename", "\rLeute\r", "Leute", "Leute,menschen,Griechen,", false},
      {"delete", "lj", "????????????", "menschen,Griechen,", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearTermSituation();
    AddTerm("Menschen");
    AddTerm("menschen");
    TermNode* g = Compound("Griechen", kVel, "Menschen", "menschen");
    g->component[kEt][1].Set("menschen");
    g->component[kEt][2].Set("Menschen");  // stored while ET is off
    AddJudgement(gModel.premises, 4, "Menschen", "Griechen");
    AddJudgement(gModel.premises, 16, "menschen", "Menschen");
    AddConclusion(2, "Griechen", "Menschen");
    AddTerm("Menschen", gModel.results);
    gMatrix.absent = false;
    gMatrix.valid = true;
    Keys(c.keys);
    EXPECT_FALSE(EditTerms());
    std::string r = c.replacement;
    EXPECT_EQ(Names(), c.terms);
    // Griechen is last in both cases, since the deletion takes the first term. Its ET pair has to
    // change too, although that kind is not set.
    EXPECT_EQ(Components(gModel.terms.last), r + ",menschen,menschen," + r);
    EXPECT_EQ(Judgements(gModel.premises), "4:" + r + "/Griechen,16:menschen/" + r + ",");
    EXPECT_EQ(ConclusionText(), "2:Griechen/" + r + ",");
    EXPECT_EQ(Names(gModel.results), "Menschen,");
    EXPECT_EQ(gMatrix.absent && !gMatrix.valid, c.dropsMatrix);
  }
}

TEST_F(TermEditorTest, DeletePromptAndNewTermField) {
  AddTerm("Alpha");
  AddTerm("Beta");
  Keys("l");
  EXPECT_FALSE(EditTerms());
  EXPECT_EQ(RowText(1), "  1. Begriff: Alpha");
  EXPECT_EQ(RowText(3), "< ESC > Abbruch der Funktion:   Löschen dieses Begriffes");
  // An extended key confirms; its second code does not act in the list.
  Keys("l" + Ext(71));
  EXPECT_FALSE(EditTerms());
  EXPECT_EQ(Names(), "Beta,");
  EXPECT_EQ(gModel.terms.first->status[3], 0);
  Keys("w");
  EXPECT_FALSE(EditTerms());
  EXPECT_EQ(RowText(1), "  2. Begriff: ............");
  EXPECT_EQ(RowText(24), "< ESC > Zurück");
  EXPECT_EQ(gCrt.cursorX, 15);
}

TEST_F(TermEditorTest, NoMemoryOrTooManyTermsLeavesTheList) {
  struct Case {
    const char* name;
    std::string keys;
    int terms;
    bool failAllocation;
    const char* message;
  };
  // At the largest count the limit is named before a name is asked for.
  const Case cases[] = {
      {"W without memory", "wNeu\r", 3, true, "Nicht genug Speicherplatz !"},
      {"A without memory", "aNeu\r", 3, true, "Nicht genug Speicherplatz !"},
      {"W beyond the largest term count", "w", kMaxTerms, false, " Höchstens 999 Begriffe !"},
      {"A beyond the largest term count", "A", kMaxTerms, false, " Höchstens 999 Begriffe !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmptyTermList(gModel.terms);
    AddTerms(c.terms);
    std::string before = Names();
    gMatrix.absent = false;
    gMatrix.valid = true;
    // Armed only after the list is built, so that the setup does not use up the failure meant for
    // the new term.
    if (c.failAllocation) gHeap.failAt = gHeap.allocations + 1;
    Keys(Ext(80) + c.keys);
    EXPECT_FALSE(EditTerms());
    EXPECT_EQ(RowText(1), c.message);
    EXPECT_EQ(RowText(3), "< ENTER >");
    gHeap.failAt = 0;
    EXPECT_EQ(Names(), before);
    EXPECT_EQ(gModel.terms.count, c.terms);
    EXPECT_FALSE(gMatrix.absent);
  }
  // After the message the list comes back with the selection as it was.
  EmptyTermList(gModel.terms);
  AddTerms(3);
  gHeap.failAt = gHeap.allocations + 1;
  Keys(Ext(80) + "wNeu\r ");
  EXPECT_FALSE(EditTerms());
  gHeap.failAt = 0;
  // Down moved the selection from T1 to T2, and it is still there after the message: a failed
  // insertion neither moves it nor leaves a half-made term.
  EXPECT_EQ(Selected(), 2);
  EXPECT_EQ(Names(), "T1,T2,T3,");
}

}  // namespace
