// Building the initial matrix: the protocol on file and printer, the cells,
// the term-kind flags, ESC during the run and a shortage of memory.
#include "engine/build.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/conclusion_log.h"
#include "engine/store.h"
#include "matrix/matrix_fixture.h"
#include "matrix/matrix_menu.h"
#include "matrix/tiles.h"
#include "model/settings.h"
#include "platform/crt.h"
#include "protocol/channel.h"
#include "ui/shell.h"

namespace {

// Single bits, so one term can carry several kinds at once: 1 | 8 makes a term individual and
// non-negat-individual, and 15 gives it all four.
constexpr int kIndividual = 1, kNonIndividual = 2, kNegatIndividual = 4, kNonNegatIndividual = 8;

// Run returns true when the function under test came to its end and false when it was still
// waiting for a key after the script ran out. Tests that look at a screen in the middle of a run
// therefore expect false.
class BuildTest : public ProgramTest {
 protected:
  void UseFileTarget() {
    gProtocol.target = ProtocolTarget::kFile;
    SelectProtocolTarget(ProtocolTarget::kFile);
  }
  // Confirms the build with one key and runs it to its end; on the screen
  // a second key, once the run waits for it, closes the protocol window.
  void Build() {
    // The script must hold exactly the keys the run takes. A build to the file or the printer
    // needs the confirmation alone, as nothing waits at its end.
    Keys(" ");
    if (gProtocol.target == ProtocolTarget::kScreen) {
      // Without this the second key would already be waiting when the run polls the keyboard
      // between its entries, and would be used up there instead of closing the window.
      HeadlessWaitForBlockingRead();
      Keys(" ");
    }
    // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
    ASSERT_TRUE(Run([] { BuildInitialMatrix(); }));
  }
  // Row i and column j count from 1. The cell is located with the present number of terms, so a
  // test must not add or remove terms between the build and this lookup.
  static uint8_t At(int i, int j) { return CellValue(i, j, gModel.terms.count); }
};

// Stands in the file even when the build is cancelled at its confirmation, and is missing when
// RunInitialMatrixBuild is called directly. It is pure ASCII, so it compares equal to the file's
// bytes with or without Cp.
const std::string kHeader =
    "\r\n        " + std::string(12, ' ') + "KORVANTE\r\n\r\n        10.03.1994    9:07\r\n\r\n";

// One source of every kind: statuses, VEL, ET, an empty name, a bad
// component, premises new, old, empty and naming a term that is gone.
void EveryKindOfSource() {
  // The order of the calls fixes the numbers used in the cell checks: A is 1, B 2, C 3, D 4, the
  // empty name 5 and E 6. The bad component is E's Xyz, and the term that is gone is Q.
  AddTerm({"A", {}, {}, {}, {}, kIndividual});
  AddTerm({"B", {}, {}, {}, {}, kNonIndividual});
  AddTerm({"C", "A", "B", {}, {}, kNegatIndividual, true});
  AddTerm({"D", {}, {}, "A", "B", kNonNegatIndividual, false, true});
  AddTerm({""});
  AddTerm({"E", "A", "Xyz", {}, {}, 0, true});
  AddPremise(4, "A", "B");
  AddPremise(32, "B", "D");
  AddPremise(4, "A", "A");
  AddPremise(4, "Q", "A");
  AddPremise(0, "A", "C");
}

// The protocol goes source by source in fixed blocks, so E's faulty VEL entry comes before D's ET
// entry although D is the earlier term. The premise A to A is not printed again as a sentence,
// since the diagonal has already entered it.
TEST_F(BuildTest, FileProtocolOfEverySource) {
  EveryKindOfSource();
  UseFileTarget();
  long bells = gCrt.bells;
  long long clock = HeadlessClockMs();
  Build();
  const std::string m(8, ' '), e = m + std::string(14, ' ');
  std::string expected =
      kHeader + m + "Erstellen der Anfangsmatrix:\r\n\r\n" +  //
      m + "Liste der Begriffe:\r\n\r\n" +                     //
      m + "  1. Begriff: A\r\n" +                             //
      m + "  2. Begriff: B\r\n" +                             //
      m + "  3. Begriff: C\r\n" +                             //
      m + "  4. Begriff: D\r\n" +                             //
      m + "  5. Begriff: Begriffsbezeichnung nicht korrekt eingegeben !\r\n" + m +
      "  6. Begriff: E\r\n" +  //
      "\r\n\r\n" + m + "Nach Regel 1.0: Eintragen der Diagonalprämissen:\r\n\r\n" + e +
      "Alle A sind A\r\n\r\n" +                                   //
      e + "Alle B sind B\r\n\r\n" +                               //
      e + "Alle C sind C\r\n\r\n" +                               //
      e + "Alle D sind D\r\n\r\n" +                               //
      e + "Alle  sind \r\n\r\n" +                                 //
      e + "Alle E sind E\r\n\r\n" +                               //
      "\r\n\r\n" + m + "Eintragen der VEL - Begriffe:\r\n\r\n" +  //
      m + "VEL-Begriff: C    A VEL B\r\n\r\n" +                   //
      e + "Alles an C ist an A\r\n" +                             //
      e + "Alles an C ist an B\r\n\r\n" +                         //
      m + "VEL-Begriff: E    A VEL Xyz\r\n\r\n" +                 //
      m + "Begriffsbezeichnungen nicht korrekt eingegeben !\r\n\r\n\r\n" + "\r\n\r\n" + m +
      "Eintragen der ET - Begriffe:\r\n\r\n" +  //
      m + "ET-Begriff: D    A ET B\r\n\r\n" +   //
      e + "Alle D sind A\r\n" +                 //
      e + "Alle D sind B\r\n\r\n" +             //
      "\r\n\r\n" + m + "Nach Regel 6.1a: Eintragen der Individualbegriffe:\r\n\r\n" + m +
      "Individualbegriff: A\r\n\r\n" +                                                       //
      e + "Einige A sind A\r\n\r\n" +                                                        //
      "\r\n\r\n" + m + "Eintragen der Nicht-Individualbegriffe:\r\n\r\n" +                   //
      m + "Nicht-Individualbegriff: B\r\n\r\n" +                                             //
      "\r\n\r\n" + m + "Nach Regel 6.1b: Eintragen der Negat-Individualbegriffe:\r\n\r\n" +  //
      m + "Negat-Individualbegriff: C\r\n\r\n" +                                             //
      e + "Etwas an C ist an C\r\n\r\n" +                                                    //
      "\r\n\r\n" + m + "Eintragen der Nicht-Negat-Individualbegriffe:\r\n\r\n" + m +
      "Nicht-Negat-Individualbegriff: D\r\n\r\n" +           //
      "\r\n\r\n" + m + "Eintragen der Prämissen:\r\n\r\n" +  //
      e + "Alle A sind B\r\n\r\n" +                          //
      e + "Einige B sind nicht D\r\n\r\n" +                  //
      m + "\r\n" +                                           //
      e + "Alle Q sind A\r\n" +                              //
      m + "Begriffsbezeichnungen nicht korrekt eingegeben !\r\n\r\n";
  // The expected text is written in UTF-8, while the file holds code page 437; Cp converts before
  // the bytes are compared.
  EXPECT_EQ(ReadBytes("KORVANTE.PRO"), Cp(expected));
  EXPECT_EQ(gCrt.bells - bells, 3);  // empty name, bad component, gone term
  // A pause after each of them, and the one at the end of the run.
  EXPECT_EQ(HeadlessClockMs() - clock, 4 * 500);

  // The two flags are independent: faulty sources leave a matrix that exists and can be read but
  // is marked as not valid.
  EXPECT_FALSE(gMatrix.absent);
  EXPECT_FALSE(gMatrix.valid);
  struct Cell {
    int i, j;
    uint8_t value;
  };
  // An entry also sets its converse in the mirrored cell: 4 at (1,2) puts 2 at (2,1), and 32 at
  // (2,4) puts 64 at (4,2). On the diagonal both fall into one cell, 4 | 2 = 6. The individual
  // term A adds 16 there and the negat-individual C adds 128, while the kinds of B and D add
  // nothing. Entries accumulate, so (2,4) keeps the 2 from D's ET entry beside the premise's 32.
  const Cell cells[] = {
      {1, 1, 6 | 16}, {2, 2, 6},      {3, 3, 6 | 128}, {4, 4, 6}, {5, 5, 6}, {6, 6, 6},
      {3, 1, 2},      {3, 2, 2},      {1, 3, 4},       {2, 3, 4}, {4, 1, 4}, {4, 2, 4 | 64},
      {1, 4, 2},      {2, 4, 2 | 32}, {1, 2, 4},       {2, 1, 2}, {6, 1, 0}, {1, 6, 0},
  };
  // The zeros at (6,1) and (1,6) show that a VEL term with one unknown component gets no entry for
  // the known one either.
  for (const Cell& c : cells) EXPECT_EQ(At(c.i, c.j), c.value) << c.i << "," << c.j;
  // The term with the empty name is reported as an error but keeps its place in the result list,
  // so the numbers of the terms after it do not shift.
  EXPECT_EQ(gModel.results.count, 6);
  EXPECT_EQ(TermNameAt(gModel.results.first, 5), "");
  // Six diagonal entries, two for VEL, two for ET, one individual, one negat-individual and two
  // premises. The repeated A to A, the premise with relation 0 and the one naming Q leave no
  // record.
  EXPECT_EQ(ConclusionCount(), 14);
  // The build leaves both list cursors on their first element, whatever it walked through.
  EXPECT_EQ(gModel.terms.position, 1);
  EXPECT_EQ(gModel.terms.current, gModel.terms.first);
  EXPECT_EQ(gModel.premises.current, gModel.premises.first);
}

TEST_F(BuildTest, TermKindFlags) {
  struct Case {
    std::vector<TermShape> terms;
    uint8_t vel, et, velAndEt, individual, nonIndividual, negat, nonNegat;
  };
  // The flags follow the kinds of the terms and not the success of their entries: in the last case
  // B counts as a VEL term although its component Nix does not exist. The combined flag needs a
  // VEL term and an ET term in the same list, not one term that is both.
  const Case cases[] = {
      {{{"A"}, {"B"}}, 0, 0, 0, 0, 0, 0, 0},
      {{{"A"}, {"B"}, {"C", "A", "B", {}, {}, 0, true}}, 1, 0, 0, 0, 0, 0, 0},
      {{{"A"}, {"B"}, {"C", {}, {}, "A", "B", 0, false, true}}, 0, 1, 0, 0, 0, 0, 0},
      {{{"A", {}, {}, {}, {}, kIndividual | kNonNegatIndividual},
        {"B", {}, {}, {}, {}, kNonIndividual}},
       0,
       0,
       0,
       1,
       1,
       0,
       1},
      {{{"A", {}, {}, {}, {}, kNegatIndividual},
        {"B", "A", "Nix", {}, {}, 0, true},
        {"C", {}, {}, "A", "B", 0, false, true}},
       1,
       1,
       1,
       0,
       0,
       1,
       0},
  };
  for (const Case& c : cases) {
    ClearTermSituation();
    for (const TermShape& t : c.terms) AddTerm(t);
    // Flags of an earlier build must not survive.
    gMatrix.hasVel = gMatrix.hasEt = gMatrix.hasVelAndEt = gMatrix.hasIndividual = true;
    // With every flag set beforehand, the zeros in the cases prove that the build clears them, and
    // not merely that it leaves them alone.
    gMatrix.hasNonIndividual = gMatrix.hasNegatIndividual = gMatrix.hasNonNegatIndividual = true;
    Build();
    SCOPED_TRACE(c.terms.size());
    EXPECT_EQ(gMatrix.hasVel, c.vel);
    EXPECT_EQ(gMatrix.hasEt, c.et);
    EXPECT_EQ(gMatrix.hasVelAndEt, c.velAndEt);
    EXPECT_EQ(gMatrix.hasIndividual, c.individual);
    EXPECT_EQ(gMatrix.hasNonIndividual, c.nonIndividual);
    EXPECT_EQ(gMatrix.hasNegatIndividual, c.negat);
    EXPECT_EQ(gMatrix.hasNonNegatIndividual, c.nonNegat);
  }
}

TEST_F(BuildTest, ScreenRunOfTwoTermsIsValid) {
  // The e picks the build in the matrix menu and the blank confirms it. The last key, held back
  // until the run blocks, closes the protocol window; the menu then finds no key, which is why Run
  // returns false.
  AddTerms({"A", "B"});
  // The run waits at its end for a key, then the matrix menu waits.
  Keys("e ");
  HeadlessWaitForBlockingRead();
  Keys(" ");
  EXPECT_FALSE(Run([] { MatrixMenu(); }));
  EXPECT_TRUE(gMatrix.valid);
  EXPECT_FALSE(gMatrix.absent);
  EXPECT_EQ(At(1, 1), 6);
  EXPECT_EQ(At(2, 2), 6);
  EXPECT_EQ(At(1, 2), 0);
  // Two terms without components or premises yield just their diagonal entries, one record each;
  // records are counted from 1.
  ASSERT_EQ(ConclusionCount(), 2);
  EXPECT_EQ(ConclusionAt(1).subject, "A");
  EXPECT_EQ(ConclusionAt(2).predicate, "B");
  EXPECT_EQ(ConclusionAt(2).relation, 4);
  EXPECT_EQ(RowText(1), "Matrix erstellen / löschen / ändern / sehen");
  EXPECT_EQ(RowText(4), " E rstellen der Anfangsmatrix");
  EXPECT_EQ(RowText(6), " L öschen der Matrix / der Ergebnisse");
  EXPECT_EQ(RowText(8), " Ä ndern der Matrix");
  EXPECT_EQ(RowText(10), " S ehen der Matrix");
  EXPECT_EQ(RowText(13), "< ESC > Zurück");
  // The arguments are column, then row: (2, 4) is the hot key E of the first entry, shown inverse.
  EXPECT_EQ(Foreground(1, 1), 15);
  EXPECT_EQ(Background(2, 4), 7);
}

TEST_F(BuildTest, ScreenColoursInSingleStep) {
  AddTerms({"Mensch", "Tier"});
  // Ctrl-E after the first term; a key after the second; the run then waits
  // after the first diagonal entry.
  Keys(" \x05 ");
  // The run stops here in single step with its window still open, so the rows and colours below
  // are those of an unfinished build.
  EXPECT_FALSE(Run([] { BuildInitialMatrix(); }));
  // The text inside the protocol window's frame.
  auto inner = [](int row) {
    // The frame character takes three bytes in UTF-8, so it is cut off by its length in bytes and
    // not as one character. The text that remains starts in screen column 2.
    std::string s = ScreenRow(row);
    const std::string bar = "║";
    EXPECT_EQ(s.substr(0, bar.size()), bar);
    EXPECT_EQ(s.substr(s.size() - bar.size()), bar);
    s = s.substr(bar.size(), s.size() - 2 * bar.size());
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  };
  EXPECT_EQ(inner(2), "        Liste der Begriffe:");
  EXPECT_EQ(inner(4), "          1. Begriff: Mensch");
  // Columns count from 1 and include the frame. Ten blanks put the number 1 at column 12, and the
  // twelve characters of "1. Begriff: " put the name at column 24. So the name is bright and the
  // label before it is not.
  EXPECT_EQ(Foreground(24, 4), 15);
  EXPECT_EQ(Foreground(12, 4), 3);
  EXPECT_EQ(inner(8), "        Nach Regel 1.0: Eintragen der Diagonalprämissen:");
  // The rule's name starts at column 10 and has its own colour; sixteen characters later, at
  // column 26, the rest of the heading returns to the normal one.
  EXPECT_EQ(Foreground(10, 8), 1);
  EXPECT_EQ(Foreground(26, 8), 3);
  EXPECT_EQ(inner(10), "                      Alle Mensch sind Mensch");
  EXPECT_EQ(Foreground(24, 10), 15);
  EXPECT_EQ(inner(11), "");
  EXPECT_EQ(RowText(25),
            "< ESC > Zurück  < Ctrl E > Einzelschritt EIN/AUS  < Ctrl O > Matrix sehen");
}

TEST_F(BuildTest, CtrlODuringTheRunShowsTheMatrixBuiltSoFar) {
  AddTerms({"A", "B"});
  // The confirmation, then Ctrl-O at the first poll: the viewer waits for a key.
  Keys(" \x0f");
  // Run returns false because the viewer, opened from inside the build, is still waiting for its
  // key.
  EXPECT_FALSE(Run([] { BuildInitialMatrix(); }));
  EXPECT_EQ(RowText(1), "┌─────╥─────┬─────┐");
  EXPECT_EQ(RowText(25), "< ESC > Zurück   ↑ ← ↓ →  ± 10 Felder");
}

TEST_F(BuildTest, EscDuringTheTermListFinishesTheList) {
  AddTerms({"A", "B", "C"});
  AddPremise(4, "A", "B");
  UseFileTarget();
  // The blank confirms, and ESC is then found at the first poll, while the terms are being listed.
  Keys(" \x1b");
  ASSERT_TRUE(Run([] { BuildInitialMatrix(); }));
  const std::string m(8, ' ');
  EXPECT_EQ(ReadBytes("KORVANTE.PRO"), kHeader + m + "Erstellen der Anfangsmatrix:\r\n\r\n" + m +
                                           "Liste der Begriffe:\r\n\r\n" + m +
                                           "  1. Begriff: A\r\n" + m + "  2. Begriff: B\r\n" + m +
                                           "  3. Begriff: C\r\n");
  // The cells exist by then and are all zero, since not even the diagonal was entered; the matrix
  // is present but not valid. The result list is complete because it is filled along with the term
  // list.
  EXPECT_FALSE(gMatrix.valid);
  EXPECT_FALSE(gMatrix.absent);
  EXPECT_EQ(At(1, 1), 0);
  EXPECT_EQ(At(1, 2), 0);
  EXPECT_EQ(gModel.results.count, 3);
  EXPECT_EQ(ConclusionCount(), 0);
}

TEST_F(BuildTest, EscAtTheConfirmationBuildsNothing) {
  AddTerms({"A"});
  UseFileTarget();
  Keys("\x1b");
  ASSERT_TRUE(Run([] { BuildInitialMatrix(); }));
  EXPECT_EQ(ReadBytes("KORVANTE.PRO"), kHeader);
  EXPECT_TRUE(gMatrix.absent);
  // The build draws the matrix menu itself when it is cancelled, even though it was not called
  // from there.
  EXPECT_EQ(RowText(1), "Matrix erstellen / löschen / ändern / sehen");
}

TEST_F(BuildTest, PrinterPagesOnASmallPage) {
  AddTerms({"A", "B"});
  gSettings.pageLength = 20;
  gSettings.topMargin = 3;
  gSettings.bottomMargin = 2;
  gSettings.leftMargin = 0;
  // Visible tags in place of control codes show where each code is sent, for example that bold
  // ends only after the line end of an entry. They take no line of the page count.
  gSettings.control[kBoldOn] = "<b>";
  gSettings.control[kBoldOff] = "</b>";
  gSettings.control[kUnderlineOn] = "<u>";
  gSettings.control[kUnderlineOff] = "</u>";
  gProtocol.target = ProtocolTarget::kPrinter;
  SelectProtocolTarget(ProtocolTarget::kPrinter);
  Build();
  auto blank = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "\r\n";
    return s;
  };
  // A page break: the rest of the page (counter 15 to 20), then the top margin.
  const std::string pageBreak = blank(6) + blank(2);
  const std::string e = std::string(14, ' ');
  std::string expected =
      blank(2) + "<u>Liste der Begriffe:</u>\r\n\r\n" +                                    // 3 + 4
      "  1. Begriff: <b>A</b>\r\n" + "  2. Begriff: <b>B</b>\r\n" +                        // 8, 9
      "\r\n\r\n" + "<u>Nach Regel 1.0:</u> Eintragen der Diagonalprämissen:\r\n\r\n" +     // 11, 15
      "<b>" + e + "Alle A sind A\r\n</b>\r\n" + "<b>" + e + "Alle B sind B\r\n</b>\r\n" +  //
      pageBreak + "\r\n\r\nEintragen der VEL - Begriffe:\r\n\r\n" +                        // 7
      "\r\n\r\nEintragen der ET - Begriffe:\r\n\r\n" +                                     // 11
      "\r\n\r\n<u>Nach Regel 6.1a:</u> Eintragen der Individualbegriffe:\r\n\r\n" +        // 15
      pageBreak + "\r\n\r\nEintragen der Nicht-Individualbegriffe:\r\n\r\n" +              // 7
      "\r\n\r\n<u>Nach Regel 6.1b:</u> Eintragen der Negat-Individualbegriffe:\r\n\r\n" +  // 11
      "\r\n\r\nEintragen der Nicht-Negat-Individualbegriffe:\r\n\r\n" +                    // 15
      pageBreak + "\r\n\r\nEintragen der Prämissen:\r\n\r\n" +                             // 7
      "\r\n<b>Die Matrix:</b>\r\n\r\n" +                                                   // 10
      "\r\n" +                                                                             // 11
      "┌─────╥─────┬─────┐\r\n" + "│     ║   1 │   2 │\r\n" + "╞═════╬═════╪═════╡\r\n" +
      "│   1 ║   6 │     │\r\n" + "├─────╫─────┼─────┤\r\n" + "│   2 ║     │   6 │\r\n" +
      "└─────╨─────┴─────┘\r\n" +  // 18
      blank(3);                    // the page is filled to its end
  EXPECT_EQ(ReadBytes("PRN"), Cp(expected));
  // The last tile line is 17, so three line ends finish the sheet and the counter starts again at
  // 1.
  EXPECT_EQ(gProtocol.pageLine, 1);
  EXPECT_TRUE(gMatrix.valid);
}

