// Video memory with the CRT window rules, and key reading through the
// decoder. Presentation to the terminal is the backend's business.
#include "platform/crt.h"

#include <algorithm>
#include <cstring>
#include <string>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/backend.h"
#include "platform/heap.h"
#include "platform/keyboard.h"

CrtState gCrt;
static KeyDecoder gDecoder;
static long long gLastPresent = 0;

namespace {

// The window log's ring: chunks of rows, the first one always there, the
// others taken as the run goes on, up to 32 768 rows (about 5 MB); after that
// (or when memory is short) new rows take the slots of the oldest.
constexpr int kChunkRows = 1024;
constexpr int kMaxChunks = 32;

struct LogRow {
  uint8_t used;  // cells [0, used) hold what was written
  uint8_t fill;  // attribute of the blanks after them
  VideoCell cell[kScreenColumns];
};

struct WindowLog {
  bool active;
  bool detached;           // video memory was changed directly: its rows are taken again
  int dirtyFrom, dirtyTo;  // window rows changed since video memory got them (from > to: none)
  int left, top, right, bottom, width, height;  // the logged window, absolute
  long long topSeq;                             // number of the row at the window's top
  int topSlot;                                  // its slot in the ring
  long long viewSeq;  // the row shown at the top: topSeq, or earlier when paging back
  int capacity;       // slots in the ring
  bool wrapped;       // the ring is full: each new row takes the oldest slot
  int chunks;
  LogRow* chunk[kMaxChunks];
};

LogRow gFirstChunk[kChunkRows];
WindowLog gLog;

inline LogRow* Slot(int slot) {
  return &gLog.chunk[slot / kChunkRows][slot % kChunkRows];
}

int SlotAfter(int slot, int n) {
  slot += n;
  while (slot >= gLog.capacity) slot -= gLog.capacity;
  while (slot < 0) slot += gLog.capacity;
  return slot;
}

// Row r (0-based) of the window: r is never negative.
inline LogRow* RowAt(int r) {
  int slot = gLog.topSlot + r;
  if (slot >= gLog.capacity) slot -= gLog.capacity;
  return Slot(slot);
}

LogRow* RowOfSeq(long long seq) {
  return Slot(SlotAfter(gLog.topSlot, static_cast<int>(seq - gLog.topSeq)));
}

bool GrowLog() {
  if (gLog.chunks >= kMaxChunks) return false;
  void* p = AllocateRecord(sizeof(LogRow) * kChunkRows, alignof(LogRow));
  if (!p) return false;
  gLog.chunk[gLog.chunks++] = static_cast<LogRow*>(p);
  gLog.capacity += kChunkRows;
  return true;
}

void FreeLog() {
  for (int i = 1; i < gLog.chunks; ++i) FreeRecord(gLog.chunk[i]);
  gLog = WindowLog{};
}

inline bool InLogWindow() {
  return gLog.active && gCrt.windowLeft == gLog.left && gCrt.windowTop == gLog.top &&
         gCrt.windowRight == gLog.right && gCrt.windowBottom == gLog.bottom;
}

void NoteScroll(int top, int bottom, int rows, uint8_t fill) {
  ScrollHint& h = gCrt.scroll;
  if (h.mixed) return;
  if (h.top == 0) {
    h.top = top;
    h.bottom = bottom;
  } else if (h.top != top || h.bottom != bottom || (h.rows > 0) != (rows > 0)) {
    h.mixed = true;
    return;
  }
  // Far more rows than a window has only say "all of it".
  if (h.rows > -100000 && h.rows < 100000) h.rows += rows;
  h.fill = fill;
}

// The window's rows as video memory holds them now.
void ImportWindow() {
  for (int r = 0; r < gLog.height; ++r) {
    LogRow* row = RowAt(r);
    const VideoCell* from = &gCrt.video.cell[gLog.top - 1 + r][gLog.left - 1];
    std::memcpy(row->cell, from, sizeof(VideoCell) * static_cast<size_t>(gLog.width));
    row->fill = from[gLog.width - 1].attribute;
    int used = gLog.width;
    while (used > 0 && row->cell[used - 1].glyph == ' ' &&
           row->cell[used - 1].attribute == row->fill)
      --used;
    row->used = static_cast<uint8_t>(used);
  }
  gLog.detached = false;
  gLog.dirtyFrom = 1;
  gLog.dirtyTo = 0;
}

inline void MarkDirty(int from, int to) {
  if (from < gLog.dirtyFrom) gLog.dirtyFrom = from;
  if (to > gLog.dirtyTo) gLog.dirtyTo = to;
}

void Materialise() {
  for (int r = gLog.dirtyFrom; r <= gLog.dirtyTo; ++r) {
    const LogRow* row = RowOfSeq(gLog.viewSeq + r);
    VideoCell* to = &gCrt.video.cell[gLog.top - 1 + r][gLog.left - 1];
    std::memcpy(to, row->cell, sizeof(VideoCell) * row->used);
    std::fill(to + row->used, to + gLog.width, VideoCell{' ', row->fill});
  }
  gLog.dirtyFrom = 1;
  gLog.dirtyTo = 0;
}

// The row that comes in at the bottom when the window scrolls up.
inline LogRow* LogScrollUp(uint8_t fill) {
  if (!gLog.wrapped && gLog.topSeq + gLog.height >= gLog.capacity && !GrowLog())
    gLog.wrapped = true;
  ++gLog.topSeq;
  if (++gLog.topSlot == gLog.capacity) gLog.topSlot = 0;
  int bottom = gLog.topSlot + gLog.height - 1;
  if (bottom >= gLog.capacity) bottom -= gLog.capacity;
  LogRow* row = Slot(bottom);
  row->used = 0;
  row->fill = fill;
  return row;
}

inline void StartLogWrite() {
  if (gLog.detached) ImportWindow();
}

// A protocol run writes tens of megabytes into its window: the glyphs go
// into the cells sixteen at a time where the processor can.
inline void PutCells(LogRow* row, int x, const uint8_t* glyphs, int n, uint8_t attribute) {
  if (x > row->used)
    for (int i = row->used; i < x; ++i) row->cell[i] = {' ', row->fill};
  VideoCell* to = row->cell + x;
  int i = 0;
#if defined(__SSE2__)
  // Built from a register: a byte stored and read back as a word would stall.
  const __m128i attributes = _mm_set1_epi32(static_cast<int>(attribute * 0x01010101u));
  auto put8 = [&](int at) {
    const __m128i g = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(glyphs + at));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), _mm_unpacklo_epi8(g, attributes));
  };
  for (; i + 16 <= n; i += 16) {
    const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(glyphs + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_unpacklo_epi8(g, attributes));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 8), _mm_unpackhi_epi8(g, attributes));
  }
  // The rest as one or two groups of eight that may overlap cells just written.
  if (n - i >= 8) {
    put8(i);
    put8(n - 8);
    i = n;
  } else if (n >= 8 && i < n) {
    put8(n - 8);
    i = n;
  }
