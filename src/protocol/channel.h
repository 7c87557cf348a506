// The protocol channel: one text output shared by every protocol writer,
// to the protocol window, KORVANTE.PRO or the printer PRN, with the page
// accounting of the printer and the key poll between protocol steps.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "files/settings.h"

constexpr uint8_t kTargetScreen = 0, kTargetFile = 1, kTargetPrinter = 2;

struct ProtocolState {
  uint8_t target;                    // the protocol target
  std::string active[kControlStrings];  // active control strings, [kBoldOn..kCondensedOff]
  int pageLine;                      // line the next printed line will occupy
  bool singleStep;
  bool continueRun;                  // the continue flag of a protocol run
  uint8_t channelDevice;             // where the open channel writes
  bool channelOpen;
  // Where file-target output goes instead of KORVANTE.PRO (command-line
  // analysis): a file descriptor, or -1.
  int fileSinkFd;
  bool fileSinkUtf8;
  bool fileSinkHeader;               // write the dated header on selection
  int16_t sinkError;                 // the sink's first failure (DOS code), never shown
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

void ResetProtocol();

void SelectProtocolTarget(uint8_t target);
void CheckPrinter(uint8_t& device);
bool WriteProtocolHeader();  // false: it could not be written (nothing shown)

// Start-up and main-menu key T: KORVANTE.PRO goes. A file that cannot be
// deleted is emptied; one that cannot be emptied either is remembered as
// an earlier protocol (staleBytes, staleError).
void RemoveProtocolFile();

// Opens the channel for appending on a device (0 screen window, 1 file,
// 2 printer); false when that device failed (shown, see ProtocolState).
bool ProtocolOpen(uint8_t device);
void ProtocolClose();
void ProtocolWrite(std::string_view bytes);
void ProtocolWriteLn(std::string_view bytes = {});  // bytes, then the line end
void ProtocolWriteInt(long value, int width = 0);
void ProtocolBlanks(int n);
inline void WriteMargin(int n) { ProtocolBlanks(n); }
// The active control string of a slot (empty unless printing).
inline const std::string& Ctl(ControlString s) { return gProtocol.active[s]; }
inline bool ProtocolToScreen() { return gProtocol.channelOpen && gProtocol.channelDevice == kTargetScreen; }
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

// The frame of a protocol run (matrix build, analysis). A run on the screen
// that was not stopped with ESC ends with its end line on row 25 and waits
// for a key, while the cursor and paging keys page back through its rows;
// without an end line (and on the file or printer) the window closes after
// a short pause.
void ProtocolRunBegin();
void ProtocolRunEnd(std::string_view endLine = {});

// Main-menu key P: screen, file, printer, screen.
void SwitchProtocolTarget();
