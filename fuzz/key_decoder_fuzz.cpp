// Fuzz target: the key decoder on arbitrary terminal bytes.
#include <cstddef>
#include <cstdint>

#include "platform/keyboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KeyDecoder d;
  ResetKeyDecoder(d);
  for (size_t i = 0; i < size; ++i) {
    // The byte's index stands for its arrival time.
    FeedKeyByte(d, data[i], static_cast<long long>(i));
    while (KeyDecoderHasCode(d)) KeyDecoderTakeCode(d);
    if (data[i] == 0xFF && KeyDecoderWaiting(d)) FlushKeyDecoder(d, static_cast<long long>(i));
  }
  FlushKeyDecoder(d, static_cast<long long>(size));
  while (KeyDecoderHasCode(d)) KeyDecoderTakeCode(d);
  return 0;
}
