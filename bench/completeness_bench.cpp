// Benchmark of `korvante-analyse -q --completeness`, the whole program as a
// user runs it: every ordered pair of terms under the eight codes and every
// status, decided and compared with the analysis. Chains and the mixed
// situation of the analysis benchmark (its conflicting parts taken out, so
// that every fact is decided), 20 terms and more. The program is the one
// built beside this benchmark.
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
#include "engine/situation_file.h"
#include "model/settings.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs the program on a file; its summary line and peak memory.
bool RunTool(const std::string& tool, const std::string& file, double& seconds,
             std::string& summary, long& peakKb) {
  int out[2];
  if (pipe(out) != 0) return false;
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    execl(tool.c_str(), tool.c_str(), "-q", "--utf8", "--completeness", file.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buffer[65536];
  ssize_t got;
  while ((got = read(out[0], buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<size_t>(got));
  close(out[0]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  seconds = std::chrono::duration<double>(Clock::now() - start).count();
  peakKb = usage.ru_maxrss;
  const size_t at = text.find("geprüft");
  if (at != std::string::npos) {
    const size_t begin = text.rfind('\n', at) + 1;
    summary = text.substr(begin, text.find('\r', at) - begin);
    summary.erase(0, summary.find_first_not_of(' '));
  } else {
    summary = "exit status " + std::to_string(WEXITSTATUS(status));
  }
  // 0, 1, 3 and 4 are answers; 2 a failure, 5 an unsound derivation.
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return code == 0 || code == 1 || code == 3 || code == 4;
}

}  // namespace

int main(int, char** argv) {
  const std::string tool =
      (std::filesystem::absolute(argv[0]).parent_path() / "korvante-analyse").string();
  std::string folder = (std::filesystem::temp_directory_path() / "korvante-bench-XXXXXX").string();
  if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0) return 1;
  struct Case {
    const char* name;
    int n;
    bool mixed;
  } cases[] = {{"chain", 20, false},  {"mixed", 20, true},   {"chain", 60, false},
               {"mixed", 60, true},   {"mixed", 120, true},  {"mixed", 181, true},
               {"chain", 181, false}, {"chain", 300, false}, {"chain", 999, false}};
  int failed = 0;
  for (const Case& c : cases) {
    InitialiseProgram();
    ApplyDefaults();
    int removed = 0;
    if (c.mixed) {
      bench::Mixed(c.n);
      removed = bench::RemoveConflicts();
      ReleaseDecision();
    } else {
      bench::Chain(c.n);
    }
    const std::string file = std::string(c.name) + std::to_string(c.n) + ".KOR";
    if (!SaveTermSituationFile(file)) return 1;
    double seconds = 0;
    std::string summary;
    long peak = 0;
    const bool ok = RunTool(tool, file, seconds, summary, peak);
    failed += !ok;
    std::printf("%-6s N=%3d%s  %7.3f s  peak %6.1f MB  %s%s\n", c.name, c.n,
                c.mixed ? (" (" + std::to_string(removed) + " parts out)").c_str() : "", seconds,
                static_cast<double>(peak) / 1024.0, summary.c_str(), ok ? "" : "  FAILED");
    std::fflush(stdout);
  }
  std::filesystem::remove_all(folder);
  return failed ? 1 : 0;
}
