// The channel's buffer on its way to the file: every byte in order, in code
// page 437 and as the command line's UTF-8 (with CR LF or LF alone), also
// through the small buffer the channel falls back on and when no memory is
// left; a failed write shown once, at the next chunk (the run goes on on the
// screen) or at the close, and nothing written after it.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/dosfile.h"
#include "protocol/channel.h"
#include "support/failing_new.h"
#include "support/harness.h"

namespace {

// Every allocation of the program refused while this is set.
bool gRefuseNew = false;

// How the file is written: KORVANTE.PRO in code page 437, or the command
// line's sink in UTF-8, with CR LF or (a terminal's) LF alone.
enum class Encoding { kCp437, kUtf8, kUtf8LineFeeds };

const char* EncodingName(Encoding e) {
  switch (e) {
    case Encoding::kCp437:
      return "code page 437";
    case Encoding::kUtf8:
      return "UTF-8";
    case Encoding::kUtf8LineFeeds:
      return "UTF-8 with LF";
  }
  return "";
}

// The channel open on the file that way (the sink's descriptor in sink,
// else -1); with noBuffer the channel's buffer cannot be had. False when
// the channel did not open.
bool OpenTheFile(Encoding encoding, bool noBuffer, int& sink) {
  sink = -1;
  if (encoding == Encoding::kCp437) {
    ::unlink(kProtocolFileName);
  } else {
    sink = ::open("SINK.PRO", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    gProtocol.fileSinkFd = sink;
    gProtocol.fileSinkUtf8 = true;
    gProtocol.fileSinkLineFeeds = encoding == Encoding::kUtf8LineFeeds;
  }
  gRefuseNew = noBuffer;
  const bool opened = ProtocolOpen(ProtocolTarget::kFile);
  gRefuseNew = false;
  return opened;
}

// What the closed channel left in its file (the sink closed too).
std::string WrittenBytes(int sink) {
  if (sink < 0) return ReadBytes(kProtocolFileName);
  ::close(sink);
  gProtocol.fileSinkFd = -1;
  return ReadBytes("SINK.PRO");
}

// The bytes as the file holds them: line ends stay (CR dropped with LF
// alone), other bytes as the screen shows them.
std::string AsWritten(const std::string& bytes, Encoding encoding) {
  if (encoding == Encoding::kCp437) return bytes;
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    if (c == '\r' && encoding == Encoding::kUtf8LineFeeds) continue;
    out += (b >= 0x20 && b < 0x7F) || c == '\r' || c == '\n' ? std::string(1, c)
                                                             : cp437::ToUtf8(std::string(1, c));
  }
  return out;
}

// A file that takes only this many bytes, for as long as it lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit small = old_;
    small.rlim_cur = bytes;
    set_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  ~FileSizeLimit() {
    Lift();
    signal(SIGXFSZ, SIG_DFL);
  }
  bool set() const { return set_; }
  void Lift() { setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  rlimit old_{};
  bool set_ = false;
};

class WriterTest : public ProgramTest {
 protected:
  void TearDown() override {
    gRefuseNew = false;
    HeadlessSetScreenWatch(nullptr);
    ProgramTest::TearDown();
  }
};

// Texts of many lengths, some longer than the channel's whole buffer.
std::vector<std::string> Texts() {
  std::vector<std::string> texts;
  for (int i = 0; i < 60000; ++i) {
    std::string s =
        "Zeile " + std::to_string(i) + std::string(static_cast<size_t>(i % 97), 'a' + i % 26);
    if (i % 7 == 0) s += "\x84\x94\x81\xE1\x01\x7F";  // äöüß and control bytes in code page 437
    texts.push_back(s);
  }
  texts.push_back(std::string(3 << 20, 'L'));
  for (int i = 0; i < 20000; ++i) texts.push_back("Nachtrag " + std::to_string(i));
  return texts;
}

TEST_F(WriterTest, EveryByteReachesTheFileInOrder) {
  const std::vector<std::string> texts = Texts();
  std::string expected;
  for (size_t i = 0; i < texts.size(); ++i) expected += texts[i] + (i % 3 ? "" : "\r\n");
  for (Encoding encoding : {Encoding::kCp437, Encoding::kUtf8, Encoding::kUtf8LineFeeds}) {
    for (bool noBuffer : {false, true}) {
      SCOPED_TRACE(std::string(EncodingName(encoding)) +
                   (noBuffer ? ", the small buffer" : ", the channel's buffer"));
      int sink;
      ASSERT_TRUE(OpenTheFile(encoding, noBuffer, sink));
      for (size_t i = 0; i < texts.size(); ++i) {
        if (i % 3)
          ProtocolWrite(texts[i]);
        else
          ProtocolWriteLn(texts[i]);
        if (i % 1000 == 0) ProtocolStep();
      }
      ProtocolClose();
      EXPECT_EQ(gProtocol.fault, 0);
      EXPECT_TRUE(WrittenBytes(sink) == AsWritten(expected, encoding));
    }
  }
}

// How often the file's fault came into view, and whether the run went on.
int gShown;
bool gVisible, gGoesOn;
void WatchFault() {
  const std::string s = ScreenText();
  const bool visible = s.find("Die Protokolldatei KORVANTE.PRO kann nicht beschrieben werden !") !=
                       std::string::npos;
  if (visible && !gVisible) ++gShown;
  if (visible && s.find("Das Protokoll geht auf dem Bildschirm weiter !") != std::string::npos)
    gGoesOn = true;
  gVisible = visible;
}

std::string Line(int i) {
  std::string line = "Zeile " + std::to_string(i);
  return line + std::string(70 - line.size(), '.');
}

TEST_F(WriterTest, AFailedWriteIsShownOnceAtTheNextChunkOrAtTheClose) {
  struct Case {
    const char* what;
    bool diskFull;  // KORVANTE.PRO is the full device; else the file takes 200 KB
    int lines;      // of 72 bytes
    bool goesOn;    // found during the run
    int lastLine;   // what the window shows last
  };
  const Case cases[] = {
      // The short first chunk fits, the next one does not.
      {"several chunks", false, 40000, true, 39999},
      {"one chunk after the first", false, 5000, false, -1},
      // Nothing fits: the short first chunk finds it while the run goes on.
      {"a full disk", true, 2000, true, 1999},
      {"a full disk, less than the first chunk", true, 500, false, -1},
  };
  FileSizeLimit limit(200 << 10);
  ASSERT_TRUE(limit.set());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.lines) + " lines");
    ::unlink(kProtocolFileName);
    if (c.diskFull) {
      ASSERT_EQ(::symlink("/dev/full", kProtocolFileName), 0);
    }
    gProtocol.target = ProtocolTarget::kFile;
    gShown = 0;
    gVisible = gGoesOn = false;
    HeadlessSetScreenWatch(WatchFault);
    Keys(" ");  // the message's key
    std::string lastRow;
    EXPECT_TRUE(Run([&] {
      ProtocolRunBegin();
      for (int i = 0; i < c.lines; ++i) ProtocolWriteLn(Line(i));
      lastRow = RowText(22);
      ProtocolRunEnd();
    }));
    HeadlessSetScreenWatch(nullptr);
    EXPECT_TRUE(HeadlessScriptEmpty()) << "the message waited for its key";
    EXPECT_EQ(gShown, 1);
    EXPECT_EQ(gGoesOn, c.goesOn);
    EXPECT_EQ(gDos.lastError, 101);
    EXPECT_EQ(gProtocol.target, ProtocolTarget::kScreen);
    if (c.lastLine >= 0) {
      EXPECT_NE(lastRow.find(Line(c.lastLine)), std::string::npos) << lastRow;
    }
    if (c.diskFull) {
      ::unlink(kProtocolFileName);
      continue;
    }
    // What the file holds is what was written before the failure, in order.
    std::string written;
    for (int i = 0; i < c.lines; ++i) written += Line(i) + "\r\n";
    written.resize(200 << 10);
    EXPECT_TRUE(ReadBytes(kProtocolFileName) == written);
  }
}

