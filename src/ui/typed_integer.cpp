// The one parser of typed whole numbers.
#include "ui/typed_integer.h"

namespace {

// Parses typed whole numbers: ParseTypedInteger takes off blanks, sign and $, then adds up digits
// through DigitValue, whose -1 ends the parse as a failure.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool ParseTypedInteger(std::string_view text, long& value) {
  size_t p = 0;
  while (p < text.size() && text[p] == ' ') ++p;
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
  int base = 10;
  if (p < text.size() && text[p] == '$') {
    base = 16;
    ++p;
  }
  if (p == text.size()) return false;
  constexpr long kLimit = 1L << 40;
  long v = 0;
  for (; p < text.size(); ++p) {
    const int d = DigitValue(text[p]);
    if (d < 0 || d >= base) return false;
    v = v * base + d;
    // Capped after each digit, v * base + d stays below 2^45, however many digits follow.
    if (v > kLimit) v = kLimit;
  }
  value = negative ? -v : v;
  return true;
}
