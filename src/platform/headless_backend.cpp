// Headless backend: scripted keys, virtual time, nothing drawn.
#include <list>

#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/headless.h"

namespace {
struct ScriptItem {
  bool dos;
  uint8_t byte;
  bool pause = false;  // nothing is waiting until a blocking read
  int gapMs = 0;       // the bytes after it arrive this long after those before it
  long long due = -1;  // when the gap ends, fixed once the bytes before it were read
};
// A list: unlike a deque it takes no memory before the first key, so
// that a program under a tight memory limit does not fail before main.
std::list<ScriptItem> gScript;
long long gClock = 0;
void (*gScreenWatch)() = nullptr;
}  // namespace

void HeadlessReset() {
  gScript.clear();
  gClock = 0;
  gScreenWatch = nullptr;
}

void HeadlessKeys(std::string_view codes) {
  for (char c : codes) gScript.push_back({true, static_cast<uint8_t>(c)});
}

void HeadlessTerminalBytes(std::string_view bytes) {
  for (char c : bytes) gScript.push_back({false, static_cast<uint8_t>(c)});
}

void HeadlessWaitForBlockingRead() {
  gScript.push_back({false, 0, true});
}

void HeadlessTerminalGap(int milliseconds) {
  if (milliseconds > 0) gScript.push_back({false, 0, false, milliseconds});
}

bool HeadlessScriptEmpty() {
  return gScript.empty();
}
long long HeadlessClockMs() {
  return gClock;
}

void HeadlessSetScreenWatch(void (*watch)()) {
  gScreenWatch = watch;
}

void BackendPresent() {
  if (gScreenWatch) gScreenWatch();
}

int BackendRead(uint8_t* buffer, int max, int timeoutMs) {
  int n = 0;
  bool waited = false;
  if (timeoutMs < 0)
    while (!gScript.empty() && gScript.front().pause) gScript.pop_front();
  while (!gScript.empty()) {
    ScriptItem& front = gScript.front();
    if (front.gapMs > 0) {
      if (front.due < 0) front.due = gClock + front.gapMs;
      if (n > 0) break;  // the bytes before a gap are one read
      if (gClock < front.due) {
        // The wait for input ends when the bytes arrive, or runs out first.
        if (timeoutMs == 0) break;
        if (timeoutMs > 0 && gClock + timeoutMs < front.due) {
          gClock += timeoutMs;
          return 0;
        }
        gClock = front.due;
        waited = true;
      }
      gScript.pop_front();
      continue;
    }
    if (n >= max || front.dos || front.pause) break;
    buffer[n++] = front.byte;
    gScript.pop_front();
  }
  if (n == 0 && timeoutMs < 0 && gScript.empty()) throw HeadlessScriptEnd{};
  if (n == 0 && timeoutMs > 0 && !waited) gClock += timeoutMs;
  return n;
}

int BackendTakeDosCode() {
  if (gScript.empty() || !gScript.front().dos || gScript.front().pause) return -1;
  uint8_t b = gScript.front().byte;
  gScript.pop_front();
  if (gScreenWatch) gScreenWatch();
  return b;
}

bool BackendDosCodeWaiting() {
  return !gScript.empty() && gScript.front().dos && !gScript.front().pause;
}

// The script is asked whenever it holds anything: the virtual clock stands
// still. An empty script has nothing to give, so the poll can be skipped.
bool BackendInputPollDue() {
  return !gScript.empty();
}
long long BackendNowMs() {
  return gClock;
}
long long BackendCoarseNowMs() {
  return gClock;
}
void BackendSleep(int milliseconds) {
  gClock += milliseconds;
}
void BackendBell() {}

std::string ScreenRow(int row) {
  SyncVideo();
  std::string out;
  if (row < 1 || row > kScreenRows) return out;
  for (int x = 0; x < kScreenColumns; ++x)
    cp437::AppendUtf8(out, gCrt.video.cell[row - 1][x].glyph);
  return out;
}

std::string ScreenText() {
  std::string out;
  for (int y = 1; y <= kScreenRows; ++y) {
    out += ScreenRow(y);
    if (y < kScreenRows) out += '\n';
  }
  return out;
}

uint8_t ScreenAttribute(int column, int row) {
  SyncVideo();
  return gCrt.video.cell[row - 1][column - 1].attribute;
}
uint8_t ScreenGlyph(int column, int row) {
  SyncVideo();
  return gCrt.video.cell[row - 1][column - 1].glyph;
}
