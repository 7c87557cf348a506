// The protocol file viewer (key O) and the deletion of the protocol file (key T).
#include "print/protocol_file.h"

#include <string>

#include "app/app.h"
#include "platform/crt.h"
#include "platform/dosfile.h"
#include "platform/heap.h"
#include "protocol/channel.h"
#include "support/harness.h"
#include "ui/shell.h"

namespace {

class ProtocolFileTest : public ProgramTest {
 protected:
  // Runs the viewer on the given file; true when it ended by itself.
  bool View(const std::string& keys) {
    Keys(keys);
    return RunFromMainMenu([] { ViewProtocolFile(); });
  }
};

std::string NumberedLines(int count) {
  std::string s;
  for (int k = 1; k <= count; ++k) s += "Zeile " + std::to_string(k) + "\r\n";
  return s;
}

const std::string kDown = Ext(80), kUp = Ext(72), kPgDn = Ext(81), kPgUp = Ext(73);

TEST_F(ProtocolFileTest, FrameAndFirstPage) {
  WriteBytes(kProtocolFileName, NumberedLines(30));
  EXPECT_FALSE(View(""));
  EXPECT_EQ(RowText(1), "Zeile 1");
  EXPECT_EQ(RowText(24), "Zeile 24");
  EXPECT_EQ(ScreenRow(25),
            "    ESC  Ende █ PgDn / ↓  Seite / Zeile vor █ PgUp / ↑  Seite / Zeile zurück    ");
  EXPECT_EQ(Background(4, 25), 7);
  EXPECT_EQ(Background(77, 25), 7);
  EXPECT_EQ(Background(78, 25), 0);
  EXPECT_TRUE(gCrt.cursorHidden);
}

TEST_F(ProtocolFileTest, ExactlyTwentyFourLines) {
  WriteBytes(kProtocolFileName, NumberedLines(24));
  EXPECT_FALSE(View(kDown));
  EXPECT_EQ(RowText(1), "Zeile 1");
  EXPECT_EQ(RowText(24), "Zeile 24");
  // PgDn at the end leaves for the main menu with a clean heap.
  long records = gHeap.recordsInUse;
  EXPECT_TRUE(View(kPgDn));
  EXPECT_EQ(RowText(7), " B egriffslage eingeben / ändern");
  EXPECT_EQ(gShell.lastKey, ' ');
  EXPECT_FALSE(gCrt.cursorHidden);
  EXPECT_EQ(gHeap.recordsInUse, records);
}

TEST_F(ProtocolFileTest, ScrollKeys) {
  WriteBytes(kProtocolFileName, NumberedLines(30));
  struct Case {
    const char* what;
    std::string keys;
    const char* row1;
    const char* row24;
  };
  const Case cases[] = {
      {"Down", kDown, "Zeile 2", "Zeile 25"},
      {"Down then Up", kDown + kUp, "Zeile 1", "Zeile 24"},
      {"Up at the start", kUp, "Zeile 1", "Zeile 24"},
      {"PgDn", kPgDn, "Zeile 25", ""},
      {"PgDn then Down does nothing", kPgDn + kDown, "Zeile 25", ""},
      {"PgDn then Up", kPgDn + kUp, "Zeile 24", ""},
      {"PgDn then PgUp", kPgDn + kPgUp, "Zeile 1", "Zeile 24"},
      {"PgUp on the first page", kDown + kDown + kPgUp, "Zeile 1", "Zeile 24"},
      {"six Downs reach the end", kDown + kDown + kDown + kDown + kDown + kDown + kDown + kDown,
       "Zeile 7", "Zeile 30"},
      {"Up from the end", kDown + kDown + kDown + kDown + kDown + kDown + kUp, "Zeile 6",
       "Zeile 29"},
      {"Up then Down at the end",
       kDown + kDown + kDown + kDown + kDown + kDown + kUp + kDown + kDown, "Zeile 7", "Zeile 30"},
      {"other keys are ignored", "x\r" + Ext(59), "Zeile 1", "Zeile 24"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(View(c.keys));
    EXPECT_EQ(RowText(1), c.row1);
    EXPECT_EQ(RowText(24), c.row24);
  }
  EXPECT_FALSE(View(kPgDn));
  EXPECT_EQ(RowText(6), "Zeile 30");
  EXPECT_EQ(RowText(7), "");
  EXPECT_TRUE(View(kPgDn + kPgDn));
  EXPECT_TRUE(View("\x1b"));
}

TEST_F(ProtocolFileTest, LongLineOccupiesTwoScreenLines) {
  std::string longLine;
  for (int k = 0; k < 100; ++k) longLine += static_cast<char>('a' + k % 26);
  WriteBytes(kProtocolFileName, longLine + "\r\n" + NumberedLines(30));
  EXPECT_FALSE(View(""));
  EXPECT_EQ(ScreenRow(1), longLine.substr(0, 80));
  EXPECT_EQ(RowText(2), longLine.substr(80));
  EXPECT_EQ(RowText(3), "Zeile 1");
  EXPECT_FALSE(View(kDown));
  EXPECT_EQ(RowText(1), longLine.substr(80));
  EXPECT_EQ(RowText(24), "Zeile 23");
  EXPECT_FALSE(View(kDown + kDown));
  EXPECT_EQ(RowText(1), "Zeile 1");
  EXPECT_FALSE(View(kDown + kDown + kUp));
  EXPECT_EQ(RowText(1), longLine.substr(80));
  EXPECT_FALSE(View(kDown + kDown + kUp + kUp));
  EXPECT_EQ(ScreenRow(1), longLine.substr(0, 80));
  EXPECT_EQ(RowText(2), longLine.substr(80));
}

TEST_F(ProtocolFileTest, TabsAndCtrlZ) {
  std::string line74(74, '-');
  WriteBytes(kProtocolFileName, "\tA\r\n1234567\tB\r\n" + line74 +
                                    "\tC\r\nab\x1A\x1A"
                                    "cd\r\n\x1A");
  EXPECT_FALSE(View(""));
  EXPECT_EQ(RowText(1), "        A");          // TAB in column 1: column 9
  EXPECT_EQ(RowText(2), "1234567         B");  // TAB in column 8: column 17
  EXPECT_EQ(RowText(3), line74);               // TAB in column 75 fills the line
  EXPECT_EQ(RowText(4), "C");
  EXPECT_EQ(RowText(5), "abcd");
  EXPECT_EQ(RowText(6), "");
}

TEST_F(ProtocolFileTest, SizeLimit) {
  std::string big = NumberedLines(10);
  big += std::string(65521 - big.size(), 'x');
  WriteBytes(kProtocolFileName, big);
  EXPECT_FALSE(View(""));
  EXPECT_EQ(RowText(1), "Zeile 1");
  WriteBytes(kProtocolFileName, big + "x");
  EXPECT_FALSE(View(""));
  EXPECT_EQ(RowText(1), " Datei zu groß ! ( max. 65521 Bytes )");
  EXPECT_EQ(Background(2, 1), 7);
  EXPECT_EQ(RowText(3), " ENTER");
  EXPECT_TRUE(View(" "));
  EXPECT_EQ(RowText(7), " B egriffslage eingeben / ändern");
}

TEST_F(ProtocolFileTest, MissingAndEmptyFile) {
  EXPECT_FALSE(View(""));
  EXPECT_EQ(RowText(1), " Datei nicht gefunden !");
  EXPECT_EQ(RowText(3), "< ENTER >");
  EXPECT_TRUE(View(" "));
  WriteBytes(kProtocolFileName, "");
  EXPECT_TRUE(View(kDown + kUp + kPgUp + kPgDn));
}

TEST_F(ProtocolFileTest, ShortageOfMemoryIsReportedAndCleanedUp) {
  // The first node, the text buffer, a node while filling the page, and
  // the node appended by scrolling down.
  WriteBytes(kProtocolFileName, NumberedLines(30));
  for (long k : {1, 2, 5, 27}) {
    SCOPED_TRACE(k);
    std::string reach = k == 27 ? kDown : "";
    ResetHeapCounters();
    gHeap.failAt = k;
    EXPECT_FALSE(View(reach));
    EXPECT_EQ(RowText(1), "Nicht genug Speicherplatz !");
    ResetHeapCounters();
    gHeap.failAt = k;
    long records = gHeap.recordsInUse;
    EXPECT_TRUE(View(reach + " "));
    EXPECT_EQ(RowText(7), " B egriffslage eingeben / ändern");
    EXPECT_EQ(gHeap.recordsInUse, records);
    ResetHeapCounters();
  }
}

TEST_F(ProtocolFileTest, DeleteAfterConfirmation) {
  WriteBytes(kProtocolFileName, "x");
  gProtocol.target = kTargetFile;
  Keys("\x1b");
  EXPECT_TRUE(Run([] { DeleteProtocolFile(); }));
  EXPECT_EQ(ReadBytes(kProtocolFileName), "x");
  EXPECT_EQ(gProtocol.target, kTargetFile);

  Keys("");
  EXPECT_FALSE(Run([] { DeleteProtocolFile(); }));
  EXPECT_EQ(RowText(1), "< ESC > Abbruch:  Löschen der Protokolldatei");
  Keys("j");
  EXPECT_TRUE(RunFromMainMenu([] { DeleteProtocolFile(); }));
  EXPECT_FALSE(DosFileExists(kProtocolFileName));
  EXPECT_EQ(gProtocol.target, kTargetScreen);
  EXPECT_EQ(RowText(16), " P rotokoll auf   BILDSCHRIM");
  // A missing file and the printer target: nothing to report, target kept.
  gProtocol.target = kTargetPrinter;
  Keys("j");
  EXPECT_TRUE(Run([] { DeleteProtocolFile(); }));
  EXPECT_EQ(gProtocol.target, kTargetPrinter);
}

TEST_F(ProtocolFileTest, MainMenuKeys) {
  WriteBytes(kProtocolFileName, NumberedLines(3));
  gSettings.helpOn = false;
  Keys("o");
  EXPECT_FALSE(Run([] { MainLoop(); }));
  EXPECT_EQ(RowText(3), "Zeile 3");
  Keys("o\x1bt ");
  EXPECT_FALSE(Run([] { MainLoop(); }));
  EXPECT_FALSE(DosFileExists(kProtocolFileName));
  EXPECT_EQ(RowText(18), "Pro t okolldatei löschen");
}

}  // namespace
