// The protocol channel: header, page accounting, key poll.
#include "protocol/channel.h"

#include <sys/stat.h>

#include "platform/clock.h"
#include "platform/crt.h"
#include "support/harness.h"

namespace {

class ChannelTest : public ProgramTest {};

TEST_F(ChannelTest, EveryFileSelectionAppendsAHeader) {
  SelectProtocolTarget(kTargetFile);
  SelectProtocolTarget(kTargetFile);
  std::string header = "\r\n        " + std::string(12, ' ') + "KORVANTE\r\n\r\n        10.03.1994    9:07\r\n\r\n";
  EXPECT_EQ(ReadBytes("KORVANTE.PRO"), header + header);
  for (int i = kBoldOn; i <= kCondensedOff; ++i) EXPECT_TRUE(gProtocol.active[i].empty());
}

TEST_F(ChannelTest, HeaderDatePadding) {
  gFixedTime = 762861600;  // 5.03.1994, 10:00
  gSettings.leftMargin = 0;
  WriteProtocolHeader();
  EXPECT_NE(ReadBytes("KORVANTE.PRO").find("\r\n 5.03.1994   10:00\r\n"), std::string::npos);
}

TEST_F(ChannelTest, PrinterTargetCopiesTheControlStrings) {
  uint8_t device = kTargetPrinter;
  CheckPrinter(device);
  EXPECT_EQ(device, kTargetPrinter);
  EXPECT_EQ(ReadBytes("PRN"), std::string("\x1B\x40", 2));
  EXPECT_EQ(Ctl(kUnderlineOn), std::string("\x1B\x2D\x01", 3));
  SelectProtocolTarget(kTargetScreen);
  EXPECT_TRUE(Ctl(kBoldOn).empty());
}

TEST_F(ChannelTest, PrinterNotReadyFallsBackToTheScreen) {
  mkdir("PRN", 0755);
  uint8_t device = kTargetPrinter;
  Keys(" ");
  EXPECT_TRUE(Run([&] { CheckPrinter(device); }));
  EXPECT_EQ(device, kTargetScreen);
  EXPECT_EQ(RowText(1), "Drucker ist nicht bereit und kann nicht initialisiert werden !");
  EXPECT_EQ(RowText(3), "<ENTER>");
  EXPECT_TRUE(Ctl(kBoldOn).empty());
}

TEST_F(ChannelTest, ReserveLinesStartsANewSheet) {
  gSettings.pageLength = 66;
  gSettings.topMargin = 3;
  gSettings.bottomMargin = 3;
  gSettings.endlessPaper = false;
  ProtocolOpen(kTargetPrinter);
  gProtocol.pageLine = 60;
  Keys(" ");  // the new sheet is in
  EXPECT_TRUE(Run([] { ReserveLines(5); }));
  ProtocolClose();
  EXPECT_TRUE(HeadlessScriptEmpty());
  std::string nine;
  for (int i = 0; i < 9; ++i) nine += "\r\n";  // lines 60-66, then the top margin
  EXPECT_EQ(ReadBytes("PRN"), nine);
  EXPECT_EQ(gProtocol.pageLine, 8);
}

TEST_F(ChannelTest, ReserveLinesIsInactiveOffThePrinter) {
  ProtocolOpen(kTargetFile);
  gProtocol.pageLine = 60;
  ReserveLines(50);
  ProtocolClose();
  EXPECT_EQ(gProtocol.pageLine, 60);
}

TEST_F(ChannelTest, PollKeys) {
  gProtocol.target = kTargetScreen;
  gProtocol.continueRun = true;
  Keys("\x05");  // Ctrl-E
  PollProtocolKeys(0);
  EXPECT_TRUE(gProtocol.singleStep);
  Keys("\x1b");  // ESC in single step: ends it and the run
  PollProtocolKeys(0);
  EXPECT_FALSE(gProtocol.singleStep);
  EXPECT_FALSE(gProtocol.continueRun);
  for (uint8_t target : {kTargetFile, kTargetPrinter}) {
    gProtocol.target = target;
    gProtocol.continueRun = true;
    Keys("\x05\x0f");
    PollProtocolKeys(0);
    PollProtocolKeys(0);
    EXPECT_FALSE(gProtocol.singleStep);
    EXPECT_TRUE(gProtocol.continueRun);
    Keys("\x1b");
    PollProtocolKeys(0);
    EXPECT_FALSE(gProtocol.continueRun);
  }
  // Without a waiting key the poll does not block.
  EXPECT_TRUE(Run([] { PollProtocolKeys(0); }));
}

TEST_F(ChannelTest, ScreenTargetWritesIntoTheProtocolWindow) {
  gProtocol.target = kTargetScreen;
  gSettings.leftMargin = 2;
  ProtocolRunBegin();
  for (int i = 0; i < 30; ++i) {
    WriteMargin(gSettings.leftMargin);
    ProtocolWriteLn("Zeile " + std::to_string(i));
  }
  EXPECT_EQ(RowText(1).substr(0, 3), "╔");
  EXPECT_EQ(RowText(22), "║  Zeile 29" + std::string(68, ' ') + "║");
  EXPECT_EQ(RowText(25).substr(0, 15), "< ESC > Zurück");
  EXPECT_NE(RowText(25).find("< Ctrl E > Einzelschritt EIN/AUS  < Ctrl O > Matrix sehen"), std::string::npos);
  ProtocolRunEnd();
  EXPECT_EQ(RowText(1), "");
}

TEST_F(ChannelTest, CtrlOCallsTheInstalledMatrixViewAndRestoresTheWindow) {
  static int32_t shown;
  shown = 0;
  gProtocol.target = kTargetScreen;
  ProtocolRunBegin();
  ProtocolWriteLn("Zeile");
  std::string before = ScreenText();
  gProtocolHooks.showMatrix = [](int32_t n) {
    shown = n;
    ClrScr();
  };
  Keys("\x0f");
  PollProtocolKeys(7);
  EXPECT_EQ(shown, 7);
  EXPECT_EQ(ScreenText(), before);
  // Without a view installed Ctrl-O does nothing.
  gProtocolHooks.showMatrix = nullptr;
  Keys("\x0f");
  PollProtocolKeys(7);
  EXPECT_EQ(ScreenText(), before);
  EXPECT_TRUE(gProtocol.continueRun);
  ProtocolRunEnd();
}

}  // namespace
