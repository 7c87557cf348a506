// The key decoder: terminal input bytes to the old machine's key codes.
// Keys of the xterm, VT220, rxvt and Linux console families arrive as CSI
// or SS3 sequences (7-bit ESC [ / ESC O or 8-bit 0x9B / 0x8F); typed
// characters arrive as UTF-8 and leave as code page 437 bytes. A terminal
// sends Alt+key as ESC and the key: that becomes the old keyboard's Alt code
// (0 and the key's scan code), so that no menu takes the key itself. Pasted
// text arrives between ESC [ 200 ~ and ESC [ 201 ~ and is marked as such.
#include "platform/keyboard.h"

#include "platform/cp437.h"
#include "platform/crt.h"

namespace {

constexpr uint8_t kEsc = 27;
constexpr uint8_t kCsi8 = 0x9B, kSs38 = 0x8F;
constexpr int kPendingMax = static_cast<int>(sizeof(KeyDecoder::pending));
constexpr int kOutMax = static_cast<int>(sizeof(KeyDecoder::out));
constexpr uint8_t kF11 = 133, kF12 = 134;
constexpr char kPasteEnd[] = "\x1b[201~";
constexpr int kPasteEndLength = static_cast<int>(sizeof kPasteEnd - 1);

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
  d.alt = false;
  d.late = false;
}

void Append(KeyDecoder& d, uint8_t b) {
  if (d.pendingCount < kPendingMax) {
    d.pending[d.pendingCount++] = b;
  } else {
    d.discarding = true;
  }
}

void Emit(KeyDecoder& d, uint8_t c) {
  if (d.outCount >= kOutMax) return;
  int at = (d.outHead + d.outCount++) % kOutMax;
  d.out[at] = c;
  d.outFlags[at] =
      static_cast<uint8_t>((d.pasting ? kKeyPasted : 0) | (d.late ? kKeyRemainder : 0));
  d.outRefused[at] = 0;
}

// Both codes or none: a lone 0 in the queue would swallow the next key.
void EmitExtended(KeyDecoder& d, uint8_t code) {
  if (d.outCount + 2 > kOutMax) return;
  Emit(d, 0);
  Emit(d, code);
}

// A character outside the code page: said, not dropped in silence.
void EmitRefused(KeyDecoder& d, char32_t c) {
  if (d.outCount + 2 > kOutMax) return;
  EmitExtended(d, key::NotInCodePage);
  for (int back = 1; back <= 2; ++back) {
    const int at = (d.outHead + d.outCount - back) % kOutMax;
    d.outFlags[at] |= kKeyRefused;
    if (back == 1) d.outRefused[at] = c;
  }
}

// The Alt code of the old keyboard for the key that sends byte b: the
// key's scan code (US layout, as the original PC keyboard; shifted signs
// share their key's code); 0 when that key has none.
uint8_t AltCode(uint8_t b) {
  // A to Z along the alphabet.
  static constexpr uint8_t kLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                           49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (b >= 'a' && b <= 'z') return kLetters[b - 'a'];
  if (b >= 'A' && b <= 'Z') return kLetters[b - 'A'];
  if (b >= '1' && b <= '9') return static_cast<uint8_t>(120 + b - '1');
  switch (b) {
    case '0':
    case ')':
      return 129;
    case '!':
      return 120;
    case '@':
      return 121;
    case '#':
      return 122;
    case '$':
      return 123;
    case '%':
      return 124;
    case '^':
      return 125;
    case '&':
      return 126;
    case '*':
      return 127;
    case '(':
      return 128;
    case '-':
    case '_':
      return 130;
    case '=':
    case '+':
      return 131;
    case '[':
    case '{':
      return 26;
    case ']':
    case '}':
      return 27;
    case ';':
    case ':':
      return 39;
    case '\'':
    case '"':
      return 40;
    case '`':
    case '~':
      return 41;
    case '\\':
    case '|':
      return 43;
    case ',':
    case '<':
      return 51;
    case '.':
    case '>':
      return 52;
    case '/':
    case '?':
      return 53;
    case ' ':
      return 57;
    case 13:
    case 10:
      return 28;  // Alt+Enter
    case 8:
    case 127:
      return 14;  // Alt+Backspace
    case 9:
      return 165;  // Alt+Tab
    default:
      return 0;  // Alt with a Ctrl key: no key of the old keyboard
  }
}

