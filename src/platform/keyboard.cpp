// Placeholder decoder: passes bytes through unchanged (replaced by the full decoder).
#include "platform/keyboard.h"

void ResetKeyDecoder(KeyDecoder& d) { d = KeyDecoder{}; }
static void Emit(KeyDecoder& d, uint8_t c) {
  if (d.outCount < 64) d.out[(d.outHead + d.outCount++) % 64] = c;
}
void FeedKeyByte(KeyDecoder& d, uint8_t b) { Emit(d, b == 10 ? 13 : b); }
bool KeyDecoderWaiting(const KeyDecoder& d) { return d.pendingCount > 0; }
void FlushKeyDecoder(KeyDecoder& d) { d.pendingCount = 0; }
bool KeyDecoderHasCode(const KeyDecoder& d) { return d.outCount > 0; }
uint8_t KeyDecoderTakeCode(KeyDecoder& d) {
  uint8_t c = d.out[d.outHead];
  d.outHead = (d.outHead + 1) % 64;
  --d.outCount;
  return c;
}
