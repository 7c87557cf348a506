// Help texts: the byte-for-byte analysis of KORVANTE.HLP into the topic
// index, the check of the index against the file, and the F1 viewer that
// shows a topic page by page in a framed window, read from the file or,
// for the topics held in the program, from memory.
//
// The help file may come from anywhere, so the viewer trusts none of its
// rules: it reads at most one page buffer at a time, draws only inside the
// page's text area and always leaves with ESC.
#include "help/help.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/data_files.h"
#include "platform/dosfile.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/shell.h"

HelpState gHelp;

namespace {

using namespace helpfile;

constexpr int kFrameColumn = 6, kFrameRow = 2, kWindowColumns = 68, kWindowRows = 20;
constexpr int kCaptionRow = 20;

// No pipe or device; a folder is opened and fails at reading, as a file
// that cannot be read does. The file is the working directory's, else the
// installed one.
int OpenHelpFile() {
  return OpenRegularFile(FindDataFile(kHelpFileName), nullptr, /*folderToo=*/true);
}

// Closes the file on every way out, also when a test script ends while the
// viewer waits for a key.
struct OpenedFile {
  int fd;
  ~OpenedFile() {
    if (fd >= 0) close(fd);
  }
};

// Up to `bytes` bytes from position `at`; the count read, or -1 on an error.
long ReadAt(int fd, long long at, uint8_t* buffer, long bytes) {
  if (at < 0) return -1;
  long done = 0;
  while (done < bytes) {
    ssize_t n = pread(fd, buffer + done, static_cast<size_t>(bytes - done), at + done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += n;
  }
  return done;
}

void ShowHelpUnavailable() {
  MessageScreen(" Die Hilfstexte stehen nicht zur Verfügung ! "_cp437);
}

// Does the record hold a topic marker? A record beyond the end of the file
// or one without a marker means the index does not belong to this file.
bool RecordHoldsTopicMarker(int fd, int16_t record) {
  uint8_t buffer[kRecordBytes];
  long n = ReadAt(fd, static_cast<long long>(record) * kRecordBytes, buffer, kRecordBytes);
  if (n <= 0) return false;
  return std::memchr(buffer, kTopicMarker, static_cast<size_t>(n)) != nullptr;
}

// Topic markers from the start of a record on, counted up to `enough` and
// no further than the last record an index entry can name.
long TopicMarkersFrom(int fd, int16_t record, long enough) {
  constexpr long long kIndexedBytes = (kMaxRecord + 1LL) * kRecordBytes;
  uint8_t buffer[4096];
  long markers = 0;
  for (long long at = static_cast<long long>(record) * kRecordBytes;
       at < kIndexedBytes && markers < enough;) {
    long n = ReadAt(fd, at, buffer, sizeof buffer);
    if (n <= 0) break;
    for (long i = 0; i < n && markers < enough; ++i) markers += buffer[i] == kTopicMarker;
    at += n;
  }
  return markers;
}

// Text at a position of the viewer window, clipped to it; no cursor move,
// no scrolling and no control bytes, whatever the bytes are.
void PutWindowText(int column, int row, const char* text, int length) {
  int width = gCrt.windowRight - gCrt.windowLeft + 1;
  int height = gCrt.windowBottom - gCrt.windowTop + 1;
  if (row < 1 || row > height) return;
  for (int i = 0; i < length; ++i, ++column) {
    if (column < 1 || column > width) continue;
    gCrt.video.cell[gCrt.windowTop + row - 2][gCrt.windowLeft + column - 2] = {
        static_cast<uint8_t>(text[i]), gCrt.attribute};
  }
}

struct CaptionPen {
  int column = 1;
  void Put(std::string_view text) {
    PutWindowText(column, kCaptionRow, text.data(), static_cast<int>(text.size()));
    column += static_cast<int>(text.size());
  }
};

// " <", the key's name in inverse, "> ", the function in white.
void PutCaption(CaptionPen& pen, std::string_view name, std::string_view text) {
  NormalColours();
  pen.Put(" <");
  InverseColours();
  pen.Put(name);
  NormalColours();
  pen.Put("> ");
  WhiteText();
  pen.Put(text);
  NormalColours();
}

void PutTitle(int page) {
  WhiteText();
  std::string title = " Hilfstexte                                             Seite: ";
  title += std::to_string(page);
  PutWindowText(1, 1, title.data(), static_cast<int>(title.size()));
  NormalColours();
}

// Up to `bytes` bytes of a topic from `at` bytes after the start of its
// record; the count read, or -1 on an error.
using TopicReader = std::function<long(int32_t at, uint8_t* buffer, long bytes)>;

struct PageEnd {
  bool morePages;      // the closing marker is a page marker
  int32_t nextOffset;  // offset of the closing marker from the start of the topic's record
};

// Draws one page of a topic whose bytes `read` gives, counted from the
// start of the topic's record. The page opens at the first marker found
// from `offset` on; its text runs to the next marker or, in a damaged file,
// to the end of what one page may hold.
PageEnd ShowPage(const TopicReader& read, int page, int32_t offset) {
  uint8_t buffer[kPageBytes];
  int32_t base = offset / kRecordBytes * kRecordBytes;
  long n = read(base, buffer, kPageBytes);
  if (n < 0) n = 0;
  long i = offset - base;
  while (i < n && !IsMarker(buffer[i])) ++i;

  ClrScr();
  PutTitle(page);
  PageEnd end{false, -1};
  int column = kFirstColumn, row = 1;
  for (++i; i < n; ++i) {
    uint8_t b = buffer[i];
    if (IsMarker(b)) {
      end.morePages = b == kPageMarker;
      end.nextOffset = base + static_cast<int32_t>(i);
      break;
    }
    switch (b) {
      case kLineEnd:
        column = kFirstColumn;
        if (row <= kLastRow) ++row;
        break;
      case kIgnored:
        break;
      case kInverse:
        InverseColours();
        break;
      case kNormal:
        NormalColours();
        break;
      case kWhite:
        WhiteText();
        break;
      case kLightBlue:
        SetForeground(9);
        break;
      case kBlue:
        BlueText();
        break;
      default:
        // Text beyond the page's area is cut, never wrapped or scrolled.
        if (column <= kLastColumn && row <= kLastRow) {
          char c = static_cast<char>(b);
          PutWindowText(column, row, &c, 1);
        }
        if (column <= kLastColumn) ++column;
    }
  }
  NormalColours();
  return end;
}

// The framed window on one topic, page by page, until ESC; the screen
// underneath is back as it was afterwards.
void RunHelpWindow(const TopicReader& read) {
  // The viewer keeps the screen underneath itself: it may open above another
  // framed window (the matrix viewer of a protocol run), whose save area
  // must survive.
  ScreenSnapshot saved;
  TakeScreenSnapshot(saved);
  DrawFramedWindow(kFrameColumn, kFrameRow, kWindowColumns, kWindowRows, "");
  CursorHidden();
  int32_t offset[kMaxPages + 1];
  int page = 1;
  offset[page] = 0;
  bool open = true;
  while (open) {
    gHelp.page = page;
    PageEnd end = ShowPage(read, page, offset[page]);
    bool down = end.morePages && page < kMaxPages;
    bool up = page > 1;
    CaptionPen pen;
    PutCaption(pen, " ESC ", "Zurück "_cp437);
    if (down) PutCaption(pen, " PgDn ", "nächste Seite "_cp437);
    if (up) PutCaption(pen, " PgUp ", "vorherige Seite ");
    for (;;) {
      KeyEvent e = ReadWholeKey();
      if (e.code == key::Esc) {
        open = false;
        break;
      }
      if (!e.extended) continue;
      uint8_t second = e.second;
      if (second == key::PgDn && down) {
        offset[++page] = end.nextOffset;
        break;
      }
      if (second == key::PgUp && up) {
        --page;
        break;
      }
    }
  }
  gHelp.page = 0;
  RestoreScreenSnapshot(saved);
  CursorBlock();
}

}  // namespace

void ResetHelp() {
  EmptyHelpIndex();
  gHelp = HelpState{};
  InstallHelpHook();
}

void AnalyseHelpFile() {
  WriteLn("Analyse der Hilfstexte ...");
  WriteLn();
  gSettings.helpOn = false;
  EmptyHelpIndex();
  int fd = OpenHelpFile();
  if (fd < 0) {
    ShowHelpUnavailable();
    return;
  }
  gSettings.helpOn = true;
  // Counted in 32 bits; the index keeps 16-bit numbers, so scanning stops at
  // the first marker whose record or count could not be stored, and at the
  // first record beyond the last one a marker could be stored for (a huge
  // file is not read to its end).
  long markers = 0;
  long long position = 0;
  bool readError = false, full = false;
  uint8_t buffer[4096];
  constexpr long long kIndexedBytes = (kMaxRecord + 1LL) * kRecordBytes;
  while (!full && position < kIndexedBytes) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      readError = true;
      break;
    }
    if (n == 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] != kTopicMarker) continue;
      long long record = (position + i) / kRecordBytes;
      if (record > kMaxRecord || markers > kMaxRecord) {
        full = true;
        break;
      }
      ++markers;
      if (!AppendHelpIndexEntry(static_cast<int16_t>(record))) gSettings.helpOn = false;
      Write("∙"_cp437);
    }
    position += n;
  }
  close(fd);
  gSettings.helpCount = static_cast<int16_t>(markers - 1);
  if (readError) {
    gSettings.helpOn = false;
    ShowHelpUnavailable();
  }
}

