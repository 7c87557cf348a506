// The number rules of every prompt that takes a typed whole number.
#include "ui/typed_integer.h"

#include <gtest/gtest.h>

namespace {

// Blanks may lead but not trail or follow the sign, and the sign stands before the $: "-$10" is
// -16, "$-1" is refused.
TEST(TypedIntegerTest, Rules) {
  const struct {
    const char* text;
    bool ok;
    // Compared only for accepted texts. Numbers too long for a long are still accepted, held at 1L
    // << 40 with their sign.
    long value;
  } cases[] = {
      {"12", true, 12},
      {"   7", true, 7},
      {"+5", true, 5},
      {"-3", true, -3},
      {"$1F", true, 31},
      {" $a", true, 10},
      {"-$10", true, -16},
      {"007", true, 7},
      {"0000000001", true, 1},
      {"", false, 0},
      {"  ", false, 0},
      {"1x", false, 0},
      {"1 ", false, 0},
      {"$", false, 0},
      {"-", false, 0},
      {"$G", false, 0},
      {"1A", false, 0},
      {"- 1", false, 0},
      {"1.0", false, 0},
      {"$-1", false, 0},
      {"99999999999999999999", true, 1L << 40},
      {"-$FFFFFFFFFFFFFFFFFF", true, -(1L << 40)},
  };
  for (const auto& c : cases) {
    // No row expects -999, so a success that stores nothing fails too.
    long v = -999;
    EXPECT_EQ(ParseTypedInteger(c.text, v), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    } else {
      // A refused text leaves the caller's variable alone: "1x" must not leave the 1 read before
      // the x.
      EXPECT_EQ(v, -999) << c.text;
    }
  }
}

}  // namespace
