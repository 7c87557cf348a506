// Whether the matrix speaks of the term situation as it stands: every edit
// of terms, definitions, statuses or premises and every load leave it
// behind; the analysis, hand edits of the matrix, looking and cancelling
// do not; a new build catches up. Each case starts from BARBARA.KOR built
// and analysed, and is typed into the main menu.
#include <functional>
#include <string>

#include "app/app.h"
#include "engine/situation_file.h"
#include "entry_fixture.h"
#include "matrix/analysis_screen.h"
#include "matrix/matrix_menu.h"
#include "protocol/channel.h"

namespace {

const std::string kEnter = "\r", kEsc = "\x1b";

class MatrixCurrencyTest : public EntryTest {};

// Menschen VEL: Sterblich and Griechen.
void VelDefinition() {
  TermNode* t = TermAt(gModel.terms, 1);
  t->kind[kVel] = 1;
  t->component[kVel][1].Set("Sterblich");
  t->component[kVel][2].Set("Griechen");
}

TEST_F(MatrixCurrencyTest, EditsAndLoadsLeaveTheMatrixBehind) {
  const std::string down = Ext(key::Down), right = Ext(key::Right);
  const struct {
    const char* name;
    std::function<void()> before;  // before the build
    std::string keys;              // in the main menu
    bool current;
  } cases[] = {
      {"a term inserted", nullptr, "BBW" + Cp("Heiden") + kEnter + kEsc + kEsc, false},
      {"a term inserted first", nullptr, "BBA" + Cp("Heiden") + kEnter + kEsc + kEsc, false},
      {"a term deleted", nullptr, "BBL " + kEsc + kEsc, false},
      {"a term renamed", nullptr, "BB" + kEnter + Cp("Leute") + kEnter + kEsc + kEsc, false},
      {"VEL set with its terms", nullptr,
       "BBV" + kEnter + Cp("Sterblich") + kEnter + Cp("Griechen") + kEnter + kEsc + kEsc, false},
      {"VEL taken off", VelDefinition, "BBV" + kEsc + kEsc, false},
      {"a defining term changed", VelDefinition,
       "BB" + kEnter + kEnter + Cp("Menschen") + kEnter + kEnter + kEsc + kEsc, false},
      {"Individualbegriff", nullptr, "BBI" + kEsc + kEsc, false},
      {"Nicht-Individualbegriff", nullptr, "BBN" + kEsc + kEsc, false},
      {"Negat-Individualbegriff", nullptr, "BBG" + kEsc + kEsc, false},
      {"Nicht-Negat-Individualbegriff", nullptr, "BBC" + kEsc + kEsc, false},
      {"a premise changed", nullptr,
       "BP" + kEnter + Cp("Alle Griechen sind Sterblich") + kEnter + kEsc + kEsc, false},
      {"a premise inserted", nullptr,
       "BPW" + Cp("Einige Griechen sind Sterblich") + kEnter + kEsc + kEsc, false},
      {"a premise inserted first", nullptr,
       "BPA" + Cp("Einige Griechen sind Sterblich") + kEnter + kEsc + kEsc, false},
      {"a premise deleted", nullptr, "BPL " + kEsc + kEsc, false},
      {"the term situation deleted", nullptr, "BL " + kEsc, false},
      {"the same file loaded again", [] { ASSERT_TRUE(SaveTermSituationFile("B.KOR")); },
       "LB.KOR" + kEnter, false},
      {"the matrix deleted", nullptr, "ML " + kEsc, false},
      {"the analysis again", nullptr, "A", true},
      {"a cell edited by hand", nullptr, "M\x8e" + right + kEnter + "e16" + kEnter + kEsc + kEsc,
       true},
      {"a premise entered unchanged", nullptr, "BP" + kEnter + kEnter + kEsc + kEsc, true},
      {"a name entered unchanged", nullptr, "BB" + kEnter + kEnter + kEsc + kEsc, true},
      {"a new term cancelled", nullptr, "BBW" + kEsc + kEsc + kEsc, true},
      {"a premise change cancelled", nullptr, "BP" + kEnter + kEsc + kEsc + kEsc, true},
      {"the lists looked at", nullptr,
       "BE" + down + "I" + kEsc + "K" + down + kEnter + kEsc + kEsc + kEsc, true},
      {"a question", nullptr, "F" + Cp("Alle Griechen sind Sterblich") + kEnter + kEsc, true},
  };
  gProtocol.target = ProtocolTarget::kFile;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearTermSituation();
    ASSERT_TRUE(LoadTermSituationFile(std::string(KORVANTE_SOURCE_DIR) + "/examples/BARBARA.KOR"));
    if (c.before) c.before();
    Keys(" ");
    ASSERT_TRUE(Run([] { BuildInitialMatrix(); }));
    KeyAfterRun();
    ASSERT_TRUE(Run([] { DeductiveAnalysis(); }));
    ASSERT_TRUE(MatrixIsCurrent());
    const uint8_t cell = CellValue(1, 2, 3);
    Keys(c.keys);
    if (std::string(c.name) == "the analysis again") KeyAfterRun();  // its line on the file
    EXPECT_FALSE(Run([] { MainLoop(); }));
    EXPECT_TRUE(HeadlessScriptEmpty());
    EXPECT_EQ(RowText(7), " B egriffslage eingeben / ändern");  // back in the main menu
    EXPECT_EQ(MatrixIsCurrent(), c.current);
    if (std::string(c.name) == "a cell edited by hand") {
      EXPECT_EQ(CellValue(1, 2, 3), cell | 16);
    }
  }
  // A new build catches up (ESC only once the build waits at its end: a run
  // takes ESC as stop).
  Keys("BPL " + kEsc + kEsc + "ME ");
  HeadlessWaitForBlockingRead();
  Keys(kEsc);
  EXPECT_FALSE(Run([] { MainLoop(); }));
  EXPECT_EQ(Judgements(gModel.premises), "4:Griechen/Menschen,");
  EXPECT_TRUE(MatrixIsCurrent());
  EXPECT_TRUE(gMatrix.valid);
}

}  // namespace