void CheckHelpFile() {
  int fd = OpenHelpFile();
  if (fd < 0) {
    ShowHelpUnavailable();
    gShell.lastKey = ' ';
    gSettings.helpOn = false;
    return;
  }
  // No topic at all (count 0, or -1 from a file without markers) cannot
  // serve F1 while help is on: such an index is faulty.
  bool fault = gSettings.helpCount < 1;
  // Entry n is reached by following the links one by one, as LookUpTopic
  // would, without walking the list again for every n.
  HelpIndexEntry* entry = gSettings.helpFirst;
  int16_t lastRecord = 0;
  long inLastRecord = 0;  // entries naming the record of the last topic
  for (int n = 1; n <= gSettings.helpCount && !fault; ++n) {
    if (!entry || !RecordHoldsTopicMarker(fd, entry->record)) {
      fault = true;
    } else {
      inLastRecord = n > 1 && entry->record == lastRecord ? inLastRecord + 1 : 1;
      lastRecord = entry->record;
      entry = entry->next;
    }
  }
  // A configuration saved for a help file of fewer topics (the topics added
  // at the end, the records of the others unchanged) passes the test above
  // but gives the new topics no entry: then more markers follow the last
  // indexed topic's than the one that ends it.
  if (!fault && TopicMarkersFrom(fd, lastRecord, inLastRecord + 2) > inLastRecord + 1) fault = true;
  close(fd);
  if (fault) {
    ClrScr();
    InverseColours();
    WriteLn(" Die Hilfstexte sind nicht in Ordnung ! ");
    NormalColours();
    WriteLn();
    EmptyHelpIndex();
    AnalyseHelpFile();
  }
}