#endif
  for (; i < n; ++i) to[i] = {glyphs[i], attribute};
  if (x + n > row->used) row->used = static_cast<uint8_t>(x + n);
}

inline bool IsControl(uint8_t b) {
  return b == 13 || b == 10 || b == 8 || b == 7;
}

// The first byte that is not a glyph: 7, 8, 10 or 13.
inline const uint8_t* FindControl(const uint8_t* p, const uint8_t* end) {
#if defined(__SSE2__)
  const __m128i thirteen = _mm_set1_epi8(13);
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Bytes up to 13, then the four among them.
    unsigned low =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, thirteen), v)));
    for (; low; low &= low - 1) {
      const int i = __builtin_ctz(low);
      if (IsControl(p[i])) return p + i;
    }
  }
#endif
  for (; p < end; ++p)
    if (*p <= 13 && IsControl(*p)) return p;
  return end;
}

// Writing into the logged window: the CRT rules of WriteRaw, row by row.
// Runs as WriteInColours takes them: the bytes up to runs[k].end in its
// attribute, the rest in the current one.
void LogWrite(const uint8_t* p, size_t n, const ColourRun* runs = nullptr, int count = 0) {
  StartLogWrite();
  const uint8_t* const start = p;
  const uint8_t* end = p + n;
  int run = 0;
  uint8_t attribute = count ? runs[0].attribute : gCrt.attribute;
  const uint8_t* runEnd = count ? start + runs[0].end : end;
  uint8_t scrollFill = attribute;
  const int width = gLog.width;
  int r = gCrt.cursorY - gLog.top, x = gCrt.cursorX - gLog.left;
  const int firstRow = r;
  LogRow* row = RowAt(r);
  int scrolled = 0;
  auto lineFeed = [&] {
    if (r < gLog.height - 1) {
      row = RowAt(++r);
    } else {
      row = LogScrollUp(attribute);
      scrollFill = attribute;
      ++scrolled;
    }
  };
  while (p < end) {
    if (p == runEnd) {
      ++run;
      attribute = run < count ? runs[run].attribute : gCrt.attribute;
      runEnd = run < count ? start + runs[run].end : end;
      continue;
    }
    const uint8_t* q = FindControl(p, runEnd);
    while (p < q) {
      int k = static_cast<int>(q - p);
      if (k > width - x) k = width - x;
      PutCells(row, x, p, k, attribute);
      p += k;
      x += k;
      if (x == width) {
        x = 0;
        lineFeed();
      }
    }
    if (p == runEnd) continue;
    switch (*p++) {
      case 13:
        x = 0;
        break;
      case 10:
        lineFeed();
        break;
      case 8:
        if (x > 0) --x;
        break;
      default:  // 7
        ++gCrt.bells;
        BackendBell();
    }
  }
  gCrt.cursorX = gLog.left + x;
  gCrt.cursorY = gLog.top + r;
  if (scrolled || gLog.viewSeq != gLog.topSeq) {
    gLog.viewSeq = gLog.topSeq;  // writing shows the newest rows again
    MarkDirty(0, gLog.height - 1);
  } else {
    MarkDirty(firstRow, r);
  }
  if (scrolled) NoteScroll(gLog.top, gLog.bottom, scrolled, scrollFill);
}

