// Video memory with the CRT window rules, and key reading through the
// decoder. Presentation to the terminal is the backend's business.
#include "platform/crt.h"

#include <cstring>

#include "platform/backend.h"
#include "platform/keyboard.h"

CrtState gCrt;
static KeyDecoder gDecoder;
static long long gLastPresent = 0;

void ResetCrt() {
  std::memset(&gCrt, 0, sizeof gCrt);
  gCrt.attribute = 0x07;
  for (auto& row : gCrt.video.cell)
    for (auto& c : row) c = {' ', 0x07};
  gCrt.windowLeft = 1;
  gCrt.windowTop = 1;
  gCrt.windowRight = kScreenColumns;
  gCrt.windowBottom = kScreenRows;
  gCrt.cursorX = 1;
  gCrt.cursorY = 1;
  gCrt.directVideo = true;
  ResetKeyDecoder(gDecoder);
  gLastPresent = 0;
}

void TakeScreenSnapshot(ScreenSnapshot& s) {
  s.video = gCrt.video;
  s.windowLeft = gCrt.windowLeft;
  s.windowTop = gCrt.windowTop;
  s.windowRight = gCrt.windowRight;
  s.windowBottom = gCrt.windowBottom;
  s.cursorX = gCrt.cursorX;
  s.cursorY = gCrt.cursorY;
  s.attribute = gCrt.attribute;
}

void RestoreScreenSnapshot(const ScreenSnapshot& s) {
  gCrt.video = s.video;
  gCrt.windowLeft = s.windowLeft;
  gCrt.windowTop = s.windowTop;
  gCrt.windowRight = s.windowRight;
  gCrt.windowBottom = s.windowBottom;
  gCrt.cursorX = s.cursorX;
  gCrt.cursorY = s.cursorY;
  gCrt.attribute = s.attribute;
}

void Window(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > kScreenColumns || y2 > kScreenRows || x1 > x2 || y1 > y2) return;
  gCrt.windowLeft = x1;
  gCrt.windowTop = y1;
  gCrt.windowRight = x2;
  gCrt.windowBottom = y2;
  gCrt.cursorX = x1;
  gCrt.cursorY = y1;
}

void FullWindow() { Window(1, 1, kScreenColumns, kScreenRows); }

static void FillRow(int y, int x1, int x2) {
  for (int x = x1; x <= x2; ++x) gCrt.video.cell[y - 1][x - 1] = {' ', gCrt.attribute};
}

void ClrScr() {
  for (int y = gCrt.windowTop; y <= gCrt.windowBottom; ++y) FillRow(y, gCrt.windowLeft, gCrt.windowRight);
  gCrt.cursorX = gCrt.windowLeft;
  gCrt.cursorY = gCrt.windowTop;
}

void ClrEol() { FillRow(gCrt.cursorY, gCrt.cursorX, gCrt.windowRight); }

void GotoXY(int x, int y) {
  int ax = gCrt.windowLeft + x - 1, ay = gCrt.windowTop + y - 1;
  if (x < 1 || y < 1 || ax > gCrt.windowRight || ay > gCrt.windowBottom) return;
  gCrt.cursorX = ax;
  gCrt.cursorY = ay;
}

int WhereX() { return gCrt.cursorX - gCrt.windowLeft + 1; }
int WhereY() { return gCrt.cursorY - gCrt.windowTop + 1; }

void ScrollWindowUp(int lines) {
  for (int n = 0; n < lines; ++n) {
    for (int y = gCrt.windowTop; y < gCrt.windowBottom; ++y)
      std::memcpy(&gCrt.video.cell[y - 1][gCrt.windowLeft - 1], &gCrt.video.cell[y][gCrt.windowLeft - 1],
                  sizeof(VideoCell) * (gCrt.windowRight - gCrt.windowLeft + 1));
    FillRow(gCrt.windowBottom, gCrt.windowLeft, gCrt.windowRight);
  }
}

void ScrollWindowDown(int lines) {
  for (int n = 0; n < lines; ++n) {
    for (int y = gCrt.windowBottom; y > gCrt.windowTop; --y)
      std::memcpy(&gCrt.video.cell[y - 1][gCrt.windowLeft - 1], &gCrt.video.cell[y - 2][gCrt.windowLeft - 1],
                  sizeof(VideoCell) * (gCrt.windowRight - gCrt.windowLeft + 1));
    FillRow(gCrt.windowTop, gCrt.windowLeft, gCrt.windowRight);
  }
}

void SetForeground(int colour) {
  gCrt.attribute = static_cast<uint8_t>((gCrt.attribute & 0x70) | (colour & 0x8F));
}

void SetBackground(int colour) {
  gCrt.attribute = static_cast<uint8_t>((gCrt.attribute & 0x8F) | ((colour & 7) << 4));
}

static void LineFeed() {
  if (gCrt.cursorY < gCrt.windowBottom) {
    ++gCrt.cursorY;
  } else {
    ScrollWindowUp(1);
  }
}

