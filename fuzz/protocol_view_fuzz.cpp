// Fuzz target: the protocol file viewer on arbitrary file bytes and keys.
// The first input byte says how many of the following bytes are keys; the
// rest is KORVANTE.PRO. The viewer must end on ESC without leaking.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/crt.h"
#include "platform/headless.h"
#include "platform/heap.h"
#include "print/protocol_file.h"
#include "protocol/channel.h"
#include "scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The viewer reads KORVANTE.PRO in the working folder.
  EnterScratchFolder();
  size_t keys = size ? data[0] : 0;
  size_t start = size ? 1 : 0;
  if (keys > size - start) keys = size - start;
  {
    std::ofstream out(kProtocolFileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + start + keys),
              static_cast<std::streamsize>(size - start - keys));
  }
  HeadlessReset();
  ResetCrt();
  // Three ESC end the viewer from any state: a pending extended key takes one.
  HeadlessKeys(std::string(reinterpret_cast<const char*>(data + start), keys) + "\x1b\x1b\x1b");
  long records = gHeap.recordsInUse;
  try {
    ViewProtocolFile();
  } catch (HeadlessScriptEnd&) {
    std::abort();
  }
  if (gHeap.recordsInUse != records) std::abort();
  return 0;
}
