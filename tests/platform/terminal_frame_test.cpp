// The terminal frame: only changed cells are sent, colours in DOS order as
// SGR, glyphs as UTF-8, the cursor where the program left it.
#include <memory>
#include <string>

#include "platform/terminal.h"
#include "support/harness.h"

namespace {

class TerminalFrameTest : public ProgramTest {
 protected:
  std::string Compose() {
    out_->size = 0;
    ComposeFrame(*out_, frame_, gCrt);
    return std::string(out_->data, out_->size);
  }
  std::unique_ptr<FrameBuffer> out_ = std::make_unique<FrameBuffer>();
  TerminalFrame frame_{};
};

TEST(TerminalSgr, DosColourOrder) {
  const struct {
    uint8_t attribute;
    const char* sgr;
  } cases[] = {
      {0x07, "\x1b[0;37;40m"},    // light grey on black
      {0x03, "\x1b[0;36;40m"},    // cyan: the normal colours
      {0x01, "\x1b[0;34;40m"},    // DOS 1 is blue
      {0x04, "\x1b[0;31;40m"},    // DOS 4 is red
      {0x06, "\x1b[0;33;40m"},    // brown
      {0x05, "\x1b[0;35;40m"},    // magenta
      {0x02, "\x1b[0;32;40m"},    // green
      {0x78, "\x1b[0;90;47m"},    // dark grey on light grey: the inverse colours
      {0x1F, "\x1b[0;97;44m"},    // white on blue: the banner
      {0x0E, "\x1b[0;93;40m"},    // yellow
      {0x09, "\x1b[0;94;40m"},    // light blue
      {0x8C, "\x1b[0;91;40;5m"},  // blinking light red: editor errors
      {0x64, "\x1b[0;31;43m"},    // red on brown
  };
  for (const auto& c : cases) {
    auto out = std::make_unique<FrameBuffer>();
    out->size = 0;
    AppendSgr(*out, c.attribute);
    EXPECT_EQ(std::string(out->data, out->size), c.sgr) << int(c.attribute);
  }
}

TEST_F(TerminalFrameTest, FirstFrameDrawsAllThenOnlyChanges) {
  gCrt.video.cell[0][0] = {0xC9, 0x1F};
  std::string first = Compose();
  EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(first.find("\x1b[1;1H\x1b[0;97;44m╔\x1b[0;36;40m "), std::string::npos);
  EXPECT_EQ(Compose(), "");  // nothing changed, nothing sent

  gCrt.video.cell[24][79] = {24, 0x78};  // the arrow glyph in the last cell
  gCrt.video.cell[1][0] = {132, 0x03};
  std::string next = Compose();
  EXPECT_EQ(next.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(next.find("\x1b[2;1H\x1b[0;36;40mä"), std::string::npos);
  EXPECT_NE(next.find("\x1b[25;80H\x1b[0;90;47m↑"), std::string::npos);
  EXPECT_EQ(next.find("#"), std::string::npos);
  // One cell's worth of glyphs each: no unchanged cell is repeated.
  EXPECT_EQ(next.find(" "), std::string::npos);
}

TEST_F(TerminalFrameTest, NoAutoWrapAssumedAfterTheLastColumn) {
  Compose();
  gCrt.video.cell[0][79] = {'a', 0x07};
  gCrt.video.cell[1][0] = {'b', 0x07};
  std::string next = Compose();
  EXPECT_NE(next.find("\x1b[1;80H\x1b[0;37;40ma\x1b[2;1Hb"), std::string::npos) << next;
  // Neighbours on one row need no move in between.
  gCrt.video.cell[5][3] = {'c', 0x07};
  gCrt.video.cell[5][4] = {'d', 0x07};
  next = Compose();
  EXPECT_NE(next.find("\x1b[6;4H\x1b[0;37;40mcd"), std::string::npos) << next;
}

TEST_F(TerminalFrameTest, CursorFollowsTheProgram) {
  gCrt.cursorX = 12;
  gCrt.cursorY = 7;
  gCrt.cursorHidden = false;
  std::string first = Compose();
  EXPECT_TRUE(first.ends_with("\x1b[0m\x1b[7;12H\x1b[?25h")) << first.substr(first.size() - 20);
  gCrt.cursorHidden = true;
  EXPECT_EQ(Compose(), "\x1b[?25l");
  EXPECT_EQ(Compose(), "");
  gCrt.cursorHidden = false;
  gCrt.cursorX = 1;
  EXPECT_EQ(Compose(), "\x1b[7;1H\x1b[?25h");
}

TEST(TerminalNotice, CutToTheTerminalWidth) {
  auto out = std::make_unique<FrameBuffer>();
  out->size = 0;
  ComposeSizeNotice(*out, 79);
  std::string text(out->data, out->size);
  EXPECT_NE(text.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(text.find("Bitte das Terminal auf mindestens 80 x 25 Zeichen vergrößern."),
            std::string::npos);
  out->size = 0;
  ComposeSizeNotice(*out, 10);
  text.assign(out->data, out->size);
  EXPECT_EQ(text.substr(text.size() - 10), "Bitte das ");
}

}  // namespace
