// The screen target of the real program: korvante runs in a pseudo
// terminal of 80 x 25, loads a chain "Alle T(i) sind T(i+1)", builds the
// matrix and analyses it, with the protocol on the screen (fast screen
// output on and off) and, as the yardstick, in KORVANTE.PRO. Reported: the
// program's CPU time (user and system, start to end), the bytes it sent to
// the terminal and the size of the protocol.
// Usage: bench_screen_bench [path-to-korvante [N screen|slow|file]]
// (default: the program next to this one, every case). With a case only
// that one runs, once; KORVANTE_BENCH_PERF=file records it with perf.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "../tests/analysis/situation.h"
#include "files/config.h"
#include "files/settings.h"
#include "files/term_files.h"
#include "shell/shell.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Session {
  pid_t pid = -1;
  int master = -1;
  long long bytes = 0;  // sent by the program to its terminal
  std::string tail;     // the last bytes it sent, for the checks
};

void Drain(Session& s, int waitMs) {
  pollfd p{s.master, POLLIN, 0};
  char buffer[1 << 16];
  while (::poll(&p, 1, waitMs) > 0) {
    ssize_t n = ::read(s.master, buffer, sizeof buffer);
    if (n <= 0) return;
    s.bytes += n;
    s.tail.append(buffer, static_cast<size_t>(n));
    if (s.tail.size() > (1u << 16)) s.tail.erase(0, s.tail.size() - (1u << 15));
    waitMs = 0;
  }
}

// User and system time of the program so far, in clock ticks, and whether
// it waits for input (a poll, not the pause of a delay).
bool Sleeping(pid_t pid, long long& ticks) {
  std::ifstream channel("/proc/" + std::to_string(pid) + "/wchan");
  std::string wchan((std::istreambuf_iterator<char>(channel)), std::istreambuf_iterator<char>());
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t close = stat.rfind(')');
  if (close == std::string::npos) return false;
  char state = 0;
  long long user = 0, system = 0;
  // Fields after the name: state, then 10 more up to utime and stime.
  if (std::sscanf(stat.c_str() + close + 2, "%c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lld %lld",
                  &state, &user, &system) != 3)
    return false;
  ticks = user + system;
  return state == 'S' && wchan.find("poll") != std::string::npos;
}

// Waits until the program waits for a key: asleep, no CPU time and no
// output for a while.
void WaitUntilIdle(Session& s) {
  long long before = -1;
  int quiet = 0;
  while (quiet < 3) {
    long long bytes = s.bytes;
    Drain(s, 50);
    long long ticks = 0;
    bool asleep = Sleeping(s.pid, ticks);
    quiet = asleep && ticks == before && bytes == s.bytes ? quiet + 1 : 0;
    before = ticks;
  }
}

