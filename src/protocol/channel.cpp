// The protocol channel and the frame of every protocol run.
#include "protocol/channel.h"

#include "model/judgement.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/dosfile.h"
#include "ui/screen.h"
#include "ui/shell.h"

ProtocolState gProtocol;
ProtocolHooks gProtocolHooks;
static AppendFile gChannelFile;

void ResetProtocol() {
  AppendClose(gChannelFile);
  gProtocol = ProtocolState{};
  gProtocol.pageLine = 1;
  gProtocol.fileSinkFd = -1;
  gProtocol.fileSinkHeader = true;
}

static void OpenFileChannel(AppendFile& f) {
  if (gProtocol.fileSinkFd >= 0) {
    AppendAttach(f, gProtocol.fileSinkFd);
    f.utf8 = gProtocol.fileSinkUtf8;
    gDos.lastError = 0;
  } else {
    AppendOpen(f, kProtocolFileName);
    f.utf8 = false;
  }
}

static void AppendInt(std::string& s, long v, int width, char pad) {
  std::string digits = std::to_string(v);
  if (static_cast<int>(digits.size()) < width)
    s.append(static_cast<size_t>(width) - digits.size(), pad);
  s += digits;
}

void WriteProtocolHeader() {
  if (gProtocol.fileSinkFd >= 0 && !gProtocol.fileSinkHeader) return;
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
}

void SelectProtocolTarget(uint8_t target) {
  if (target == kTargetFile) WriteProtocolHeader();
  for (int i = kBoldOn; i <= kCondensedOff; ++i) {
    if (target >= kTargetPrinter)
      gProtocol.active[i] = gSettings.control[i].substr(0, kControlStringMax);
    else
      gProtocol.active[i].clear();
  }
}

void CheckPrinter(uint8_t& device) {
  AppendFile f;
  if (!AppendOpen(f, kPrinterFileName)) {
    ClrScr();
    InverseColours();
    WriteLn("Drucker ist nicht bereit und kann nicht initialisiert werden ! ");
    NormalColours();
    WriteLn();
    Write("<");
    WriteInverse("ENTER");
    WriteLn(">");
    WriteLn();
    WaitForAnyKey();
    device = kTargetScreen;
  } else {
    AppendPut(f, gSettings.control[kPrinterInit]);
    AppendClose(f);
  }
  SelectProtocolTarget(device);
}

bool ProtocolOpen(uint8_t device) {
  AppendClose(gChannelFile);
  gProtocol.channelDevice = device;
  gProtocol.channelOpen = true;
  if (device == kTargetFile) {
    OpenFileChannel(gChannelFile);
  } else if (device == kTargetPrinter) {
    AppendOpen(gChannelFile, kPrinterFileName);
  } else {
    return true;
  }
  return gChannelFile.fd >= 0;
}

void ProtocolClose() {
  AppendClose(gChannelFile);
  gProtocol.channelOpen = false;
}

void ProtocolWrite(std::string_view bytes) {
  if (gProtocol.channelDevice == kTargetScreen)
    Write(bytes);
  else
    AppendPut(gChannelFile, bytes);
}

void ProtocolWriteLn(std::string_view bytes) {
  if (gProtocol.channelDevice == kTargetScreen) {
    WriteLn(bytes);
  } else {
    AppendPut(gChannelFile, bytes);
    AppendPut(gChannelFile, "\r\n");
  }
}

void ProtocolWriteInt(long value, int width) {
  std::string s;
  AppendInt(s, value, width, ' ');
  ProtocolWrite(s);
}

void ProtocolBlanks(int n) {
  static const std::string blanks(256, ' ');
  while (n > 0) {
    int k = n > 256 ? 256 : n;
    ProtocolWrite(std::string_view(blanks).substr(0, static_cast<size_t>(k)));
    n -= k;
  }
}

void WriteProtocolJudgement(std::string_view subject, std::string_view predicate,
                            uint8_t relation) {
  std::string_view prefix, middle;
  if (!JudgementFormPieces(relation, prefix, middle)) return;
  ProtocolWrite(prefix);
  ProtocolWrite(subject);
  ProtocolWrite(middle);
  ProtocolWrite(predicate);
}

void FillPage() {
  while (gProtocol.pageLine <= gSettings.pageLength) {
    ProtocolWriteLn();
    ++gProtocol.pageLine;
  }
}

void ReserveLines(int n) {
  if (!ProtocolToPrinter()) return;
  if (gProtocol.pageLine + n > gSettings.pageLength - gSettings.bottomMargin) {
    FillPage();
    if (!gSettings.endlessPaper) ReadKey();  // the user inserts the next sheet
    for (int i = 1; i < gSettings.topMargin; ++i) ProtocolWriteLn();
    gProtocol.pageLine = gSettings.topMargin + n;
  } else {
    gProtocol.pageLine += n;
  }
}

static void ShowMatrixDuringRun(int n) {
  if (!gProtocolHooks.showMatrix) return;
  int cx = gCrt.cursorX, cy = gCrt.cursorY;
  VideoMemory saved = gCrt.video;
  uint8_t attribute = gCrt.attribute;
  FullWindow();
  NormalColours();
  gCrt.directVideo = true;
  CursorBlock();
  gProtocolHooks.showMatrix(n);
  CursorHidden();
  gCrt.directVideo = gSettings.fastScreen;
  gCrt.video = saved;
  Window(2, 2, 79, 23);
  gCrt.cursorX = cx;
  gCrt.cursorY = cy;
  gCrt.attribute = attribute;
}

void PollProtocolKeys(int n) {
  uint8_t k;
  if (gProtocol.singleStep)
    k = ReadKey();
  else if (KeyPressed())
    k = ReadKey();
  else
    return;
  if (k == key::Esc) {
    gProtocol.continueRun = false;
    gProtocol.singleStep = false;
  } else if (gProtocol.target == kTargetScreen) {
    if (k == key::CtrlE)
      gProtocol.singleStep = !gProtocol.singleStep;
    else if (k == key::CtrlO)
      ShowMatrixDuringRun(n);
  }
  gShell.lastKey = ' ';
}

void ProtocolRunBegin() {
  gProtocol.continueRun = true;
  FullWindow();
  GotoXY(1, 25);
  WriteCaption(" ESC ", "> Zurück  "_cp437);
  if (gProtocol.target == kTargetScreen) {
    WriteCaption(" Ctrl E ", "> Einzelschritt EIN/AUS  <");
    InverseColours();
    Write(" Ctrl O ");
    NormalColours();
    Write("> Matrix sehen");
  }
  OpenFramedWindow(1, 1, 78, 22, "");
  if (!gSettings.fastScreen) gCrt.directVideo = false;
  CursorHidden();
  ProtocolOpen(gProtocol.target);
  if (gProtocol.target == kTargetPrinter) {
    gProtocol.pageLine = gSettings.topMargin;
    for (int i = 1; i < gSettings.topMargin; ++i) ProtocolWriteLn();
  }
}

void ProtocolRunEnd() {
  if (gProtocol.target == kTargetPrinter) {
    FillPage();
    gProtocol.pageLine = 1;
  }
  ProtocolClose();
  Delay(500);
  CloseFramedWindow();
  gCrt.directVideo = true;
  CursorBlock();
  gShell.lastKey = ' ';
}

void SwitchProtocolTarget() {
  gProtocol.target = static_cast<uint8_t>((gProtocol.target + 1) % 3);
  if (gProtocol.target == kTargetPrinter)
    CheckPrinter(gProtocol.target);
  else
    SelectProtocolTarget(gProtocol.target);
  gShell.lastKey = ' ';
}
