// The terminal backend of the interactive program: raw keyboard input,
// presentation of video memory on the alternate screen, the bell, the
// terminal size, and the restore of the terminal on every way out.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/crt.h"
#include "platform/dosfile.h"
#include "platform/terminal.h"

namespace {

// Alternate screen, no auto-wrap (the last cell of row 25 must not
// scroll), steady block cursor, bracketed paste (pasted text comes marked,
// so that it can never act as menu keys).
constexpr char kEnterBytes[] = "\x1b[?1049h\x1b[?7l\x1b[2 q\x1b[?2004h\x1b[0m\x1b[2J";
// CAN first: it ends any sequence a signal may have cut in half; then the
// scroll region that a protocol run may have left set.
constexpr char kLeaveBytes[] = "\x18\x1b[0m\x1b[r\x1b[0 q\x1b[?2004l\x1b[?25h\x1b[?7h\x1b[?1049l";
// The Linux console knows no cursor-shape sequence and would print its
// last letter, so there the shape is left alone (unknown private modes
// such as bracketed paste it ignores).
constexpr char kEnterBytesConsole[] = "\x1b[?1049h\x1b[?7l\x1b[?2004h\x1b[0m\x1b[2J";
constexpr char kLeaveBytesConsole[] = "\x18\x1b[0m\x1b[r\x1b[?2004l\x1b[?25h\x1b[?7h\x1b[?1049l";

struct TerminalState {
  volatile sig_atomic_t open;
  volatile sig_atomic_t resized;  // SIGWINCH came: ask the size again
  volatile sig_atomic_t redraw;   // back from a stop: draw everything
  termios saved;
  termios raw;
  int wakeRead, wakeWrite;  // self-pipe that wakes the key wait on signals
  int columns, rows;
  bool noticeShown;
  TerminalFrame frame;
  FrameBuffer out;
  const char* enterBytes;  // chosen once at open, read by the signal handlers
  size_t enterSize;
  const char* leaveBytes;
  size_t leaveSize;
} gTerm;

// Only async-signal-safe calls from here to the handlers' end.
void WriteAll(const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(STDOUT_FILENO, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
    } else if (n < 0 && (errno == EINTR)) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{STDOUT_FILENO, POLLOUT, 0};
      if (::poll(&p, 1, 1000) <= 0) return;
    } else {
      return;
    }
  }
}

void Wake() {
  char c = 1;
  ssize_t ignored = ::write(gTerm.wakeWrite, &c, 1);
  (void)ignored;
}

void RestoreTerminalEmergency() {
  if (!gTerm.open) return;
  gTerm.open = 0;
  WriteAll(gTerm.leaveBytes, gTerm.leaveSize);
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &gTerm.saved);
}

void OnEndSignal(int) {
  SafeWriterRemoveOnSignal();  // a save cut short leaves no temporary file
  RestoreTerminalEmergency();
  ::_exit(0);
}

// A crash is not a normal end: restore, then die of the same signal.
void OnFatalSignal(int sig) {
  int saved = errno;
  SafeWriterRemoveOnSignal();
  RestoreTerminalEmergency();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
  errno = saved;
}

void OnResize(int) {
  int saved = errno;
  gTerm.resized = 1;
  Wake();
  errno = saved;
}

// Ctrl-Z is a key (ISIG is off), but a stop sent from outside hands the
// terminal back while stopped and takes it again on continue.
void OnStop(int) {
  int saved = errno;
  bool wasOpen = gTerm.open;
  RestoreTerminalEmergency();
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(SIGTSTP);
  // Continued.
  struct sigaction again {};
  again.sa_handler = OnStop;
  sigemptyset(&again.sa_mask);
  again.sa_flags = SA_RESTART;
  ::sigaction(SIGTSTP, &again, nullptr);
  if (wasOpen) {
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &gTerm.raw);
    WriteAll(gTerm.enterBytes, gTerm.enterSize);
    gTerm.open = 1;
    gTerm.redraw = 1;
    gTerm.resized = 1;
    Wake();
  }
  errno = saved;
}

// Continued after a stop we did not see (SIGSTOP): the shell may have
// changed the modes meanwhile.
void OnContinue(int) {
  int saved = errno;
  if (gTerm.open) {
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &gTerm.raw);
    WriteAll(gTerm.enterBytes, gTerm.enterSize);
    gTerm.redraw = 1;
    gTerm.resized = 1;
    Wake();
  }
  errno = saved;
}

void Handle(int sig, void (*handler)(int), int flags) {
  struct sigaction a {};
  a.sa_handler = handler;
  sigemptyset(&a.sa_mask);
  a.sa_flags = flags;
  ::sigaction(sig, &a, nullptr);
}

void QuerySize() {
  winsize ws{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    gTerm.columns = ws.ws_col;
    gTerm.rows = ws.ws_row;
  } else {
    gTerm.columns = kScreenColumns;
    gTerm.rows = kScreenRows;
  }
}

bool TooSmall() {
  return gTerm.columns < kScreenColumns || gTerm.rows < kScreenRows;
}

void DrainWakePipe() {
  char buf[64];
  while (::read(gTerm.wakeRead, buf, sizeof buf) > 0) {
  }
}

// The terminal is gone (hang-up, end of input): nothing can be read any
// more, so the program ends as on SIGHUP instead of waiting forever.
[[noreturn]] void InputLost() {
  TerminalClose();
  ::_exit(0);
}

long long MonotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

}  // namespace