static void PutGlyph(uint8_t b) {
  gCrt.video.cell[gCrt.cursorY - 1][gCrt.cursorX - 1] = {b, gCrt.attribute};
  if (gCrt.cursorX < gCrt.windowRight) {
    ++gCrt.cursorX;
  } else {
    gCrt.cursorX = gCrt.windowLeft;
    LineFeed();
  }
}

static void WriteRaw(uint8_t b) {
  switch (b) {
    case 7:
      ++gCrt.bells;
      BackendBell();
      break;
    case 8:
      if (gCrt.cursorX > gCrt.windowLeft) --gCrt.cursorX;
      break;
    case 10:
      LineFeed();
      break;
    case 13:
      gCrt.cursorX = gCrt.windowLeft;
      break;
    default:
      PutGlyph(b);
  }
}

// With fast output on, the terminal is brought up to date at most about 30
// times a second; otherwise after every write, as slow output on the old
// machine appeared character by character.
static void AfterWrite() {
  if (!gCrt.directVideo) {
    Present();
    return;
  }
  long long now = BackendNowMs();
  if (now - gLastPresent >= 33) Present();
}

void WriteByte(uint8_t b) {
  WriteRaw(b);
  AfterWrite();
}

void Write(std::string_view bytes) {
  for (char c : bytes) WriteRaw(static_cast<uint8_t>(c));
  AfterWrite();
}

void WriteLn(std::string_view bytes) {
  for (char c : bytes) WriteRaw(static_cast<uint8_t>(c));
  WriteRaw(13);
  WriteRaw(10);
  AfterWrite();
}

void WriteInt(long value, int width) {
  char buf[32];
  int n = 0;
  bool negative = value < 0;
  unsigned long v = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    buf[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  if (negative) buf[n++] = '-';
  for (int i = n; i < width; ++i) WriteRaw(' ');
  while (n) WriteRaw(static_cast<uint8_t>(buf[--n]));
  AfterWrite();
}

void PutText(int x, int y, std::string_view bytes) {
  if (y < 1 || y > kScreenRows) return;
  for (char c : bytes) {
    if (x >= 1 && x <= kScreenColumns) gCrt.video.cell[y - 1][x - 1] = {static_cast<uint8_t>(c), gCrt.attribute};
    ++x;
  }
}

void Present() {
  gLastPresent = BackendNowMs();
  BackendPresent();
}

static void Feed(const uint8_t* buf, int n) {
  long long now = BackendNowMs();
  for (int i = 0; i < n; ++i) FeedKeyByte(gDecoder, buf[i], now);
}

// Collects input until a key is decoded; with wait false it returns as soon
// as nothing more is there (only a started sequence gets its short wait).
static bool GatherKeys(bool wait) {
  uint8_t buf[64];
  for (;;) {
    if (KeyDecoderHasCode(gDecoder) || BackendDosCodeWaiting()) return true;
    if (KeyDecoderWaiting(gDecoder)) {
      int n = BackendRead(buf, sizeof buf, KeyDecoderWaitMs(gDecoder));
      if (n <= 0) {
        FlushKeyDecoder(gDecoder, BackendNowMs());
      } else {
        Feed(buf, n);
      }
      continue;
    }
    int n = BackendRead(buf, sizeof buf, wait ? -1 : 0);
    if (n <= 0) {
      if (!wait) return false;
      continue;
    }
    Feed(buf, n);
  }
}

KeyCode ReadKeyCode() {
  for (;;) {
    if (KeyDecoderHasCode(gDecoder)) {
      uint8_t flags = KeyDecoderNextFlags(gDecoder);
      return {KeyDecoderTakeCode(gDecoder), (flags & kKeyPasted) != 0,
              (flags & kKeyRemainder) != 0};
    }
    int c = BackendTakeDosCode();
    if (c >= 0) return {static_cast<uint8_t>(c), false, false};
    Present();
    GatherKeys(true);
  }
}

KeyEvent ReadKeyEvent() {
  KeyCode first = ReadKeyCode();
  if (first.code != 0) return {first.code, 0, false, first.pasted, first.remainder};
  // The decoder gives out both codes of an extended key together.
  KeyCode second = ReadKeyCode();
  return {0, second.code, true, first.pasted, first.remainder};
}

// Pasted text is for the line editor only: anywhere else it is dropped
// before it could act as keys.
static void DropPastedKeys() {
  while (KeyDecoderHasCode(gDecoder) && (KeyDecoderNextFlags(gDecoder) & kKeyPasted))
    KeyDecoderTakeCode(gDecoder);
}

uint8_t ReadKey() {
  for (;;) {
    KeyCode c = ReadKeyCode();
    if (!c.pasted) return c.code;
  }
}

bool KeyPressed() {
  DropPastedKeys();
  if (!BackendInputPollDue() && !KeyDecoderHasCode(gDecoder) && !KeyDecoderWaiting(gDecoder) &&
      !BackendDosCodeWaiting())
    return false;
  for (;;) {
    if (!GatherKeys(false)) return false;
    DropPastedKeys();
    if (KeyDecoderHasCode(gDecoder) || BackendDosCodeWaiting()) return true;
  }
}

void Delay(int milliseconds) {
  Present();
  if (milliseconds > 0) BackendSleep(milliseconds);
}
