// Whole-program figures of the analysis in one run, each as a ratio within
// interleaved rounds (the machine may be shared; the load is printed):
// korvante-analyse on the 999 chain and the mixed situations of 181 and
// 999 terms, its standard output to a file and to /dev/null, against cp of
// the same protocol file (and with -o, which makes the file durable before
// it replaces the old one, for information); korvante-analyse --version against /bin/true;
// and the protocol window (in this process, headless): program CPU with
// fast screen output on against the file target for the 999 chain, and
// the bytes a terminal would be sent with fast screen output off for the
// 181 chain. KORVANTE_BENCH_ROUNDS sets the rounds (default 7);
// KORVANTE_BENCH_VS another korvante-analyse to compare with in the same
// rounds; "--situations DIR" only writes the situations as term situation
// files.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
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

#include "app/app.h"
#include "bench_situations.h"
#include "engine/analysis.h"
#include "engine/situation_file.h"
#include "matrix/analysis_screen.h"
#include "matrix/matrix_menu.h"
#include "model/settings.h"
#include "platform/crt.h"
#include "platform/headless.h"
#include "platform/terminal.h"
#include "protocol/channel.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
  double wall, cpu;  // seconds
  double peakMb;
};

// Runs a command with standard output to a file (or /dev/null).
Figures RunCommand(const std::vector<std::string>& argv, const char* out) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const auto start = Clock::now();
  pid_t child = fork();
  if (child == 0) {
    int fd = ::open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) ::dup2(fd, 1);
    execv(args[0], args.data());
    std::_Exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  Figures f;
  f.wall = std::chrono::duration<double>(Clock::now() - start).count();
  f.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  f.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 3))
    std::fprintf(stderr, "bench: %s ended with status %d\n", argv[0].c_str(), status);
  return f;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void Situation(int n, bool mixed) {
  InitialiseProgram();
  ApplyDefaults();
  if (mixed)
    bench::Mixed(n);
  else
    bench::Chain(n);
}

void SaveSituation(const std::string& path, int n, bool mixed) {
  Situation(n, mixed);
  if (!SaveTermSituationFile(path)) std::fprintf(stderr, "bench: %s not saved\n", path.c_str());
}

// The bytes a terminal gets: every presentation composed as the terminal
// backend composes it.
FrameBuffer gFrame;
TerminalFrame gShown;
long long gTerminalBytes = 0;
void CountFrame() {
  gFrame.size = 0;
  ComposeFrame(gFrame, gShown, gCrt);
  gTerminalBytes += static_cast<long long>(gFrame.size);
}

// The child of a screen figure: build and analysis of a chain on a target.
int ScreenChild(int n, bool screen, bool fast) {
  ResetCrt();
  Situation(n, false);
  gSettings.helpOn = false;
  gSettings.fastScreen = fast;
  gProtocol.target = screen ? ProtocolTarget::kScreen : ProtocolTarget::kFile;
  gShown = TerminalFrame{};
  HeadlessSetScreenWatch(CountFrame);
  HeadlessKeys("x");  // the build's confirmation
  // On the screen a run waits at its end for a key that closes its window.
  const auto closingKey = [screen] {
    if (!screen) return;
    HeadlessWaitForBlockingRead();
    HeadlessKeys(" ");
  };
  closingKey();
  BuildInitialMatrix();
  closingKey();
  // On the file the analysis ends with its line until a key.
  if (!screen) {
    HeadlessWaitForBlockingRead();
    HeadlessKeys(" ");
  }
  DeductiveAnalysis();
  std::printf("%lld\n", gTerminalBytes);
  return 0;
}

std::string Self() {
  return fs::read_symlink("/proc/self/exe").string();
}

struct Case {
  const char* name;
  int n;
  bool mixed;
  int rounds;
  bool json;  // also --json, against the protocol run of the same round
};

const Case kCases[] = {{"chain999", 999, false, 0, true},
                       {"mixed181", 181, true, 0, true},
                       {"mixed999", 999, true, 0, false}};

// KORVANTE_BENCH_VS names a second korvante-analyse (an older build): it
// runs in the same rounds, and its figure and the ratio to it are printed.
const char* gOther = nullptr;

