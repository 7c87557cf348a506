// The premise editor and the conclusion viewer: typed sentences, the retry
// rules after a wrong sentence, the legends and the label offset.
#include "entry_fixture.h"
#include "support/conclusions.h"

namespace {

// Types German sentences into the premise editor and checks what is stored, shown and selected. A
// sentence is matched against the names in gModel.terms, so the fixture enters three terms before
// each test. Keys are queued first and read by EditPremises(), which returns false when they run
// out before the editor is left. Tests use this to stop at a message or in an open field, and an
// entry left unfinished that way does not stay in the list. Judgements() then gives the stored
// premises as form code, subject and predicate.
class PremiseEditorTest : public EntryTest {
 protected:
  // The base fixture is set up first, then the terms go in. Their order counts: the F2 test
  // expects Griechen as number 3.
  void SetUp() override {
    EntryTest::SetUp();
    AddTerm("Menschen");
    AddTerm("Sterblich");
    AddTerm("Griechen");
  }
};

TEST_F(PremiseEditorTest, TypedSentenceIsStoredWithTheStoredNames) {
  // These two flags are separate from being up to date: MatrixCurrencyTest expects
  // MatrixIsCurrent() to turn false after a premise edit, while the flags stay as they are here.
  gMatrix.absent = false;
  gMatrix.valid = true;
  // The list is empty, so Enter changes the empty entry it opens with. Extra blanks and small
  // letters are accepted; the stored names come from the term list.
  Keys("\r  alle  griechen sind menschen \r");
  EXPECT_FALSE(EditPremises());
  // The codes as used in these tests: 4 is "Alle S sind P", 8 the same with "nicht", 16 "Einige S
  // sind P", 32 with "nicht", 2 "Alles an S ist an P", 1 with "nicht", 128 "Etwas an S ist an P",
  // 64 with "nicht".
  EXPECT_EQ(Judgements(gModel.premises), "4:Griechen/Menschen,");
  EXPECT_EQ(RowText(1), "   1. Prämisse: Alle Griechen sind Menschen");
  EXPECT_EQ(Selected(), 1);
  // Premise changes leave the matrix alone.
  EXPECT_FALSE(gMatrix.absent);
  EXPECT_TRUE(gMatrix.valid);
  Keys("\x1b");
  EXPECT_TRUE(EditPremises());
  EXPECT_EQ(gModel.premises.count, 1);
}

TEST_F(PremiseEditorTest, WrongSentenceBlinksAndChangeStartsAgainFromTheStoredEntry) {
  AddJudgement(gModel.premises, 4, "Griechen", "Menschen");
  // No key follows the sentence, so the run stops with the message still on the screen.
  Keys("\ralle foo sind bar\r");
  EXPECT_FALSE(EditPremises());
  EXPECT_EQ(RowText(12), std::string(14, ' ') + "Begriff(e) oder Beziehung nicht bekannt!");
  EXPECT_EQ(Foreground(15, 12), 12);
  EXPECT_TRUE(Blinking(15, 12));
  // The message has 40 characters from column 15 on, so column 54 is its last: both ends blink.
  EXPECT_TRUE(Blinking(54, 12));
  EXPECT_EQ(RowText(23), "< ENTER > Zurück");
  EXPECT_EQ(gCrt.cursorY, 25);
  // The label takes 15 columns and the sentence 27, together 42. The dots fill the field to its 63
  // columns, which end at column 78.
  const std::string field =
      "  1. Prämisse: Alle Griechen sind Menschen" + std::string(78 - 42, '.');
  // The blank answers the message. In a change the field then shows the stored sentence, not the
  // wrong one just typed; an insertion shows the typed text instead.
  Keys("\ralle foo sind bar\r ");
  EXPECT_FALSE(EditPremises());
  EXPECT_EQ(RowText(12), "");
  EXPECT_EQ(RowText(1), field);
  EXPECT_EQ(RowText(23), "< ESC > Zurück  < F2 > Begriffsliste");
  EXPECT_EQ(gCrt.cursorX, 16 + 27);
  // Enter at once stores the stored entry again.
  Keys("\ralle foo sind bar\r \r");
  EXPECT_FALSE(EditPremises());
  EXPECT_EQ(Judgements(gModel.premises), "4:Griechen/Menschen,");
}

TEST_F(PremiseEditorTest, RefusalNamesTheFirstWordItCouldNotPlace) {
  // W inserts; the sentence names a term that does not exist.
  Keys("walle menschen sind sterbliche\r");
  EXPECT_FALSE(EditPremises());
  EXPECT_EQ(RowText(12), std::string(14, ' ') + "Begriff(e) oder Beziehung nicht bekannt!");
  // A term near the word is offered.
  EXPECT_EQ(RowText(13), std::string(14, ' ') + "unbekannt: sterbliche - gemeint: Sterblich ?");
  EXPECT_EQ(Foreground(15, 13), 12);
  EXPECT_TRUE(Blinking(15, 13));
  // "unbekannt: " has 11 characters, so the ten letters of the word stand in columns 26 to 35 and
  // blink up to the last one.
  EXPECT_TRUE(Blinking(35, 13));
  // A sentence of no form says so (PremiseEditorTest.SentenceOfNoFormShowsTheForms).
  Keys("wjeder mensch ist sterblich\r");
  EXPECT_FALSE(EditPremises());
  EXPECT_EQ(RowText(13), std::string(14, ' ') + "Der Satz hat keine der acht Formen:");
  // Umlauts spelled out and case count as the same name; a word far from
  // every term offers none.
  Keys("walle MENSCHEN sind saeugetiere\r");
  // Keys are only queued until the editor runs, so the term is in the list by the time the
  // sentence is read. The sentence is still refused; the term is merely offered.
  AddTerm(Cp("Säugetiere"));
  EXPECT_FALSE(EditPremises());
  EXPECT_EQ(RowText(13), std::string(14, ' ') + "unbekannt: saeugetiere - gemeint: Säugetiere ?");
  Keys("walle menschen sind pflanzen\r");
  EXPECT_FALSE(EditPremises());
  EXPECT_EQ(RowText(13), std::string(14, ' ') + "unbekannt: pflanzen");
  // After the key both lines are gone.
  Keys("walle menschen sind sterbliche\r ");
  EXPECT_FALSE(EditPremises());
  EXPECT_EQ(RowText(12), "");
  EXPECT_EQ(RowText(13), "");
  // A word too long for the row is cut at its end.
  Keys("walle " + std::string(70, 'x') + " sind sterblich\r");
  EXPECT_FALSE(EditPremises());
  // 14 blanks and the 11 characters of "unbekannt: " leave 55 of the 80 columns for the word.
  EXPECT_EQ(RowText(13), std::string(14, ' ') + "unbekannt: " + std::string(55, 'x'));
}

// Words that fit none of the forms: the forms as patterns below the
// message, in normal colours; all of it gone after the key.
TEST_F(PremiseEditorTest, SentenceOfNoFormShowsTheForms) {
  const std::string at15(14, ' ');
  // The second sentence contains a known term, yet no form fits it, so the forms are shown and no
  // unknown word is named.
  for (const char* wrong : {"Kein Grieche ist sterblich", "Griechen ist ein Individualbegriff"}) {
    SCOPED_TRACE(wrong);
    Keys("w" + std::string(wrong) + "\r");
    EXPECT_FALSE(EditPremises());
    EXPECT_EQ(RowText(12), at15 + "Begriff(e) oder Beziehung nicht bekannt!");
    EXPECT_EQ(RowText(13), at15 + "Der Satz hat keine der acht Formen:");
    // Each of the four patterns counts with and without "nicht", which makes the eight forms.
    EXPECT_EQ(RowText(14), at15 + "Alle S sind [nicht] P        Einige S sind [nicht] P");
    EXPECT_EQ(RowText(15), at15 + "Alles an S ist [nicht] an P  Etwas an S ist [nicht] an P");
    EXPECT_EQ(RowText(16), "");
    EXPECT_TRUE(Blinking(15, 13));
    EXPECT_FALSE(Blinking(15, 14));
    EXPECT_EQ(RowText(23), "< ENTER > Zurück");
  }
  Keys("wKein Grieche ist sterblich\r ");
  EXPECT_FALSE(EditPremises());
  for (int row = 12; row <= 15; ++row) EXPECT_EQ(RowText(row), "") << row;
  // Number 2, because the empty list opens with an empty entry as number 1 and W inserts after it.
  // The 26 characters typed stay in the field, followed by 37 dots.
  EXPECT_EQ(RowText(1), "  2. Prämisse: Kein Grieche ist sterblich" + std::string(37, '.'));
}

// A term name with words of a form in it: the sentence that reads in two
// ways is refused with both readings; the one way it reads is taken.
TEST_F(PremiseEditorTest, SentenceThatReadsInTwoWaysIsRefused) {
  AddTerm("Tiere");
  AddTerm("nicht Tiere");
  AddJudgement(gModel.premises, 4, "Griechen", "Menschen");
  const std::string at15(14, ' ');
  // With both "Tiere" and "nicht Tiere" as terms this is either form 4 about "nicht Tiere" or form
  // 8 about "Tiere". The editor stores neither.
  Keys("walle menschen sind nicht tiere\r");
  EXPECT_FALSE(EditPremises());
  EXPECT_EQ(RowText(12), at15 + "Satz nicht eindeutig!");
  EXPECT_EQ(RowText(13), at15 + "entweder: Alle \"Menschen\" sind \"nicht Tiere\"");
  EXPECT_EQ(RowText(14), at15 + "oder:     Alle \"Menschen\" sind nicht \"Tiere\"");
  EXPECT_EQ(RowText(15), at15 + "Ein Begriffsname enthält Wörter der Form; Begriff umbenennen!");
  EXPECT_TRUE(Blinking(15, 14));
  EXPECT_FALSE(Blinking(15, 15));
  EXPECT_EQ(gModel.premises.count, 1);
  // Shown again for correction, it is taken once it reads in one way.
  Keys("walle menschen sind nicht tiere\r " + std::string(5, '\b') + "Griechen\r");
  EXPECT_FALSE(EditPremises());
  EXPECT_EQ(Judgements(gModel.premises), "4:Griechen/Menschen,8:Menschen/Griechen,");
}

TEST_F(PremiseEditorTest, InsertShowsTheTextTypedLastAgain) {
  AddJudgement(gModel.premises, 4, "Griechen", "Menschen");
  Keys("wxyz\r ");
  EXPECT_FALSE(EditPremises());
  EXPECT_EQ(RowText(1), "  2. Prämisse: xyz" + std::string(60, '.'));
  // Three backspaces are needed because "xyz" is still in the field after the message.
  Keys("wxyz\r " + std::string(3, '\b') + "einige menschen sind nicht sterblich\r");
  EXPECT_FALSE(EditPremises());
  EXPECT_EQ(Judgements(gModel.premises), "4:Griechen/Menschen,32:Menschen/Sterblich,");
  EXPECT_EQ(Selected(), 2);
}

TEST_F(PremiseEditorTest, DeletedTermGivesAnEmptyStartText) {
  AddJudgement(gModel.premises, 4, "????????????", "Menschen");
  AddJudgement(gModel.premises, 4, "Griechen", "Menschen");
  struct Case {
    int line;
    bool rejected;
  };
  for (Case c : {Case{1, true}, Case{2, false}}) {
    SCOPED_TRACE(c.line);
    Keys(Downs(c.line - 1) + "\r\r");
    EXPECT_FALSE(EditPremises());
    EXPECT_EQ(Blinking(15, 12), c.rejected);
  }
  // The refused change left the stored entry as it was.
  EXPECT_EQ(RowText(1), "   1. Prämisse: Alle ???????????? sind Menschen");
}

TEST_F(PremiseEditorTest, SelectionAndListAfterTheChangingKeys) {
  struct Case {
    const char* name;
    int start;
    std::string keys;
    int selected;
    const char* premises;
  };
  const std::string esc = "\x1b";
  // Selection follows the same rules as in the term list: Enter moves on, W and A select the new
  // entry, cancelling A lands on the last one. A cancelled insertion leaves no entry behind, even
  // after a wrong sentence. V, E, I, N, G and C do nothing here.
  const Case cases[] = {
      {"Enter then ESC", 1, "\r" + esc, 2, "4:Griechen/Menschen,8:Menschen/Griechen,"},
      {"W", 1, "walles an griechen ist an menschen\r", 2,
       "4:Griechen/Menschen,2:Griechen/Menschen,8:Menschen/Griechen,"},
      {"W cancelled after a wrong sentence", 2, "wfoo\r " + esc, 2,
       "4:Griechen/Menschen,8:Menschen/Griechen,"},
      {"A", 2, "aetwas an menschen ist nicht an sterblich\r", 1,
       "64:Menschen/Sterblich,4:Griechen/Menschen,8:Menschen/Griechen,"},
      {"A cancelled", 1, "a" + esc, 2, "4:Griechen/Menschen,8:Menschen/Griechen,"},
      {"L", 1, "lj", 1, "8:Menschen/Griechen,"},
      {"L on the last", 2, "l\r", 1, "4:Griechen/Menschen,"},
      {"L cancelled", 2, "l" + esc, 2, "4:Griechen/Menschen,8:Menschen/Griechen,"},
      {"no further letters", 1, "vEiNgC", 1, "4:Griechen/Menschen,8:Menschen/Griechen,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmptyJudgementList(gModel.premises);
    AddJudgement(gModel.premises, 4, "Griechen", "Menschen");
    AddJudgement(gModel.premises, 8, "Menschen", "Griechen");
    Keys(Downs(c.start - 1) + c.keys);
    EXPECT_FALSE(EditPremises());
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(Judgements(gModel.premises), c.premises);
  }
}

TEST_F(PremiseEditorTest, InsertingIntoTheEmptyListKeepsTheEmptyEntry) {
  Keys("walle menschen sind sterblich\r\x1b");
  EXPECT_TRUE(EditPremises());
  // The empty entry is now one of two and is not taken out on leaving. Its form code 0 and its two
  // empty names stay in front of the new premise.
  EXPECT_EQ(Judgements(gModel.premises), "0:/,4:Menschen/Sterblich,");
}

TEST_F(PremiseEditorTest, DeletePromptAndNewEntryField) {
  AddJudgement(gModel.premises, 16, "Griechen", "Menschen");
  // The run stops at the question, so nothing is deleted and the next run still has its premise.
  Keys("l");
  EXPECT_FALSE(EditPremises());
  EXPECT_EQ(RowText(1), "  1. Prämisse: Einige Griechen sind Menschen");
  EXPECT_EQ(RowText(3), "< ESC > Abbruch der Funktion:   Löschen dieser Prämisse");
  Keys("a");
  EXPECT_FALSE(EditPremises());
  EXPECT_EQ(RowText(1), "  1. Prämisse: " + std::string(63, '.'));
  EXPECT_EQ(gCrt.cursorX, 16);
}

TEST_F(PremiseEditorTest, LegendsOfBothModes) {
  struct Case {
    bool help, editable;
    const char* row20;
    const char* row21;
  };
  // F1 depends on the help setting alone and F2 on the list being editable, so row 20 is empty
  // when neither holds.
  const Case cases[] = {
      {true, true, "< F1 >    Hilfe   < F2 > Begriffsliste",
       "< ESC >   Zurück   ↑ ↓  ± 1 Position   < W > Einfügen  < L > Löschen"},
      {false, true, "< F2 > Begriffsliste",
       "< ESC >   Zurück   ↑ ↓  ± 1 Position   < W > Einfügen  < L > Löschen"},
      {true, false, "< F1 >    Hilfe", "< ESC >   Zurück   ↑ ↓  ± 1 Position"},
      {false, false, "", "< ESC >   Zurück   ↑ ↓  ± 1 Position"},
  };
  AddJudgement(gModel.premises, 1, "Griechen", "Menschen");
  AddConclusion(128, "Sterblich", "Griechen");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.help << c.editable);
    gSettings.helpOn = c.help;
    if (c.editable) {
      EXPECT_FALSE(EditPremises());
      EXPECT_EQ(RowText(1), "   1. Prämisse: Alles an Griechen ist nicht an Menschen");
      EXPECT_EQ(RowText(22), "< ENTER > Ändern   ← →  ± 1 Seite      < A > Einfügen am Anfang");
    } else {
      EXPECT_FALSE(Run([] { ViewConclusionList(); }));
      // The longer label moves the sentence two columns to the right.
      EXPECT_EQ(RowText(1), "   1. Konklusion: Etwas an Sterblich ist an Griechen");
      EXPECT_EQ(RowText(22), std::string(18, ' ') + " ← →  ± 1 Seite      < ENTER > Herleitung");
    }
    EXPECT_EQ(RowText(18), "");
    EXPECT_EQ(RowText(20), c.row20);
    EXPECT_EQ(RowText(21), c.row21);
  }
}

