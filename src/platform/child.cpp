// A child process for work whose memory must not outlive it.
#include "platform/child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/folder_lock.h"

namespace {

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

[[noreturn]] void BeChild(int out, const std::function<std::string()>& work) {
  // The signals of the terminal are the parent's to answer.
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGWINCH, SIGCONT}) ::signal(s, SIG_DFL);
  // The folder's lock is the parent's alone: it goes when the parent ends.
  UnlockWorkingFolder();
  std::string result;
  try {
    result = work();
  } catch (...) {
    _exit(3);
  }
  // The length first: a result cut short is never taken for a whole one.
  const uint64_t size = result.size();
  char head[sizeof size];
  std::memcpy(head, &size, sizeof size);
  const bool written =
      WriteAll(out, head, sizeof head) && WriteAll(out, result.data(), result.size());
  _exit(written ? 0 : 4);
}

}  // namespace

ChildOutcome RunInChild(const std::function<std::string()>& work, bool (*watch)(),
                        std::string& result) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return ChildOutcome::kNoChild;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return ChildOutcome::kNoChild;
  }
  if (child == 0) {
    ::close(fds[0]);
    BeChild(fds[1], work);
  }
  ::close(fds[1]);
  std::string bytes;
  bool stopped = false;
  for (;;) {
    if (watch && watch()) {
      stopped = true;
      ::kill(child, SIGKILL);
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, 20);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      if (ready < 0) break;
      continue;
    }
    char buffer[65536];
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the child closed its end: done or dead
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (stopped) return ChildOutcome::kStopped;
  uint64_t size = 0;
  if (bytes.size() < sizeof size) return ChildOutcome::kDied;
  std::memcpy(&size, bytes.data(), sizeof size);
  if (bytes.size() - sizeof size != size || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return ChildOutcome::kDied;
  result = bytes.substr(sizeof size);
  return ChildOutcome::kDone;
}
