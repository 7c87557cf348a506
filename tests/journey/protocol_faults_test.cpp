// Protocol faults: KORVANTE.PRO or PRN that cannot be opened, written or
// closed during a protocol run (a folder in their place, a folder that
// refuses new files, a full disk), and an old protocol that start-up could
// not delete. Each fault must be shown once, the run must go on on the
// screen, and the viewer must never show an earlier run's protocol as this
// one's.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "engine/analysis.h"
#include "engine/store.h"
#include "matrix/analysis_screen.h"
#include "matrix/matrix_menu.h"
#include "model/lists.h"
#include "model/settings.h"
#include "platform/dosfile.h"
#include "platform/heap.h"
#include "print/protocol_file.h"
#include "protocol/channel.h"
#include "support/harness.h"
#include "ui/shell.h"

namespace fs = std::filesystem;

namespace {

// Sets or clears an inode flag (immutable, append only), root included.
bool SetInodeFlag(const std::string& path, int flag, bool on) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | flag) : (flags & ~flag);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

// Every screen the program showed, and how often a marker came into view.
struct Seen {
  std::vector<std::string> screens;
  const char* marker = nullptr;
  int shown = 0;
  bool visible = false;
};
Seen gSeen;

void WatchScreens() {
  std::string s = ScreenText();
  if (gSeen.screens.empty() || gSeen.screens.back() != s) gSeen.screens.push_back(s);
  bool visible = gSeen.marker && s.find(gSeen.marker) != std::string::npos;
  if (visible && !gSeen.visible) ++gSeen.shown;
  gSeen.visible = visible;
}

bool AnyScreenHas(const std::string& text) {
  for (const std::string& s : gSeen.screens)
    if (s.find(text) != std::string::npos) return true;
  return false;
}

void Watch(const char* marker) {
  gSeen = Seen{};
  gSeen.marker = marker;
}

const char* const kFileFault = "Die Protokolldatei KORVANTE.PRO kann nicht beschrieben werden !";
const char* const kPrinterFault = "Drucker ist nicht bereit und kann nicht initialisiert werden !";
const char* const kGoesOn = "Das Protokoll geht auf dem Bildschirm weiter !";

class ProtocolFaultsTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    HeadlessSetScreenWatch(WatchScreens);
  }
  void TearDown() override {
    HeadlessSetScreenWatch(nullptr);
    SetInodeFlag(dir_, FS_IMMUTABLE_FL, false);
    for (const char* name : {kProtocolFileName, kPrinterFileName}) {
      SetInodeFlag(dir_ + "/" + name, FS_IMMUTABLE_FL | FS_APPEND_FL, false);
    }
    ProgramTest::TearDown();
  }
  void Clear(const char* name) {
    std::error_code ec;
    fs::remove_all(dir_ + "/" + name, ec);
  }
};

enum class Fault { kFolderInTheWay, kRefusingFolder, kFullDisk };

