// Print functions: the bytes that reach PRN, the page line counter across
// jobs, the number prompts, and the refusals (printer not ready, no matrix).
#include "print/print_menu.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "engine/store.h"
#include "help/help.h"
#include "matrix/tiles.h"
#include "model/lists.h"
#include "model/settings.h"
#include "platform/crt.h"
#include "platform/dosfile.h"
#include "platform/heap.h"
#include "protocol/channel.h"
#include "support/harness.h"
#include "ui/shell.h"

namespace {

// Every expected byte string is built from this and Lines, so a printed line must end in CR LF.
// Called without an argument it gives an empty line.
std::string Line(std::string_view s = {}) {
  return std::string(s) + "\r\n";
}
// Each pair moves the page counter one line on, so filling a page from line k to line p takes
// Lines(p - k + 1).
std::string Lines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\r\n";
  return s;
}

// Runs the print menu on scripted keys and compares the bytes collected in a plain file named PRN.
// Jobs append to that file, and gProtocol.pageLine carries over between runs in one test, so a
// test that wants a fresh start deletes PRN and, where a job has already printed, resets the
// counter.
class PrintTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // Readable control strings and a short page keep the expected bytes plain.
    const char* controls[] = {"<I>", "<B>", "</B>", "<U>", "</U>", "<W>", "</W>", "<S>", "</S>"};
    // The order of the strings must follow the indices of gSettings.control: the last test expects
    // Ctl(kBoldOn) to give <B>.
    for (int i = 0; i < kControlStrings; ++i) gSettings.control[i] = controls[i];
    gSettings.leftMargin = 2;
    gSettings.pageLength = 30;
    gSettings.topMargin = 3;
    gSettings.bottomMargin = 4;
    gSettings.endlessPaper = true;
  }

  // Appends to the model only and leaves the matrix as it is. The refusal test relies on this to
  // make the number of terms differ from the size of the matrix.
  static void AddTerms(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      TermNode* node = AppendEntry(gModel.terms);
      ASSERT_NE(node, nullptr);
      node->name.Set(name);
    }
  }
  // The terms must exist before AllocateMatrix, which sizes the matrix by them. A failed ASSERT
  // leaves only this helper, not the test that called it.
  static void BuildMatrix(const std::vector<std::string>& names) {
    AddTerms(names);
    AllocateMatrix();
    ASSERT_FALSE(gMatrix.absent);
  }
  static std::string Prn() { return ReadBytes("PRN"); }
  // The result is true when the menu was left with ESC and false when the scripted keys ran out.
  // In the second case the screen still shows whatever was waiting for a key, which is how the
  // tests look at prompts and messages.
  bool Menu() {
    return RunFromMainMenu([] { PrintMenu(); });
  }

  static std::string Margin() { return "  "; }
  static std::string TopMargin() { return Lines(2); }
  // Takes 13 lines: an empty one, the heading, another empty one, eight sentences and two at the
  // end. Other tests count with this 13. The numbers double from 1 to 128, so a matrix field can
  // hold any set of the sentences as a sum.
  static std::string Lexicon() {
    const char* lines[] = {
        "Alles an I ist nicht an K:    --> I,K,1",  "Alles an I ist       an K:    --> I,K,2",
        "Alle     I sind         K:    --> I,K,4",  "Alle     I sind nicht   K:    --> I,K,8",
        "Einige   I sind         K:    --> I,K,16", "Einige   I sind nicht   K:    --> I,K,32",
        "Etwas an I ist nicht an K:    --> I,K,64", "Etwas an I ist       an K:    --> I,K,128",
    };
    std::string s = Line() + Line(Margin() + "<B>Das Lexikon:</B>") + Line();
    for (const char* l : lines) s += Line(Margin() + l);
    return s + Lines(2);
  }
};