void ProgramCase(const std::string& analyse, const Case& c) {
  const std::string kor = std::string(c.name) + ".KOR";
  SaveSituation(kor, c.n, c.mixed);
  std::vector<double> file, null, copy, saved, toCp, nullToCp, other, toOther, json, jsonToFile;
  double peak = 0, cpu = 0, jsonPeak = 0;
  RunCommand({analyse, kor}, "OUT.PRO");  // warm-up
  const long long bytes = static_cast<long long>(fs::file_size("OUT.PRO"));
  for (int r = 0; r < c.rounds; ++r) {
    fs::remove("OUT.PRO");
    Figures a = RunCommand({analyse, kor}, "OUT.PRO");
    Figures b = RunCommand({analyse, kor}, "/dev/null");
    fs::remove("COPY.PRO");
    Figures k = RunCommand({"/bin/cp", "OUT.PRO", "COPY.PRO"}, "/dev/null");
    if (gOther) {
      fs::remove("OTHER.PRO");
      Figures x = RunCommand({gOther, kor}, "OTHER.PRO");
      other.push_back(x.wall);
      toOther.push_back(a.wall / x.wall);
      fs::remove("OTHER.PRO");
    }
    if (c.json) {
      fs::remove("OUT.JSON");
      Figures j = RunCommand({analyse, "--json", kor}, "OUT.JSON");
      json.push_back(j.wall);
      jsonToFile.push_back(j.wall / a.wall);
      jsonPeak = std::max(jsonPeak, j.peakMb);
      fs::remove("OUT.JSON");
    }
    file.push_back(a.wall);
    null.push_back(b.wall);
    copy.push_back(k.wall);
    toCp.push_back(a.wall / k.wall);
    nullToCp.push_back(b.wall / k.wall);
    peak = std::max(peak, a.peakMb);
    cpu += a.cpu;
  }
  // -o waits for the disk: after the rounds, so as not to slow them down.
  for (int r = 0; r < (c.rounds + 1) / 2; ++r) {
    fs::remove("SAVED.PRO");
    saved.push_back(RunCommand({analyse, "-o", "SAVED.PRO", kor}, "/dev/null").wall);
  }
  fs::remove("COPY.PRO");
  fs::remove("OUT.PRO");
  fs::remove("SAVED.PRO");
  std::printf(
      "%-10s %8.1f MB  file %8.1f ms  /dev/null %8.1f ms  cp %7.1f ms  file/cp %5.2f (%4.2f-%4.2f) "
      " "
      "null/cp %5.2f  -o %7.1f ms  cpu/wall %4.2f  peak %6.1f MB\n",
      c.name, static_cast<double>(bytes) / 1e6, Median(file) * 1e3, Median(null) * 1e3,
      Median(copy) * 1e3, Median(toCp), *std::min_element(toCp.begin(), toCp.end()),
      *std::max_element(toCp.begin(), toCp.end()), Median(nullToCp), Median(saved) * 1e3,
      cpu / c.rounds / std::max(Median(file), 1e-9), peak);
  if (c.json)
    std::printf("%-10s --json %8.1f ms  json/file %5.2f (%4.2f-%4.2f)  peak %6.1f MB\n", c.name,
                Median(json) * 1e3, Median(jsonToFile),
                *std::min_element(jsonToFile.begin(), jsonToFile.end()),
                *std::max_element(jsonToFile.begin(), jsonToFile.end()), jsonPeak);
  if (gOther)
    std::printf("%-10s the other build: file %8.1f ms, this one against it %5.2f (%4.2f-%4.2f)\n",
                c.name, Median(other) * 1e3, Median(toOther),
                *std::min_element(toOther.begin(), toOther.end()),
                *std::max_element(toOther.begin(), toOther.end()));
  std::fflush(stdout);
}

void StartUp(const std::string& analyse, int rounds) {
  std::vector<double> a, b, ratio;
  for (int r = 0; r < rounds; ++r) {
    Figures x = RunCommand({analyse, "--version"}, "/dev/null");
    Figures y = RunCommand({"/bin/true"}, "/dev/null");
    a.push_back(x.wall);
    b.push_back(y.wall);
    ratio.push_back(x.wall / y.wall);
  }
  std::printf("start-up   korvante-analyse --version %6.3f ms  /bin/true %6.3f ms  ratio %5.2f\n",
              Median(a) * 1e3, Median(b) * 1e3, Median(ratio));
}

