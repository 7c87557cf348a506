// Fuzz target: the help file analysis, check and viewer on arbitrary bytes
// as KORVANTE.HLP. The check must accept the index the analysis just built,
// every page of the first topics is drawn, and ESC must give back the screen
// underneath exactly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "help/help.h"
#include "model/settings.h"
#include "platform/crt.h"
#include "platform/headless.h"
#include "platform/heap.h"
#include "scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The help file lives in the working folder: use a private one.
  EnterScratchFolder();
  {
    std::ofstream out(kHelpFileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) std::abort();  // the scratch folder itself went away
  }
  HeadlessReset();
  ResetCrt();
  long records = gHeap.recordsInUse;
  ApplyDefaults();
  try {
    AnalyseHelpFile();
    if (!gSettings.helpOn) std::abort();  // the file was there and readable
    // An index without topics is faulty to the check, so only one with some.
    if (gSettings.helpCount >= 1) {
      ClrScr();
      VideoMemory before = gCrt.video;
      CheckHelpFile();
      if (std::memcmp(&before, &gCrt.video, sizeof before) != 0) std::abort();
    }
    std::string keys;
    for (int i = 0; i < 60; ++i) keys += std::string("\0", 1) + static_cast<char>(key::PgDn);
    for (int i = 0; i < 60; ++i) keys += std::string("\0", 1) + static_cast<char>(key::PgUp);
    keys += "\x1b";
    for (int topic = 1; topic <= 3; ++topic) {
      HeadlessKeys(keys);
      VideoMemory before = gCrt.video;
      ShowHelpTopic(topic);
      if (std::memcmp(&before, &gCrt.video, sizeof before) != 0) std::abort();
      HeadlessReset();
    }
  } catch (HeadlessScriptEnd&) {
    std::abort();  // the viewer or a message waited for a key it never got
  }
  EmptyHelpIndex();
  if (gHeap.recordsInUse != records) std::abort();
  return 0;
}