bool LookUpTopic(int n, int16_t& record) {
  HelpIndexEntry* entry = n >= 1 ? gSettings.helpFirst : nullptr;
  for (int i = 1; i < n && entry; ++i) entry = entry->next;
  gHelp.found = entry != nullptr;
  if (entry) gHelp.record = entry->record;
  if (entry) record = entry->record;
  return gHelp.found;
}

void ShowHelp(int16_t record) {
  OpenedFile file{OpenHelpFile()};
  int fd = file.fd;
  if (fd < 0) {
    gSettings.helpOn = false;
    return;
  }
  RunHelpWindow([fd, record](int32_t at, uint8_t* buffer, long bytes) {
    return ReadAt(fd, (static_cast<long long>(record) * kRecordBytes) + at, buffer, bytes);
  });
}

void ShowHelpText(std::string_view topic) {
  RunHelpWindow([topic](int32_t at, uint8_t* buffer, long bytes) -> long {
    if (at < 0 || static_cast<size_t>(at) >= topic.size()) return 0;
    const size_t n = std::min(topic.size() - static_cast<size_t>(at), static_cast<size_t>(bytes));
    std::memcpy(buffer, topic.data() + at, n);
    return static_cast<long>(n);
  });
}

void ShowHelpTopic(int topic) {
  if (!gSettings.helpOn) return;
  if (ShowBuiltInHelp(topic)) return;
  int16_t record;
  if (LookUpTopic(topic, record)) ShowHelp(record);
}

void InstallHelpHook() {
  gMenuHooks.showHelp = ShowHelpTopic;
}