TEST_F(PremiseEditorTest, F2ShowsTheTermListAndKeepsTheSelection) {
  AddJudgement(gModel.premises, 4, "Griechen", "Menschen");
  AddJudgement(gModel.premises, 8, "Menschen", "Griechen");
  Keys(Ext(80) + Ext(60));
  // Without a further key the term list stays on the screen and can be read. In the run below, ESC
  // closes only that list: the editor goes on, which is why it returns false as well.
  EXPECT_FALSE(EditPremises());
  EXPECT_NE(RowText(11).find("3. Begriff: Griechen"), std::string::npos);
  Keys(Ext(80) + Ext(60) + "\x1b");
  EXPECT_FALSE(EditPremises());
  EXPECT_EQ(Selected(), 2);
  EXPECT_EQ(RowText(11), "");
}

TEST_F(PremiseEditorTest, NoMemoryForANewEntryLeavesTheList) {
  AddJudgement(gModel.premises, 4, "Griechen", "Menschen");
  // Makes the next allocation fail. The count runs on, so the number has to be set anew before the
  // second run.
  gHeap.failAt = gHeap.allocations + 1;
  Keys("walle menschen sind sterblich\r");
  EXPECT_FALSE(EditPremises());
  EXPECT_EQ(RowText(1), "Nicht genug Speicherplatz !");
  EXPECT_EQ(Judgements(gModel.premises), "4:Griechen/Menschen,");
  gHeap.failAt = gHeap.allocations + 1;
  Keys("walle menschen sind sterblich\r ");
  EXPECT_FALSE(EditPremises());
  gHeap.failAt = 0;
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(Judgements(gModel.premises), "4:Griechen/Menschen,");
}

