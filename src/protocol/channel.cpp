// The protocol channel and the frame of every protocol run.
#include "protocol/channel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <new>

#include "model/judgement.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/dos_errors.h"
#include "platform/dosfile.h"
#include "platform/folder_lock.h"
#include "platform/text_screen.h"

ProtocolState gProtocol;
ProtocolHooks gProtocolHooks;
ProtocolText gProtocolText;
void (*gProtocolScreenTap)(std::string_view bytes, uint8_t attribute) = nullptr;
static AppendFile gChannelFile;
// The protocol run that told that the consequence lists are short.
static long gListsShortShownInRun;
static void ChannelHandOn();

// The file gets its text in chunks of about kChunk bytes, the printer (and
// the first chunk of the file) in chunks of kShortChunk. The buffer holds a
// chunk and a few blocks beyond it.
constexpr size_t kChunk = 512 << 10;
constexpr size_t kShortChunk = kProtocolTextLeast;
constexpr size_t kBuffer = kChunk + (16 << 10);

// The channel's buffer; without the memory the text goes through a smaller
// fixed one.
static char* gBuffer;
static char gFallbackBuffer[kShortChunk + kProtocolTextTail];
static bool gFirstChunkWritten;  // of this opening

static void ReleaseBuffer() {
  delete[] gBuffer;
  gBuffer = nullptr;
  gFirstChunkWritten = false;
  gProtocolText.data = nullptr;
  gProtocolText.size = gProtocolText.capacity = 0;
  gProtocolText.runCount = 0;
}

static void AllocateBuffer(ProtocolTarget device) {
  ReleaseBuffer();
  ProtocolText& t = gProtocolText;
  // Left unwritten: a short run touches only the pages it fills.
  gBuffer = new (std::nothrow) char[kBuffer + kProtocolTextTail];
  if (gBuffer) {
    t.data = gBuffer;
    t.capacity = kBuffer;
  } else {
    t.data = gFallbackBuffer;
    t.capacity = kShortChunk;
  }
  t.size = 0;
  t.chunk = device == ProtocolTarget::kScreen ? t.capacity : kShortChunk;
  t.screen = device == ProtocolTarget::kScreen;
  t.unread =
      device == ProtocolTarget::kFile && gProtocol.fileSinkFd >= 0 && gProtocol.fileSinkUnread;
}

// Text for the protocol window, in the current colour.
static void ToScreen(std::string_view bytes) {
  if (gProtocolScreenTap) gProtocolScreenTap(bytes, gCrt.attribute);
  Write(bytes);
}

// The window's gathered text in the colours of its runs.
static void RunsToScreen(std::string_view text) {
  ProtocolText& t = gProtocolText;
  if (gProtocolScreenTap) {
    uint32_t from = 0;
    for (int k = 0; k < t.runCount; ++k) {
      gProtocolScreenTap(text.substr(from, t.runs[k].end - from), t.runs[k].attribute);
      from = t.runs[k].end;
    }
    if (from < text.size()) gProtocolScreenTap(text.substr(from), gCrt.attribute);
  }
  WriteInColours(text, t.runs, t.runCount);
  t.runCount = 0;
}

void ProtocolColour(void (*colour)()) {
  ProtocolText& t = gProtocolText;
  const size_t from = t.runCount ? t.runs[t.runCount - 1].end : 0;
  if (!gCrt.directVideo || !t.screen || t.runCount == static_cast<int>(std::size(t.runs))) {
    ChannelHandOn();
  } else if (t.size > from) {
    t.runs[t.runCount++] = {static_cast<uint32_t>(t.size), gCrt.attribute};
  }
  colour();
}

// A printer that takes no bytes for this long is not ready; the keyboard is
// asked for ESC between short waits.
constexpr int kPrinterPatienceMs = 5000;
constexpr int kPrinterWaitMs = 20;

const std::string_view kPrinterNotReady =
    "Drucker ist nicht bereit und kann nicht initialisiert werden ! ";

