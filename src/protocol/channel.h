// The protocol channel: one text output shared by every protocol writer,
// to the protocol window, KORVANTE.PRO or the printer PRN, with the page
// accounting of the printer and the key poll between protocol steps.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "model/settings.h"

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
};
extern ProtocolState gProtocol;

inline constexpr const char* kProtocolFileName = "KORVANTE.PRO";
inline constexpr const char* kPrinterFileName = "PRN";

void ResetProtocol();

void SelectProtocolTarget(uint8_t target);
void CheckPrinter(uint8_t& device);
void WriteProtocolHeader();

// Opens the channel for appending on a device (0 screen window, 1 file, 2 printer).
bool ProtocolOpen(uint8_t device);
void ProtocolClose();
void ProtocolWrite(std::string_view bytes);
void ProtocolWriteLn(std::string_view bytes = {});  // bytes, then the line end
void ProtocolWriteInt(long value, int width = 0);
void ProtocolBlanks(int n);
// The sentence of one judgement form, piece by piece, to the channel.
void WriteProtocolJudgement(std::string_view subject, std::string_view predicate, uint8_t relation);
inline void WriteMargin(int n) { ProtocolBlanks(n); }
// The active control string of a slot (empty unless printing).
inline const std::string& Ctl(ControlString s) { return gProtocol.active[s]; }
inline bool ProtocolToScreen() { return gProtocol.channelOpen && gProtocol.channelDevice == kTargetScreen; }
inline bool ProtocolToPrinter() { return gProtocol.channelOpen && gProtocol.channelDevice == kTargetPrinter; }

// Printer pages. ReserveLines does nothing unless the channel writes to the printer.
void ReserveLines(int n);
void FillPage();

void PollProtocolKeys(int n);

// What a protocol run calls in layers above the channel. Ctrl-O shows the
// matrix built so far through showMatrix, which the matrix layer installs
// (InstallMatrixViewHook); without it Ctrl-O does nothing.
struct ProtocolHooks {
  void (*showMatrix)(int32_t n);
};
extern ProtocolHooks gProtocolHooks;

// The frame of a protocol run (matrix build, analysis).
void ProtocolRunBegin();
void ProtocolRunEnd();

// Main-menu key P: screen, file, printer, screen.
void SwitchProtocolTarget();
