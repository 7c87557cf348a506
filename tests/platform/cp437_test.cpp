// Code page 437: the table both ways, the glyphs the screens depend on, and
// the compile-time literal.
#include "platform/cp437.h"

#include <string>

#include "support/harness.h"

namespace {

TEST(Cp437, EveryByteSurvivesTheRoundTrip) {
  for (int b = 1; b < 256; ++b) {
    std::string byte(1, static_cast<char>(b));
    std::string utf8 = cp437::ToUtf8(byte);
    EXPECT_EQ(cp437::FromUtf8(utf8), byte) << "byte " << b << " shown as " << utf8;
  }
  // NUL has no picture of its own: an empty cell shows as a blank.
  EXPECT_EQ(cp437::ToUtf8(std::string(1, '\0')), " ");
  // Distinct bytes show as distinct characters (apart from NUL and blank).
  for (int a = 1; a < 256; ++a)
    for (int b = a + 1; b < 256; ++b)
      ASSERT_NE(cp437::kTable[a], cp437::kTable[b]) << a << " " << b;
}

TEST(Cp437, GlyphsOfTheScreens) {
  const struct {
    uint8_t byte;
    const char* utf8;
  } cases[] = {
      {0xC9, "╔"}, {0xCD, "═"},      {0xBB, "╗"}, {0xBA, "║"}, {0xC8, "╚"}, {0xBC, "╝"},
      {0xDA, "┌"}, {0xC4, "─"},      {0xB3, "│"}, {0xC5, "┼"}, {0xDB, "█"}, {0xB0, "░"},
      {24, "↑"},   {25, "↓"},        {26, "→"},   {27, "←"},   {132, "ä"},  {148, "ö"},
      {129, "ü"},  {142, "Ä"},       {153, "Ö"},  {154, "Ü"},  {225, "ß"},  {0x7F, "⌂"},
      {0x01, "☺"}, {0xFF, "\u00a0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp437::ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << int(c.byte);
    EXPECT_EQ(cp437::FromUtf8(c.utf8), std::string(1, static_cast<char>(c.byte))) << c.utf8;
  }
}

TEST(Cp437, LiteralMatchesRunTimeConversionAndForeignCharactersDrop) {
  std::string_view literal = "Löschen der Begriffslage ╔═╗ ß"_cp437;
  EXPECT_EQ(std::string(literal), cp437::FromUtf8("Löschen der Begriffslage ╔═╗ ß"));
  EXPECT_EQ(literal[1], static_cast<char>(148));
  EXPECT_EQ(cp437::FromUtf8("a€b✓c"), "abc");
  EXPECT_EQ(cp437::FromUtf8("x\xff"
                            "y"),
            "xy");  // a byte that starts no UTF-8 form
}

}  // namespace
