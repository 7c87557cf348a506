// The deductive analysis started from the main menu, and what it says when
// it cannot start or has ended out of sight.
#include "matrix/analysis_screen.h"

#include "engine/analysis.h"
#include "engine/rule_table.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "protocol/channel.h"
#include "ui/screen.h"
#include "ui/shell.h"

static std::string Counted(long n, std::string_view none, std::string_view one,
                           std::string_view many) {
  if (n == 0) return std::string(none);
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string AnalysisEndLine(long conclusions, long contradictions, bool contradictionTest,
                            ProtocolTarget where) {
  std::string line = "Analyse beendet: ";
  line += Counted(conclusions, "keine Schlüsse"_cp437, "Schluss", "Schlüsse"_cp437);
  if (contradictionTest)
    line += ", " + Counted(contradictions, "kein Widerspruch", "Widerspruch", "Widersprüche"_cp437);
  if (where == ProtocolTarget::kPrinter) {
    line += " - Protokoll auf dem Drucker";
  } else {
    line += " - Protokoll in ";
    line += kProtocolFileName;
  }
  return line;
}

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
      // Where the run went on the file or the printer to its end, nothing
      // of it was seen. A run that fell back to the screen waited there;
      // one into the command-line analysis's own sink has nobody watching.
      if (gProtocol.continueRun && gProtocol.channelDevice != ProtocolTarget::kScreen &&
          gProtocol.fileSinkFd < 0) {
        std::string line = AnalysisEndLine(DerivationsMade(), ContradictionsFound(),
                                           gRules.contradictionSwitch, gProtocol.channelDevice);
        // Framed by a blank each side, as the other notices, where the row has room.
        if (line.size() + 2 <= static_cast<size_t>(kScreenColumns)) line = " " + line + " ";
        MessageScreen(line);
        gShell.lastKey = ' ';
      }
      break;
  }
}
