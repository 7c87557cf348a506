// Turns terminal input bytes into the old machine's key codes: a byte, or
// 0 followed by a second code for extended keys. Knows the xterm, VT220 and
// Linux console forms of the keys the program uses, Alt as ESC before a
// key, bracketed paste, and UTF-8 characters.
#pragma once
#include <cstdint>

// How long the decoder waits for the next byte of an open form before it
// gives up (FlushKeyDecoder). A lone ESC waits long enough for the rest of a
// key sent in two pieces over a slow link; once ESC [ or ESC O came, the rest
// gets longer.
constexpr int kEscWaitMs = 80;
constexpr int kSequenceWaitMs = 150;
// A paste whose end marker never comes ends after this much silence, so
// that typed keys count as keys again.
constexpr int kPasteWaitMs = 1000;
// ESC [ or ESC O arriving this soon after a lone ESC was given out is taken
// as the rest of a key split over a slow link: it is decoded, but marked.
constexpr int kLateRestMs = 1000;

// Where a decoded code came from, besides the key itself.
constexpr uint8_t kKeyPasted = 1;     // inside a bracketed paste
constexpr uint8_t kKeyRemainder = 2;  // the rest of a key whose ESC the wait had given out
// A character code page 437 has not, typed or pasted: 0 and
// key::NotInCodePage, the character beside the second code; for the line
// editor, which says so, and no key anywhere else.
constexpr uint8_t kKeyRefused = 4;

struct KeyDecoder {
  uint8_t pending[32];  // bytes of a sequence not yet complete
  int pendingCount;
  bool discarding;        // an over-long sequence is swallowed up to its end
  bool alt;               // the pending UTF-8 character came after ESC: Alt and that key
  bool late;              // the pending sequence follows a lone ESC already given out
  bool pasting;           // between the paste start and end markers
  bool pasteCr;           // the last pasted byte was CR: an LF right after it ends no second line
  int pasteEndMatched;    // bytes of the paste end marker seen so far
  long long loneEscAt;    // when the wait gave out a lone ESC; -1: not just now
  uint8_t out[128];       // decoded DOS codes waiting to be read
  uint8_t outFlags[128];  // kKeyPasted / kKeyRemainder / kKeyRefused of each
  char32_t outRefused[128];  // the refused character, beside its second code
  int outHead, outCount;
};

// Whether the second code of an extended key is one of the Alt codes the
// decoder makes (never a cursor or function key).
bool IsAltKeyCode(uint8_t second);

void ResetKeyDecoder(KeyDecoder& d);
// Feeds one input byte that arrived at nowMs; complete keys land in the
// output queue.
void FeedKeyByte(KeyDecoder& d, uint8_t b, long long nowMs);
// True while the bytes so far could still begin a longer sequence (a lone
// ESC, an unfinished CSI/SS3/UTF-8 form, an open paste); the caller waits up
// to KeyDecoderWaitMs for more and then calls FlushKeyDecoder.
inline bool KeyDecoderWaiting(const KeyDecoder& d) {
  return d.pendingCount > 0 || d.pasting;
}
int KeyDecoderWaitMs(const KeyDecoder& d);
// No further byte came in time: a lone ESC becomes ESC, ESC [ and ESC O
// alone become Alt+[ and Alt+O, a paste ends, anything else unfinished is
// dropped.
void FlushKeyDecoder(KeyDecoder& d, long long nowMs);
inline bool KeyDecoderHasCode(const KeyDecoder& d) {
  return d.outCount > 0;
}
// kKeyPasted / kKeyRemainder / kKeyRefused of the code KeyDecoderTakeCode
// gives next, and the refused character beside it (0 for none).
inline uint8_t KeyDecoderNextFlags(const KeyDecoder& d) {
  return d.outCount > 0 ? d.outFlags[d.outHead] : 0;
}
inline char32_t KeyDecoderNextRefused(const KeyDecoder& d) {
  return d.outCount > 0 ? d.outRefused[d.outHead] : 0;
}
uint8_t KeyDecoderTakeCode(KeyDecoder& d);
