// Benchmark of the build and the deductive analysis with the protocol to
// KORVANTE.PRO: chains "Alle T(i) sind T(i+1)" of 50 to 999 terms and a
// mixed situation of 181 terms. Each case runs in a child process so that
// its peak memory is its own; the copy of its protocol file is timed in the
// same child as the yardstick for the analysis.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "bench_situations.h"
#include "engine/analysis.h"
#include "engine/build.h"
#include "matrix/analysis_screen.h"
#include "model/settings.h"
#include "platform/headless.h"
#include "protocol/channel.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

using bench::Chain;
using bench::Mixed;

double CopySeconds(const char* from, const char* to) {
  auto start = Clock::now();
  int in = open(from, O_RDONLY), out = open(to, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  static char buffer[1 << 20];
  ssize_t got;
  while (in >= 0 && out >= 0 && (got = read(in, buffer, sizeof buffer)) > 0)
    if (write(out, buffer, static_cast<size_t>(got)) != got) break;
  close(in);
  close(out);
  return Seconds(start);
}

void RunCase(const char* name, int n, bool mixed) {
  InitialiseProgram();
  ApplyDefaults();
  gSettings.helpOn = false;
  gProtocol.target = ProtocolTarget::kFile;
  if (mixed)
    bench::Mixed(n);
  else
    bench::Chain(n);
  auto start = Clock::now();
  RunInitialMatrixBuild(ChannelSink());
  double build = Seconds(start);
  // The key for the line the run on the file ends with.
  HeadlessWaitForBlockingRead();
  HeadlessKeys(" ");
  start = Clock::now();
  DeductiveAnalysis();
  double analysis = Seconds(start);
  long long bytes = static_cast<long long>(std::filesystem::file_size(kProtocolFileName));
  double copy = CopySeconds(kProtocolFileName, "COPY.PRO");
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "%-10s N=%4d  build %7.3f s  analysis %7.3f s  protocol %10lld bytes  copy %7.3f s  "
      "ratio %5.2f  peak %6.1f MB\n",
      name, n, build, analysis, bytes, copy, copy > 0 ? (build + analysis) / copy : 0.0,
      static_cast<double>(usage.ru_maxrss) / 1024.0);
  std::fflush(stdout);
  // KORVANTE_BENCH_KEEP names a file that gets the protocol, to compare runs.
  if (const char* keep = std::getenv("KORVANTE_BENCH_KEEP"))
    std::filesystem::copy_file("COPY.PRO", keep, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::remove("COPY.PRO");
  std::filesystem::remove(kProtocolFileName);
}

}  // namespace

// With an argument N only the chain of N terms runs, in this process (for
// profilers); "N mixed" runs the mixed situation of N terms instead.
int main(int argc, char** argv) {
  std::string dir = (std::filesystem::temp_directory_path() / "korvante-bench-XXXXXX").string();
  if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0) return 1;
  struct Case {
    const char* name;
    int n;
    bool mixed;
  } cases[] = {{"chain", 50, false},
               {"chain", 181, false},
               {"chain", 500, false},
               {"chain", 999, false},
               {"mixed", 181, true}};
  if (argc > 1) {
    const bool mixed = argc > 2 && std::string(argv[2]) == "mixed";
    if (chdir(dir.c_str()) == 0) RunCase(mixed ? "mixed" : "chain", std::atoi(argv[1]), mixed);
    std::filesystem::remove_all(dir);
    return 0;
  }
  for (const Case& c : cases) {
    pid_t child = fork();
    if (child == 0) {
      RunCase(c.name, c.n, c.mixed);
      std::_Exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
  }
  std::filesystem::remove_all(dir);
  return 0;
}
