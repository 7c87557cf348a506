// The terminal frame: only changed cells are sent, colours in DOS order as
// SGR, glyphs as UTF-8, the cursor where the program left it.
#include <map>
#include <memory>
#include <random>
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
  EXPECT_NE(text.find("Bitte das Terminal auf mindestens 80 × 25 Zeichen vergrößern."),
            std::string::npos);
  EXPECT_EQ(text.find("ESC oder q"), std::string::npos);
  out->size = 0;
  ComposeSizeNotice(*out, 79, 24, true);
  text.assign(out->data, out->size);
  EXPECT_NE(text.find("\x1b[4;1HESC oder q beendet das Programm."), std::string::npos);
  out->size = 0;
  ComposeSizeNotice(*out, 10);
  text.assign(out->data, out->size);
  EXPECT_EQ(text.substr(text.size() - 10), "Bitte das ");
}

// A terminal as the frames assume it: no auto-wrap, a scroll region whose
// line feed and reverse index move its rows, rows coming in blank in the
// current colours, SGR in DOS colours. It reads a frame's bytes and keeps
// what the screen shows.
class TerminalModel {
 public:
  TerminalModel() {
    for (int b = 0; b < 256; ++b) {
      std::string utf8;
      cp437::AppendUtf8(utf8, static_cast<uint8_t>(b));
      glyphOf_[utf8] = static_cast<uint8_t>(b);
    }
    Clear();
  }
  void Feed(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
      const uint8_t c = static_cast<uint8_t>(bytes[i]);
      if (c == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        size_t j = i + 2;
        while (j < bytes.size() && (bytes[j] < 0x40 || bytes[j] > 0x7e)) ++j;
        Csi(bytes.substr(i + 2, j - i - 2), bytes[j]);
        i = j + 1;
      } else if (c == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == 'M') {
        if (y_ == top_)
          Scroll(-1);
        else if (y_ > 1)
          --y_;
        i += 2;
      } else if (c == '\r') {
        x_ = 1;
        ++i;
      } else if (c == '\n') {
        if (y_ == bottom_)
          Scroll(1);
        else if (y_ < kScreenRows)
          ++y_;
        ++i;
      } else {
        size_t n = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
        auto found = glyphOf_.find(bytes.substr(i, n));
        ADD_FAILURE_IF(found == glyphOf_.end(), "not a glyph at byte " + std::to_string(i));
        cell_[y_ - 1][x_ - 1] = {found == glyphOf_.end() ? uint8_t{0} : found->second, sgr_};
        if (x_ < kScreenColumns) ++x_;
        i += n;
      }
    }
  }
  VideoCell At(int x, int y) const { return cell_[y - 1][x - 1]; }

 private:
  static void ADD_FAILURE_IF(bool bad, const std::string& what) {
    if (bad) ADD_FAILURE() << what;
  }
  void Clear() {
    for (auto& row : cell_)
      for (auto& c : row) c = {' ', sgr_};
  }
  void Scroll(int rows) {
    if (rows > 0) {
      for (int y = top_; y < bottom_; ++y)
        for (int x = 0; x < kScreenColumns; ++x) cell_[y - 1][x] = cell_[y][x];
      for (int x = 0; x < kScreenColumns; ++x) cell_[bottom_ - 1][x] = {' ', sgr_};
    } else {
      for (int y = bottom_; y > top_; --y)
        for (int x = 0; x < kScreenColumns; ++x) cell_[y - 1][x] = cell_[y - 2][x];
      for (int x = 0; x < kScreenColumns; ++x) cell_[top_ - 1][x] = {' ', sgr_};
    }
  }
  void Csi(const std::string& text, char final) {
    std::vector<int> p;
    if (!text.empty() && text[0] == '?') return;  // modes: cursor, wrap, paste
    size_t at = 0;
    while (at <= text.size()) {
      size_t end = text.find(';', at);
      if (end == std::string::npos) end = text.size();
      p.push_back(end > at ? std::stoi(text.substr(at, end - at)) : 0);
      at = end + 1;
    }
    auto arg = [&](size_t k, int otherwise) { return k < p.size() && p[k] ? p[k] : otherwise; };
    switch (final) {
      case 'H':
        y_ = arg(0, 1);
        x_ = arg(1, 1);
        break;
      case 'G':
        x_ = arg(0, 1);
        break;
      case 'C':
        x_ = std::min(kScreenColumns, x_ + arg(0, 1));
        break;
      case 'r':
        top_ = arg(0, 1);
        bottom_ = arg(1, kScreenRows);
        x_ = y_ = 1;
        break;
      case 'J':
        Clear();
        break;
      case 'm':
        for (int v : p) {
          static const int kDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};
          if (v == 0) sgr_ = 0x07;
          if (v == 5) sgr_ |= kBlink;
          if (v == 25) sgr_ &= ~kBlink;
          if (v >= 30 && v <= 37) sgr_ = (sgr_ & 0xF0) | kDos[v - 30];
          if (v >= 90 && v <= 97) sgr_ = (sgr_ & 0xF0) | (8 + kDos[v - 90]);
          if (v >= 40 && v <= 47) sgr_ = (sgr_ & 0x8F) | (kDos[v - 40] << 4);
        }
        break;
      default:
        ADD_FAILURE() << "unexpected sequence CSI " << text << final;
    }
  }
  std::map<std::string, uint8_t> glyphOf_;
  VideoCell cell_[kScreenRows][kScreenColumns];
  int x_ = 1, y_ = 1, top_ = 1, bottom_ = kScreenRows;
  uint8_t sgr_ = 0x07;
};

