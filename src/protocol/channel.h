// The protocol channel: one text output shared by every protocol writer,
// to the protocol window, KORVANTE.PRO or the printer PRN, with the page
// accounting of the printer and the key poll between protocol steps.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "model/settings.h"
#include "platform/crt.h"

constexpr uint8_t kTargetScreen = 0, kTargetFile = 1, kTargetPrinter = 2;

struct ProtocolState {
  uint8_t target;                       // the protocol target
  std::string active[kControlStrings];  // active control strings, [kBoldOn..kCondensedOff]
  int pageLine;                         // line the next printed line will occupy
  bool singleStep;
  bool continueRun;       // the continue flag of a protocol run
  uint8_t channelDevice;  // where the open channel writes
  bool channelOpen;
  // Where file-target output goes instead of KORVANTE.PRO (command-line
  // analysis): a file descriptor, or -1.
  int fileSinkFd;
  bool fileSinkUtf8;
  bool fileSinkLineFeeds;  // with fileSinkUtf8: LF line ends, no CR
  bool fileSinkHeader;     // write the dated header on selection
  int16_t sinkError;       // the sink's first failure (DOS code), never shown
  // Failures of the file and the printer. The first one after an opening
  // is shown once; a protocol run or direct entry then goes on on the
  // screen, a print job's output is dropped.
  int16_t fault;          // DOS code of that first failure, 0 none
  bool inRun;             // between ProtocolRunBegin and ProtocolRunEnd
  bool printJob;          // a print function has the channel
  bool headerFaultShown;  // the last header failed and was shown
  long runs;              // protocol runs begun, for messages once per run
  // What start-up (or key T) could neither delete nor empty: the start of
  // KORVANTE.PRO is an earlier program run's protocol.
  long long staleBytes;
  int16_t staleError;  // why it stayed; 0 once reported
};
extern ProtocolState gProtocol;

inline constexpr const char* kProtocolFileName = "KORVANTE.PRO";
inline constexpr const char* kPrinterFileName = "PRN";

// Start-up: the channel closed, the target the screen, page line 1, no
// hooks installed.
void ResetProtocol();
// Sees every text the channel hands to the protocol window, with its
// colour (tests compare the screen protocol through it); nullptr: none.
extern void (*gProtocolScreenTap)(std::string_view bytes, uint8_t attribute);

void SelectProtocolTarget(uint8_t target);
void CheckPrinter(uint8_t& device);
bool WriteProtocolHeader();  // false: it could not be written (nothing shown)

// Start-up and main-menu key T: KORVANTE.PRO goes. A file that cannot be
// deleted is emptied; one that cannot be emptied either is remembered as
// an earlier protocol (staleBytes, staleError).
void RemoveProtocolFile();

// The text of the open channel that has not gone on yet: one buffer that
// every protocol writer fills. It goes to the protocol window at every poll
// and before every change of colour, to the printer and to the file in
// chunks (the first chunk of the file is short, so that a file that takes
// nothing is found while the run can still go on on the screen). Behind
// capacity lies a tail, so that short texts may be copied in whole 16-byte
// steps.
struct ProtocolText {
  char* data;  // nullptr while the channel is closed
  size_t size;
  size_t capacity;
  size_t chunk;      // at a poll, the file and the printer get the text once it is this long
  bool screen;       // the channel writes to the protocol window
  unsigned strings;  // counts the changes of the active control strings
  // The window's text so far in the colours it was put in (see
  // ProtocolColour); the rest after the last run is in the current colour.
  ColourRun runs[32];
  int runCount;
};
extern ProtocolText gProtocolText;
constexpr size_t kProtocolTextTail = 64;

// Everything buffered goes on now (window, printer or file).
void ProtocolHandOn();
// A change of colour in the window: with fast screen output the text so
// far keeps its colour and goes on with the next; otherwise it goes on now.
void ProtocolColour(void (*colour)());
// Room for bound more bytes (the tail behind them), or nullptr when the
// whole buffer is smaller.
char* ProtocolRoomAfterHandOn(size_t bound);
inline char* ProtocolRoom(size_t bound) {
  ProtocolText& t = gProtocolText;
  if (bound <= t.capacity - t.size) return t.data + t.size;
  return ProtocolRoomAfterHandOn(bound);
}
inline void ProtocolCommit(const char* end) {
  gProtocolText.size = static_cast<size_t>(end - gProtocolText.data);
}
// Bytes for the channel, gathered; what does not fit goes on at once.
void ProtocolPutLarge(std::string_view bytes);
inline void ProtocolPut(std::string_view bytes) {
  ProtocolText& t = gProtocolText;
  if (bytes.size() > t.capacity - t.size) return ProtocolPutLarge(bytes);
  if (!bytes.empty()) std::memcpy(t.data + t.size, bytes.data(), bytes.size());
  t.size += bytes.size();
}
// Between two steps of a run: the window gets what was gathered, the file
// and the printer a whole chunk.
inline void ProtocolStep() {
  const ProtocolText& t = gProtocolText;
  if (t.size && (t.screen || t.size >= t.chunk)) ProtocolHandOn();
}

// Opens the channel for appending on a device (0 screen window, 1 file,
// 2 printer); false when that device failed (shown, see ProtocolState).
bool ProtocolOpen(uint8_t device);
void ProtocolClose();
void ProtocolWrite(std::string_view bytes);
void ProtocolWriteLn(std::string_view bytes = {});  // bytes, then the line end
void ProtocolWriteInt(long value, int width = 0);
void ProtocolBlanks(int n);
// The sentence of one judgement form, piece by piece, to the channel.
void WriteProtocolJudgement(std::string_view subject, std::string_view predicate, uint8_t relation);
inline void WriteMargin(int n) {
  ProtocolBlanks(n);
}
// The active control string of a slot (empty unless printing).
inline const std::string& Ctl(ControlString s) {
  return gProtocol.active[s];
}
inline bool ProtocolToScreen() {
  return gProtocol.channelOpen && gProtocol.channelDevice == kTargetScreen;
}
inline bool ProtocolToPrinter() {
  return gProtocol.channelOpen && gProtocol.channelDevice == kTargetPrinter && !gProtocol.fault;
}

// Printer pages. ReserveLines does nothing unless the channel writes to the
// printer; no reservation asks for more than the printable lines of a page.
void ReserveLines(int n);
int PrintableLines();
void FillPage();
// A block that reserves its lines at once and may be longer than a page:
// the first reservation covers what fits, the rest is reserved piece by
// piece as it is written, so the count always follows the paper.
struct LineBlock {
  int reserved;  // lines reserved and not written yet
};
LineBlock ReserveBlock(int lines);
void ReserveInBlock(LineBlock& block, int lines);
// A block cut short (ESC) gives back the lines it did not write.
void EndBlock(LineBlock& block);

void PollProtocolKeys(int n);

// What a protocol run calls in layers above the channel. Ctrl-O shows the
// matrix built so far through showMatrix, which the matrix layer installs
// (InstallMatrixViewHook); without it Ctrl-O does nothing.
struct ProtocolHooks {
  void (*showMatrix)(int32_t n);
};
extern ProtocolHooks gProtocolHooks;

// The frame of a protocol run (matrix build, analysis). A run on the screen
// that was not stopped with ESC ends with its end line on row 25 and waits
// for a key, while the cursor and paging keys page back through its rows;
// without an end line (and on the file or printer) the window closes after
// a short pause.
void ProtocolRunBegin();
void ProtocolRunEnd(std::string_view endLine = {});

// Main-menu key P: screen, file, printer, screen.
void SwitchProtocolTarget();
