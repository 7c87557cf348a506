// Fuzz target: the key decoder on arbitrary terminal bytes.
#include <cstddef>
#include <cstdint>

#include "platform/keyboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KeyDecoder d;
  ResetKeyDecoder(d);
  for (size_t i = 0; i < size; ++i) {
    FeedKeyByte(d, data[i]);
    while (KeyDecoderHasCode(d)) KeyDecoderTakeCode(d);
    if (data[i] == 0xFF && KeyDecoderWaiting(d)) FlushKeyDecoder(d);
  }
  FlushKeyDecoder(d);
  while (KeyDecoderHasCode(d)) KeyDecoderTakeCode(d);
  return 0;
}
