// A protocol of 10 000 lines written to the screen window and to the file:
// the screen path must not be slowed down by the terminal.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app.h"
#include "model/settings.h"
#include "platform/crt.h"
#include "platform/headless.h"
#include "protocol/channel.h"

static double WriteProtocol(ProtocolTarget target) {
  gProtocol.target = target;
  auto start = std::chrono::steady_clock::now();
  ProtocolRunBegin();
  for (int i = 0; i < 10000; ++i) {
    WriteMargin(gSettings.leftMargin);
    ProtocolWrite("       weil: Alle Menschen");
    ProtocolWriteInt(i);
    ProtocolWriteLn(" sind Sterblich");
    PollProtocolKeys(1);
  }
  ProtocolRunEnd();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

int main() {
  char dir[] = "/tmp/korvante-bench-XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) return 1;
  ResetCrt();
  InitialiseProgram();
  ApplyDefaults();
  double screen = WriteProtocol(ProtocolTarget::kScreen);
  double file = WriteProtocol(ProtocolTarget::kFile);
  // ProtocolRunEnd pauses 500 ms (virtual here, so not in the figures).
  std::printf("protocol of 10000 lines: screen %.2f ms, file %.2f ms, ratio %.2f\n", screen, file,
              file > 0 ? screen / file : 0.0);
  ReleaseProgram();
  std::system((std::string("rm -rf ") + dir).c_str());
  return 0;
}
