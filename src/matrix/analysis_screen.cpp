// The deductive analysis started from the main menu, and what it says when
// it cannot start.
#include "matrix/analysis_screen.h"

#include "engine/analysis.h"
#include "platform/crt.h"
#include "protocol/channel.h"
#include "ui/screen.h"
#include "ui/shell.h"

void DeductiveAnalysis() {
  ClrScr();
  switch (RunDeductiveAnalysis(ChannelSink())) {
    case RunStatus::kNoMatrix:
      MessageScreen(" Erst die Matrix erstellen lassen ! ");
      gShell.lastKey = ' ';
      break;
    case RunStatus::kNoMemory:
      ShowOutOfMemory();
      break;
    case RunStatus::kDone:
      break;
  }
}
