// Placeholder terminal backend (replaced by the real one).
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include "platform/backend.h"

void BackendPresent() {}
int BackendRead(uint8_t* buffer, int max, int timeoutMs) {
  pollfd p{0, POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) <= 0) return 0;
  ssize_t n = ::read(0, buffer, static_cast<size_t>(max));
  return n > 0 ? static_cast<int>(n) : 0;
}
int BackendTakeDosCode() { return -1; }
bool BackendDosCodeWaiting() { return false; }
long long BackendNowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}
void BackendSleep(int ms) { usleep(static_cast<useconds_t>(ms) * 1000); }
void BackendBell() {}
#include "platform/terminal.h"
bool TerminalOpen() { return isatty(0) && isatty(1); }
void TerminalClose() {}
