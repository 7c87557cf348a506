// F1 in the derivation of a conclusion (ENTER in the conclusion list): the
// view's own help topic, held in the program, not the premise editor's
// that the list itself shows.
#include <string>
#include <vector>

#include "entry/entry_fixture.h"
#include "files/term_files.h"
#include "help/help.h"
#include "matrix/analysis_screen.h"
#include "matrix/matrix_menu.h"
#include "protocol/channel.h"

namespace {

const std::string kEnter = "\r", kEsc = "\x1b";

class DerivationHelpTest : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    WriteBytes(kHelpFileName, ReadBytes(std::string(KORVANTE_BINARY_DIR) + "/" + kHelpFileName));
    ASSERT_TRUE(Run([] { AnalyseHelpFile(); }));
    ASSERT_TRUE(gSettings.helpOn);
    ASSERT_TRUE(LoadTermSituationFile(std::string(KORVANTE_SOURCE_DIR) + "/examples/BARBARA.KOR"));
    gSettings.analysisType = 'J';
    gProtocol.target = ProtocolTarget::kFile;
    Keys(" ");
    ASSERT_TRUE(Run([] { BuildInitialMatrix(); }));
    KeyAfterRun();
    ASSERT_TRUE(Run([] { DeductiveAnalysis(); }));
  }
  // The first text row of the help window (screen row 4, from column 8).
  static std::string Heading() {
    std::string bytes;
    for (int x = 8; x <= 74; ++x) bytes += static_cast<char>(ScreenGlyph(x, 4));
    std::string s = cp437::ToUtf8(bytes);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  static std::vector<std::string> Screen() {
    std::vector<std::string> rows;
    for (int row = 1; row <= 25; ++row) rows.push_back(ScreenRow(row));
    return rows;
  }
};

TEST_F(DerivationHelpTest, F1ShowsTheTopicOfTheDerivation) {
  // The last conclusion, "Alle Griechen sind Sterblich", and its tree.
  const std::string derivation = Ext(key::Up) + kEnter;
  Keys(derivation);
  EXPECT_FALSE(Run([] { ViewConclusionList(); }));
  ASSERT_EQ(RowText(1), "Herleitung einer Konklusion");
  EXPECT_EQ(RowText(5), "Alle Griechen sind Sterblich   (Regel 1.3)");
  EXPECT_EQ(RowText(23), "< ESC > Zurück  < F1 > Hilfe  < N > Nummeriert");
  const std::vector<std::string> tree = Screen();

  const std::string f1 = Ext(key::F1);
  Keys(derivation + f1);
  EXPECT_FALSE(Run([] { ViewConclusionList(); }));
  EXPECT_EQ(Heading(), "Die Herleitung einer Konklusion");
  EXPECT_EQ(gHelp.page, 1);
  Keys(derivation + f1 + Ext(key::PgDn));
  EXPECT_FALSE(Run([] { ViewConclusionList(); }));
  EXPECT_EQ(Heading(), "Nummerierte Zeilen und Regelmuster");
  // ESC closes it on the same view, whose keys go on working.
  Keys(derivation + f1 + Ext(key::PgDn) + kEsc);
  EXPECT_FALSE(Run([] { ViewConclusionList(); }));
  EXPECT_EQ(Screen(), tree);
  EXPECT_EQ(gHelp.page, 0);
  Keys(derivation + "N" + Ext(key::Up) + f1 + kEsc);
  EXPECT_FALSE(Run([] { ViewConclusionList(); }));
  EXPECT_EQ(RowText(6), "2. Alle Menschen sind Sterblich   Prämisse 1");
  EXPECT_EQ(Background(1, 6), 7);  // the line Up highlighted
  EXPECT_EQ(Background(1, 7), 0);
  EXPECT_EQ(RowText(23), "< ESC > Zurück  < F1 > Hilfe  < N > Baum  < R > Regel");
  Keys(derivation + f1 + kEsc + kEsc);
  EXPECT_FALSE(Run([] { ViewConclusionList(); }));
  EXPECT_EQ(Selected(), 6);
  EXPECT_EQ(RowText(6), "   6. Konklusion: Alle Griechen sind Sterblich");

  // The list itself keeps the premise editor's topic.
  Keys(f1);
  EXPECT_FALSE(Run([] { ViewConclusionList(); }));
  EXPECT_EQ(Heading(), "Eingabe der Prämissen");

  // Help off: no caption, and F1 does nothing. (The run above ended in the
  // help window, which had no ESC to reset its page.)
  gSettings.helpOn = false;
  gHelp.page = 0;
  Keys(derivation + f1);
  EXPECT_FALSE(Run([] { ViewConclusionList(); }));
  EXPECT_EQ(RowText(23), "< ESC > Zurück  < N > Nummeriert");
  EXPECT_EQ(RowText(5), "Alle Griechen sind Sterblich   (Regel 1.3)");
  EXPECT_EQ(gHelp.page, 0);
}

}  // namespace
