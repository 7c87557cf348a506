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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/engine/situation.h"
#include "app/app.h"
#include "engine/situation_file.h"
#include "files/config.h"
#include "model/settings.h"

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
// it waits for input (a poll, not the pause of a delay); gone: it ended.
bool Sleeping(pid_t pid, long long& ticks, bool& gone) {
  std::ifstream channel("/proc/" + std::to_string(pid) + "/wchan");
  std::string wchan((std::istreambuf_iterator<char>(channel)), std::istreambuf_iterator<char>());
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t close = stat.rfind(')');
  gone = close == std::string::npos;
  if (gone) return false;
  char state = 0;
  long long user = 0, system = 0;
  // Fields after the name: state, then 10 more up to utime and stime.
  if (std::sscanf(stat.c_str() + close + 2, "%c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lld %lld",
                  &state, &user, &system) != 3)
    return false;
  ticks = user + system;
  gone = state == 'Z';
  return state == 'S' && wchan.find("poll") != std::string::npos;
}

// Waits until the program waits for a key: asleep, no CPU time and no
// output for a while. False when it ended instead.
bool WaitUntilIdle(Session& s) {
  long long before = -1;
  int quiet = 0;
  while (quiet < 3) {
    long long bytes = s.bytes;
    Drain(s, 50);
    long long ticks = 0;
    bool gone = false;
    bool asleep = Sleeping(s.pid, ticks, gone);
    if (gone) return false;
    quiet = asleep && ticks == before && bytes == s.bytes ? quiet + 1 : 0;
    before = ticks;
  }
  return true;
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
  // Each step's keys go once the program waits for a key. On the screen a
  // run's window waits at its end for one more. ESC and x go apart:
  // together they would be Alt-X.
  const bool screen = target == 0;
  const char* steps[] = {"lCHAIN.KOR\r", "me ", screen ? " " : "", "\x1b", "a", screen ? " " : "",
                         "\x1b",         "x"};
  bool ended = !WaitUntilIdle(s), sawEnd = !screen;
  for (int i = 0; i < 8 && !ended; ++i) {
    if (!*steps[i]) continue;
    // The analysis's end line is on the screen before the key that closes it.
    if (screen && i == 5) sawEnd = s.tail.find("Analyse !") != std::string::npos;
    Type(s, steps[i]);
    if (i < 7) ended = !WaitUntilIdle(s);
  }
  if (ended) {
    std::fprintf(stderr, "the program ended before its last key; it showed last:\n");
    for (char c : s.tail.substr(s.tail.size() > 2000 ? s.tail.size() - 2000 : 0))
      std::fputc(c == '\x1b' ? '^' : c, stderr);
    std::fputc('\n', stderr);
    sawEnd = false;
  }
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

// One way of the protocol, run a few times interleaved with the others:
// the machine may be shared, so the figures that count are the ratios of
// medians taken side by side (the least CPU time is shown too).
struct Way {
  const char* name;
  int target;
  bool fast;
  std::vector<Result> runs;
};

Result MedianOf(std::vector<Result> runs) {
  std::sort(runs.begin(), runs.end(),
            [](const Result& a, const Result& b) { return a.cpuMs < b.cpuMs; });
  return runs[runs.size() / 2];
}

void Report(const Way& way, const Result& file) {
  const Result r = MedianOf(way.runs);
  const double least = std::min_element(way.runs.begin(), way.runs.end(), [](auto& a, auto& b) {
                         return a.cpuMs < b.cpuMs;
                       })->cpuMs;
  bool sawEnd = true;
  for (const Result& one : way.runs) sawEnd = sawEnd && one.sawEnd;
  std::printf(
      "  %-24s cpu %7.1f ms (least %7.1f)  %5.2f x file  wall %7.1f ms  terminal %10lld bytes",
      way.name, r.cpuMs, least, file.cpuMs > 0 ? r.cpuMs / file.cpuMs : 0.0, r.wallMs,
      r.terminalBytes);
  if (way.target == 0)
    std::printf(
        "  %5.2f x protocol",
        file.protocolBytes > 0 ? static_cast<double>(r.terminalBytes) / file.protocolBytes : 0.0);
  else
    std::printf("  protocol %lld bytes", r.protocolBytes);
  std::printf("%s\n", sawEnd ? "" : "  (the end was not seen!)");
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
  constexpr int kRounds = 5;
  for (int n : {181, 999}) {
    SaveChain(n);
    std::vector<Way> ways = {{"file", 1, true, {}}, {"screen, fast output on", 0, true, {}}};
    if (n == 181) ways.push_back({"screen, fast output off", 0, false, {}});
    for (int round = 0; round < kRounds; ++round)
      for (Way& way : ways) way.runs.push_back(RunProgram(program, way.target, way.fast));
    std::printf("chain N=%d (medians of %d interleaved runs)\n", n, kRounds);
    const Result file = MedianOf(ways[0].runs);
    for (const Way& way : ways) Report(way, file);
  }
  std::filesystem::remove_all(dir);
  return 0;
}