// ClrScr of the logged window: the rows written so far stay in the log,
// the window goes on with fresh rows.
void LogClear() {
  StartLogWrite();
  int last = -1;
  for (int r = 0; r < gLog.height; ++r)
    if (RowAt(r)->used > 0) last = r;
  for (int i = 0; i <= last; ++i) LogScrollUp(gCrt.attribute);
  gLog.viewSeq = gLog.topSeq;
  for (int r = 0; r < gLog.height; ++r) {
    LogRow* row = RowAt(r);
    row->used = 0;
    row->fill = gCrt.attribute;
  }
  gCrt.cursorX = gLog.left;
  gCrt.cursorY = gLog.top;
  MarkDirty(0, gLog.height - 1);
}

// Before video memory is changed other than through the log.
inline void DirectChange() {
  if (gLog.active) SettleVideo();
}

}  // namespace

void BeginWindowLog() {
  EndWindowLog();
  gLog.active = true;
  gLog.left = gCrt.windowLeft;
  gLog.top = gCrt.windowTop;
  gLog.right = gCrt.windowRight;
  gLog.bottom = gCrt.windowBottom;
  gLog.width = gLog.right - gLog.left + 1;
  gLog.height = gLog.bottom - gLog.top + 1;
  gLog.chunk[0] = gFirstChunk;
  gLog.chunks = 1;
  gLog.capacity = kChunkRows;
  ImportWindow();
}

void EndWindowLog() {
  if (!gLog.active) return;
  SyncVideo();
  FreeLog();
}

void SyncVideo() {
  if (gLog.active && gLog.dirtyFrom <= gLog.dirtyTo && !gLog.detached) Materialise();
}

void SettleVideo() {
  if (!gLog.active) return;
  SyncVideo();
  gLog.detached = true;
}

