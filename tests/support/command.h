// A shell command run by the tests of the command-line programs: what it
// writes to standard output and its exit status.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

struct CommandResult {
  int status;  // -1 when the command did not end normally
  std::string out;
};

inline CommandResult RunCommand(const std::string& command) {
  CommandResult r{-1, {}};
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}