TEST_F(BuildTest, PrinterReservesForEveryKindOfEntry) {
  // One term with all four kinds makes each kind's block print an entry. B and C name each other
  // as components, so B's component C is a term that comes later in the list.
  AddTerm(
      {"A", {}, {}, {}, {}, kIndividual | kNonIndividual | kNegatIndividual | kNonNegatIndividual});
  AddTerm({"B", "A", "C", {}, {}, 0, true});
  AddTerm({"C", {}, {}, "A", "B", 0, false, true});
  AddPremise(16, "A", "B");
  AddPremise(1, "B", "C");
  gSettings.pageLength = 200;
  gSettings.topMargin = 3;
  gProtocol.target = ProtocolTarget::kPrinter;
  SelectProtocolTarget(ProtocolTarget::kPrinter);
  Build();
  // No page break on so long a page: the counter starts at the top margin
  // and gains term list 5 + 3, diagonal 2 + 5, VEL 4 + 5, ET 4 + 5,
  // individual 4 + 4, non-individual 4 + 2, negat 4 + 4, non-negat 4 + 2,
  // premises 4 + 2 + 2, "Die Matrix:" 3, the tile 1 + 9: 85. The end of the
  // run fills the page from there.
  std::string blankLines;
  for (int i = 85; i <= 200; ++i) blankLines += "\r\n";
  // The tile's corner is part of the expected ending, so one blank line too many or too few fails
  // the test. This is how a wrong line count in any block shows up.
  std::string prn = ReadBytes("PRN");
  EXPECT_TRUE(prn.ends_with(Cp("┴─────┘") + "\r\n" + blankLines));
}