void ResetProtocol() {
  UnlockWorkingFolder();
  AppendAbandon(gChannelFile);
  gChannelFile = AppendFile{};
  ReleaseBuffer();
  gProtocolText = ProtocolText{};
  gProtocol = ProtocolState{};
  gProtocolHooks = ProtocolHooks{};
  gProtocol.pageLine = 1;
  gProtocol.fileSinkFd = -1;
  gProtocol.fileSinkHeader = true;
  gListsShortShownInRun = 0;
  InstallProtocolSink(&ChannelSink());
}

static bool PrinterKeepWaiting(long long waitedMs) {
  if (KeyPressed() && ReadWholeKey().code == key::Esc) {
    gProtocol.continueRun = false;
    gProtocol.singleStep = false;
    return false;
  }
  if (waitedMs >= kPrinterPatienceMs) return false;
  Delay(kPrinterWaitMs);
  return true;
}

static bool OpenPrinter(AppendFile& f) {
  return PrinterOpen(f, kPrinterFileName, PrinterKeepWaiting);
}

static void OpenFileChannel(AppendFile& f) {
  if (gProtocol.fileSinkFd >= 0) {
    AppendAttach(f, gProtocol.fileSinkFd);
    f.utf8 = gProtocol.fileSinkUtf8;
    f.lineFeeds = gProtocol.fileSinkLineFeeds;
    gDos.lastError = 0;
  } else {
    AppendOpen(f, kProtocolFileName);
    f.utf8 = f.lineFeeds = false;
  }
}

static void AppendInt(std::string& s, long v, int width, char pad) {
  std::string digits = std::to_string(v);
  if (static_cast<int>(digits.size()) < width)
    s.append(static_cast<size_t>(width) - digits.size(), pad);
  s += digits;
}

bool WriteProtocolHeader() {
  if (gProtocol.fileSinkFd >= 0 && !gProtocol.fileSinkHeader) return true;
  AppendFile f;
  OpenFileChannel(f);
  std::string margin(static_cast<size_t>(gSettings.leftMargin > 0 ? gSettings.leftMargin : 0), ' ');
  LocalDateTime t = GetLocalDateTime();
  std::string s = "\r\n" + margin + "            KORVANTE\r\n\r\n" + margin;
  AppendInt(s, t.day, 2, ' ');
  s += '.';
  AppendInt(s, t.month, 2, '0');
  s += '.';
  AppendInt(s, t.year, 0, ' ');
  s += "   ";
  AppendInt(s, t.hour, 2, ' ');
  s += ':';
  AppendInt(s, t.minute, 2, '0');
  s += "\r\n\r\n";
  AppendPut(f, s);
  AppendClose(f);
  if (!f.error) return true;
  gDos.lastError = static_cast<int16_t>(f.error);
  if (gProtocol.fileSinkFd >= 0 && !gProtocol.sinkError) gProtocol.sinkError = gDos.lastError;
  return false;
}

static void WriteEnterCaption() {
  WriteLn();
  WriteCaption(" ENTER ", ">");
  WriteLn();
  WriteLn();
}

// The DOS error message and what it means for the protocol, in the
// current window; any key goes on.
static uint8_t ShowProtocolFileFault(bool continuing) {
  ClrScr();
  NormalColours();
  ShowDosErrorMessage();
  WriteLn();
  InverseColours();
  WriteLn(" Die Protokolldatei KORVANTE.PRO kann nicht beschrieben werden ! ");
  if (continuing) WriteLn(" Das Protokoll geht auf dem Bildschirm weiter ! ");
  NormalColours();
  WriteEnterCaption();
  return WaitForAnyKey();
}

static uint8_t ShowPrinterNotReady(bool continuing) {
  ClrScr();
  InverseColours();
  WriteLn(kPrinterNotReady);
  if (continuing) WriteLn(" Das Protokoll geht auf dem Bildschirm weiter ! ");
  NormalColours();
  WriteLn();
  Write("<");
  WriteInverse("ENTER");
  WriteLn(">");
  WriteLn();
  return WaitForAnyKey();
}