// Protocol runs in the window, presented after every write as with fast
// output off, paged back at the end: after every frame the terminal shows
// exactly video memory.
TEST_F(TerminalFrameTest, TerminalShowsVideoMemoryAfterEveryFrame) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    ResetCrt();
    frame_ = TerminalFrame{};
    TerminalModel terminal;
    std::mt19937 random(seed);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto present = [&](int step) {
      SyncVideo();
      terminal.Feed(Compose());
      gCrt.scroll = ScrollHint{};
      for (int y = 1; y <= kScreenRows; ++y)
        for (int x = 1; x <= kScreenColumns; ++x) {
          const VideoCell want = gCrt.video.cell[y - 1][x - 1], have = terminal.At(x, y);
          ASSERT_TRUE(want.glyph == have.glyph && want.attribute == have.attribute)
              << "step " << step << ", cell " << x << "," << y;
        }
    };
    gCrt.cursorHidden = true;
    FullWindow();
    SetForeground(15);
    PutText(1, 1, std::string(80, '\xCD'));
    for (int y = 2; y <= 23; ++y) PutText(1, y, "\xBA"), PutText(80, y, "\xBA");
    Window(2, 2, 79, 23);
    SetForeground(3);
    ClrScr();
    BeginWindowLog();
    present(0);
    for (int step = 1; step <= 300; ++step) {
      const int what = below(10);
      if (what < 6) {
        std::string line(static_cast<size_t>(below(3) * 4), ' ');
        for (int n = below(90); n > 0; --n)
          line += static_cast<char>(below(4) ? 'a' + below(26) : 0x80 + below(128));
        Write(line);
        if (below(3)) Write("\r\n");
      } else if (what < 8) {
        SetForeground(below(16));
      } else if (what < 9) {
        Write(std::string(static_cast<size_t>(1 + below(30)), '\n'));
      } else {
        WindowLogShow(WindowLogViewTop() - below(30) + 10);
      }
      present(step);
    }
    EndWindowLog();
  }
}

// With fast screen output off a protocol that scrolls through the window
// line by line moves the window's rows in the terminal: far fewer bytes go
// out than when every row is drawn again after each line.
TEST_F(TerminalFrameTest, ScrollingProtocolSendsLittleMoreThanItsText) {
  gCrt.cursorHidden = true;
  FullWindow();
  SetForeground(15);
  for (int y = 2; y <= 23; ++y) PutText(1, y, "\xBA"), PutText(80, y, "\xBA");
  Window(2, 2, 79, 23);
  SetForeground(3);
  ClrScr();
  BeginWindowLog();
  Compose();
  size_t text = 0, sent = 0;
  for (int i = 0; i < 400; ++i) {
    const std::string margin(8, ' ');
    const std::string lines[] = {
        margin + "       Nach Regel 1.3:\r\n", "\r\n",
        margin + "             Alle T" + std::to_string(i) + " sind T7\r\n",
        margin + "       weil: Alle T" + std::to_string(i) + " sind T6\r\n"};
    for (const std::string& line : lines) {
      Write(line);
      text += line.size();
      SyncVideo();
      sent += Compose().size();
      gCrt.scroll = ScrollHint{};
    }
  }
  EndWindowLog();
  EXPECT_LE(sent, 2 * text) << "text " << text;
}

}  // namespace