TEST_F(WriterTest, TheCommandLinesOutputGetsItsFirstFailureOnly) {
  // The failure is the caller's to report (sinkError), nothing is shown and
  // the run stays on the file. The file holds what came before the failure
  // and nothing after it, though it takes bytes again once the failure is
  // found.
  const rlim_t takes[] = {1000, 200 << 10};  // the first chunk fails, a later one
  const std::string line(98, 'x');
  for (rlim_t bytes : takes) {
    SCOPED_TRACE("the file takes " + std::to_string(bytes) + " bytes");
    FileSizeLimit limit(bytes);
    ASSERT_TRUE(limit.set());
    int sink = ::open("SINK.PRO", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    gProtocol.fileSinkFd = sink;
    gProtocol.sinkError = 0;
    gProtocol.target = ProtocolTarget::kFile;
    std::string expected;
    EXPECT_TRUE(Run([&] {
      ProtocolRunBegin();
      for (int i = 0; i < 40000; ++i) {
        ProtocolWriteLn(line);
        expected += line + "\r\n";
        if (gProtocol.sinkError) limit.Lift();
      }
      ProtocolRunEnd();
    }));
    ::close(sink);
    gProtocol.fileSinkFd = -1;
    EXPECT_EQ(gProtocol.sinkError, 101);
    EXPECT_EQ(gProtocol.target, ProtocolTarget::kFile);
    expected.resize(bytes);
    EXPECT_TRUE(ReadBytes("SINK.PRO") == expected);
  }
}

TEST_F(WriterTest, AChunkIsWrittenWhenNoMemoryIsLeft) {
  // Written from where it is: neither the last chunk nor its UTF-8 form
  // asks for memory.
  static const char kLine[] = "Alle Menschen sind sterblich \x84";
  for (Encoding encoding : {Encoding::kCp437, Encoding::kUtf8, Encoding::kUtf8LineFeeds}) {
    SCOPED_TRACE(EncodingName(encoding));
    int sink;
    ASSERT_TRUE(OpenTheFile(encoding, false, sink));
    const int lines = 20000;  // the last chunk shorter than the first
    for (int i = 0; i < lines; ++i) {
      if (i == lines / 2) gRefuseNew = true;
      ProtocolWriteLn(kLine);
    }
    bool thrown = false;
    try {
      ProtocolClose();
    } catch (const std::bad_alloc&) {
      thrown = true;
    }
    gRefuseNew = false;
    EXPECT_FALSE(thrown);
    std::string expected;
    for (int i = 0; i < lines; ++i) expected += std::string(kLine) + "\r\n";
    EXPECT_TRUE(WrittenBytes(sink) == AsWritten(expected, encoding));
  }
}

}  // namespace

// Refused on request.
bool RefuseNew(std::size_t) {
  return gRefuseNew;
}