void SelectProtocolTarget(ProtocolTarget target) {
  if (target == ProtocolTarget::kFile) {
    // The target stays the file: the user chose it, and a run that cannot
    // write there says so again and goes on on the screen.
    if (WriteProtocolHeader()) {
      gProtocol.headerFaultShown = false;
    } else if (gProtocol.fileSinkFd < 0 && !gProtocol.headerFaultShown) {
      gProtocol.headerFaultShown = true;
      ShowProtocolFileFault(false);
      ClrScr();
    }
  }
  ++gProtocolText.strings;
  for (int i = kBoldOn; i <= kCondensedOff; ++i) {
    if (target == ProtocolTarget::kPrinter)
      gProtocol.active[i] = gSettings.control[i].substr(0, kControlStringMax);
    else
      gProtocol.active[i].clear();
  }
}

void CheckPrinter(ProtocolTarget& device) {
  AppendFile f;
  bool ready = OpenPrinter(f);
  if (ready) {
    // A printer that does not take the initialisation is not ready either.
    AppendPut(f, gSettings.control[kPrinterInit]);
    AppendClose(f);
    ready = !f.error;
    gDos.lastError = static_cast<int16_t>(f.error);
  }
  if (!ready) {
    ShowPrinterNotReady(false);
    device = ProtocolTarget::kScreen;
  }
  SelectProtocolTarget(device);
}