// Alt with a German letter key: the scan code of its place on the keyboard.
uint8_t AltUmlautCode(uint8_t cp437Byte) {
  switch (cp437Byte) {
    case 129:  // ü
    case 154:  // Ü
      return 26;
    case 148:  // ö
    case 153:  // Ö
      return 39;
    case 132:  // ä
    case 142:  // Ä
      return 40;
    case 225:  // ß
      return 130;
    default:
      return 0;
  }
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
  if (final == '~' && number == 200 && firstParameter) {
    d.pasting = true;
    d.pasteCr = false;
    d.pasteEndMatched = 0;
    return;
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
  if (b < 0) {
    if (!d.alt) EmitRefused(d, c);
    return;
  }
  // The pictures of the control bytes would arrive as control keys.
  if (b < 32 || b == 127) return;
  if (d.alt) {
    uint8_t code = AltUmlautCode(static_cast<uint8_t>(b));
    if (code) EmitExtended(d, code);
    return;
  }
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

// The byte after ESC that starts no sequence: Alt and that key. Only ESC
// again and the 8-bit sequence starts leave the first ESC as ESC.
void AfterEscape(KeyDecoder& d, uint8_t b) {
  if (b == kEsc || b == kCsi8 || b == kSs38) {
    Emit(d, kEsc);
    StartByte(d, b);
    return;
  }
  if (Utf8Length(b) > 0) {
    StartByte(d, b);
    d.alt = true;
    return;
  }
  uint8_t code = b < 0x80 ? AltCode(b) : 0;
  if (code) EmitExtended(d, code);
}

// Inside a paste: text only. Line breaks (CR, LF or CR LF) become Enter,
// other control bytes cannot go into a field and are dropped, and the
// paste ends with its end marker.
void FeedPasteByte(KeyDecoder& d, uint8_t b) {
  bool afterCr = d.pasteCr;
  d.pasteCr = false;
  if (d.pasteEndMatched > 0) {
    if (b == static_cast<uint8_t>(kPasteEnd[d.pasteEndMatched])) {
      if (++d.pasteEndMatched == kPasteEndLength) {
        d.pasting = false;
        d.pasteEndMatched = 0;
        Clear(d);
      }
      return;
    }
    d.pasteEndMatched = 0;  // an ESC in the text, and what came with it: no text
  }
  if (b == kEsc) {
    d.pasteEndMatched = 1;
    d.pendingCount = 0;
    return;
  }
  if (d.pendingCount > 0) {  // within a UTF-8 character
    if (b >= 0x80 && b <= 0xBF) {
      Append(d, b);
      if (d.pendingCount == Utf8Length(d.pending[0])) {
        DecodeUtf8(d);
        Clear(d);
      }
      return;
    }
    Clear(d);
  }
  if (b == '\r' || b == '\n') {
    if (b == '\r' || !afterCr) Emit(d, key::Enter);
    d.pasteCr = b == '\r';
    return;
  }
  if (Utf8Length(b) > 0) {
    d.pending[0] = b;
    d.pendingCount = 1;
    return;
  }
  if (b < 32 || b >= 127) return;
  Emit(d, b);
}

}  // namespace

bool IsAltKeyCode(uint8_t second) {
  if (second == 0) return false;
  for (int b = 0; b < 128; ++b)
    if (AltCode(static_cast<uint8_t>(b)) == second) return true;
  return false;
}

void ResetKeyDecoder(KeyDecoder& d) {
  d = KeyDecoder{};
  d.loneEscAt = -1;
}

void FeedKeyByte(KeyDecoder& d, uint8_t b, long long nowMs) {
  bool soonAfterLoneEsc = d.loneEscAt >= 0 && nowMs - d.loneEscAt <= kLateRestMs;
  d.loneEscAt = -1;
  if (d.pasting) {
    FeedPasteByte(d, b);
    return;
  }
  switch (FormOf(d)) {
    case Form::None:
      if (soonAfterLoneEsc && (b == '[' || b == 'O')) {
        // The ESC of this key went out alone over a slow link.
        d.pending[0] = kEsc;
        d.pending[1] = b;
        d.pendingCount = 2;
        d.late = true;
        return;
      }
      StartByte(d, b);
      return;
    case Form::AfterEsc:
      if (b == '[' || b == 'O') {
        Append(d, b);
        return;
      }
      Clear(d);
      AfterEscape(d, b);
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

int KeyDecoderWaitMs(const KeyDecoder& d) {
  if (d.pasting) return kPasteWaitMs;
  return FormOf(d) == Form::AfterEsc ? kEscWaitMs : kSequenceWaitMs;
}

void FlushKeyDecoder(KeyDecoder& d, long long nowMs) {
  if (d.pasting) {
    d.pasting = false;
    d.pasteEndMatched = 0;
    Clear(d);
    return;
  }
  Form form = FormOf(d);
  if (form == Form::AfterEsc) {
    Emit(d, kEsc);
    Clear(d);
    d.loneEscAt = nowMs;
    return;
  }
  if ((form == Form::Csi || form == Form::Ss3) && d.pendingCount == 2 && d.pending[0] == kEsc) {
    // ESC [ or ESC O with nothing after it: Alt+[ or Alt+O; after a lone
    // ESC it was the typed sign itself.
    if (d.late)
      Emit(d, d.pending[1]);
    else
      EmitExtended(d, AltCode(d.pending[1]));
  }
  Clear(d);
}

uint8_t KeyDecoderTakeCode(KeyDecoder& d) {
  if (d.outCount == 0) return 0;
  uint8_t c = d.out[d.outHead];
  d.outHead = (d.outHead + 1) % kOutMax;
  --d.outCount;
  return c;
}
