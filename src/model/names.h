// Term names: 0 to 12 code page 437 characters, cut to 12 when stored.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

constexpr int kNameLength = 12;

struct TermName {
  uint8_t length;
  char text[kNameLength];

  std::string_view view() const { return {text, length}; }
  bool empty() const { return length == 0; }
  void Set(std::string_view s) {
    length = static_cast<uint8_t>(s.size() > kNameLength ? kNameLength : s.size());
    if (length) std::memcpy(text, s.data(), length);  // an empty view may have no data
  }
  void Clear() { length = 0; }
};

inline bool operator==(const TermName& a, const TermName& b) {
  return a.view() == b.view();
}
inline TermName MakeName(std::string_view s) {
  TermName n{};
  n.Set(s);
  return n;
}

// The name that marks a missing or deleted term.
inline constexpr std::string_view kMissingName = "????????????";

// a-z to A-Z and the small umlauts to capitals (code page 437); ß and
// everything else unchanged.
void UpperCaseGerman(std::string& text);
std::string UpperCaseGermanCopy(std::string_view text);