void RemoveProtocolFile() {
  gProtocol.staleBytes = 0;
  gProtocol.staleError = 0;
  if (DosDeleteFile(kProtocolFileName)) return;
  const int16_t error = gDos.lastError;
  struct stat st;
  // Nothing there, or no file that a viewer could show.
  if (::stat(kProtocolFileName, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return;
  // A folder that keeps its entries still lets a file be emptied.
  int fd = ::open(kProtocolFileName, O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    if (::stat(kProtocolFileName, &st) == 0 && st.st_size == 0) return;
  }
  gProtocol.staleBytes = st.st_size;
  gProtocol.staleError = error ? error : int16_t{kDosAccessDenied};
  gDos.lastError = gProtocol.staleError;
}

void ClaimProtocolFile() {
  gProtocol.otherProgram = LockWorkingFolder() == FolderLock::kOther;
}

bool ProtocolFileOurs() {
  if (!gProtocol.otherProgram) return true;
  if (LockWorkingFolder() != FolderLock::kOurs) return false;
  gProtocol.otherProgram = false;
  struct stat st;
  if (::stat(kProtocolFileName, &st) == 0 && S_ISREG(st.st_mode)) {
    gProtocol.staleBytes = st.st_size;
    gProtocol.staleError = 0;
  }
  return true;
}

uint8_t ShowProtocolFileTaken(std::string_view meaning, std::string_view more) {
  FullWindow();
  NormalColours();
  ClrScr();
  InverseColours();
  WriteLn(" Ein anderes KORVANTE arbeitet in diesem Verzeichnis mit KORVANTE.PRO ! ");
  WriteLn(meaning);
  if (!more.empty()) WriteLn(more);
  NormalColours();
  WriteEnterCaption();
  return WaitForAnyKey();
}

// Writes the run's screen-only captions into row 25 when a run that began
// on the file or the printer goes on on the screen.
static void WriteScreenRunCaptions() {
  const uint8_t attribute = gCrt.attribute;
  NormalColours();
  PutText(17, 25, "<");
  InverseColours();
  PutText(18, 25, " Ctrl E ");
  NormalColours();
  PutText(26, 25, "> Einzelschritt EIN/AUS  <");
  InverseColours();
  PutText(52, 25, " Ctrl O ");
  NormalColours();
  PutText(60, 25, "> Matrix sehen");
  gCrt.attribute = attribute;
}

// The first failure of the open channel: shown once; then a run or a
// direct entry goes on on the screen, a print job's output is dropped.
static void ChannelFault(int code, bool closing) {
  gProtocol.fault = static_cast<int16_t>(code ? code : 5);
  if (gProtocol.fileSinkFd >= 0 && gProtocol.channelDevice == ProtocolTarget::kFile) {
    // The command-line analysis reports its output's failures itself.
    if (!gProtocol.sinkError) gProtocol.sinkError = gProtocol.fault;
    return;
  }
  const ProtocolTarget device = gProtocol.channelDevice;
  AppendAbandon(gChannelFile);
  // What was gathered for the device that failed is lost with it.
  gProtocolText.size = 0;
  gProtocolText.runCount = 0;
  gDos.lastError = gProtocol.fault;
  // What the printer has is unknown: the next job starts on a new sheet.
  if (device == ProtocolTarget::kPrinter) gProtocol.pageLine = 1;
  const bool toScreen = !gProtocol.printJob;
  const bool continuing = toScreen && !closing;
  const uint8_t attribute = gCrt.attribute;
  uint8_t k = device == ProtocolTarget::kPrinter ? ShowPrinterNotReady(continuing)
                                                 : ShowProtocolFileFault(continuing);
  ClrScr();
  gCrt.attribute = attribute;
  if (!toScreen) return;
  if (gProtocol.inRun && k == key::Esc) {
    gProtocol.continueRun = false;
    gProtocol.singleStep = false;
  }
  if (gProtocol.target == device) {
    gProtocol.target = ProtocolTarget::kScreen;
    SelectProtocolTarget(ProtocolTarget::kScreen);
  }
  gProtocol.channelDevice = ProtocolTarget::kScreen;
  gProtocolText.screen = true;
  gProtocolText.unread = false;
  gProtocolText.chunk = gProtocolText.capacity;
  gProtocol.fault = 0;
  if (gProtocol.inRun) WriteScreenRunCaptions();
}

static void CheckChannel(bool closing = false) {
  if (gChannelFile.error && !gProtocol.fault) ChannelFault(gChannelFile.error, closing);
}

bool ProtocolOpen(ProtocolTarget device) {
  // What an earlier opening left (a script stopped in a test) goes unseen.
  AppendClose(gChannelFile);
  gChannelFile = AppendFile{};
  AllocateBuffer(device);
  gProtocol.channelDevice = device;
  gProtocol.channelOpen = true;
  gProtocol.fault = 0;
  if (device == ProtocolTarget::kFile) {
    OpenFileChannel(gChannelFile);
  } else if (device == ProtocolTarget::kPrinter) {
    OpenPrinter(gChannelFile);
  } else {
    return true;
  }
  if (gChannelFile.fd >= 0) return true;
  ChannelFault(gChannelFile.error, false);
  return false;
}

// The first chunk of an opening is short, so that a file that takes
// nothing is found while the run can still go on on the screen; the
// chunks after it are long.
static void HandOnToFile() {
  ProtocolText& t = gProtocolText;
  AppendWriteChunk(gChannelFile, t.data, t.size);
  t.size = 0;
  if (gFirstChunkWritten) return;
  gFirstChunkWritten = true;
  if (gBuffer && !gChannelFile.error) t.chunk = kChunk;
}

// A failure found here is the caller's to report.
static void HandOnUnchecked() {
  ProtocolText& t = gProtocolText;
  if (!t.size) return;
  if (t.screen) {
    const std::string_view text(t.data, t.size);
    t.size = 0;
    if (t.runCount)
      RunsToScreen(text);
    else
      ToScreen(text);
  } else if (gProtocol.channelDevice == ProtocolTarget::kFile) {
    HandOnToFile();
  } else {
    AppendWriteChunk(gChannelFile, t.data, t.size);
    t.size = 0;
  }
}

static void ChannelHandOn() {
  if (!gProtocolText.size) return;
  HandOnUnchecked();
  if (!gProtocolText.screen) CheckChannel();
}

static void ChannelPutLarge(std::string_view bytes) {
  ProtocolText& t = gProtocolText;
  if (!t.data) {
    // The channel is closed: only the window still takes text.
    if (gProtocol.channelDevice == ProtocolTarget::kScreen) ToScreen(bytes);
    return;
  }
  while (!bytes.empty()) {
    if (t.size == t.capacity || t.screen) ChannelHandOn();
    if (t.screen) {
      ToScreen(bytes);
      return;
    }
    const size_t k = std::min(bytes.size(), t.capacity - t.size);
    std::memcpy(t.data + t.size, bytes.data(), k);
    t.size += k;
    bytes.remove_prefix(k);
  }
}

void ProtocolClose() {
  if (gProtocol.channelDevice != ProtocolTarget::kScreen) {
    HandOnUnchecked();
    AppendClose(gChannelFile);
    CheckChannel(true);
  } else {
    ChannelHandOn();
  }
  ReleaseBuffer();
  gProtocolText.screen = false;
  gProtocolText.unread = false;
  gProtocol.channelOpen = false;
}

void FillPage() {
  // Only paper is filled: a channel that failed and went to the screen is not.
  while (gProtocol.pageLine <= gSettings.pageLength && ProtocolToPrinter()) {
    ProtocolWriteLn();
    ++gProtocol.pageLine;
  }
}

int PrintableLines() {
  return gSettings.pageLength - gSettings.bottomMargin - gSettings.topMargin;
}

// The finished page reaches the printer before the user is asked for the
// next sheet.
static void WaitForNextSheet() {
  ChannelHandOn();
  if (!ProtocolToPrinter()) return;
  AppendFlush(gChannelFile);
  CheckChannel();
  if (!ProtocolToPrinter()) return;
  const uint8_t attribute = gCrt.attribute;
  ClrScr();
  InverseColours();
  WriteLn(" Neues Blatt einlegen ! ");
  NormalColours();
  WriteEnterCaption();
  WaitForAnyKey();
  ClrScr();
  gCrt.attribute = attribute;
}

static void ChannelReserveLines(int n) {
  if (!ProtocolToPrinter()) return;
  // More than a page holds would only feed an empty sheet first.
  const int printable = PrintableLines();
  if (n > printable && printable >= 1) n = printable;
  if (gProtocol.pageLine + n > gSettings.pageLength - gSettings.bottomMargin) {
    FillPage();
    if (!gSettings.endlessPaper) WaitForNextSheet();
    if (!ProtocolToPrinter()) return;
    for (int i = 1; i < gSettings.topMargin; ++i) ProtocolWriteLn();
    gProtocol.pageLine = gSettings.topMargin + n;
  } else {
    gProtocol.pageLine += n;
  }
}

static LineBlock ChannelReserveBlock(int lines) {
  LineBlock block{0};
  if (!ProtocolToPrinter()) return block;
  const int printable = PrintableLines();
  block.reserved = lines > printable && printable >= 1 ? printable : lines;
  ChannelReserveLines(block.reserved);
  if (!ProtocolToPrinter()) block.reserved = 0;
  return block;
}

static void ChannelReserveInBlock(LineBlock& block, int lines) {
  if (!ProtocolToPrinter()) return;
  if (lines <= block.reserved) {
    block.reserved -= lines;
    return;
  }
  // The rest of the first reservation is not enough: the count goes back to
  // the line the paper stands on, and the piece is reserved by itself.
  gProtocol.pageLine -= block.reserved;
  block.reserved = 0;
  ChannelReserveLines(lines);
}

static void ChannelEndBlock(LineBlock& block) {
  if (ProtocolToPrinter()) gProtocol.pageLine -= block.reserved;
  block.reserved = 0;
}

static void ShowMatrixDuringRun(int n) {
  if (!gProtocolHooks.showMatrix) return;
  ScreenSnapshot saved;  // the run's window as it stands
  TakeScreenSnapshot(saved);
  FullWindow();
  NormalColours();
  gCrt.directVideo = true;
  CursorBlock();
  gProtocolHooks.showMatrix(n);
  CursorHidden();
  gCrt.directVideo = gSettings.fastScreen;
  RestoreScreenSnapshot(saved);
}

static void ChannelPoll(int n) {
  ProtocolStep();
  // An extended key is one key: one step, and never an ESC.
  if (!gProtocol.singleStep && !KeyPressed()) return;
  uint8_t k = ReadWholeKey().code;
  if (k == key::Esc) {
    gProtocol.continueRun = false;
    gProtocol.singleStep = false;
  } else if (gProtocol.target == ProtocolTarget::kScreen) {
    if (k == key::CtrlE)
      gProtocol.singleStep = !gProtocol.singleStep;
    else if (k == key::CtrlO)
      ShowMatrixDuringRun(n);
  }
  gShell.lastKey = ' ';
}

static void ChannelRunBegin() {
  gProtocol.continueRun = true;
  gProtocol.inRun = true;
  gProtocol.printJob = false;
  ++gProtocol.runs;
  FullWindow();
  GotoXY(1, 25);
  WriteCaption(" ESC ", "> Zurück  "_cp437);
  if (gProtocol.target == ProtocolTarget::kScreen) {
    WriteCaption(" Ctrl E ", "> Einzelschritt EIN/AUS  <");
    InverseColours();
    Write(" Ctrl O ");
    NormalColours();
    Write("> Matrix sehen");
  }
  OpenFramedWindow(1, 1, 78, 22, "");
  // The window keeps the run's rows: they scroll without moving cells and
  // can be paged back at the end.
  BeginWindowLog();
  if (!gSettings.fastScreen) gCrt.directVideo = false;
  CursorHidden();
  ProtocolOpen(gProtocol.target);
  if (gProtocol.target == ProtocolTarget::kPrinter) {
    gProtocol.pageLine = gSettings.topMargin;
    for (int i = 1; i < gSettings.topMargin; ++i) ProtocolWriteLn();
  }
}

// Row 25 at the end of a run on the screen: its end line, the key that
// closes the window and the keys that page back through the run's rows.
static void WriteRunEndCaptions(std::string_view endLine) {
  const uint8_t attribute = gCrt.attribute;
  NormalColours();
  PutText(1, 25, std::string(kScreenColumns, ' '));
  int x = 1;
  auto put = [&x](std::string_view text) {
    PutText(x, 25, text);
    x += static_cast<int>(text.size());
  };
  put(endLine);
  put(" <");
  InverseColours();
  put(" Taste ");
  NormalColours();
  put(">  <");
  InverseColours();
  put(" ↑ ↓ PgUp PgDn Home End "_cp437);
  NormalColours();
  put("> blättern"_cp437);
  gCrt.attribute = attribute;
}

// The window stays until a key; the cursor and paging keys move through
// the run's rows, any other key closes it.
static void WaitAtRunEnd(std::string_view endLine) {
  WriteRunEndCaptions(endLine);
  const long long page = WindowLogHeight();
  for (;;) {
    if (ReadKey() != 0) break;
    const long long top = WindowLogViewTop();
    const uint8_t code = ReadKey();
    if (code == key::Up) {
      WindowLogShow(top - 1);
    } else if (code == key::Down) {
      WindowLogShow(top + 1);
    } else if (code == key::PgUp) {
      WindowLogShow(top - page);
    } else if (code == key::PgDn) {
      WindowLogShow(top + page);
    } else if (code == key::Home) {
      WindowLogShow(WindowLogOldestTop());
    } else if (code == key::End) {
      WindowLogShow(WindowLogNewestTop());
    } else {
      break;
    }
  }
}

static void ChannelRunEnd(std::string_view endLine) {
  if (gProtocol.target == ProtocolTarget::kPrinter) {
    FillPage();
    gProtocol.pageLine = 1;
  }
  // A run that went on on the screen after a fault is read there too.
  const bool onScreen = gProtocol.channelDevice == ProtocolTarget::kScreen;
  ProtocolClose();
  gProtocol.inRun = false;
  // After ESC, and on the file or the printer, the window closes after the
  // pause as before.
  if (onScreen && gProtocol.continueRun && !endLine.empty())
    WaitAtRunEnd(endLine);
  else
    Delay(500);
  EndWindowLog();
  CloseFramedWindow();
  gCrt.directVideo = true;
  CursorBlock();
  gShell.lastKey = ' ';
}

// Told once per protocol run (the lists stay short for the rest of it, and
// every further append would tell again); a stop there ends the run, as ESC
// at every other key poll of a run. Outside a run it is told every time.
static void ChannelListsShort() {
  if (gProtocol.inRun) {
    if (gListsShortShownInRun == gProtocol.runs) return;
    gListsShortShownInRun = gProtocol.runs;
  }
  if (gProtocolHooks.listsShort && gProtocolHooks.listsShort() && gProtocol.inRun) {
    gProtocol.continueRun = false;
    gProtocol.singleStep = false;
  }
}

// The beep goes to the screen whatever the target; the pause lets it be
// noticed.
static void ChannelAlarm() {
  WriteByte(7);
  Delay(500);
}

static void ChannelColour(TextColour colour) {
  ProtocolColour(colour == TextColour::kBright ? WhiteText
                 : colour == TextColour::kBlue ? BlueText
                                               : CyanText);
}

static void ChannelSetColour(TextColour colour) {
  if (colour == TextColour::kBright)
    WhiteText();
  else if (colour == TextColour::kBlue)
    BlueText();
  else
    CyanText();
}

ProtocolSink& ChannelSink() {
  static ProtocolSink sink = {
      .text = &gProtocolText,
      .control = gProtocol.active,
      .goesOn = &gProtocol.continueRun,
      .target = [] { return gProtocol.target; },
      .toPrinter = ProtocolToPrinter,
      .handOn = ChannelHandOn,
      .putLarge = ChannelPutLarge,
      .switchColour = ChannelColour,
      .setColour = ChannelSetColour,
      .reserveLines = ChannelReserveLines,
      .reserveBlock = ChannelReserveBlock,
      .reserveInBlock = ChannelReserveInBlock,
      .endBlock = ChannelEndBlock,
      .poll = ChannelPoll,
      .runBegin = ChannelRunBegin,
      .runEnd = ChannelRunEnd,
      .clearScreen = ClrScr,
      .alarm = ChannelAlarm,
      .listsShort = ChannelListsShort,
  };
  return sink;
}

void SwitchProtocolTarget() {
  const bool skipFile = gProtocol.fileRefused;
  gProtocol.fileRefused = false;
  gProtocol.target = gProtocol.target == ProtocolTarget::kScreen
                         ? (skipFile ? ProtocolTarget::kPrinter : ProtocolTarget::kFile)
                     : gProtocol.target == ProtocolTarget::kFile ? ProtocolTarget::kPrinter
                                                                 : ProtocolTarget::kScreen;
  gProtocol.headerFaultShown = false;  // a choice of the user's is answered every time
  // Another program's file is not written; the printer is only taken when
  // the user asks for it with the next press, as it makes the file PRN.
  if (gProtocol.target == ProtocolTarget::kFile && !ProtocolFileOurs()) {
    gProtocol.target = ProtocolTarget::kScreen;
    gProtocol.fileRefused = true;
    ShowProtocolFileTaken(" Das Protokoll kann nicht in die Datei KORVANTE.PRO gehen ! ");
    ClrScr();
  }
  if (gProtocol.target == ProtocolTarget::kPrinter)
    CheckPrinter(gProtocol.target);
  else
    SelectProtocolTarget(gProtocol.target);
  gShell.lastKey = ' ';
}
