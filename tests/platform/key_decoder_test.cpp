// The key decoder: terminal byte strings of every key family to DOS codes.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/crt.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "support/harness.h"

namespace {

// Feeds the bytes, lets the short wait run out, returns every code.
std::string Decode(std::string_view bytes) {
  KeyDecoder d;
  ResetKeyDecoder(d);
  for (char c : bytes) FeedKeyByte(d, static_cast<uint8_t>(c), 0);
  // Without this a lone ESC would stay undecided and give no code. It also settles ESC [ as Alt
  // with the bracket, and drops an unfinished sequence such as ESC [ 1 ; 5.
  FlushKeyDecoder(d, 0);
  std::string codes;
  while (KeyDecoderHasCode(d)) codes += static_cast<char>(KeyDecoderTakeCode(d));
  return codes;
}

std::string Printable(std::string_view codes) {
  std::string s;
  // Writes codes as decimal numbers, so that a failed comparison shows the 0 of an extended key
  // and control codes legibly. The cast keeps 132 from appearing as -124 where char is signed.
  for (char c : codes) s += std::to_string(static_cast<uint8_t>(c)) + " ";
  return s;
}

// Both strings are std::string because codes may contain a 0 byte. A literal would end at that
// byte, which is why the nul case builds its input with a count and a character.
struct KeyCase {
  const char* name;
  std::string bytes;
  std::string codes;
};

// A hex escape in a literal takes in every hex digit that follows, so ESC directly before b, B, 1
// or 0 would be read as one larger number. Those cases join this string with the key instead;
// others split the literal for the same reason.
const std::string kEsc = "\x1b";

// An extended key arrives as two codes, 0 and then the given number, as the queue test below takes
// them one by one.
std::string E(uint8_t code) {
  return Ext(code);
}
// Makes a string of exactly one code; the cast allows codes above 127, such as 132 for ä in code
// page 437.
std::string B(uint8_t byte) {
  return std::string(1, static_cast<char>(byte));
}

TEST(KeyDecoder, EveryKeyInEveryForm) {
  const KeyCase cases[] = {
      // Cursor keys: normal (CSI) and application (SS3) mode, with modifiers.
      {"up csi", "\x1b[A", E(72)},
      {"down csi", "\x1b[B", E(80)},
      {"right csi", "\x1b[C", E(77)},
      {"left csi", "\x1b[D", E(75)},
      {"up ss3", "\x1bOA", E(72)},
      {"down ss3", "\x1bOB", E(80)},
      {"right ss3", "\x1bOC", E(77)},
      {"left ss3", "\x1bOD", E(75)},
      {"ctrl up", "\x1b[1;5A", E(72)},
      {"shift left", "\x1b[1;2D", E(75)},
      {"up 8-bit csi",
       "\x9b"
       "A",
       E(72)},
      // Home and End: xterm letters, VT220 and Linux console numbers, rxvt.
      {"home csi", "\x1b[H", E(71)},
      {"end csi", "\x1b[F", E(79)},
      {"home ss3", "\x1bOH", E(71)},
      {"end ss3", "\x1bOF", E(79)},
      {"home vt220", "\x1b[1~", E(71)},
      {"end vt220", "\x1b[4~", E(79)},
      {"home rxvt", "\x1b[7~", E(71)},
      {"end rxvt", "\x1b[8~", E(79)},
      {"ctrl home", "\x1b[1;5H", E(71)},
      // The editing block.
      {"ins", "\x1b[2~", E(82)},
      {"del", "\x1b[3~", E(83)},
      {"pgup", "\x1b[5~", E(73)},
      {"pgdn", "\x1b[6~", E(81)},
      {"shift del", "\x1b[3;2~", E(83)},
      {"ctrl pgdn rxvt", "\x1b[6^", E(81)},
      {"shift ins rxvt", "\x1b[2$", E(82)},
      // Function keys: xterm SS3 and CSI, VT220, Linux console.
      {"f1 ss3", "\x1bOP", E(59)},
      {"f2 ss3", "\x1bOQ", E(60)},
      {"f3 ss3", "\x1bOR", E(61)},
      {"f4 ss3", "\x1bOS", E(62)},
      {"f1 csi modified", "\x1b[1;2P", E(59)},
      {"f2 ss3 modified", "\x1bO5Q", E(60)},
      {"f1 vt220", "\x1b[11~", E(59)},
      {"f2 vt220", "\x1b[12~", E(60)},
      {"f3 vt220", "\x1b[13~", E(61)},
      {"f4 vt220", "\x1b[14~", E(62)},
      {"f5", "\x1b[15~", E(63)},
      {"f6", "\x1b[17~", E(64)},
      {"f7", "\x1b[18~", E(65)},
      {"f8", "\x1b[19~", E(66)},
      {"f9", "\x1b[20~", E(67)},
      {"f10", "\x1b[21~", E(68)},
      {"f5 modified", "\x1b[15;5~", E(63)},
      {"f1 linux", "\x1b[[A", E(59)},
      {"f2 linux", "\x1b[[B", E(60)},
      {"f3 linux", "\x1b[[C", E(61)},
      {"f4 linux", "\x1b[[D", E(62)},
      {"f5 linux", "\x1b[[E", E(63)},
      {"f1 8-bit ss3", "\x8fP", E(59)},
      // Single bytes.
      {"enter", "\r", B(13)},
      {"line feed is enter", "\n", B(13)},
      {"backspace", "\b", B(8)},
      {"delete is backspace", "\x7f", B(8)},
      {"tab", "\t", B(9)},
      {"ctrl a", "\x01", B(1)},
      {"ctrl c", "\x03", B(3)},
      {"ctrl e", "\x05", B(5)},
      {"ctrl o", "\x0f", B(15)},
      {"ctrl q", "\x11", B(17)},
      {"ctrl s", "\x13", B(19)},
      {"ctrl v", "\x16", B(22)},
      {"ctrl z", "\x1a", B(26)},
      {"letters", "aZ9 ", "aZ9 "},
      // ESC on its own; ESC before another ESC or an 8-bit sequence.
      {"lone esc", "\x1b", B(27)},
      {"esc esc", "\x1b\x1b", B(27) + B(27)},
      {"esc then key", "\x1b\x1b[A", B(27) + E(72)},
      {"esc then 8-bit key",
       "\x1b\x9b"
       "B",
       B(27) + E(80)},
      // Alt: ESC before a key is the old keyboard's Alt code of that key.
      {"alt b", kEsc + "b", E(48)},
      {"alt shift b", kEsc + "B", E(48)},
      {"alt x then x", "\x1bxx", E(45) + "x"},
      {"alt q", "\x1bq", E(16)},
      {"alt z", "\x1bz", E(44)},
      {"alt m", "\x1bm", E(50)},
      {"alt 1", kEsc + "1", E(120)},
      {"alt 0", kEsc + "0", E(129)},
      {"alt shift 2", "\x1b@", E(121)},
      {"alt minus", "\x1b-", E(130)},
      {"alt slash", "\x1b/", E(53)},
      {"alt space", "\x1b ", E(57)},
      {"alt enter", "\x1b\r", E(28)},
      {"alt backspace", "\x1b\x7f", E(14)},
      {"alt tab", "\x1b\t", E(165)},
      {"alt ctrl key", "\x1b\x01", ""},
      {"alt bracket alone", "\x1b[", E(26)},
      {"alt o alone", "\x1bO", E(24)},
      {"alt umlaut", "\x1bä", E(40)},
      {"alt sharp s", "\x1bß", E(130)},
      {"alt outside code page", "\x1b€x", "x"},
      // Sequences that are no key of the program are dropped whole.
      {"unknown number", "\x1b[99~a", "a"},
      {"device reply", "\x1b[?1;2cb", "b"},
      {"mouse report", "\x1b[<0;12;5Mc", "c"},
      {"shift tab", "\x1b[Zd", "d"},
      {"unknown ss3",
       "\x1bOz"
       "e",
       "e"},
      {"linux console unknown", "\x1b[[Zf", "f"},
      {"over-long", "\x1b[" + std::string(60, '1') + "~g", "g"},
      {"broken off by esc", "\x1b[1;\x1b[B", E(80)},
      {"unfinished at wait", "\x1b[1;5", ""},
      {"nul", std::string(1, '\0') + "h", "h"},
      // UTF-8 to code page 437.
      {"umlauts", "äöüÄÖÜß", B(132) + B(148) + B(129) + B(142) + B(153) + B(154) + B(225)},
      {"box and greek", "╔α", B(201) + B(224)},
      {"outside code page", "a€b", "a" + E(250) + "b"},
      {"control picture", "→x", "x"},
      {"bad continuation", "\xc3(", "("},
      {"overlong slash",
       "\xe0\x80\xaf"
       "i",
       "i"},
      {"cut off at wait", "\xc3", ""},
      {"f11 f12", "\x1b[23~\x1b[24~", E(133) + E(134)},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(Printable(Decode(c.bytes)), Printable(c.codes)) << c.name;
  }
}

// Feeds a prefix without a flush and looks at the state in between. Too short a wait would tear
// apart keys on a slow link, and too long a one would delay a lone ESC.
TEST(KeyDecoder, WaitsOnlyWhileASequenceIsOpen) {
  // The bounds count only in rows that wait; the others carry zeros. ESC alone needs at least 41
  // ms, so that a gap of 40 ms still joins, and at most 100 ms. An open paste waits too, even
  // after complete letters, until its end marker ESC [ 201 ~ has come.
  const struct {
    std::string bytes;
    bool waiting;
    int waitAtLeast, waitAtMost;  // milliseconds, while waiting
  } cases[] = {
      // A lone ESC waits through a 40 ms gap; the rest of ESC [ / ESC O at least 100 ms.
      {"\x1b", true, 41, 100},
      {"\x1b[", true, 100, 1000},
      {"\x1b[1;5", true, 100, 1000},
      {"\x1bO", true, 100, 1000},
      {"\xc3", true, 1, 1000},
      {"\xe2\x95", true, 1, 1000},
      // An open paste, also between its bytes.
      {"\x1b[200~", true, 100, 5000},
      {"\x1b[200~ab", true, 100, 5000},
      {"\x1b[200~ab\x1b[201~", false, 0, 0},
      {"\x1b[A", false, 0, 0},
      {"a", false, 0, 0},
      {"\x1bx", false, 0, 0},
  };
  for (const auto& c : cases) {
    KeyDecoder d;
    ResetKeyDecoder(d);
    for (char ch : c.bytes) FeedKeyByte(d, static_cast<uint8_t>(ch), 0);
    EXPECT_EQ(KeyDecoderWaiting(d), c.waiting) << Printable(c.bytes);
    // A decoder with nothing open has no wait to measure, so the bounds are skipped.
    if (!c.waiting) continue;
    EXPECT_GE(KeyDecoderWaitMs(d), c.waitAtLeast) << Printable(c.bytes);
    EXPECT_LE(KeyDecoderWaitMs(d), c.waitAtMost) << Printable(c.bytes);
  }
}

// Codes with their marks: "97p" pasted, "80r" the late rest of a split key.
std::string Marked(KeyDecoder& d) {
  std::string s;
  while (KeyDecoderHasCode(d)) {
    // The flags belong to the next code in the queue, so they have to be read before
    // KeyDecoderTakeCode removes it.
    uint8_t flags = KeyDecoderNextFlags(d);
    s += std::to_string(KeyDecoderTakeCode(d));
    if (flags & kKeyPasted) s += "p";
    if (flags & kKeyRemainder) s += "r";
    s += " ";
  }
  return s;
}

// Needs no flush, because each paste is closed by its end marker or was never opened; the last
// check in the loop confirms that nothing is left open.
TEST(KeyDecoder, PastedTextIsMarkedTextOnly) {
  // In the line break row, 13 10 together, 13 alone and 10 alone each give one Enter, while 10 10
  // gives two. Tab, 7 and 127 vanish inside a paste. Of ESC [ A the letter stays as pasted text,
  // code 65, and does not become the Up key with its 72. An end marker without a start is dropped,
  // and the x after it is an ordinary key.
  const struct {
    const char* name;
    std::string bytes;
    const char* codes;
  } cases[] = {
      {"text, then a typed key", "\x1b[200~ab\x1b[201~c", "97p 98p 99 "},
      {"every line break is one enter", "\x1b[200~a\r\nb\rc\nd\n\ne\x1b[201~",
       "97p 13p 98p 13p 99p 13p 100p 13p 13p 101p "},
      {"umlauts", "\x1b[200~\xc3\xa4\xc3\x9f\x1b[201~", "132p 225p "},
      {"control bytes and sequences are no text", "\x1b[200~\tx\x07\x1b[Ay\x7f\x1b[201~",
       "120p 65p 121p "},
      {"keys after the paste are keys", "\x1b[200~a\x1b[201~\x1b[B\r", "97p 0 80 13 "},
      {"end marker alone", "\x1b[201~x", "120 "},
  };
  for (const auto& c : cases) {
    KeyDecoder d;
    ResetKeyDecoder(d);
    for (char ch : c.bytes) FeedKeyByte(d, static_cast<uint8_t>(ch), 0);
    EXPECT_EQ(Marked(d), c.codes) << c.name;
    EXPECT_FALSE(KeyDecoderWaiting(d)) << c.name;
  }
}

TEST(KeyDecoder, FullQueueNeverSplitsAnExtendedKey) {
  KeyDecoder d;
  ResetKeyDecoder(d);
  FeedKeyByte(d, 'x', 0);  // odd fill level: a pair could end half in, half out
  // No code is taken out meanwhile, so 80 Up keys offer 160 codes behind the x.
  for (int i = 0; i < 80; ++i)
    for (char c : std::string("\x1b[A")) FeedKeyByte(d, static_cast<uint8_t>(c), 0);
  ASSERT_TRUE(KeyDecoderHasCode(d));
  EXPECT_EQ(KeyDecoderTakeCode(d), 'x');
  // How many keys were kept is left open. What counts is that each 0 is followed by its 72: a key
  // that finds no room has to be lost whole, or the reader would take the next key's 0 as the
  // missing half.
  while (KeyDecoderHasCode(d)) {
    EXPECT_EQ(KeyDecoderTakeCode(d), 0);
    ASSERT_TRUE(KeyDecoderHasCode(d)) << "extended key without its second code";
    EXPECT_EQ(KeyDecoderTakeCode(d), 72);
  }
}

// Through ReadKey: the short wait for a lone ESC, and keys split over reads.
class KeyReadTest : public ProgramTest {};

TEST_F(KeyReadTest, TerminalBytesThroughReadKey) {
  // Two separate pieces of input: the second begins with an ESC of its own, so the first ESC
  // cannot be the start of its F1 and comes out as 27.
  HeadlessTerminalBytes("\x1b");
  HeadlessTerminalBytes("\x1bOP\xc3\xa4\r");
  std::string got;
  // The loop has no exit of its own. Run returns false when the scripted input is used up, and
  // got, which lives outside the lambda, keeps the codes read until then.
  EXPECT_FALSE(Run([&] {
    for (;;) got += static_cast<char>(ReadKey());
  }));
  EXPECT_EQ(Printable(got), Printable(B(27) + E(59) + B(132) + B(13)));

  HeadlessTerminalBytes("\x1b");
  bool waiting = false;
  uint8_t k = 0;
  EXPECT_TRUE(Run([&] {
    // KeyPressed has to wait out the lone ESC and report it without taking it, since ReadKey must
    // still get the 27 afterwards.
    waiting = KeyPressed();
    k = ReadKey();
  }));
  EXPECT_TRUE(waiting);
  EXPECT_EQ(k, 27);
}

// Keys split over reads with gaps of virtual time, as a slow link delivers
// them: what ReadKeyCode gives, with marks as in Marked.
TEST_F(KeyReadTest, SplitKeysWithGaps) {
  // The gap follows the bytes, so the last piece of a row usually has 0.
  struct Piece {
    std::string bytes;
    int gapAfter;  // milliseconds
  };
  // After ESC a gap of 40 ms still joins the rest to a key. After 200 or 300 ms the ESC has
  // already been given out as 27; a late [B is then still recognised as Down, but marked as a
  // remainder, 0r 80r. After 2000 ms the same bytes are plain characters, 91 and 66. A paste
  // without an end marker is closed by 3000 ms of silence, so the c that follows is an ordinary
  // key.
  const struct {
    const char* name;
    std::vector<Piece> pieces;
    const char* codes;
  } cases[] = {
      {"esc, 40 ms, [B", {{"\x1b", 40}, {"[B", 0}}, "0 80 "},
      {"esc [, 120 ms, B", {{"\x1b[", 120}, {"B", 0}}, "0 80 "},
      {"esc, 40 ms, [, 120 ms, 1;5A", {{"\x1b", 40}, {"[", 120}, {"1;5A", 0}}, "0 72 "},
      {"esc, 40 ms, O, 120 ms, P", {{"\x1b", 40}, {"O", 120}, {"P", 0}}, "0 59 "},
      {"esc, 40 ms, b is alt", {{"\x1b", 40}, {"b", 0}}, "0 48 "},
      {"lone esc, then a letter", {{"\x1b", 200}, {"b", 0}}, "27 98 "},
      {"lone esc, then the late rest", {{"\x1b", 300}, {"[B", 0}}, "27 0r 80r "},
      {"lone esc, then O alone", {{"\x1b", 300}, {"O", 500}, {"x", 0}}, "27 79r 120 "},
      {"lone esc, long before [B", {{"\x1b", 2000}, {"[B", 0}}, "27 91 66 "},
      {"paste end split over reads", {{"\x1b[200~ab\x1b[20", 50}, {"1~c", 0}}, "97p 98p 99 "},
      {"paste without end ends in silence", {{"\x1b[200~ab", 3000}, {"c", 0}}, "97p 98p 99 "},
  };
  for (const auto& c : cases) {
    // Starts each row afresh, so that unread input, an open paste or a recent ESC of one row
    // cannot change how the next is read.
    HeadlessReset();
    ResetCrt();
    for (const Piece& p : c.pieces) {
      HeadlessTerminalBytes(p.bytes);
      HeadlessTerminalGap(p.gapAfter);
    }
    std::string got;
    EXPECT_FALSE(Run([&] {
      for (;;) {
        // Unlike ReadKey, this call also hands out pasted text and tells the marks, so it is the
        // one that can show them. An extended key takes two calls, one for the 0 and one for its
        // number.
        KeyCode e = ReadKeyCode();
        got += std::to_string(e.code) + (e.pasted ? "p" : "") + (e.remainder ? "r" : "") + " ";
      }
    }));
    EXPECT_EQ(got, c.codes) << c.name;
  }
}

// A character code page 437 has not comes to the line editor with the
// character, typed or pasted; no menu sees it (ReadKey, KeyPressed and
// whole keys pass over it).
TEST_F(KeyReadTest, CharacterOutsideTheCodePageIsNamedAndNoKey) {
  HeadlessTerminalBytes("a€\x1b[200~\xf0\x9f\x98\x80\x1b[201~\x1b€");
  std::string got;
  EXPECT_FALSE(Run([&] {
    for (;;) {
      KeyEvent e = ReadKeyEvent();
      char refused[16] = "";
      if (e.refused)
        std::snprintf(refused, sizeof refused, "U+%04X", static_cast<unsigned>(e.refused));
      got += std::to_string(e.code) + (e.extended ? "." + std::to_string(e.second) : "") +
             (e.pasted ? "p" : "") + refused + " ";
    }
  }));
  // Alt and such a character stays no key at all.
  EXPECT_EQ(got, "97 0.250U+20AC 0.250pU+1F600 ");

  HeadlessTerminalBytes("€x");
  uint8_t k = 0;
  EXPECT_TRUE(Run([&] { k = ReadKey(); }));
  EXPECT_EQ(k, 'x');
  HeadlessTerminalBytes("€y");
  KeyEvent whole{};
  EXPECT_TRUE(Run([&] { whole = ReadWholeKey(); }));
  EXPECT_EQ(whole.code, 'y');
  HeadlessTerminalBytes("€");
  bool waiting = true;
  EXPECT_TRUE(Run([&] { waiting = KeyPressed(); }));
  EXPECT_FALSE(waiting);
}

// Pasted text never reaches ReadKey or KeyPressed: no menu can take it.
TEST_F(KeyReadTest, PastedTextIsNoKey) {
  // The pasted a, b and Enter are passed over, and ReadKey returns the x typed behind the paste.
  HeadlessTerminalBytes("\x1b[200~ab\r\x1b[201~x");
  uint8_t k = 0;
  EXPECT_TRUE(Run([&] { k = ReadKey(); }));
  EXPECT_EQ(k, 'x');

  HeadlessTerminalBytes("\x1b[200~ab\r\x1b[201~");
  // Starts as true, so the false expected below can only come from KeyPressed.
  bool waiting = true;
  EXPECT_TRUE(Run([&] { waiting = KeyPressed(); }));
  EXPECT_FALSE(waiting);
  // The pasted bytes were read and not merely left waiting, so the false above is an answer about
  // text that had arrived.
  EXPECT_TRUE(HeadlessScriptEmpty());
}

}  // namespace