TEST_F(PrintTest, MenuLayout) {
  gSettings.helpOn = true;
  EXPECT_FALSE(Menu());
  EXPECT_EQ(RowText(1), "Druck - Funktionen");
  EXPECT_EQ(Foreground(1, 1), 15);
  EXPECT_EQ(RowText(4), " M atrix ausdrucken");
  EXPECT_EQ(RowText(6),
            " A lle Felder der Matrix oberhalb der Hauptdiagonale in Urteilsform ausdrucken");
  EXPECT_EQ(RowText(8), " E inzelne Felder der Matrix in Urteilsform ausdrucken");
  EXPECT_EQ(RowText(10), " L exikon ausdrucken");
  EXPECT_EQ(RowText(12), " H ilfestellungen ausdrucken");
  EXPECT_EQ(RowText(15), " S eitenvorschub auf dem Drucker");
  EXPECT_EQ(RowText(18), "< ESC > Zurück  < F1 > Hilfe");
  for (int row : {2, 3, 5, 7, 9, 11, 13, 14, 16, 17, 19}) EXPECT_EQ(RowText(row), "") << row;
  // The column comes first, then the row: on row 15 the key letter in column 2 stands on light
  // grey, the rest of the word on black.
  EXPECT_EQ(Background(2, 15), 7);
  EXPECT_EQ(Background(4, 15), 0);
  gSettings.helpOn = false;
  EXPECT_FALSE(Menu());
  EXPECT_EQ(RowText(18), "< ESC > Zurück");
}

TEST_F(PrintTest, SecondLexiconContinuesOnTheSamePage) {
  gSettings.pageLength = 60;
  Keys("l");
  EXPECT_FALSE(Menu());
  EXPECT_EQ(RowText(1), "< ESC > Abbruch der Funktion:  Lexikon ausdrucken");
  DosDeleteFile("PRN");
  gProtocol.pageLine = 1;
  Keys("l L ");
  EXPECT_FALSE(Menu());
  EXPECT_EQ(Prn(), "<I>" + TopMargin() + Lexicon() + "<I>" + Lexicon());
  EXPECT_EQ(gProtocol.pageLine, 3 + 13 + 13);
  EXPECT_EQ(RowText(1), "Druck - Funktionen");
  EXPECT_EQ(gShell.lastKey, ' ');
}

TEST_F(PrintTest, EscAtTheConfirmationPrintsNothing) {
  Keys("l\x1b");
  EXPECT_FALSE(Menu());
  // The initialisation string goes out before the confirmation is asked, so it is in PRN even for
  // a job given up. The page counter does not move for it.
  EXPECT_EQ(Prn(), "<I>");
  EXPECT_EQ(gProtocol.pageLine, 1);
}

TEST_F(PrintTest, ExtendedKeysAreTakenWhole) {
  // Right arrow and Del end in 77 'M' and 83 'S': neither may start a job.
  Keys(Ext(77) + Ext(83));
  EXPECT_FALSE(Menu());
  // Not even the initialisation string was sent, which shows that no job was begun.
  EXPECT_FALSE(DosFileExists("PRN"));
  // Del confirms the lexicon; its second code does not feed a page after it.
  Keys("l" + Ext(83));
  EXPECT_FALSE(Menu());
  EXPECT_EQ(Prn(), "<I>" + TopMargin() + Lexicon());
}