// The lines of a printout, split at CR LF.
std::vector<std::string> PrintedLines(const std::string& prn) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Text after the last CR LF is not returned, so the size is the number of finished lines.
  for (size_t end; (end = prn.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(prn.substr(start, end - start));
  return lines;
}

TEST_F(BuildTest, PrinterPagesKeepEveryBlockInsideThePrintableLines) {
  // The defaults: 72 lines, top margin 2, bottom margin 10, so text stands
  // on lines 2 to 61 of every sheet. The term list and the diagonal block
  // (two lines per term) are longer than a page from 59 and 30 terms on.
  for (int n : {20, 40, 58, 59, 130}) {
    SCOPED_TRACE(std::to_string(n) + " terms");
    ClearTermSituation();
    // The printer file must start empty for each number of terms, as positions on the sheet are
    // computed from its first line.
    std::remove("PRN");
    for (int i = 1; i <= n; ++i) AddTerm({"T" + std::to_string(i)});
    gProtocol.target = ProtocolTarget::kPrinter;
    SelectProtocolTarget(ProtocolTarget::kPrinter);
    Build();
    std::vector<std::string> lines = PrintedLines(ReadBytes("PRN"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.size() % 72, 0u) << "the run ends at the top of a sheet";
    // The length of the printout stands for "no text seen yet", since no index can reach it.
    size_t firstText = lines.size(), heading = 0, firstTerm = 0, rule = 0, firstEntry = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& l = lines[i];
      if (l.find_first_not_of(' ') == std::string::npos) continue;
      int sheetLine = static_cast<int>(i % 72) + 1;
      EXPECT_TRUE(sheetLine >= 2 && sheetLine <= 61) << "line " << sheetLine << ": " << l;
      if (firstText == lines.size()) firstText = i;
      if (l.find("Liste der Begriffe:") != std::string::npos) heading = i;
      // The two leading blanks keep this from matching " 11. Begriff:" or "101. Begriff:".
      if (l.find("  1. Begriff:") != std::string::npos) firstTerm = i;
      if (l.find("Nach Regel 1.0:") != std::string::npos) rule = i;
      if (l.find("Alle T1 sind T1") != std::string::npos) firstEntry = i;
    }
    EXPECT_EQ(firstText, 1u) << "no empty sheet first";
    EXPECT_EQ(firstTerm, heading + 2);
    EXPECT_EQ(heading / 72, firstTerm / 72) << "the heading stands with its entries";
    EXPECT_EQ(rule / 72, firstEntry / 72);
  }
}

TEST_F(BuildTest, WithoutEndlessPaperEverySheetIsOnThePrinterBeforeTheNext) {
  AddTerms({"A", "B"});
  gSettings.pageLength = 20;
  gSettings.topMargin = 3;
  gSettings.bottomMargin = 2;
  gProtocol.target = ProtocolTarget::kPrinter;
  SelectProtocolTarget(ProtocolTarget::kPrinter);
  Build();
  const std::string endless = ReadBytes("PRN");
  std::remove("PRN");
  gSettings.endlessPaper = false;
  // The lines PRN held each time the screen asked for the next sheet.
  static std::vector<size_t> atPrompt;
  atPrompt.clear();
  HeadlessSetScreenWatch([] {
    if (ScreenText().find("Neues Blatt einlegen !") == std::string::npos) return;
    size_t lines = PrintedLines(ReadBytes("PRN")).size();
    // The watch can see the same prompt more than once, so a count is kept only when it differs
    // from the last. A sheet still held in a buffer would show as a smaller count.
    if (atPrompt.empty() || atPrompt.back() != lines) atPrompt.push_back(lines);
  });
  Keys(" ");
  HeadlessWaitForBlockingRead();
  Keys("   ");  // three new sheets
  ASSERT_TRUE(Run([] { BuildInitialMatrix(); }));
  HeadlessSetScreenWatch(nullptr);
  EXPECT_TRUE(HeadlessScriptEmpty());
  // The printout is three sheets of 20 lines, and the prompt comes after the last one too, which
  // is why three keys are needed.
  EXPECT_EQ(atPrompt, (std::vector<size_t>{20, 40, 60}));
  EXPECT_EQ(ReadBytes("PRN"), endless);
}

TEST_F(BuildTest, ShortageOfCellsStopsTheBuild) {
  AddTerms({"A", "B"});
  UseFileTarget();
  // The very next allocation fails, and so does each one after it, until both fields are reset;
  // the second build below depends on that reset.
  gHeap.failAt = gHeap.allocations + 1;
  gHeap.failOnward = true;
  Keys("  ");
  ASSERT_TRUE(Run([] { BuildInitialMatrix(); }));
  gHeap.failAt = 0;
  gHeap.failOnward = false;
  EXPECT_TRUE(gMatrix.absent);
  EXPECT_FALSE(gMatrix.valid);
  EXPECT_EQ(ReadBytes("KORVANTE.PRO"), kHeader);
  EXPECT_EQ(RowText(1), "Matrix erstellen / löschen / ändern / sehen");
  // The next build with memory enough works.
  Build();
  EXPECT_FALSE(gMatrix.absent);
  EXPECT_EQ(At(2, 2), 6);
}

// The build without its confirmation (the command-line analyser, the
// benchmark, the analysis tests) is the build of the menu, key for key
// none: the same protocol, cells and conclusions, and no menu after it.
TEST_F(BuildTest, BuildWithoutConfirmationIsTheMenusBuild) {
  EveryKindOfSource();
  UseFileTarget();
  Build();
  const std::string confirmed = ReadBytes("KORVANTE.PRO");
  const uint8_t cell = At(1, 2);
  const int32_t conclusions = ConclusionCount();
  // The first build's matrix, file and screen are all removed, so that nothing left over from it
  // can satisfy the comparisons below.
  FreeMatrix();
  ASSERT_EQ(std::remove("KORVANTE.PRO"), 0);
  ClrScr();
  // Starts as the opposite of the expected result, so a call that never assigns it is noticed.
  bool valid = true;
  // No key is in the script, so a confirmation or a closing wait would make Run return false.
  ASSERT_TRUE(Run([&] { valid = RunInitialMatrixBuild(ChannelSink()) == BuildStatus::kValid; }));
  EXPECT_FALSE(valid);  // a bad component
  EXPECT_FALSE(gMatrix.valid);
  EXPECT_EQ(kHeader + ReadBytes("KORVANTE.PRO"), confirmed);
  EXPECT_EQ(At(1, 2), cell);
  EXPECT_EQ(ConclusionCount(), conclusions);
  EXPECT_NE(RowText(1), "Matrix erstellen / löschen / ändern / sehen");

  ClearTermSituation();
  AddTerms({"A", "B", "C"});
  AddPremise(4, "B", "C");
  ASSERT_TRUE(Run([&] { valid = RunInitialMatrixBuild(ChannelSink()) == BuildStatus::kValid; }));
  EXPECT_TRUE(valid);
  EXPECT_EQ(At(2, 3), 4);
}

TEST_F(BuildTest, MenuRefusesWithoutTermsAndDeletes) {
  // Without terms the menu does not open: one key is enough to be back in the main menu, whose
  // entry is checked here.
  Keys(" ");
  EXPECT_TRUE(RunFromMainMenu([] { MatrixMenu(); }));
  EXPECT_EQ(RowText(7), " B egriffslage eingeben / ändern");
  AddTerms({"A"});
  Build();
  ASSERT_FALSE(gMatrix.absent);
  // ESC at the confirmation keeps everything; any other key deletes.
  Keys("l");
  EXPECT_FALSE(Run([] { MatrixMenu(); }));
  EXPECT_EQ(RowText(1), "< ESC > Abbruch der Funktion:  Löschen der Matrix / der Ergebnisse");
  Keys("l\x1b");
  EXPECT_FALSE(Run([] { MatrixMenu(); }));
  EXPECT_FALSE(gMatrix.absent);
  Keys("lx");
  EXPECT_FALSE(Run([] { MatrixMenu(); }));
  EXPECT_TRUE(gMatrix.absent);
  EXPECT_EQ(gModel.results.count, 0);
  EXPECT_EQ(ConclusionCount(), 0);
  // Deleting also resets the mark of validity, so an absent matrix counts as valid; code that
  // needs a matrix must ask for absent as well.
  EXPECT_TRUE(gMatrix.valid);
  Keys("\x1b");
  EXPECT_TRUE(RunFromMainMenu([] { MatrixMenu(); }));
  EXPECT_EQ(RowText(7), " B egriffslage eingeben / ändern");
}

}  // namespace