TEST_F(ProtocolFaultsTest, RunFaultsAreShownOnceAndTheRunGoesOnOnTheScreen) {
  struct Case {
    ProtocolTarget device;
    Fault fault;
    int lines;  // 6000 lines fill the channel's buffer during the run; 3 only at its end
    int error;
    const char* text;
  };
  const Case cases[] = {
      {ProtocolTarget::kFile, Fault::kFolderInTheWay, 6000, 5, "Dateizugriff verweigert!"},
      {ProtocolTarget::kFile, Fault::kRefusingFolder, 6000, 5, "Dateizugriff verweigert!"},
      {ProtocolTarget::kFile, Fault::kFullDisk, 6000, 101, "Schreibfehler Diskette!"},
      {ProtocolTarget::kFile, Fault::kFullDisk, 3, 101, "Schreibfehler Diskette!"},
      {ProtocolTarget::kPrinter, Fault::kFolderInTheWay, 6000, 5, nullptr},
      {ProtocolTarget::kPrinter, Fault::kFullDisk, 6000, 101, nullptr},
      {ProtocolTarget::kPrinter, Fault::kFullDisk, 3, 101, nullptr},
  };
  for (const Case& c : cases) {
    const bool file = c.device == ProtocolTarget::kFile;
    const char* name = file ? kProtocolFileName : kPrinterFileName;
    SCOPED_TRACE(std::string(name) + " fault " + std::to_string(static_cast<int>(c.fault)) + ", " +
                 std::to_string(c.lines) + " lines");
    Clear(name);
    if (c.fault == Fault::kFolderInTheWay) fs::create_directory(dir_ + "/" + name);
    if (c.fault == Fault::kFullDisk) fs::create_symlink("/dev/full", dir_ + "/" + name);
    if (c.fault == Fault::kRefusingFolder && !SetInodeFlag(dir_, FS_IMMUTABLE_FL, true)) {
      ADD_FAILURE() << "this file system cannot make a folder immutable";
      continue;
    }
    gProtocol.target = c.device;
    SelectProtocolTarget(c.device == ProtocolTarget::kPrinter ? ProtocolTarget::kPrinter
                                                              : ProtocolTarget::kScreen);
    Watch(file ? kFileFault : kPrinterFault);
    gDos.lastError = 0;
    Keys(" ");  // the message's key
    std::string lastRow, captions;
    const int lines = c.lines;
    EXPECT_TRUE(Run([&] {
      ProtocolRunBegin();
      for (int i = 0; i < lines; ++i) ProtocolWriteLn("Zeile " + std::to_string(i));
      lastRow = RowText(22);
      captions = RowText(25);
      ProtocolRunEnd();
    }));
    SetInodeFlag(dir_, FS_IMMUTABLE_FL, false);
    EXPECT_TRUE(HeadlessScriptEmpty()) << "the message waited for its key";
    EXPECT_EQ(gSeen.shown, 1);
    EXPECT_EQ(gDos.lastError, c.error);
    if (c.text) {
      EXPECT_TRUE(AnyScreenHas("Fehlermeldung " + std::to_string(c.error) + ": " + c.text));
    }
    // Found during the run it goes on on the screen; found at its close
    // there is nothing left to write.
    const bool goesOn = c.lines > 3;
    EXPECT_EQ(AnyScreenHas(kGoesOn), goesOn);
    EXPECT_EQ(gProtocol.target, ProtocolTarget::kScreen);
    EXPECT_TRUE(Ctl(kBoldOn).empty());
    if (goesOn) {
      EXPECT_EQ(lastRow, "║Zeile 5999" + std::string(68, ' ') + "║");
      EXPECT_NE(captions.find("< Ctrl E > Einzelschritt EIN/AUS  < Ctrl O > Matrix sehen"),
                std::string::npos);
    }
    EXPECT_EQ(gProtocol.pageLine, 1);
  }
}

TEST_F(ProtocolFaultsTest, BuildAndAnalysisGoOnOnTheScreen) {
  fs::create_directory(dir_ + "/" + kProtocolFileName);
  for (const char* name : {"MENSCH", "LEBEWESEN", "SOKRATES"})
    AppendEntry(gModel.terms)->name.Set(name);
  Watch(kFileFault);
  gProtocol.target = ProtocolTarget::kFile;
  Keys("  ");  // the build's confirmation, the message
  // The run went on on the screen: its window waits at the end for a key.
  HeadlessWaitForBlockingRead();
  Keys(" ");
  EXPECT_TRUE(Run([] { BuildInitialMatrix(); }));
  EXPECT_EQ(gSeen.shown, 1);
  // The protocol window at the end of the run shows its last section.
  EXPECT_TRUE(AnyScreenHas("Eintragen der Prämissen:"));
  EXPECT_TRUE(gMatrix.valid);
  EXPECT_EQ(gProtocol.target, ProtocolTarget::kScreen);
  // Back to the file: the analysis says it again, once, and runs to its end.
  Watch(kFileFault);
  gProtocol.target = ProtocolTarget::kFile;
  Keys(" ");
  HeadlessWaitForBlockingRead();
  Keys(" ");
  EXPECT_TRUE(Run([] { DeductiveAnalysis(); }));
  EXPECT_EQ(gSeen.shown, 1);
  EXPECT_TRUE(AnyScreenHas("Ende der Analyse !"));
  EXPECT_EQ(gProtocol.target, ProtocolTarget::kScreen);
}