TEST_F(PrintTest, UpperFieldsInOrderEachFollowedByAnEmptyLine) {
  BuildMatrix({"A", "B", "C"});
  CellOr(1, 1, 3, 4);
  // 20 is 16 + 4, so two sentences are expected for this field, the higher value first. The third
  // argument equals the number of terms.
  CellOr(1, 2, 3, 20);
  CellOr(2, 3, 3, 1);
  CellOr(2, 1, 3, 64);  // below the diagonal: never printed
  Keys("a");
  EXPECT_FALSE(Menu());
  EXPECT_EQ(RowText(1),
            "< ESC > Abbruch der Funktion:  Alle Felder der Matrix oberhalb der Haupt-");
  EXPECT_EQ(RowText(2), "                               diagonale in Urteilsform ausdrucken");
  EXPECT_EQ(RowText(3), "");
  DosDeleteFile("PRN");
  Keys("a\r");
  EXPECT_FALSE(Menu());
  auto head = [](const char* ij, int v) {
    return Line(Margin() + "Das Matrixfeld " + ij + Cp(" enthält: ") + std::to_string(v)) + Line();
  };
  // The line counter after each field, starting from 3: 7, 12, 15, 18, 22, 25. A field takes two
  // lines for its head, one for each sentence and one empty line. The diagonal is included.
  std::string expected = "<I>" + TopMargin();
  expected += head("1,1", 4) + Line(Margin() + "  4: Alle A sind A") + Line();
  expected += head("1,2", 20) + Line(Margin() + " 16: Einige A sind B") +
              Line(Margin() + "  4: Alle A sind B") + Line();
  expected += head("1,3", 0) + Line();
  expected += head("2,2", 0) + Line();
  expected += head("2,3", 1) + Line(Margin() + "  1: Alles an B ist nicht an C") + Line();
  expected += head("3,3", 0) + Line();
  // The closing reservation falls beyond line 26: lines 25-30 fill the page,
  // the top margin of the next one follows.
  expected += Lines(6) + TopMargin() + Lines(2);
  EXPECT_EQ(Prn(), expected);
}

TEST_F(PrintTest, SingleFieldWithSentencesAndEmptyField) {
  BuildMatrix({"A", "B", "C"});
  CellOr(1, 2, 3, 20);
  Keys("e1\r2\r");
  EXPECT_FALSE(Menu());
  std::string first = "<I>" + TopMargin() + Line(Margin() + Cp("Das Matrixfeld 1,2 enthält: 20")) +
                      Line() + Line(Margin() + " 16: Einige A sind B") +
                      Line(Margin() + "  4: Alle A sind B") + Lines(2);
  EXPECT_EQ(Prn(), first);
  Keys("E 2\r3\r");
  EXPECT_FALSE(Menu());
  EXPECT_EQ(Prn(), first + "<I>" + Line(Margin() + Cp("Das Matrixfeld 2,3 enthält: 0")) + Line() +
                       Lines(2));
}

TEST_F(PrintTest, SingleFieldPrompts) {
  BuildMatrix({"A", "B", "C"});
  // The first prompt, with its ESC caption on row 25.
  Keys("e");
  EXPECT_FALSE(Menu());
  EXPECT_EQ(RowText(1), "Nummer des ersten Begriffes:");
  EXPECT_EQ(RowText(25), "< ESC > Abbruch");
  // Not a number: the same prompt again, offering the text.
  Keys("1x\r");
  EXPECT_FALSE(Run([] { PrintSingleField(); }));
  EXPECT_EQ(RowText(1), "Nummer des ersten Begriffes: 1x");
  // The second prompt has its ESC without blanks.
  Keys(" 3\r");
  EXPECT_FALSE(Run([] { PrintSingleField(); }));
  EXPECT_EQ(RowText(1), "Nummer des zweiten Begriffes:");
  EXPECT_EQ(RowText(25), "<ESC> Abbruch");
  // ESC in either prompt returns to the menu without a message.
  for (const char* keys : {"\x1b", "1\r\x1b"}) {
    Keys(keys);
    EXPECT_TRUE(Run([] { PrintSingleField(); }));
    EXPECT_EQ(RowText(1), "Druck - Funktionen");
  }
  // One initialisation string for each of the five starts above, and nothing else: neither an
  // unfinished prompt nor ESC prints a line.
  EXPECT_EQ(Prn(), "<I><I><I><I><I>");
}

