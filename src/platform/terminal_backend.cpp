// The terminal backend of the interactive program: raw keyboard input,
// presentation of video memory on the alternate screen, the bell, the
// terminal size (a smaller terminal is asked to grow to 80 x 25 and goes
// back to its old size at the end), Ctrl-Z, and the restore of the
// terminal on every way out.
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
#include <string>

#include "platform/backend.h"
#include "platform/cp437.h"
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
  // The size request of a terminal smaller than 80 x 25 (CSI 8 ; rows ;
  // columns t), and the way back once it took effect: the old size is
  // asked for again when the terminal still has the size it was given
  // (the user may have chosen another one since).
  bool sizeRequested;
  int wantedColumns, wantedRows;
  volatile sig_atomic_t sizeChanged;
  char requestBytes[32];
  size_t requestSize;
  char restoreBytes[32];
  size_t restoreSize;
} gTerm;

// How long start-up waits for a terminal to take the size request.
constexpr int kSizeRequestWaitMs = 300;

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

// The old size again, unless the terminal has been given another one.
void RestoreSize() {
  if (!gTerm.sizeChanged) return;
  winsize ws{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return;
  if (ws.ws_col == gTerm.wantedColumns && ws.ws_row == gTerm.wantedRows)
    WriteAll(gTerm.restoreBytes, gTerm.restoreSize);
}

void RestoreTerminalEmergency() {
  if (!gTerm.open) return;
  gTerm.open = 0;
  WriteAll(gTerm.leaveBytes, gTerm.leaveSize);
  RestoreSize();
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &gTerm.saved);
}

// Back from a stop: the modes, the screen and the size the program had.
void ReenterTerminal() {
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &gTerm.raw);
  WriteAll(gTerm.enterBytes, gTerm.enterSize);
  if (gTerm.sizeChanged) WriteAll(gTerm.requestBytes, gTerm.requestSize);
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

// A stop, by Ctrl-Z (byte 26, since ISIG is off) or sent from outside,
// hands the terminal back while stopped and takes it again on continue.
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
    ReenterTerminal();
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
    ReenterTerminal();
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
  // A terminal that takes the request late is given its old size back all the same.
  if (gTerm.sizeRequested && gTerm.columns == gTerm.wantedColumns && gTerm.rows == gTerm.wantedRows)
    gTerm.sizeChanged = 1;
}

// "ESC [ 8 ; rows ; columns t" into a buffer the signal path can send.
size_t FormatSizeRequest(char* out, size_t room, int rows, int columns) {
  std::string s = "\x1b[8;" + std::to_string(rows) + ";" + std::to_string(columns) + "t";
  if (s.size() > room) return 0;
  std::memcpy(out, s.data(), s.size());
  return s.size();
}

bool TooSmall() {
  return gTerm.columns < kScreenColumns || gTerm.rows < kScreenRows;
}

long long MonotonicMs();
void DrainWakePipe();

// A terminal smaller than 80 x 25 is asked to grow (never to shrink in the
// other direction); many honour it, some (tmux, terminals that forbid
// window operations) do not, and then the notice says what is needed.
void RequestScreenSize() {
  int oldColumns = gTerm.columns, oldRows = gTerm.rows;
  gTerm.wantedColumns = oldColumns > kScreenColumns ? oldColumns : kScreenColumns;
  gTerm.wantedRows = oldRows > kScreenRows ? oldRows : kScreenRows;
  gTerm.requestSize = FormatSizeRequest(gTerm.requestBytes, sizeof gTerm.requestBytes,
                                        gTerm.wantedRows, gTerm.wantedColumns);
  gTerm.restoreSize =
      FormatSizeRequest(gTerm.restoreBytes, sizeof gTerm.restoreBytes, oldRows, oldColumns);
  gTerm.sizeRequested = true;
  WriteAll(gTerm.requestBytes, gTerm.requestSize);
  long long until = MonotonicMs() + kSizeRequestWaitMs;
  for (;;) {
    long long left = until - MonotonicMs();
    if (left <= 0) break;
    // The size is asked again now and then: SIGWINCH wakes the wait early.
    pollfd wake{gTerm.wakeRead, POLLIN, 0};
    ::poll(&wake, 1, left < 20 ? static_cast<int>(left) : 20);
    DrainWakePipe();
    QuerySize();
    if (!TooSmall()) break;
  }
  gTerm.resized = 0;
  // Changed at all, though perhaps not enough: the old size comes back at the end.
  if (gTerm.columns != oldColumns || gTerm.rows != oldRows) {
    gTerm.wantedColumns = gTerm.columns;
    gTerm.wantedRows = gTerm.rows;
    gTerm.sizeChanged = 1;
  }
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

// Ctrl-Z (byte 26) is no key of any screen: it stops the program as the
// shell's Ctrl-Z would, and the screen comes back on `fg`. The bytes
// around it stay input. Returns the count left.
int TakeSuspendKeys(uint8_t* buffer, int n) {
  int kept = 0;
  bool suspend = false;
  for (int i = 0; i < n; ++i) {
    if (buffer[i] == 26)
      suspend = true;
    else
      buffer[kept++] = buffer[i];
  }
  if (suspend) ::raise(SIGTSTP);
  return kept;
}

// The characters of a single-byte locale go to the key decoder as UTF-8.
int TypedBytesAsUtf8(uint8_t* buffer, int n, int max) {
  std::string out, one;
  for (int i = 0; i < n; ++i) {
    if (cp437::TypedLocaleByte(buffer[i], one))
      out += one;
    else
      out += static_cast<char>(buffer[i]);
  }
  int size = static_cast<int>(out.size()) < max ? static_cast<int>(out.size()) : max;
  std::memcpy(buffer, out.data(), static_cast<size_t>(size));
  return size;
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
  if (TooSmall()) RequestScreenSize();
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
  gTerm.sizeChanged = 0;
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
    ComposeSizeNotice(gTerm.out, gTerm.columns, gTerm.rows,
                      gSizeNoticeMayQuit && gSizeNoticeMayQuit());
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
      // Room for what the bytes of a single-byte locale become in UTF-8.
      bool local = cp437::gTerminalGlyphs.charset == cp437::TerminalCharset::kSingleByte;
      int want = local && max >= 3 ? max / 3 : max;
      ssize_t n = ::read(STDIN_FILENO, buffer, static_cast<size_t>(want));
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) InputLost();
      int kept = TakeSuspendKeys(buffer, static_cast<int>(n));
      if (local) kept = TypedBytesAsUtf8(buffer, kept, max);
      // Keys typed while the screen cannot be shown would act unseen; only
      // ESC alone, q or Ctrl-C ends the program there, where nothing is lost.
      if (TooSmall() && kept > 0 && gSizeNoticeMayQuit && gSizeNoticeMayQuit() &&
          ((kept == 1 && buffer[0] == 0x1b) || buffer[0] == 'q' || buffer[0] == 'Q' ||
           buffer[0] == 0x03))
        InputLost();
      if (TooSmall() || kept == 0) continue;
      return kept;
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
