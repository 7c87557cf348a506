// The key decoder: terminal input bytes to the old machine's key codes.
// Keys of the xterm, VT220, rxvt and Linux console families arrive as CSI
// or SS3 sequences (7-bit ESC [ / ESC O or 8-bit 0x9B / 0x8F); typed
// characters arrive as UTF-8 and leave as code page 437 bytes.
#include "platform/keyboard.h"

#include "platform/cp437.h"
#include "platform/crt.h"

namespace {

constexpr uint8_t kEsc = 27;
constexpr uint8_t kCsi8 = 0x9B, kSs38 = 0x8F;
constexpr int kPendingMax = static_cast<int>(sizeof(KeyDecoder::pending));
constexpr int kOutMax = static_cast<int>(sizeof(KeyDecoder::out));
constexpr uint8_t kF11 = 133, kF12 = 134;

enum class Form { None, AfterEsc, Csi, Ss3, Utf8 };

Form FormOf(const KeyDecoder& d) {
  if (d.pendingCount == 0) return Form::None;
  uint8_t first = d.pending[0];
  if (first == kEsc) {
    if (d.pendingCount == 1) return Form::AfterEsc;
    return d.pending[1] == '[' ? Form::Csi : Form::Ss3;
  }
  if (first == kCsi8) return Form::Csi;
  if (first == kSs38) return Form::Ss3;
  return Form::Utf8;
}

// Index of the first byte after ESC [ / ESC O / 0x9B / 0x8F.
int BodyStart(const KeyDecoder& d) {
  return d.pending[0] == kEsc ? 2 : 1;
}

void Clear(KeyDecoder& d) {
  d.pendingCount = 0;
  d.discarding = false;
}

void Append(KeyDecoder& d, uint8_t b) {
  if (d.pendingCount < kPendingMax) {
    d.pending[d.pendingCount++] = b;
  } else {
    d.discarding = true;
  }
}

void Emit(KeyDecoder& d, uint8_t c) {
  if (d.outCount < kOutMax) d.out[(d.outHead + d.outCount++) % kOutMax] = c;
}

// Both codes or none: a lone 0 in the queue would swallow the next key.
void EmitExtended(KeyDecoder& d, uint8_t code) {
  if (d.outCount + 2 > kOutMax) return;
  Emit(d, 0);
  Emit(d, code);
}

// Letter finals shared by CSI and SS3 (modifier parameters do not matter).
uint8_t LetterKey(uint8_t final) {
  switch (final) {
    case 'A':
      return key::Up;
    case 'B':
      return key::Down;
    case 'C':
      return key::Right;
    case 'D':
      return key::Left;
    case 'H':
      return key::Home;
    case 'F':
      return key::End;
    case 'P':
      return key::F1;
    case 'Q':
      return key::F2;
    case 'R':
      return 61;
    case 'S':
      return 62;
    default:
      return 0;
  }
}

// The numbered keys ESC [ n ~ (and rxvt's modified forms with $ ^ @).
uint8_t NumberedKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return key::Home;
    case 2:
      return key::Ins;
    case 3:
      return key::Del;
    case 4:
    case 8:
      return key::End;
    case 5:
      return key::PgUp;
    case 6:
      return key::PgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return static_cast<uint8_t>(key::F1 + n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return static_cast<uint8_t>(64 + n - 17);
    case 23:
      return kF11;
    case 24:
      return kF12;
    default:
      return 0;
  }
}

bool OnlyDigits(const KeyDecoder& d) {
  for (int i = BodyStart(d); i < d.pendingCount; ++i)
    if (d.pending[i] < '0' || d.pending[i] > '9') return false;
  return true;
}

void DecodeCsi(KeyDecoder& d, uint8_t final) {
  int start = BodyStart(d);
  int number = -1;
  bool firstParameter = true;
  for (int i = start; i < d.pendingCount; ++i) {
    uint8_t b = d.pending[i];
    if (b >= '0' && b <= '9') {
      if (firstParameter) number = (number < 0 ? 0 : number) * 10 + (b - '0');
      if (number > 9999) number = 9999;
    } else if (b == ';' || b == ':') {
      firstParameter = false;
    } else {
      return;  // private markers (? < = >) and intermediates: replies and mouse, not keys
    }
  }
  uint8_t code = 0;
  if (final == '~' || final == '$' || final == '^' || final == '@') {
    code = NumberedKey(number);
  } else {
    code = LetterKey(final);
  }
  if (code) EmitExtended(d, code);
}

