// The size request of the real program in a terminal of 80 x 24, played by
// this test through a pseudo-terminal: a terminal that grants the request
// gets its old size back at the end, one whose user chose another size
// meanwhile keeps it, and one that does not answer shows the notice.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/folder_lock.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kRequest = "\x1b[8;25;80t";
constexpr const char* kRestore = "\x1b[8;24;80t";
constexpr const char* kLeave = "\x1b[?1049l";

long long NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

// The program on a pseudo-terminal of 80 x 24 in a folder with the help
// file and configuration of the build, so that the main menu comes at once.
class SizeRequestTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    program_ = std::string(KORVANTE_BINARY_DIR) + "/korvante";
    ASSERT_EQ(access(program_.c_str(), X_OK), 0) << "no program at " << program_;
    for (const char* f : {"KORVANTE.HLP", "KORVANTE.CFG"}) {
      std::string from = std::string(KORVANTE_BINARY_DIR) + "/" + f;
      if (fs::exists(from)) fs::copy_file(from, dir_ + "/" + f);
    }
    // The program started here is the only one in the folder: the
    // harness's start would hold it against the program.
    UnlockWorkingFolder();
    winsize ws{};
    ws.ws_row = 24;
    ws.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      setenv("TERM", "xterm", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      execl(program_.c_str(), program_.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  void TearDown() override {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    ProgramTest::TearDown();
  }
  // Reads the program's output until it holds `text` after `from`, or the
  // program ends, or a generous time has passed.
  bool ReadUntil(const std::string& text, size_t from = 0) {
    long long until = NowMs() + 10000;
    while (output_.find(text, from) == std::string::npos) {
      long long left = until - NowMs();
      if (left <= 0) return false;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buf[4096];
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) return false;  // the program ended (EIO)
      output_.append(buf, static_cast<size_t>(n));
    }
    return true;
  }
  void Resize(int columns, int rows) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(columns);
    ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &ws), 0);
  }
  // ESC and, once the question is there, x; then the rest of the output
  // and the exit status.
  int EndProgram() {
    size_t at = output_.size();
    EXPECT_EQ(write(master_, "\x1b", 1), 1);
    EXPECT_TRUE(ReadUntil("Programmabbruch", at));
    EXPECT_EQ(write(master_, "x", 1), 1);
    ReadUntil("\x01never\x01");
    int status = 0;
    waitpid(pid_, &status, 0);
    exited_ = true;
    return status;
  }
  std::string After(const std::string& text) {
    size_t at = output_.rfind(text);
    return at == std::string::npos ? std::string() : output_.substr(at);
  }
  std::string program_, output_;
  int master_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
};

TEST_F(SizeRequestTest, AGrantedRequestIsUndoneAtTheEnd) {
  ASSERT_TRUE(ReadUntil(kRequest));
  Resize(80, 25);  // the terminal grants it (the kernel sends SIGWINCH)
  ASSERT_TRUE(ReadUntil("Version 1.3"));
  EXPECT_EQ(output_.find("Das Terminal hat"), std::string::npos);
  EXPECT_EQ(EndProgram(), 0);
  EXPECT_NE(After(kLeave).find(kRestore), std::string::npos) << "no way back to 80 x 24";
}

TEST_F(SizeRequestTest, TheOldSizeComesBackOnASignalToo) {
  ASSERT_TRUE(ReadUntil(kRequest));
  Resize(80, 25);
  ASSERT_TRUE(ReadUntil("Version 1.3"));
  kill(pid_, SIGTERM);
  ReadUntil("\x01never\x01");
  int status = 0;
  waitpid(pid_, &status, 0);
  exited_ = true;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(After(kLeave).find(kRestore), std::string::npos);
}

TEST_F(SizeRequestTest, ASizeTheUserChoseMeanwhileStays) {
  ASSERT_TRUE(ReadUntil(kRequest));
  Resize(80, 25);
  ASSERT_TRUE(ReadUntil("Version 1.3"));
  size_t at = output_.size();
  Resize(120, 40);
  ReadUntil("\x1b[2J", at);  // redrawn for the new size
  EXPECT_EQ(EndProgram(), 0);
  EXPECT_EQ(After(kLeave).find("\x1b[8;"), std::string::npos);
}

// Not granted in time: the notice names the sizes. Granted late after all
// (the size asked for comes), it is undone at the end just the same; a
// terminal that ignores requests ignores that one too.
TEST_F(SizeRequestTest, AnUnansweredRequestGivesTheNotice) {
  ASSERT_TRUE(ReadUntil(kRequest));
  ASSERT_TRUE(ReadUntil("Das Terminal hat 80 × 24 Zeichen; gebraucht werden 80 × 25."));
  EXPECT_NE(output_.find("Bitte das Terminal auf mindestens 80 × 25 Zeichen"), std::string::npos);
  Resize(80, 25);
  ASSERT_TRUE(ReadUntil("Version 1.3"));
  EXPECT_EQ(EndProgram(), 0);
  EXPECT_NE(After(kLeave).find(kRestore), std::string::npos);
}

}  // namespace
