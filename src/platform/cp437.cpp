// Code page 437 to and from UTF-8 at run time, and the terminal's code set
// when its locale is not UTF-8.
#include "platform/cp437.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace cp437 {

static void AppendCodePoint(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendUtf8(std::string& out, uint8_t byte) {
  AppendCodePoint(out, kTable[byte]);
}

std::string ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char ch : bytes) AppendUtf8(out, static_cast<uint8_t>(ch));
  return out;
}

std::string FromUtf8(std::string_view s) {
  std::string out;
  size_t i = 0;
  char32_t c;
  while (NextCodePoint(s, i, c)) {
    int code = FromUnicode(c);
    if (code >= 0) out += static_cast<char>(code);
  }
  return out;
}

TerminalGlyphs gTerminalGlyphs;

// Look-alikes by code page byte: letters without their accents, lines and
// corners of boxes as "-", "|" and "+", blocks as "#", arrows as < > ^ v.
static constexpr char kAsciiLow[33] = " oo*****ooo*****><|!PS-|^v><+-^v";
static constexpr char kAsciiHigh[129] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--?"
    "?!<>"
    "###|++++++|+++++"
    "++++-++++++++-++"
    "+++++++++++#####"
    "asGpSsutFOOd8fen"
    "=+><||/~o..vn2# ";

char AsciiGlyph(uint8_t byte) {
  if (byte < 0x20) return kAsciiLow[byte];
  if (byte == 0x7F) return '^';
  if (byte > 0x7F) return kAsciiHigh[byte - 0x80];
  return static_cast<char>(byte);
}

// The locale's byte for a character, or -1. Only bytes from A0 on count:
// 80 to 9F are control codes in the ISO sets (and 9B starts a key sequence).
static int LocaleByte(char32_t c) {
  if (gTerminalGlyphs.charset != TerminalCharset::kSingleByte) return -1;
  for (int b = 0xA0; b < 256; ++b)
    if (gTerminalGlyphs.localeChar[b] == c) return b;
  return -1;
}

static bool IsUtf8Name(std::string_view codeset) {
  std::string plain;
  for (char ch : codeset)
    if (ch != '-' && ch != '_') plain += static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
  return plain == "UTF8";
}

void SetTerminalCharset(std::string_view codeset, const char32_t* localeChars) {
  TerminalGlyphs& g = gTerminalGlyphs;
  g.charset = IsUtf8Name(codeset) ? TerminalCharset::kUtf8
              : localeChars       ? TerminalCharset::kSingleByte
                                  : TerminalCharset::kAscii;
  for (int b = 0; b < 256; ++b) g.localeChar[b] = localeChars ? localeChars[b] : 0;
  for (int b = 0; b < 256; ++b) {
    std::string bytes;
    char32_t c = kTable[b];
    if (g.charset == TerminalCharset::kUtf8) {
      AppendCodePoint(bytes, c);
    } else if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if (int local = LocaleByte(c); local >= 0) {
      bytes += static_cast<char>(local);
    } else {
      bytes += AsciiGlyph(static_cast<uint8_t>(b));
    }
    std::memcpy(g.bytes[b], bytes.data(), bytes.size());
    g.length[b] = static_cast<uint8_t>(bytes.size());
  }
}

void ChooseTerminalCharsetFromLocale() {
  if (!::setlocale(LC_CTYPE, "")) {
    SetTerminalCharset("UTF-8", nullptr);
    return;
  }
  std::string codeset = ::nl_langinfo(CODESET);
  static char32_t chars[256];
  bool singleByte = MB_CUR_MAX == 1;
  for (int b = 0; b < 256; ++b) {
    chars[b] = 0;
    if (!singleByte || b < 0x80) continue;
    char in = static_cast<char>(b);
    wchar_t wide;
    std::mbstate_t state{};
    if (std::mbrtowc(&wide, &in, 1, &state) == 1) chars[b] = static_cast<char32_t>(wide);
  }
  ::setlocale(LC_CTYPE, "C");
  SetTerminalCharset(codeset, singleByte ? chars : nullptr);
}

// Set up before main runs, so that a terminal never sees glyphs the
// tables do not hold.
static const bool kDefaultCharset = (SetTerminalCharset("UTF-8", nullptr), true);

void AppendTerminalGlyph(std::string& out, uint8_t byte) {
  out.append(gTerminalGlyphs.bytes[byte], gTerminalGlyphs.length[byte]);
}

static const char* GermanLetters(char32_t c) {
  switch (c) {
    case U'ä':
      return "ae";
    case U'ö':
      return "oe";
    case U'ü':
      return "ue";
    case U'Ä':
      return "Ae";
    case U'Ö':
      return "Oe";
    case U'Ü':
      return "Ue";
    case U'ß':
      return "ss";
    default:
      return nullptr;
  }
}

std::string TerminalText(std::string_view utf8) {
  if (gTerminalGlyphs.charset == TerminalCharset::kUtf8) return std::string(utf8);
  std::string out;
  size_t i = 0;
  char32_t c;
  while (NextCodePoint(utf8, i, c)) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (int local = LocaleByte(c); local >= 0) {
      out += static_cast<char>(local);
    } else if (const char* german = GermanLetters(c)) {
      out += german;  // running text may take two letters where a screen cell has one
    } else if (int code = FromUnicode(c); code >= 0) {
      out += AsciiGlyph(static_cast<uint8_t>(code));
    } else {
      out += c == U'\u00D7' ? 'x' : '?';  // the multiplication sign of the size notice
    }
  }
  return out;
}

bool TypedLocaleByte(uint8_t byte, std::string& utf8) {
  if (gTerminalGlyphs.charset != TerminalCharset::kSingleByte || byte < 0xA0) return false;
  char32_t c = gTerminalGlyphs.localeChar[byte];
  if (!c) return false;
  utf8.clear();
  AppendCodePoint(utf8, c);
  return true;
}

}  // namespace cp437
