// The screen in a terminal whose locale is not UTF-8: the locale's own
// bytes where it has the character, ASCII look-alikes elsewhere, never
// UTF-8; readable texts and typed characters likewise; and the notice of a
// terminal too small, with its size and the size needed.
#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/cp437.h"
#include "platform/terminal.h"
#include "support/harness.h"

namespace {

// ISO-8859-1: every byte is the character of the same number.
const char32_t* Latin1() {
  static char32_t chars[256];
  for (int b = 0; b < 256; ++b) chars[b] = static_cast<char32_t>(b);
  return chars;
}

std::string Glyph(uint8_t byte) {
  std::string out;
  cp437::AppendTerminalGlyph(out, byte);
  return out;
}

class TerminalCharsetTest : public ProgramTest {
 protected:
  void TearDown() override {
    cp437::SetTerminalCharset("UTF-8", nullptr);
    unsetenv("LC_ALL");
    ProgramTest::TearDown();
  }
};

TEST_F(TerminalCharsetTest, GlyphsInEachCodeSet) {
  struct Case {
    uint8_t byte;
    const char *utf8, *latin1, *ascii;
  };
  const Case cases[] = {
      {'A', "A", "A", "A"},          {0x84, "ä", "\xE4", "a"},  // ä
      {0x99, "Ö", "\xD6", "O"},                                 // Ö
      {0xE1, "ß", "\xDF", "s"},                                 // ß
      {0xF8, "°", "\xB0", "o"},                                 // °
      {0xFF, "\u00A0", "\xA0", " "},                            // no-break space
      {0xC9, "╔", "+", "+"},         {0xCD, "═", "-", "-"},    {0xBA, "║", "|", "|"},
      {0xC4, "─", "-", "-"},         {0xB3, "│", "|", "|"},    {0xC5, "┼", "+", "+"},
      {0xDB, "█", "#", "#"},         {0xFE, "■", "#", "#"},    {0x18, "↑", "^", "^"},
      {0x19, "↓", "v", "v"},         {0x1A, "→", ">", ">"},    {0x1B, "←", "<", "<"},
      {0xF9, "∙", ".", "."},         {0xF1, "±", "\xB1", "+"}, {0x00, " ", " ", " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.byte));
    cp437::SetTerminalCharset("UTF-8", nullptr);
    EXPECT_EQ(Glyph(c.byte), c.utf8);
    cp437::SetTerminalCharset("ISO-8859-1", Latin1());
    EXPECT_EQ(Glyph(c.byte), c.latin1);
    cp437::SetTerminalCharset("ANSI_X3.4-1968", nullptr);
    EXPECT_EQ(Glyph(c.byte), c.ascii);
  }
  // Every byte is one cell: one byte outside UTF-8, never a byte of UTF-8's.
  for (const char32_t* chars : {Latin1(), static_cast<const char32_t*>(nullptr)}) {
    cp437::SetTerminalCharset("ISO-8859-15", chars);
    for (int b = 0; b < 256; ++b) {
      std::string g = Glyph(static_cast<uint8_t>(b));
      ASSERT_EQ(g.size(), 1u) << b;
      EXPECT_FALSE(static_cast<uint8_t>(g[0]) >= 0x80 && static_cast<uint8_t>(g[0]) < 0xA0) << b;
    }
  }
}

TEST_F(TerminalCharsetTest, TextsAndTypedCharacters) {
  const std::string text = "Das Terminal hat 80 × 24 Zeichen; vergrößern";
  cp437::SetTerminalCharset("utf8", nullptr);
  EXPECT_EQ(cp437::TerminalText(text), text);
  std::string utf8;
  EXPECT_FALSE(cp437::TypedLocaleByte(0xE4, utf8));
  cp437::SetTerminalCharset("ISO-8859-1", Latin1());
  EXPECT_EQ(cp437::TerminalText(text),
            "Das Terminal hat 80 \xD7 24 Zeichen; vergr\xF6\xDF"
            "ern");
  ASSERT_TRUE(cp437::TypedLocaleByte(0xE4, utf8));
  EXPECT_EQ(utf8, "ä");
  EXPECT_TRUE(cp437::TypedLocaleByte(0xDF, utf8));
  EXPECT_EQ(utf8, "ß");
  // 80 to 9F stay bytes: 9B begins a key sequence.
  EXPECT_FALSE(cp437::TypedLocaleByte(0x9B, utf8));
  EXPECT_FALSE(cp437::TypedLocaleByte('a', utf8));
  cp437::SetTerminalCharset("ANSI_X3.4-1968", nullptr);
  EXPECT_EQ(cp437::TerminalText(text), "Das Terminal hat 80 x 24 Zeichen; vergroessern");
  EXPECT_EQ(cp437::TerminalText("Prämisse ╔═╗ ↑"), "Praemisse +-+ ^");
}

TEST_F(TerminalCharsetTest, TheLocaleOfTheEnvironmentChooses) {
  setenv("LC_ALL", "C", 1);
  cp437::ChooseTerminalCharsetFromLocale();
  EXPECT_EQ(Glyph(0xC9), "+");
  EXPECT_EQ(Glyph(0x84), "a");
  setenv("LC_ALL", "C.UTF-8", 1);
  cp437::ChooseTerminalCharsetFromLocale();
  EXPECT_EQ(Glyph(0xC9), "╔");
  // The program itself goes on in the "C" locale.
  EXPECT_EQ(std::string(setlocale(LC_CTYPE, nullptr)), "C");
}

TEST_F(TerminalCharsetTest, FrameInALatin1Terminal) {
  cp437::SetTerminalCharset("ISO-8859-1", Latin1());
  gCrt.video.cell[0][0] = {0xC9, 0x1F};
  gCrt.video.cell[0][1] = {0x84, 0x1F};
  auto out = std::make_unique<FrameBuffer>();
  out->size = 0;
  TerminalFrame frame{};
  ComposeFrame(*out, frame, gCrt);
  std::string bytes(out->data, out->size);
  EXPECT_NE(bytes.find("\x1b[1;1H\x1b[0;97;44m+\xE4"), std::string::npos);
  EXPECT_EQ(bytes.find("\xE2\x95"), std::string::npos);  // no UTF-8 box drawing
}

TEST(TerminalNotice, NamesTheSizeAndTheSizeNeeded) {
  auto out = std::make_unique<FrameBuffer>();
  struct Case {
    int columns, rows;
    const char* first;
  } cases[] = {
      {80, 24, "Das Terminal hat 80 × 24 Zeichen; gebraucht werden 80 × 25."},
      {79, 25, "Das Terminal hat 79 × 25 Zeichen; gebraucht werden 80 × 25."},
      {120, 10, "Das Terminal hat 120 × 10 Zeichen; gebraucht werden 80 × 25."},
      {20, 5, "Das Terminal hat 20 "},  // cut to the width in characters
  };
  for (const Case& c : cases) {
    out->size = 0;
    ComposeSizeNotice(*out, c.columns, c.rows);
    std::string text(out->data, out->size);
    EXPECT_EQ(text.substr(0, text.find("\x1b[2;1H")),
              std::string("\x1b[0m\x1b[?25l\x1b[2J\x1b[H") + c.first)
        << c.columns << " x " << c.rows;
  }
  // The request to enlarge stands below; one row holds only the sizes.
  out->size = 0;
  ComposeSizeNotice(*out, 80, 1);
  EXPECT_EQ(std::string(out->data, out->size).find("Bitte"), std::string::npos);
}

}  // namespace
