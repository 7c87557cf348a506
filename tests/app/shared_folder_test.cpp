// Two programs in one folder: the one that started second leaves the
// first one's KORVANTE.PRO alone (start-up, P, T) and keeps its protocol
// on the screen; once the first has ended, the file is its own again.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "app/app.h"
#include "files/config.h"
#include "model/settings.h"
#include "platform/dosfile.h"
#include "print/protocol_file.h"
#include "protocol/channel.h"
#include "support/harness.h"
#include "ui/shell.h"

namespace {

// The first program: it holds the lock of the working folder.
struct OtherProgram {
  int fd = -1;
  bool Start() {
    fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  }
  ~OtherProgram() { End(); }
  void End() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

const std::string kTaken =
    " Ein anderes KORVANTE arbeitet in diesem Verzeichnis mit KORVANTE.PRO !";
const std::string kOthers = "PROTOKOLL DES ERSTEN PROGRAMMS\r\n";

class SharedFolderTest : public ProgramTest {
 protected:
  // The second program's start in the folder of a running first one whose
  // configuration sends the protocol to the file.
  void StartSecond() {
    ReleaseProgram();  // the harness's start holds the folder
    WriteBytes(kProtocolFileName, kOthers);
    ASSERT_TRUE(other_.Start());
    InitialiseProgram();
    ASSERT_TRUE(gShell.startupOk);
    ApplyDefaults();
    gSettings.helpOn = false;
    gSettings.startupTarget = 1;
    ASSERT_TRUE(WriteConfigurationFile(kConfigFileName));
    config_ = ReadBytes(kConfigFileName);
  }
  // A function of the main menu up to its message, then ENTER and the menu.
  void ExpectMessage(const char* key, const std::string& meaning) {
    SCOPED_TRACE(key);
    Keys(key);
    EXPECT_FALSE(Run([] { MainLoop(); }));
    EXPECT_EQ(RowText(1), kTaken);
    EXPECT_EQ(Background(2, 1), 7);
    EXPECT_EQ(RowText(2), meaning);
    EXPECT_EQ(RowText(4), "< ENTER >");
    Keys("");
    EXPECT_FALSE(Run([] { MainLoop(); }));
    EXPECT_EQ(RowText(16), " P rotokoll auf   BILDSCHIRM");
  }
  OtherProgram other_;
  std::string config_;
};

TEST_F(SharedFolderTest, TheSecondProgramLeavesTheFileToTheFirst) {
  StartSecond();
  EXPECT_EQ(ReadBytes(kProtocolFileName), kOthers);

  // Told once at start-up; the configured file target gives way to the
  // screen, and KORVANTE.CFG keeps it.
  Keys("");
  EXPECT_FALSE(RunProgramScript());
  EXPECT_EQ(RowText(1), kTaken);
  EXPECT_EQ(RowText(2), " Dieses KORVANTE schreibt die Protokolldatei nicht und löscht sie nicht.");
  EXPECT_EQ(RowText(3), " Das Protokoll geht auf den Bildschirm !");
  EXPECT_EQ(RowText(5), "< ENTER >");
  Keys("\r");
  EXPECT_FALSE(RunProgramScript());
  EXPECT_EQ(RowText(16), " P rotokoll auf   BILDSCHIRM");
  EXPECT_EQ(gProtocol.target, ProtocolTarget::kScreen);
  EXPECT_EQ(ReadBytes(kConfigFileName), config_);
  for (int row : {19, 21, 22, 24, 25}) EXPECT_EQ(RowText(row), "") << row;

  // T is refused; P refuses the file and goes on to the printer when
  // pressed again.
  ExpectMessage("t", " Die Protokolldatei wird nicht gelöscht !");
  ExpectMessage("p", " Das Protokoll kann nicht in die Datei KORVANTE.PRO gehen !");
  Keys("p");
  EXPECT_FALSE(Run([] { MainLoop(); }));
  EXPECT_EQ(RowText(16), " P rotokoll auf   DRUCKER PRN");
  Keys("p");
  EXPECT_FALSE(Run([] { MainLoop(); }));
  EXPECT_EQ(RowText(16), " P rotokoll auf   BILDSCHIRM");
  ExpectMessage("p", " Das Protokoll kann nicht in die Datei KORVANTE.PRO gehen !");
  EXPECT_EQ(ReadBytes(kProtocolFileName), kOthers);

  // O shows the first program's protocol as it stands.
  Keys("o");
  EXPECT_FALSE(Run([] { MainLoop(); }));
  EXPECT_EQ(RowText(1), "PROTOKOLL DES ERSTEN PROGRAMMS");
  EXPECT_EQ(ReadBytes(kProtocolFileName), kOthers);
}

// Once the first program has ended, P takes the file: what the first one
// wrote stays, unshown as this run's, and T deletes the file again.
TEST_F(SharedFolderTest, AfterTheFirstProgramEndsTheFileIsTaken) {
  StartSecond();
  Keys("\r");
  EXPECT_FALSE(RunProgramScript());
  other_.End();
  Keys("p");
  EXPECT_FALSE(Run([] { MainLoop(); }));
  EXPECT_EQ(RowText(16), " P rotokoll auf   DATEI KORVANTE.PRO");
  const std::string file = ReadBytes(kProtocolFileName);
  EXPECT_EQ(file.substr(0, kOthers.size()), kOthers);
  EXPECT_NE(file.find("            KORVANTE\r\n", kOthers.size()), std::string::npos);
  Keys("o");
  EXPECT_FALSE(Run([] { MainLoop(); }));
  EXPECT_EQ(RowText(1), "");
  EXPECT_TRUE(RowText(2).ends_with("            KORVANTE")) << RowText(2);
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(RowText(row).find("ERSTEN"), std::string::npos);
  // A third program now finds the folder taken.
  OtherProgram third;
  EXPECT_FALSE(third.Start());
  Keys("t ");
  EXPECT_FALSE(Run([] { MainLoop(); }));
  EXPECT_FALSE(DosFileExists(kProtocolFileName));
  EXPECT_EQ(RowText(16), " P rotokoll auf   BILDSCHIRM");
}

// The program alone in its folder deletes the previous run's protocol at
// start-up and holds the folder against a second one.
TEST_F(SharedFolderTest, AProgramAloneTakesTheFolder) {
  ReleaseProgram();
  WriteBytes(kProtocolFileName, kOthers);
  InitialiseProgram();
  EXPECT_FALSE(DosFileExists(kProtocolFileName));
  OtherProgram second;
  EXPECT_FALSE(second.Start());
}

}  // namespace
