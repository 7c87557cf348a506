// The protocol channel: one text output shared by every protocol writer,
// to the protocol window, KORVANTE.PRO or the printer PRN, with the page
// accounting of the printer and the key poll between protocol steps.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/sink.h"
#include "model/settings.h"
#include "platform/crt.h"

struct ProtocolState {
  ProtocolTarget target;                // the protocol target
  std::string active[kControlStrings];  // active control strings, [kBoldOn..kCondensedOff]
  int pageLine;                         // line the next printed line will occupy
  bool singleStep;
  bool continueRun;              // the continue flag of a protocol run
  ProtocolTarget channelDevice;  // where the open channel writes
  bool channelOpen;
  // Where file-target output goes instead of KORVANTE.PRO (command-line
  // analysis): a file descriptor, or -1.
  int fileSinkFd;
  bool fileSinkUtf8;
  bool fileSinkLineFeeds;  // with fileSinkUtf8: LF line ends, no CR
  bool fileSinkHeader;     // write the dated header on selection
  bool fileSinkUnread;     // nobody reads that text: the writers may leave it out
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
  // Another KORVANTE works in this folder (it holds the folder's lock):
  // KORVANTE.PRO is its protocol, which this run neither writes nor deletes.
  bool otherProgram;
  bool fileRefused;  // key P refused the file: its next press goes on to the printer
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

void SelectProtocolTarget(ProtocolTarget target);
void CheckPrinter(ProtocolTarget& device);
bool WriteProtocolHeader();  // false: it could not be written (nothing shown)

// Start-up and main-menu key T: KORVANTE.PRO goes. A file that cannot be
// deleted is emptied; one that cannot be emptied either is remembered as
// an earlier protocol (staleBytes, staleError).
void RemoveProtocolFile();

// Start-up: takes the working folder's lock for KORVANTE.PRO; held by
// another program, gProtocol.otherProgram is set. Where the folder takes
// no lock the file is this program's, as it always was.
void ClaimProtocolFile();
// Whether KORVANTE.PRO is this program's; asked when the user chooses the
// file (keys P and T). The lock is taken now when the other program has
// ended since: what that program wrote is then an earlier protocol, never
// shown as this run's.
bool ProtocolFileOurs();
// The message that another program works with KORVANTE.PRO, and what that
// means here (one or two lines), with ENTER; returns the key pressed.
uint8_t ShowProtocolFileTaken(std::string_view meaning, std::string_view more = {});

// The channel's buffer: it goes to the protocol window at every poll and
// before every change of colour, to the printer and to the file in chunks
// (the first chunk of the file is short, so that a file that takes nothing
// is found while the run can still go on on the screen).
extern ProtocolText gProtocolText;
// The channel as the protocol sink, installed by ResetProtocol. The frame
// of a protocol run (matrix build, analysis) is its runBegin and runEnd: a
// run on the screen that was not stopped with ESC ends with its end line on
// row 25 and waits for a key, while the cursor and paging keys page back
// through its rows; without an end line (and on the file or printer) the
// window closes after a short pause.
ProtocolSink& ChannelSink();

// A change of colour in the window: with fast screen output the text so
// far keeps its colour and goes on with the next; otherwise it goes on now.
void ProtocolColour(void (*colour)());

// Opens the channel for appending on a device (0 screen window, 1 file,
// 2 printer); false when that device failed (shown, see ProtocolState).
bool ProtocolOpen(ProtocolTarget device);
void ProtocolClose();
inline bool ProtocolToScreen() {
  return gProtocol.channelOpen && gProtocol.channelDevice == ProtocolTarget::kScreen;
}
inline bool ProtocolToPrinter() {
  return gProtocol.channelOpen && gProtocol.channelDevice == ProtocolTarget::kPrinter &&
         !gProtocol.fault;
}

int PrintableLines();
void FillPage();

// What a protocol run calls in layers above the channel. Ctrl-O shows the
// matrix built so far through showMatrix, which the matrix layer installs
// (InstallMatrixViewHook); without it Ctrl-O does nothing. listsShort tells
// that the consequence lists will be incomplete and says whether the user
// stopped the run (once per run, every time outside one).
struct ProtocolHooks {
  void (*showMatrix)(int32_t n);
  bool (*listsShort)();
};
extern ProtocolHooks gProtocolHooks;

// Main-menu key P: screen, file, printer, screen. The file of another
// program is refused with a message; the next press goes on to the printer.
void SwitchProtocolTarget();