// A screen child's figures and the terminal bytes it counted.
Figures ScreenRun(int n, bool screen, bool fast, long long& terminalBytes) {
  const std::string out = "SCREEN.TXT";
  Figures f = RunCommand(
      {Self(), "--child", std::to_string(n), screen ? "screen" : "file", fast ? "fast" : "slow"},
      out.c_str());
  std::ifstream in(out);
  terminalBytes = 0;
  in >> terminalBytes;
  fs::remove(kProtocolFileName);
  return f;
}

void ScreenFigures(int rounds) {
  std::vector<double> screen, file, ratio;
  long long bytes = 0;
  for (int r = 0; r < rounds; ++r) {
    Figures s = ScreenRun(999, true, true, bytes);
    Figures f = ScreenRun(999, false, true, bytes);
    screen.push_back(s.cpu);
    file.push_back(f.cpu);
    ratio.push_back(s.cpu / f.cpu);
  }
  std::printf(
      "screen     chain 999, fast output on: window %7.1f ms CPU  file %6.1f ms CPU  "
      "window/file %5.2f\n",
      Median(screen) * 1e3, Median(file) * 1e3, Median(ratio));
  // The protocol of the 181 chain as the file gets it, for the yardstick.
  RunCommand({Self(), "--child", "181", "file", "fast"}, "/dev/null");
  const long long protocol = static_cast<long long>(fs::file_size(kProtocolFileName));
  fs::remove(kProtocolFileName);
  Figures slow = ScreenRun(181, true, false, bytes);
  std::printf(
      "screen     chain 181, fast output off: %8.1f MB to the terminal for a protocol of "
      "%5.1f MB: ratio %5.2f, %7.1f ms CPU\n",
      static_cast<double>(bytes) / 1e6, static_cast<double>(protocol) / 1e6,
      protocol ? static_cast<double>(bytes) / static_cast<double>(protocol) : 0.0, slow.cpu * 1e3);
}

void Machine() {
  double load[3] = {0, 0, 0};
  if (getloadavg(load, 3) < 0) load[0] = load[1] = load[2] = -1;
  std::printf("machine    %ld processors, load %.2f %.2f %.2f (1, 5, 15 minutes)\n",
              sysconf(_SC_NPROCESSORS_ONLN), load[0], load[1], load[2]);
}

}  // namespace

int main(int argc, char** argv) {
  // The analyser writes the protocol file's bytes, as cp copies them,
  // whatever locale the bench is run in.
  setenv("LC_ALL", "C", 1);
  if (argc == 5 && std::string(argv[1]) == "--child")
    return ScreenChild(std::atoi(argv[2]), std::string(argv[3]) == "screen",
                       std::string(argv[4]) == "fast");
  // The situations as files, for profilers and other timers.
  if (argc == 3 && std::string(argv[1]) == "--situations") {
    for (const Case& c : kCases)
      SaveSituation((fs::path(argv[2]) / (std::string(c.name) + ".KOR")).string(), c.n, c.mixed);
    return 0;
  }
  // KORVANTE_BENCH_ANALYSE names another korvante-analyse (an older build) to measure.
  fs::path analyse = fs::read_symlink("/proc/self/exe").parent_path() / "korvante-analyse";
  if (const char* other = std::getenv("KORVANTE_BENCH_ANALYSE")) analyse = other;
  if (!fs::exists(analyse)) {
    std::printf("no korvante-analyse beside %s\n", argv[0]);
    return 1;
  }
  gOther = std::getenv("KORVANTE_BENCH_VS");
  int rounds = 7;
  if (const char* r = std::getenv("KORVANTE_BENCH_ROUNDS")) rounds = std::max(1, std::atoi(r));
  std::string dir = (fs::temp_directory_path() / "korvante-bench-XXXXXX").string();
  if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0) return 1;
  Machine();
  for (Case c : kCases) {
    c.rounds = c.n > 500 && c.mixed ? std::max(1, rounds / 2) : rounds;
    ProgramCase(analyse.string(), c);
  }
  StartUp(analyse.string(), 40 * rounds);
  ScreenFigures(std::max(1, rounds / 2));
  Machine();
  fs::remove_all(dir);
  return 0;
}