// The build prints its matrix tiles last; a printer that fails among them
// is reported once, and the tiles after it do not try the printer again.
TEST_F(ProtocolFaultsTest, APrinterFailingAmongTheBuildsTilesIsShownOnce) {
  fs::create_symlink("/dev/full", dir_ + "/" + kPrinterFileName);
  // 60 terms: the channel's buffer first overflows while the tiles go out.
  for (int i = 1; i <= 60; ++i) {
    TermNode* node = gModel.terms.count ? NewRecord<TermNode>() : gModel.terms.first;
    node->name.Set("T" + std::to_string(i));
    if (gModel.terms.count)
      AppendLast(gModel.terms, node);
    else
      gModel.terms.count = 1;
  }
  Watch(kPrinterFault);
  gProtocol.target = ProtocolTarget::kPrinter;
  SelectProtocolTarget(ProtocolTarget::kPrinter);
  Keys(" ");  // the confirmation
  HeadlessWaitForBlockingRead();
  Keys(" ");  // the message, which no key may answer before it shows
  HeadlessWaitForBlockingRead();
  Keys(" ");  // the end of the run, which went on on the screen
  EXPECT_TRUE(Run([] { BuildInitialMatrix(); })) << "a message came again";
  EXPECT_EQ(gSeen.shown, 1);
  EXPECT_TRUE(AnyScreenHas(kGoesOn));
  EXPECT_EQ(gProtocol.target, ProtocolTarget::kScreen);
  EXPECT_TRUE(gMatrix.valid);
}

TEST_F(ProtocolFaultsTest, AnOldProtocolThatStaysIsNeverShownAsThisRuns) {
  struct Case {
    const char* what;
    bool onFolder;  // the flag goes on the folder, else on KORVANTE.PRO
    int flag;
    bool stays;    // neither deleted nor emptied
    bool appends;  // this run can still append to it
  };
  const Case cases[] = {
      {"append only", false, FS_APPEND_FL, true, true},
      {"immutable", false, FS_IMMUTABLE_FL, true, false},
      // The folder keeps its entries; the file itself can be emptied.
      {"in a folder that refuses deletions", true, FS_IMMUTABLE_FL, false, false},
  };
  const std::string old = "ALTES PROTOKOLL VOM VORIGEN LAUF";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear(kProtocolFileName);
    WriteBytes(kProtocolFileName, "\r\n" + old + "\r\n");
    if (!SetInodeFlag(c.onFolder ? dir_ : dir_ + "/" + kProtocolFileName, c.flag, true)) {
      ADD_FAILURE() << "this file system cannot set inode flags";
      continue;
    }
    InitialiseProgram();
    ApplyDefaults();
    gSettings.helpOn = false;
    // What this run writes, where it can.
    gProtocol.target = ProtocolTarget::kScreen;
    if (c.appends) WriteProtocolHeader();
    Watch("konnte nicht gelöscht werden !");
    Keys(c.stays ? " \x1b" : "\x1b");  // the report, then out of the viewer
    EXPECT_TRUE(Run([] { ViewProtocolFile(); }));
    EXPECT_TRUE(HeadlessScriptEmpty());
    EXPECT_EQ(gSeen.shown, c.stays ? 1 : 0);
    if (c.stays) {
      EXPECT_TRUE(AnyScreenHas("Fehlermeldung 5: Dateizugriff verweigert!"));
    }
    EXPECT_FALSE(AnyScreenHas(old));
    if (c.appends) {
      EXPECT_TRUE(AnyScreenHas("            KORVANTE"));
    }
    // Reported once: the next look shows this run's part at once.
    Watch("konnte nicht gelöscht werden !");
    Keys("\x1b");
    EXPECT_TRUE(Run([] { ViewProtocolFile(); }));
    EXPECT_EQ(gSeen.shown, 0);
    EXPECT_FALSE(AnyScreenHas(old));
    SetInodeFlag(dir_, FS_IMMUTABLE_FL, false);
    SetInodeFlag(dir_ + "/" + kProtocolFileName, FS_IMMUTABLE_FL | FS_APPEND_FL, false);
    if (!c.stays) {
      EXPECT_EQ(ReadBytes(kProtocolFileName), "");
    }
  }
}

}  // namespace
