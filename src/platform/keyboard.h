// Turns terminal input bytes into the old machine's key codes: a byte, or
// 0 followed by a second code for extended keys. Knows the xterm, VT220 and
// Linux console forms of the keys the program uses, and UTF-8 characters.
#pragma once
#include <cstdint>

struct KeyDecoder {
  uint8_t pending[32];  // bytes of a sequence not yet complete
  int pendingCount;
  bool discarding;      // an over-long sequence is swallowed up to its end
  uint8_t out[64];      // decoded DOS codes waiting to be read
  int outHead, outCount;
};

void ResetKeyDecoder(KeyDecoder& d);
// Feeds one input byte; complete keys land in the output queue.
void FeedKeyByte(KeyDecoder& d, uint8_t b);
// True while the bytes so far could still begin a longer sequence (a lone
// ESC, or an unfinished CSI/SS3/UTF-8 form); the caller waits briefly for
// more and then calls FlushKeyDecoder.
bool KeyDecoderWaiting(const KeyDecoder& d);
// No further byte came in time: a lone ESC becomes ESC, anything else
// unfinished is dropped.
void FlushKeyDecoder(KeyDecoder& d);
bool KeyDecoderHasCode(const KeyDecoder& d);
uint8_t KeyDecoderTakeCode(KeyDecoder& d);