void DecodeSs3(KeyDecoder& d, uint8_t final) {
  if (final == 'M') {  // keypad Enter in application mode
    Emit(d, key::Enter);
    return;
  }
  uint8_t code = LetterKey(final);
  if (code) EmitExtended(d, code);
}

int Utf8Length(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

void DecodeUtf8(KeyDecoder& d) {
  int length = d.pendingCount;
  char32_t c = d.pending[0] & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
  for (int i = 1; i < length; ++i) c = (c << 6) | (d.pending[i] & 0x3F);
  bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
  if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return;
  int b = cp437::FromUnicode(c);
  // The pictures of the control bytes would arrive as control keys.
  if (b < 32 || b == 127) return;
  Emit(d, static_cast<uint8_t>(b));
}

void StartByte(KeyDecoder& d, uint8_t b) {
  if (b == kEsc || b == kCsi8 || b == kSs38 || Utf8Length(b) > 0) {
    d.pending[0] = b;
    d.pendingCount = 1;
    return;
  }
  if (b == 0 || b >= 0x80) return;  // a NUL would pose as the first half of an extended key
  if (b == 10) b = key::Enter;
  if (b == 127) b = key::Backspace;
  Emit(d, b);
}

}  // namespace

void ResetKeyDecoder(KeyDecoder& d) {
  d = KeyDecoder{};
}

void FeedKeyByte(KeyDecoder& d, uint8_t b) {
  switch (FormOf(d)) {
    case Form::None:
      StartByte(d, b);
      return;
    case Form::AfterEsc:
      if (b == '[' || b == 'O') {
        Append(d, b);
        return;
      }
      Clear(d);
      Emit(d, kEsc);
      StartByte(d, b);
      return;
    case Form::Csi: {
      int bodyLength = d.pendingCount - BodyStart(d);
      if (bodyLength == 1 && d.pending[BodyStart(d)] == '[' && !d.discarding) {
        // Linux console F1-F5: ESC [ [ A .. ESC [ [ E
        if (b >= 'A' && b <= 'E') EmitExtended(d, static_cast<uint8_t>(key::F1 + b - 'A'));
        Clear(d);
        return;
      }
      if (bodyLength == 0 && b == '[') {
        Append(d, b);
        return;
      }
      if (b == '$' && bodyLength > 0 && OnlyDigits(d)) {
        // rxvt's shifted editing keys end in $ (elsewhere an intermediate byte)
        if (!d.discarding) DecodeCsi(d, b);
        Clear(d);
        return;
      }
      if (b >= 0x20 && b <= 0x3F) {
        Append(d, b);
        return;
      }
      if (b >= 0x40 && b <= 0x7E) {
        if (!d.discarding) DecodeCsi(d, b);
        Clear(d);
        return;
      }
      Clear(d);  // a control byte breaks the sequence off; it counts by itself
      StartByte(d, b);
      return;
    }
    case Form::Ss3:
      if ((b >= '0' && b <= '9') || b == ';') {
        Append(d, b);
        return;
      }
      if (b >= 0x40 && b <= 0x7E) {
        if (!d.discarding) DecodeSs3(d, b);
        Clear(d);
        return;
      }
      Clear(d);
      StartByte(d, b);
      return;
    case Form::Utf8:
      if (b < 0x80 || b > 0xBF) {
        Clear(d);
        StartByte(d, b);
        return;
      }
      Append(d, b);
      if (d.pendingCount == Utf8Length(d.pending[0])) {
        DecodeUtf8(d);
        Clear(d);
      }
      return;
  }
}

bool KeyDecoderWaiting(const KeyDecoder& d) {
  return d.pendingCount > 0;
}

void FlushKeyDecoder(KeyDecoder& d) {
  if (FormOf(d) == Form::AfterEsc) Emit(d, kEsc);
  Clear(d);
}

bool KeyDecoderHasCode(const KeyDecoder& d) {
  return d.outCount > 0;
}

uint8_t KeyDecoderTakeCode(KeyDecoder& d) {
  if (d.outCount == 0) return 0;
  uint8_t c = d.out[d.outHead];
  d.outHead = (d.outHead + 1) % kOutMax;
  --d.outCount;
  return c;
}