long long WindowLogOldestTop() {
  if (!gLog.active || !gLog.wrapped) return 0;
  return gLog.topSeq + gLog.height - gLog.capacity;
}
long long WindowLogNewestTop() {
  return gLog.topSeq;
}
long long WindowLogViewTop() {
  return gLog.viewSeq;
}
int WindowLogHeight() {
  return gLog.height;
}

void WindowLogShow(long long top) {
  if (!gLog.active) return;
  if (gLog.detached) ImportWindow();
  if (top < WindowLogOldestTop()) top = WindowLogOldestTop();
  if (top > gLog.topSeq) top = gLog.topSeq;
  const long long shift = top - gLog.viewSeq;
  if (shift == 0) return;
  // Paging moves the rows as scrolling does, so the terminal can move them too.
  if (shift > -gLog.height && shift < gLog.height)
    NoteScroll(gLog.top, gLog.bottom, static_cast<int>(shift),
               RowOfSeq(top + (shift > 0 ? gLog.height - 1 : 0))->fill);
  else
    gCrt.scroll.mixed = true;
  gLog.viewSeq = top;
  MarkDirty(0, gLog.height - 1);
  Materialise();
}

void ResetCrt() {
  FreeLog();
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

// Both read or change video memory directly: a logged window's rows are
// brought into it first.
void TakeScreenSnapshot(ScreenSnapshot& s) {
  SettleVideo();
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
  SettleVideo();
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

void FullWindow() {
  Window(1, 1, kScreenColumns, kScreenRows);
}

static void FillRow(int y, int x1, int x2) {
  for (int x = x1; x <= x2; ++x) gCrt.video.cell[y - 1][x - 1] = {' ', gCrt.attribute};
}

void ClrScr() {
  if (InLogWindow()) {
    LogClear();
    return;
  }
  DirectChange();
  for (int y = gCrt.windowTop; y <= gCrt.windowBottom; ++y)
    FillRow(y, gCrt.windowLeft, gCrt.windowRight);
  gCrt.cursorX = gCrt.windowLeft;
  gCrt.cursorY = gCrt.windowTop;
}

void ClrEol() {
  DirectChange();
  FillRow(gCrt.cursorY, gCrt.cursorX, gCrt.windowRight);
}

void GotoXY(int x, int y) {
  int ax = gCrt.windowLeft + x - 1, ay = gCrt.windowTop + y - 1;
  if (x < 1 || y < 1 || ax > gCrt.windowRight || ay > gCrt.windowBottom) return;
  gCrt.cursorX = ax;
  gCrt.cursorY = ay;
}

int WhereX() {
  return gCrt.cursorX - gCrt.windowLeft + 1;
}
int WhereY() {
  return gCrt.cursorY - gCrt.windowTop + 1;
}

void ScrollWindowUp(int lines) {
  DirectChange();
  if (lines > 0) NoteScroll(gCrt.windowTop, gCrt.windowBottom, lines, gCrt.attribute);
  for (int n = 0; n < lines; ++n) {
    for (int y = gCrt.windowTop; y < gCrt.windowBottom; ++y)
      std::memcpy(&gCrt.video.cell[y - 1][gCrt.windowLeft - 1],
                  &gCrt.video.cell[y][gCrt.windowLeft - 1],
                  sizeof(VideoCell) * (gCrt.windowRight - gCrt.windowLeft + 1));
    FillRow(gCrt.windowBottom, gCrt.windowLeft, gCrt.windowRight);
  }
}

void ScrollWindowDown(int lines) {
  DirectChange();
  if (lines > 0) NoteScroll(gCrt.windowTop, gCrt.windowBottom, -lines, gCrt.attribute);
  for (int n = 0; n < lines; ++n) {
    for (int y = gCrt.windowBottom; y > gCrt.windowTop; --y)
      std::memcpy(&gCrt.video.cell[y - 1][gCrt.windowLeft - 1],
                  &gCrt.video.cell[y - 2][gCrt.windowLeft - 1],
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
// times a second (by a clock that may lag a little and costs next to
// nothing); otherwise after every write, as slow output on the old machine
// appeared character by character.
static void AfterWrite() {
  if (!gCrt.directVideo) {
    Present();
    return;
  }
  if (BackendCoarseNowMs() - gLastPresent >= 33) Present();
}

static void WriteBytes(const uint8_t* p, size_t n) {
  if (InLogWindow()) {
    LogWrite(p, n);
    return;
  }
  DirectChange();
  for (size_t i = 0; i < n; ++i) WriteRaw(p[i]);
}

static const uint8_t* Bytes(std::string_view s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

void WriteByte(uint8_t b) {
  WriteBytes(&b, 1);
  AfterWrite();
}

void Write(std::string_view bytes) {
  WriteBytes(Bytes(bytes), bytes.size());
  AfterWrite();
}

void WriteInColours(std::string_view bytes, const ColourRun* runs, int count) {
  if (InLogWindow()) {
    LogWrite(Bytes(bytes), bytes.size(), runs, count);
    AfterWrite();
    return;
  }
  const uint8_t current = gCrt.attribute;
  uint32_t from = 0;
  for (int k = 0; k < count; ++k) {
    gCrt.attribute = runs[k].attribute;
    WriteBytes(Bytes(bytes) + from, runs[k].end - from);
    from = runs[k].end;
  }
  gCrt.attribute = current;
  WriteBytes(Bytes(bytes) + from, bytes.size() - from);
  AfterWrite();
}

void WriteLn(std::string_view bytes) {
  WriteBytes(Bytes(bytes), bytes.size());
  static const uint8_t kLineEnd[2] = {13, 10};
  WriteBytes(kLineEnd, 2);
  AfterWrite();
}

void WriteInt(long value, int width) {
  char digits[32];
  int n = 0;
  bool negative = value < 0;
  unsigned long v =
      negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  if (negative) digits[n++] = '-';
  std::string text;
  if (width > n) text.assign(static_cast<size_t>(width - n), ' ');
  while (n) text += digits[--n];
  Write(text);
}

void PutText(int x, int y, std::string_view bytes) {
  if (y < 1 || y > kScreenRows) return;
  if (gLog.active && y >= gLog.top && y <= gLog.bottom && x <= gLog.right &&
      x + static_cast<int>(bytes.size()) > gLog.left)
    DirectChange();
  for (char c : bytes) {
    if (x >= 1 && x <= kScreenColumns)
      gCrt.video.cell[y - 1][x - 1] = {static_cast<uint8_t>(c), gCrt.attribute};
    ++x;
  }
}

void Present() {
  SyncVideo();
  gLastPresent = BackendNowMs();
  BackendPresent();
  gCrt.scroll = ScrollHint{};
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
      const uint8_t flags = KeyDecoderNextFlags(gDecoder);
      const char32_t refused = KeyDecoderNextRefused(gDecoder);
      return {KeyDecoderTakeCode(gDecoder), (flags & kKeyPasted) != 0, (flags & kKeyRemainder) != 0,
              refused, (flags & kKeyRefused) != 0};
    }
    int c = BackendTakeDosCode();
    if (c >= 0) return {static_cast<uint8_t>(c), false, false, 0, false};
    Present();
    GatherKeys(true);
  }
}

KeyEvent ReadKeyEvent() {
  KeyCode first = ReadKeyCode();
  if (first.code != 0) return {first.code, 0, false, first.pasted, first.remainder, 0};
  // The decoder gives out both codes of an extended key together.
  KeyCode second = ReadKeyCode();
  return {0, second.code, true, first.pasted, first.remainder, second.refused};
}

// Pasted text, and the characters the code page has not, are for the line
// editor only: anywhere else they are dropped before they could act as keys.
static void DropPastedKeys() {
  while (KeyDecoderHasCode(gDecoder) &&
         (KeyDecoderNextFlags(gDecoder) & (kKeyPasted | kKeyRefused)))
    KeyDecoderTakeCode(gDecoder);
}

uint8_t ReadKey() {
  for (;;) {
    KeyCode c = ReadKeyCode();
    if (!c.pasted && !c.refusedPair) return c.code;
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