TEST_F(PremiseEditorTest, WithoutTermsOnlyTheMessage) {
  EmptyTermList(gModel.terms);
  Keys(" ");
  // True without an ESC: the blank answers the message and the list is never opened, so no empty
  // entry is added either.
  EXPECT_TRUE(EditPremises());
  EXPECT_EQ(RowText(1), "Erst Begriffe eingeben!");
  EXPECT_EQ(RowText(3), "< ENTER >");
  EXPECT_EQ(gModel.premises.count, 0);
}

// Premises are not limited to 999: from 1000 on the number takes four
// columns and the sentence field moves with it, keeping its blank after
// the colon and its 63 columns; rows below 1000 stay as they were.
TEST_F(PremiseEditorTest, FourDigitNumbersKeepTheBlankAfterTheColon) {
  for (int i = 0; i < 1200; ++i) AddJudgement(gModel.premises, 4, "Griechen", "Menschen");
  const std::string sentence = "Alle Griechen sind Menschen";
  std::string to999;  // Up on line 1 selects the last entry, then back to 999
  // The first Up wraps from 1 to 1200 and the other 201 lead down to 999. This needs exactly 1200
  // entries, so the unfinished premise 1201 of the case before must be gone.
  for (int i = 0; i < 202; ++i) to999 += Ext(key::Up);
  struct Case {
    const char* what;
    std::string keys;
    std::string row1;
    int cursor;
  } cases[] = {
      {"changing premise 1200", Ext(key::Left) + "\r",
       "1200. Prämisse: " + sentence + std::string(36, '.'), 17 + 27},
      {"a new premise 1201", Ext(key::Left) + "w", "1201. Prämisse: " + std::string(63, '.'), 17},
      {"changing premise 999", to999 + "\r", "999. Prämisse: " + sentence + std::string(36, '.'),
       16 + 27},
      {"a new premise 1000", to999 + "w", "1000. Prämisse: " + std::string(63, '.'), 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Keys(c.keys);
    EXPECT_FALSE(EditPremises());
    EXPECT_EQ(RowText(1), c.row1);
    EXPECT_EQ(gCrt.cursorX, c.cursor);
  }
  // The list shows the four digits in front of the same text.
  Keys(Ext(key::Left));
  EXPECT_FALSE(EditPremises());
  // Pages start at 1, 17, 33 and so on, the last one at 1185, which puts 1200 in row 16.
  EXPECT_EQ(RowText(16), " 1200. Prämisse: " + sentence);
  EXPECT_EQ(RowText(15), "1199. Prämisse: " + sentence);
}

}  // namespace