// Three terms exist, so 1 to 3 are valid. The case with $2 passes the first prompt, so hexadecimal
// is accepted as a number. The number with fourteen digits is refused as out of range, not asked
// for again like text that is no number.
TEST_F(PrintTest, TermNumberOutOfRange) {
  BuildMatrix({"A", "B", "C"});
  struct Case {
    std::string keys;
    bool secondAsked;
  };
  const Case cases[] = {{"0\r", false},
                        {"4\r", false},
                        {"-1\r", false},
                        {"$2\r0\r", true},
                        {"2\r99999999999999\r", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Keys(c.keys);
    EXPECT_FALSE(Run([] { PrintSingleField(); }));
    EXPECT_EQ(RowText(1), " Begriffsnummer existiert nicht !");
    EXPECT_EQ(RowText(3), "< ENTER >");
    EXPECT_EQ(Background(2, 1), 7);
    EXPECT_EQ(ScreenText().find("zweiten") != std::string::npos, false);
    DosDeleteFile("PRN");
    // The first run stops at the message to look at it. This one repeats the keys with a blank
    // that acknowledges it, and PRN was deleted so that only one initialisation string counts.
    Keys(c.keys + " ");
    EXPECT_TRUE(Run([] { PrintSingleField(); }));
    EXPECT_EQ(RowText(1), "Druck - Funktionen");
    EXPECT_EQ(Prn(), "<I>");
  }
}

TEST_F(PrintTest, FieldsRefusedWithoutAUsableMatrix) {
  struct Case {
    const char* name;
    std::string keys;
    void (*prepare)();
  };
  // The blank in the keys of A and M confirms the job, since these refuse only after the
  // confirmation. E has none: it refuses before its first prompt.
  const Case cases[] = {
      {"absent, key A", "a ",
       [] {
         BuildMatrix({"A", "B"});
         InvalidateMatrix();
       }},
      {"absent, key E", "e",
       [] {
         BuildMatrix({"A", "B"});
         InvalidateMatrix();
       }},
      // A term added behind the matrix's back: the block is 2 x 2, N is 3.
      {"other N, key A", "a ",
       [] {
         BuildMatrix({"A", "B"});
         AddTerms({"C"});
       }},
      {"other N, key E", "e",
       [] {
         BuildMatrix({"A", "B"});
         AddTerms({"C"});
       }},
      {"absent, key M", "m ",
       [] {
         BuildMatrix({"A", "B"});
         InvalidateMatrix();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Terms and matrix of the case before must go first, or AddTerms would append to them and the
    // sizes named in the cases would not hold.
    ClearTermSituation();
    c.prepare();
    Keys(c.keys);
    EXPECT_FALSE(Menu());
    EXPECT_EQ(RowText(1), " Die Matrix ist nicht verfügbar !");
    DosDeleteFile("PRN");
    Keys(c.keys + " ");
    EXPECT_FALSE(Menu());
    EXPECT_EQ(RowText(1), "Druck - Funktionen");
    EXPECT_EQ(Prn(), "<I>");
    // A refused job leaves the counter at the top of the page: no top margin was written.
    EXPECT_EQ(gProtocol.pageLine, 1);
  }
}

TEST_F(PrintTest, UpperFieldsWithoutTerms) {
  // The first blank confirms the job, and the message about missing terms waits. In the second run
  // below another blank acknowledges it. The text differs from the refusal for an unusable matrix.
  Keys("a ");
  EXPECT_FALSE(Menu());
  EXPECT_EQ(RowText(1), " Keine Begriffe vorhanden !");
  EXPECT_EQ(RowText(3), "< ENTER >");
  DosDeleteFile("PRN");
  Keys("a  ");
  EXPECT_FALSE(Menu());
  EXPECT_EQ(RowText(1), "Druck - Funktionen");
  EXPECT_EQ(Prn(), "<I>");
}

TEST_F(PrintTest, MatrixInTilesWithTheLeftMargin) {
  std::vector<std::string> names;
  // Twelve terms do not fit in one tile of ten, so rows and columns are both split into 10 + 2 and
  // four tiles result.
  for (int i = 1; i <= 12; ++i) names.push_back("T" + std::to_string(i));
  BuildMatrix(names);
  CellOr(11, 12, 12, 6);
  gSettings.pageLength = 100;  // no page break between the tiles
  Keys("m");
  EXPECT_FALSE(Menu());
  EXPECT_EQ(RowText(1), "< ESC > Abbruch der Funktion:  Ausdrucken der Matrix");
  DosDeleteFile("PRN");
  Keys("m ");
  EXPECT_FALSE(Menu());
  std::string out = Prn();
  std::string head = "<I>" + TopMargin() + Line(Margin() + "<B>Die Matrix:</B>") + Line();
  ASSERT_EQ(out.substr(0, head.size()), head);
  // Without this a shorter output would make out.size() - 4 and the length of the body wrap
  // around, as both are unsigned.
  ASSERT_GE(out.size(), head.size() + 4);
  EXPECT_EQ(out.substr(out.size() - 4), Lines(2));
  std::string body = out.substr(head.size(), out.size() - head.size() - 4);
  // Four tiles, row by row, each after a line end, each line indented.
  auto rule = [](int columns, const char* last) {
    std::string s = Cp("┌─────╥");
    for (int c = 1; c <= columns; ++c) s += Cp("─────") + Cp(c == columns ? last : "┬");
    return s;
  };
  std::string open = "\r\n" + Margin() + rule(10, "┬") + "\r\n";
  std::string closed = "\r\n" + Margin() + rule(2, "┐") + "\r\n";
  // Wide and narrow tiles must alternate: 10 columns, 2 columns, then the same for the lower rows.
  // A tile not found gives npos, the largest value, which would still pass t3 < t4, hence the
  // separate check of t4.
  size_t t1 = body.find(open), t2 = body.find(closed), t3 = body.find(open, t1 + 1),
         t4 = body.find(closed, t2 + 1);
  EXPECT_EQ(t1, 0u);
  EXPECT_LT(t1, t2);
  EXPECT_LT(t2, t3);
  EXPECT_LT(t3, t4);
  EXPECT_NE(t4, std::string::npos);
  // The last tile holds the cell (11, 12) and closes the bottom.
  std::string last = body.substr(t4);
  EXPECT_NE(last.find(Margin() + Cp("│  11 ║     │   6 │") + "\r\n"), std::string::npos);
  EXPECT_NE(last.find(Margin() + Cp("└─────╨─────┴─────┘") + "\r\n"), std::string::npos);
  // Heading 2, every tile its line end and its own lines (23, 23, 7, 7), the end 2.
  EXPECT_EQ(gProtocol.pageLine, 3 + 2 + 24 + 24 + 8 + 8 + 2);
}

TEST_F(PrintTest, HelpTextsTitlePageAndOneSheetPerTopic) {
  std::string file = "vorher";
  // The special bytes are added one by one because a hex escape takes in all hex digits after it:
  // \xA8 directly before the letter b in one literal would be read as a single, too large number.
  file += '\x9E';
  file += "\r\nTitel ";
  file += '\xB0';
  file += "weiss";
  file += '\xEC';
  file += " a";
  file += '\xA8';
  file += "b";
  file += '\xB1';
  file += "c";
  file += '\xFE';
  file += "d";
  file += '\xEC';
  file += "\r\nZeile";
  file += '\x84';  // ä stays the code page byte
  file += "\r\n";
  // This mark does not start a new sheet in print: the line after it follows directly in the
  // expected first topic, while the topic mark 9E does start one. The text before the first 9E is
  // not printed at all.
  file += '\x9D';
  file += "\r\nSeite zwei\r\n";
  file += '\x9E';
  file += "\r\nThema zwei\r\n";
  file += '\x9E';
  WriteBytes("KORVANTE.HLP", file);
  gSettings.helpCount = 2;
  Keys("h");
  EXPECT_FALSE(Menu());
  EXPECT_EQ(RowText(1), "< ESC > Abbruch der Funktion:  Ausdrucken der Hilfestellungen");
  DosDeleteFile("PRN");
  Keys("h ");
  EXPECT_FALSE(Menu());
  // Page 30 lines, top 3, bottom 4: (30 - 7) div 2 - 10 = 1 line above the title.
  std::string title = TopMargin() + Lines(1) +
                      Line(Margin() + "<W><B>        K O R V A N T E</B></W>") + Line() +
                      Line(Margin() + "              Ein Programm zur deduktiven Analyse") +
                      Line(Margin() + "                von Texten und Argumentationen");
  // The title ends on line 8; the page is filled up to line 30.
  title += Lines(30 - 8 + 1);
  std::string topic1 = TopMargin() +
                       Line(Margin() + "Titel <B>weiss</U></B> a<U>b<B><U>c<B><U>d</U></B>") +
                       Line(Margin() + "Zeile\x84") + Line(Margin() + "Seite zwei");
  topic1 += Lines(30 - 6 + 1);
  std::string topic2 = TopMargin() + Line(Margin() + "Thema zwei");
  EXPECT_EQ(Prn(), "<I>" + title + topic1 + topic2);
  EXPECT_EQ(gProtocol.pageLine, 4);
}

TEST_F(PrintTest, HelpTextsStartOnANewSheetAndNeedTheFile) {
  gProtocol.pageLine = 20;
  Keys("h ");
  EXPECT_FALSE(Menu());
  EXPECT_EQ(RowText(1), " Die Hilfstexte stehen nicht zur Verfügung !");
  EXPECT_EQ(Prn(), "<I>");
  // The missing file is noticed before the page begun is filled, so the counter stays at 20.
  EXPECT_EQ(gProtocol.pageLine, 20);
  // With a file, a page begun is filled first.
  std::string file(1, '\x9E');
  file += "\r";
  WriteBytes("KORVANTE.HLP", file);
  gSettings.pageLength = 40;
  Keys("h ");
  EXPECT_FALSE(Menu());
  std::string begun = "<I><I>" + Lines(21) + TopMargin();
  EXPECT_EQ(Prn().substr(0, begun.size()), begun);
}

TEST_F(PrintTest, TitlePageOnAShortPageFillsExactlyOnePage) {
  // (20 - 3 - 4) div 2 - 10 is negative: no lines above the title, and the
  // counter keeps to the paper, so the feed ends the page at line 20.
  gSettings.pageLength = 20;
  WriteBytes("KORVANTE.HLP", "\x9E\r");
  Keys("h ");
  EXPECT_FALSE(Menu());
  EXPECT_EQ(Prn(), "<I>" + TopMargin() + Line(Margin() + "<W><B>        K O R V A N T E</B></W>") +
                       Line() +
                       Line(Margin() + "              Ein Programm zur deduktiven Analyse") +
                       Line(Margin() + "                von Texten und Argumentationen") +
                       Lines(20 - 7 + 1) + TopMargin());
}

TEST_F(PrintTest, F1ShowsTopic16) {
  std::string file;
  for (int t = 1; t <= 16; ++t) {
    std::string topic = "\x9E\rThema " + std::to_string(t) + ".";
    // Padding to 128 bytes makes every topic start at a multiple of 128. The file must be complete
    // before AnalyseHelpFile reads it.
    file += topic + std::string(128 - topic.size(), ' ');
  }
  file += '\x9E';
  WriteBytes("KORVANTE.HLP", file);
  AnalyseHelpFile();
  ASSERT_TRUE(gSettings.helpOn);
  Keys(Ext(59));
  EXPECT_FALSE(Menu());
  EXPECT_NE(ScreenText().find("Thema 16."), std::string::npos);
}

TEST_F(PrintTest, FormFeedFillsThePageWithEmptyLines) {
  Keys("s");
  EXPECT_FALSE(Menu());
  EXPECT_EQ(Prn(), "<I>" + Lines(30));
  EXPECT_EQ(gProtocol.pageLine, 1);
  gProtocol.pageLine = 25;
  Keys("S");
  EXPECT_FALSE(Menu());
  EXPECT_EQ(Prn(), "<I>" + Lines(30) + "<I>" + Lines(6));
  EXPECT_EQ(gProtocol.pageLine, 1);
}

TEST_F(PrintTest, LeavingTheMenuEjectsAPageBegun) {
  Keys("l \x1b");
  EXPECT_TRUE(Menu());
  // Lexicon from line 3 reserves 13 lines: the feed writes lines 16 to 30.
  EXPECT_EQ(Prn(), "<I>" + TopMargin() + Lexicon() + "<I>" + Lines(15));
  EXPECT_EQ(gProtocol.pageLine, 1);
  // The ESC that leaves the menu is not kept as the last key; the blank that confirmed the lexicon
  // still is.
  EXPECT_EQ(gShell.lastKey, ' ');
  EXPECT_EQ(RowText(9), " R egelauswahl");
  // At the top of a page there is nothing to eject.
  Keys("\x1b");
  EXPECT_TRUE(Menu());
  // The length is unchanged, so not even an initialisation string was sent.
  EXPECT_EQ(Prn().size(), ("<I>" + TopMargin() + Lexicon() + "<I>" + Lines(15)).size());
}

TEST_F(PrintTest, PrinterNotReady) {
  // A directory of that name cannot be opened for writing, which stands for a printer that does
  // not answer.
  ASSERT_EQ(mkdir("PRN", 0755), 0);
  const char* keys[] = {"l", "m", "a", "e", "h", "s"};
  for (const char* k : keys) {
    SCOPED_TRACE(k);
    Keys(k);
    // No terms, matrix or help file exist here, yet every job gives the printer message: the
    // printer is tried before anything else is checked.
    EXPECT_FALSE(Menu());
    EXPECT_EQ(RowText(1), "Drucker ist nicht bereit und kann nicht initialisiert werden !");
    EXPECT_EQ(RowText(3), "<ENTER>");
    Keys(std::string(k) + " ");
    EXPECT_FALSE(Menu());
    // No confirmation and no prompt: straight back to the menu.
    EXPECT_EQ(RowText(1), "Druck - Funktionen");
    EXPECT_EQ(gProtocol.pageLine, 1);
  }
}

// A print job uses the printer's control strings and must then put back those of the protocol's
// target: empty for screen and file, the printer's own for the printer.
TEST_F(PrintTest, ProtocolTargetStringsRestoredAfterAJob) {
  struct Case {
    ProtocolTarget target;
    const char* boldOn;
    bool header;
  };
  const Case cases[] = {{ProtocolTarget::kScreen, "", false},
                        {ProtocolTarget::kPrinter, "<B>", false},
                        {ProtocolTarget::kFile, "", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.target));
    // Deleted for each case so that its existence afterwards is the work of this case alone. The
    // file case must stay last, because the check after the loop reads what it left.
    DosDeleteFile("KORVANTE.PRO");
    gProtocol.target = c.target;
    Keys("l ");
    EXPECT_FALSE(Menu());
    EXPECT_EQ(Ctl(kBoldOn), c.boldOn);
    EXPECT_EQ(DosFileExists("KORVANTE.PRO"), c.header);
  }
  // Putting the file target back writes the heading, with the left margin of 2, though the job
  // itself went to PRN. The fixed date and time need a clock that stands still under test.
  EXPECT_EQ(ReadBytes("KORVANTE.PRO"),
            "\r\n  " + std::string(12, ' ') + "KORVANTE\r\n\r\n" + "  10.03.1994    9:07\r\n\r\n");
}

}  // namespace
