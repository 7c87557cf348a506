// The channel's one buffer and the file's writer thread: every byte in
// order with the thread, without it and with both taking pieces (also as
// UTF-8 for the command line), also when no memory is left, and a failure of the thread's write
// shown once, at the next hand-over (the run goes on on the screen) or at
// the close.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/crt.h"
#include "platform/dosfile.h"
#include "protocol/channel.h"
#include "support/failing_new.h"
#include "support/harness.h"

namespace {

// The owner writes every other piece itself, as where the thread is slower.
bool EveryOtherPiece(long long piece) {
  return piece % 2 == 1;
}

// How a test writes: through the thread, in place, or both taking pieces.
enum Way { kThread, kInPlace, kBoth };

std::string WayName(Way way, bool utf8) {
  return std::string(way == kInPlace ? "without" : "with") + " the thread" +
         (way == kBoth ? " for every other piece" : "") + (utf8 ? ", UTF-8" : "");
}

// The writer set up that way and the channel open on KORVANTE.PRO, or with
// utf8 on the command line's UTF-8 sink (its descriptor in sink, else -1);
// false when the channel did not open.
bool OpenTheFile(Way way, bool utf8, int& sink) {
  gAppendWritersOff = way == kInPlace;
  gAppendOwnWriteChoice = way == kBoth ? EveryOtherPiece : nullptr;
  sink = -1;
  if (utf8) {
    sink = ::open("SINK.PRO", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    gProtocol.fileSinkFd = sink;
    gProtocol.fileSinkUtf8 = true;
  } else {
    ::unlink(kProtocolFileName);
  }
  return ProtocolOpen(kTargetFile);
}

// What the closed channel left in its file (the sink closed too).
std::string WrittenBytes(int sink) {
  if (sink < 0) return ReadBytes(kProtocolFileName);
  ::close(sink);
  gProtocol.fileSinkFd = -1;
  return ReadBytes("SINK.PRO");
}

class WriterTest : public ProgramTest {
 protected:
  void TearDown() override {
    gAppendWritersOff = false;
    gAppendOwnWriteChoice = nullptr;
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
    if (i % 7 == 0) s += "\x84\x94\x81\xE1";  // äöüß in code page 437
    texts.push_back(s);
  }
  texts.push_back(std::string(3 << 20, 'L'));
  for (int i = 0; i < 20000; ++i) texts.push_back("Nachtrag " + std::to_string(i));
  return texts;
}

// The command line's UTF-8: line ends stay, other bytes as the screen shows them.
std::string Utf8Output(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    out += (b >= 0x20 && b < 0x7F) || c == '\r' || c == '\n' ? std::string(1, c)
                                                             : cp437::ToUtf8(std::string(1, c));
  }
  return out;
}

// Whether the calling thread may run where it could before (the writer
// keeps it on one processor only while it lives).
bool SameProcessors(const cpu_set_t& before) {
  cpu_set_t now;
  CPU_ZERO(&now);
  return sched_getaffinity(0, sizeof now, &now) == 0 && CPU_EQUAL(&now, &before);
}

TEST_F(WriterTest, EveryByteReachesTheFileInOrder) {
  cpu_set_t before;
  CPU_ZERO(&before);
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  const std::vector<std::string> texts = Texts();
  std::string expected;
  for (size_t i = 0; i < texts.size(); ++i) expected += texts[i] + (i % 3 ? "" : "\r\n");
  for (Way way : {kThread, kInPlace, kBoth}) {
    for (bool utf8 : {false, true}) {
      SCOPED_TRACE(WayName(way, utf8));
      int sink;
      ASSERT_TRUE(OpenTheFile(way, utf8, sink));
      for (size_t i = 0; i < texts.size(); ++i) {
        if (i % 3)
          ProtocolWrite(texts[i]);
        else
          ProtocolWriteLn(texts[i]);
        if (i % 1000 == 0) ProtocolStep();
      }
      ProtocolClose();
      EXPECT_EQ(gProtocol.fault, 0);
      EXPECT_TRUE(WrittenBytes(sink) == (utf8 ? Utf8Output(expected) : expected));
      EXPECT_TRUE(SameProcessors(before));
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

TEST_F(WriterTest, TheThreadsFailureIsShownOnceAtTheNextHandOverOrAtTheClose) {
  // The file takes 200 KB: the first piece (written at once), not the next.
  signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 200 << 10;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  struct Case {
    bool off;
    bool (*inPlace)(long long piece);
    int lines;     // of 72 bytes
    bool goesOn;   // found during the run
    int lastLine;  // what the window shows last
  };
  const Case cases[] = {
      {false, nullptr, 40000, true, 39999},  // several pieces: the next hand-over finds it
      {false, nullptr, 5000, false, -1},     // one piece after the first: the close finds it
      // Without it the same pieces are written at once.
      {true, nullptr, 40000, true, 39999},
      {true, nullptr, 5000, false, -1},
      // The owner's own piece fails at once, the thread's at the next hand-over.
      {false, EveryOtherPiece, 40000, true, 39999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.off ? "without" : "with") + " the thread" +
                 (c.inPlace ? " for every other piece, " : ", ") + std::to_string(c.lines) +
                 " lines");
    ::unlink(kProtocolFileName);
    gAppendWritersOff = c.off;
    gAppendOwnWriteChoice = c.inPlace;
    gProtocol.target = kTargetFile;
    gShown = 0;
    gVisible = gGoesOn = false;
    HeadlessSetScreenWatch(WatchFault);
    Keys(" ");  // the message's key
    std::string lastRow;
    EXPECT_TRUE(Run([&] {
      ProtocolRunBegin();
      for (int i = 0; i < c.lines; ++i) {
        std::string line = "Zeile " + std::to_string(i);
        ProtocolWriteLn(line + std::string(70 - line.size(), '.'));
      }
      lastRow = RowText(22);
      ProtocolRunEnd();
    }));
    HeadlessSetScreenWatch(nullptr);
    EXPECT_TRUE(HeadlessScriptEmpty()) << "the message waited for its key";
    EXPECT_EQ(gShown, 1);
    EXPECT_EQ(gGoesOn, c.goesOn);
    EXPECT_EQ(gDos.lastError, 101);
    EXPECT_EQ(gProtocol.target, kTargetScreen);
    if (c.lastLine >= 0) {
      EXPECT_NE(lastRow.find("Zeile " + std::to_string(c.lastLine) + "..."), std::string::npos)
          << lastRow;
    }
    // What the file holds is what was written before the failure, in order.
    const std::string file = ReadBytes(kProtocolFileName);
    EXPECT_EQ(file.substr(0, 14), "Zeile 0.......");
    EXPECT_LE(file.size(), 200u << 10);
  }
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, SIG_DFL);
}

TEST_F(WriterTest, TheCommandLinesOutputGetsItsFirstFailureOnly) {
  // Output to a file that takes 200 KB: the failure is the caller's to
  // report (sinkError), nothing is shown and the run stays on the file.
  signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 200 << 10;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  for (bool off : {false, true}) {
    SCOPED_TRACE(off ? "without the thread" : "with the thread");
    gAppendWritersOff = off;
    int sink = ::open("SINK.PRO", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    gProtocol.fileSinkFd = sink;
    gProtocol.sinkError = 0;
    gProtocol.target = kTargetFile;
    EXPECT_TRUE(Run([&] {
      ProtocolRunBegin();
      for (int i = 0; i < 40000; ++i) ProtocolWriteLn(std::string(98, 'x'));
      ProtocolRunEnd();
    }));
    ::close(sink);
    gProtocol.fileSinkFd = -1;
    EXPECT_EQ(gProtocol.sinkError, 101);
    EXPECT_EQ(gProtocol.target, kTargetFile);
  }
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, SIG_DFL);
}

// Every allocation of the program refused while this is set.
bool gRefuseNew = false;

TEST_F(WriterTest, APieceIsWrittenWhenNoMemoryIsLeft) {
  // Written from where it is: neither the last piece nor its UTF-8 form
  // asks for memory, with the thread or without it.
  static const char kLine[] = "Alle Menschen sind sterblich";
  for (Way way : {kThread, kInPlace, kBoth}) {
    for (bool utf8 : {false, true}) {
      SCOPED_TRACE(WayName(way, utf8));
      int sink;
      ASSERT_TRUE(OpenTheFile(way, utf8, sink));
      const int lines = 20000;  // the last piece shorter than the first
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
      EXPECT_TRUE(WrittenBytes(sink) == expected);
    }
  }
}

}  // namespace

// Refused on request.
bool RefuseNew(std::size_t) {
  return gRefuseNew;
}
