// The contradiction test: every cell on and above the diagonal that holds
// a universal judgement together with the particular one denying it.
#include "analysis/engine.h"
#include "analysis/layout.h"
#include "platform/cp437.h"

static void WriteContradictionBlock(int32_t i, int32_t j, uint8_t x, uint8_t y) {
  // Seven matches the PutLine calls below, blank lines included, so a change to the layout must
  // change it too; it has an effect only on the printer.
  ReserveProtocolLines(7);
  PutMargin();
  PutControl(kBoldOn);
  Put("Widerspruch ");
  PutInt(x + y);
  Put(" in Feld ");
  PutInt(i);
  Put(",");
  PutInt(j);
  Put(":");
  PutControl(kBoldOff);
  PutLine();
  PutLine();
  PutMargin();
  PutBlanks(6);
  PutSentence(i, j, x);
  PutLine();
  PutMargin();
  PutBlanks(6);
  PutSentence(i, j, y);
  PutLine();
  PutLine();
  PutMargin();
  PutControl(kBoldOn);
  Put("Die Begriffslage ist widersprüchlich !"_cp437);
  PutControl(kBoldOff);
  PutLine();
  PutLine();
  PollRun();
}

void ContradictionTest() {
  const int32_t n = gAnalysis.n;
  WriteSectionHeading("Untersuchung auf Kontradiktionen:", kCondensedOn, kCondensedOff, false);
  for (int32_t i = 1; i <= n && Running(); ++i) {
    // Starting at i takes in the diagonal and skips the lower half: n = 3 gives 6 cells, not 9.
    for (int32_t j = i; j <= n && Running(); ++j) {
      const uint8_t v = Cell(i, j);
      for (int p = 1; p <= 4; ++p) {
        const uint8_t x = gRules.contradictoryPairs[p][0], y = gRules.contradictoryPairs[p][1];
        // A cell can hold several pairs and gets one block for each; Running() is asked again so
        // that a run stopped during one block writes no further one.
        if ((v & x) && (v & y) && Running()) WriteContradictionBlock(i, j, x, y);
      }
    }
  }
}
