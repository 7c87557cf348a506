// The protocol sink: what the engine writes its protocol into and asks
// between its steps. The protocol channel implements it (the window, the
// file, the printer, paging, faults and the keys of a run); the engine
// fills the sink's buffer in place and calls its hooks, and never sees the
// channel itself.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "model/settings.h"
#include "platform/crt.h"

// Where a protocol goes.
enum class ProtocolTarget : uint8_t { kScreen, kFile, kPrinter };

// The text that has not gone on yet: one buffer that every protocol writer
// fills. Behind capacity lies a tail, so that short texts may be copied in
// whole 16-byte steps. A block of the analysis is written whole or not at
// all, so the buffer holds at least kProtocolTextLeast bytes.
struct ProtocolText {
  char* data;  // nullptr while nothing is open
  size_t size;
  size_t capacity;
  size_t chunk;      // at a poll, the file and the printer get the text once it is this long
  bool screen;       // the text goes to the protocol window
  bool unread;       // nobody reads it: a writer may leave out what it would add
  unsigned strings;  // counts the changes of the active control strings
  // The window's text so far in the colours it was put in; the rest after
  // the last run is in the current colour.
  ColourRun runs[32];
  int runCount;
};
constexpr size_t kProtocolTextTail = 64;
constexpr size_t kProtocolTextLeast = 64 << 10;

// A block of printer lines that reserves its lines at once and may be
// longer than a page.
struct LineBlock {
  int reserved;  // lines reserved and not written yet
};

// The colours of the protocol window.
enum class TextColour : uint8_t { kNormal, kBright, kBlue };

struct ProtocolSink {
  ProtocolText* text;
  const std::string* control;  // the active control strings, [kBoldOn..kCondensedOff]
  const bool* goesOn;          // false once the run is stopped
  ProtocolTarget (*target)();  // the target of the runs
  bool (*toPrinter)();         // the text goes to paper now
  void (*handOn)();            // everything buffered goes on now
  void (*putLarge)(std::string_view bytes);
  // A change of colour in the window: with gathered colour runs (switch) or
  // at once (set).
  void (*switchColour)(TextColour colour);
  void (*setColour)(TextColour colour);
  void (*reserveLines)(int n);
  LineBlock (*reserveBlock)(int lines);
  void (*reserveInBlock)(LineBlock& block, int lines);
  void (*endBlock)(LineBlock& block);
  void (*poll)(int n);  // the keys between two steps of a run of n terms
  void (*runBegin)();
  void (*runEnd)(std::string_view endLine);
  void (*clearScreen)();
  void (*alarm)();  // a name the build cannot resolve
  // The consequence lists ran out of memory (the sink tells the user, and
  // may stop the run).
  void (*listsShort)();
};

// The sink every protocol writer uses; a sink that drops everything until
// one is installed.
extern ProtocolSink* gSink;
void InstallProtocolSink(ProtocolSink* sink);
// That sink: for a run whose protocol nobody reads.
ProtocolSink& DroppingSink();
// The engine's run entry points install their sink for the run and put the
// one before back at the end.
class SinkScope {
 public:
  explicit SinkScope(ProtocolSink& sink) : before_(gSink) { gSink = &sink; }
  ~SinkScope() { gSink = before_; }
  SinkScope(const SinkScope&) = delete;
  SinkScope& operator=(const SinkScope&) = delete;

 private:
  ProtocolSink* before_;
};

inline ProtocolText& SinkText() {
  return *gSink->text;
}
inline bool ProtocolGoesOn() {
  return *gSink->goesOn;
}
inline ProtocolTarget SinkTarget() {
  return gSink->target();
}
inline bool SinkToPrinter() {
  return gSink->toPrinter();
}

inline void ProtocolHandOn() {
  gSink->handOn();
}
// Room for bound more bytes (the tail behind them), or nullptr when the
// whole buffer is smaller.
inline char* ProtocolRoomAfterHandOn(size_t bound) {
  gSink->handOn();
  ProtocolText& t = SinkText();
  return bound <= t.capacity - t.size ? t.data + t.size : nullptr;
}
inline char* ProtocolRoom(size_t bound) {
  ProtocolText& t = SinkText();
  if (bound <= t.capacity - t.size) return t.data + t.size;
  return ProtocolRoomAfterHandOn(bound);
}
inline void ProtocolCommit(const char* end) {
  ProtocolText& t = SinkText();
  t.size = static_cast<size_t>(end - t.data);
}
// Bytes for the sink, gathered; what does not fit goes on at once.
inline void ProtocolPutLarge(std::string_view bytes) {
  gSink->putLarge(bytes);
}
inline void ProtocolPut(std::string_view bytes) {
  ProtocolText& t = SinkText();
  if (bytes.size() > t.capacity - t.size) return ProtocolPutLarge(bytes);
  if (!bytes.empty()) std::memcpy(t.data + t.size, bytes.data(), bytes.size());
  t.size += bytes.size();
}
// Between two steps of a run: the window gets what was gathered, the file
// and the printer a whole chunk.
inline void ProtocolStep() {
  const ProtocolText& t = SinkText();
  if (t.size && (t.screen || t.size >= t.chunk)) gSink->handOn();
}

// The window gets what these write at once: the colours between the writes
// are theirs.
void ProtocolWrite(std::string_view bytes);
void ProtocolWriteLn(std::string_view bytes = {});  // bytes, then the line end
void ProtocolWriteInt(long value, int width = 0);
void ProtocolBlanks(int n);
// The sentence of one judgement form, piece by piece.
void WriteProtocolJudgement(std::string_view subject, std::string_view predicate, uint8_t relation);
inline void WriteMargin(int n) {
  ProtocolBlanks(n);
}
// The active control string of a slot (empty unless printing).
inline const std::string& Ctl(ControlString s) {
  return gSink->control[s];
}
inline void SwitchColour(TextColour colour) {
  gSink->switchColour(colour);
}
inline void SetColour(TextColour colour) {
  gSink->setColour(colour);
}

// Printer pages. ReserveLines does nothing unless the text goes to the
// printer; no reservation asks for more than the printable lines of a page.
inline void ReserveLines(int n) {
  gSink->reserveLines(n);
}
// A block's first reservation covers what fits, the rest is reserved piece
// by piece as it is written, so the count always follows the paper.
inline LineBlock ReserveBlock(int lines) {
  return gSink->reserveBlock(lines);
}
inline void ReserveInBlock(LineBlock& block, int lines) {
  gSink->reserveInBlock(block, lines);
}
// A block cut short (ESC) gives back the lines it did not write.
inline void EndBlock(LineBlock& block) {
  gSink->endBlock(block);
}

inline void PollProtocolKeys(int n) {
  gSink->poll(n);
}

// The frame of a protocol run (matrix build, analysis): see the channel.
inline void ProtocolRunBegin() {
  gSink->runBegin();
}
inline void ProtocolRunEnd(std::string_view endLine = {}) {
  gSink->runEnd(endLine);
}
inline void ClearProtocolScreen() {
  gSink->clearScreen();
}
inline void SoundProtocolAlarm() {
  gSink->alarm();
}
inline void ReportListsShort() {
  gSink->listsShort();
}