bool TerminalOpen() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) return false;
  if (::tcgetattr(STDIN_FILENO, &gTerm.saved) != 0) return false;
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  gTerm.wakeRead = pipeEnds[0];
  gTerm.wakeWrite = pipeEnds[1];

  termios raw = gTerm.saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF | IXANY);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Ctrl-O and Ctrl-V are program keys, not discard and literal-next.
  raw.c_cc[VDISCARD] = _POSIX_VDISABLE;
  raw.c_cc[VLNEXT] = _POSIX_VDISABLE;
  gTerm.raw = raw;

  const char* term = std::getenv("TERM");
  bool console = term && std::strncmp(term, "linux", 5) == 0;
  gTerm.enterBytes = console ? kEnterBytesConsole : kEnterBytes;
  gTerm.enterSize = console ? sizeof kEnterBytesConsole - 1 : sizeof kEnterBytes - 1;
  gTerm.leaveBytes = console ? kLeaveBytesConsole : kLeaveBytes;
  gTerm.leaveSize = console ? sizeof kLeaveBytesConsole - 1 : sizeof kLeaveBytes - 1;

  // Handlers first, so that no way out between here and the end misses the restore.
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) Handle(sig, OnEndSignal, 0);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    Handle(sig, OnFatalSignal, SA_RESETHAND);
  Handle(SIGWINCH, OnResize, SA_RESTART);
  Handle(SIGTSTP, OnStop, SA_RESTART);
  Handle(SIGCONT, OnContinue, SA_RESTART);
  Handle(SIGPIPE, SIG_IGN, 0);

  if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0) return false;
  gTerm.open = 1;
  std::atexit(TerminalClose);
  WriteAll(gTerm.enterBytes, gTerm.enterSize);
  QuerySize();
  gTerm.frame.valid = false;
  gTerm.noticeShown = false;
  return true;
}

void TerminalClose() {
  if (!gTerm.open) return;
  // Block the end signals so a handler does not restore a second time midway.
  sigset_t set, old;
  sigemptyset(&set);
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGWINCH, SIGTSTP, SIGCONT})
    sigaddset(&set, sig);
  ::sigprocmask(SIG_BLOCK, &set, &old);
  RestoreTerminalEmergency();
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

void BackendPresent() {
  if (!gTerm.open) return;
  if (gTerm.redraw) {
    gTerm.redraw = 0;
    gTerm.frame.valid = false;
    gTerm.noticeShown = false;
  }
  if (gTerm.resized) {
    gTerm.resized = 0;
    QuerySize();
    gTerm.frame.valid = false;
    gTerm.noticeShown = false;
  }
  gTerm.out.size = 0;
  if (TooSmall()) {
    if (gTerm.noticeShown) return;
    ComposeSizeNotice(gTerm.out, gTerm.columns);
    gTerm.noticeShown = true;
    gTerm.frame.valid = false;
    gTerm.frame.cursorShown = false;
  } else {
    ComposeFrame(gTerm.out, gTerm.frame, gCrt);
  }
  // The moves of this frame are done: the next one starts from here.
  gCrt.scroll = ScrollHint{};
  if (gTerm.out.size) WriteAll(gTerm.out.data, gTerm.out.size);
}

int BackendRead(uint8_t* buffer, int max, int timeoutMs) {
  if (!gTerm.open) return 0;
  long long deadline = timeoutMs >= 0 ? MonotonicMs() + timeoutMs : -1;
  for (;;) {
    if (gTerm.resized || gTerm.redraw) BackendPresent();
    int wait = -1;
    if (deadline >= 0) {
      long long left = deadline - MonotonicMs();
      wait = left > 0 ? static_cast<int>(left) : 0;
    }
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {gTerm.wakeRead, POLLIN, 0}};
    int r = ::poll(fds, 2, wait);
    if (r < 0) {
      if (errno == EINTR) continue;
      return 0;
    }
    if (r == 0) return 0;
    if (fds[1].revents & POLLIN) {
      DrainWakePipe();
      continue;
    }
    if (fds[0].revents & POLLIN) {
      ssize_t n = ::read(STDIN_FILENO, buffer, static_cast<size_t>(max));
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) InputLost();
      // Keys typed while the screen cannot be shown would act unseen.
      if (TooSmall()) continue;
      return static_cast<int>(n);
    }
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) InputLost();
  }
}

int BackendTakeDosCode() {
  return -1;
}
bool BackendDosCodeWaiting() {
  return false;
}

// The coarse clock as last read: by the key poll between the steps of a
// run, and by every 16th question of the screen throttle.
static long long gCoarseNowMs = 0;

bool BackendInputPollDue() {
  // The coarse clock costs next to nothing to read.
  static timespec last{};
  timespec now;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  gCoarseNowMs = now.tv_sec * 1000LL + now.tv_nsec / 1000000;
  if (now.tv_sec == last.tv_sec && now.tv_nsec - last.tv_nsec < 1000000) return false;
  last = now;
  return true;
}

long long BackendNowMs() {
  return MonotonicMs();
}

long long BackendCoarseNowMs() {
  static unsigned questions = 0;
  if ((questions++ & 15) == 0) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    gCoarseNowMs = now.tv_sec * 1000LL + now.tv_nsec / 1000000;
  }
  return gCoarseNowMs;
}

void BackendSleep(int milliseconds) {
  if (milliseconds <= 0) return;
  timespec left{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

void BackendBell() {
  if (gTerm.open && !TooSmall()) WriteAll("\a", 1);
}