void Type(Session& s, const std::string& keys) {
  if (::write(s.master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
    std::perror("write to the terminal");
}

struct Result {
  double cpuMs;
  double wallMs;
  long long terminalBytes;
  long long protocolBytes;
  bool sawEnd;
};

void WriteConfiguration(int target, bool fast) {
  ApplyDefaults();
  gSettings.helpOn = false;
  gSettings.startupTarget = target;
  gSettings.fastScreen = fast;
  WriteConfigurationFile("KORVANTE.CFG");
}

Result RunProgram(const std::string& program, int target, bool fast) {
  WriteConfiguration(target, fast);
  std::filesystem::remove("KORVANTE.PRO");
  Session s;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  auto start = Clock::now();
  s.pid = forkpty(&s.master, nullptr, nullptr, &size);
  if (s.pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  pid_t profiler = -1;
  if (const char* record = std::getenv("KORVANTE_BENCH_PERF")) {
    profiler = fork();
    if (profiler == 0) {
      std::string pid = std::to_string(s.pid);
      execlp("perf", "perf", "record", "-q", "-F", "20000", "-g", "-o", record, "-p", pid.c_str(),
             static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  WaitUntilIdle(s);
  Type(s, "lCHAIN.KOR\r");
  WaitUntilIdle(s);
  Type(s, "me ");
  WaitUntilIdle(s);  // the build's end (on the screen its window waits)
  if (target == 0) {
    Type(s, " ");
    WaitUntilIdle(s);
  }
  Type(s, "\x1b");
  WaitUntilIdle(s);
  Type(s, "a");
  WaitUntilIdle(s);
  const bool sawEnd = target != 0 || s.tail.find("Analyse !") != std::string::npos;
  if (target == 0) {
    Type(s, " ");
    WaitUntilIdle(s);
  }
  // ESC and x apart: together they would be Alt-X.
  Type(s, "\x1b");
  WaitUntilIdle(s);
  Type(s, "x");
  int status = 0;
  rusage usage{};
  for (;;) {
    Drain(s, 20);
    pid_t done = wait4(s.pid, &status, WNOHANG, &usage);
    if (done == s.pid) break;
  }
  Drain(s, 0);
  ::close(s.master);
  if (profiler > 0) waitpid(profiler, nullptr, 0);
  Result r{};
  r.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  r.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
            (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
  r.terminalBytes = s.bytes;
  std::error_code ec;
  r.protocolBytes = static_cast<long long>(std::filesystem::file_size("KORVANTE.PRO", ec));
  if (ec) r.protocolBytes = 0;
  r.sawEnd = sawEnd;
  return r;
}

void SaveChain(int n) {
  InitialiseProgram();
  ApplyDefaults();
  for (int t = 1; t <= n; ++t) situation::Term("T" + std::to_string(t));
  for (int t = 1; t < n; ++t) situation::Premise(t, 4, t + 1);
  SaveTermSituationFile("CHAIN.KOR");
  ReleaseProgram();
}

// The median of three runs by CPU time.
Result Median(const std::string& program, int target, bool fast) {
  Result r[3];
  for (Result& one : r) one = RunProgram(program, target, fast);
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j)
      if (r[j].cpuMs < r[i].cpuMs) std::swap(r[i], r[j]);
  return r[1];
}

void Report(const char* what, const Result& r, const Result& file) {
  std::printf(
      "  %-24s cpu %8.1f ms (%5.2f x file)  wall %8.1f ms  terminal %11lld bytes (%6.2f x "
      "protocol)%s\n",
      what, r.cpuMs, file.cpuMs > 0 ? r.cpuMs / file.cpuMs : 0.0, r.wallMs, r.terminalBytes,
      file.protocolBytes > 0 ? static_cast<double>(r.terminalBytes) / file.protocolBytes : 0.0,
      r.sawEnd ? "" : "  (end not seen!)");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::string program = argc > 1 ? argv[1] : "";
  if (program.empty()) {
    program = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "korvante").string();
  }
  program = std::filesystem::absolute(program).string();
  if (::access(program.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "no program at %s\n", program.c_str());
    return 1;
  }
  std::string dir = (std::filesystem::temp_directory_path() / "korvante-screen-XXXXXX").string();
  if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0) return 1;
  if (argc > 3) {
    SaveChain(std::atoi(argv[2]));
    const std::string what = argv[3];
    Result r = RunProgram(program, what == "file" ? 1 : 0, what != "slow");
    std::printf("cpu %.1f ms  wall %.1f ms  terminal %lld bytes  protocol %lld bytes\n", r.cpuMs,
                r.wallMs, r.terminalBytes, r.protocolBytes);
    std::filesystem::remove_all(dir);
    return 0;
  }
  struct Case {
    int n;
    bool fastOff;  // also with fast screen output off
  } cases[] = {{181, true}, {999, false}};
  for (const Case& c : cases) {
    SaveChain(c.n);
    std::printf("chain N=%d\n", c.n);
    Result file = Median(program, 1, true);
    std::printf("  %-24s cpu %8.1f ms                   wall %8.1f ms  protocol %11lld bytes\n",
                "file", file.cpuMs, file.wallMs, file.protocolBytes);
    Report("screen, fast output on", Median(program, 0, true), file);
    if (c.fastOff) Report("screen, fast output off", Median(program, 0, false), file);
  }
  std::filesystem::remove_all(dir);
  return 0;
}
