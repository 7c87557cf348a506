// File faults: saving the term situation or the configuration into a folder
// that refuses new files, onto a full disk (a file size limit), under a name
// that is a folder; loading from files that cannot be read. Every case must
// show the DOS error message, keep the old file and leave no temporary file,
// keep memory as it was, and let the program go on.
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "engine/store.h"
#include "files/config.h"
#include "files/term_files.h"
#include "help/help.h"
#include "model/lists.h"
#include "model/settings.h"
#include "platform/dosfile.h"
#include "print/print_menu.h"
#include "print/protocol_file.h"
#include "protocol/channel.h"
#include "support/harness.h"
#include "ui/shell.h"

namespace fs = std::filesystem;

namespace {

// Two terms and one premise, as the program writes them.
std::string SituationFile() {
  std::string s;
  auto line = [&](std::string_view v) { s += std::string(v) + "\r\n"; };
  for (const char* v : {"2", "0", "1", "0"}) line(v);
  for (const char* name : {"MENSCH", "LEBEWESEN", ""}) {
    line(name);
    for (const char* v : {"0", "", "", "0", "", "", "0", "0", "0", "0"}) line(v);
  }
  for (const char* v : {"MENSCH", "LEBEWESEN", "4", "", "", "0"}) line(v);
  return s;
}

// The screen at the moment the program took its last key.
std::string gScreenAtKey;
void KeepScreen() {
  gScreenAtKey = ScreenText();
}

// A folder in which nothing can be created or renamed, root included.
bool SetImmutable(const std::string& path, bool on) {
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

// Files whose name marks them as the saver's temporary files.
int TemporaryFiles(const std::string& dir) {
  int n = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().filename().string().find(".tmp") != std::string::npos) ++n;
  return n;
}

enum class Fault { kFolderInTheWay, kMissingFolder, kRefusingFolder, kFullDisk };

struct Saver {
  const char* what;
  // What the save writes, where the user cannot choose it.
  const char* file;
  // Runs the save with the name (when the saver asks for one) and one key
  // for the message; true when it returned by itself.
  std::function<bool(ProgramTest&, const std::string& typed)> run;
  int messageRow, messageColumn;
};

class FileFaultsTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_TRUE(LoadTermSituationBytes(SituationFile()));
    HeadlessSetScreenWatch(KeepScreen);
  }
  void TearDown() override {
    SetImmutable(dir_, false);
    ProgramTest::TearDown();
  }

  // The message line the program showed, as seen when it took the key.
  static std::string MessageAt(int row, int column) {
    size_t start = 0;
    for (int r = 1; r < row; ++r) start = gScreenAtKey.find('\n', start) + 1;
    std::string line = gScreenAtKey.substr(start, gScreenAtKey.find('\n', start) - start);
    // Columns count characters; the message is ASCII up to its text.
    std::string rest;
    int col = 1;
    for (size_t i = 0; i < line.size(); ++col) {
      size_t len = (static_cast<unsigned char>(line[i]) >= 0xF0)   ? 4
                   : (static_cast<unsigned char>(line[i]) >= 0xE0) ? 3
                   : (static_cast<unsigned char>(line[i]) >= 0xC0) ? 2
                                                                   : 1;
      if (col >= column) rest += line.substr(i, len);
      i += len;
    }
    while (!rest.empty() && rest.back() == ' ') rest.pop_back();
    return rest;
  }
};

const std::vector<Saver>& Savers() {
  static const std::vector<Saver> savers = {
      {"term situation", nullptr,
       [](ProgramTest& t, const std::string& typed) {
         (void)t;
         HeadlessKeys(typed + "\r ");
         try {
           SaveTermSituation();
           ShowMainMenu();  // as the main loop does after the function
           return true;
         } catch (HeadlessScriptEnd&) {
           return false;
         }
       },
       8, 10},
      {"configuration", kConfigFileName,
       [](ProgramTest& t, const std::string&) {
         (void)t;
         HeadlessKeys(" ");
         try {
           SaveConfiguration();
           return true;
         } catch (HeadlessScriptEnd&) {
           return false;
         }
       },
       1, 1},
  };
  return savers;
}

TEST_F(FileFaultsTest, FailedSavesKeepTheOldFileAndReport) {
  struct Case {
    Fault fault;
    int error;
    const char* text;
  };
  const Case cases[] = {
      {Fault::kFolderInTheWay, 5, "Dateizugriff verweigert!"},
      {Fault::kMissingFolder, 3, "Suchweg nicht gefunden!"},
      {Fault::kRefusingFolder, 5, "Dateizugriff verweigert!"},
      {Fault::kFullDisk, 101, "Schreibfehler Diskette!"},
  };
  const std::string old = "the old file\r\n";
  for (const Saver& saver : Savers()) {
    for (const Case& c : cases) {
      // The configuration is always written into the working folder.
      if (saver.file && c.fault == Fault::kMissingFolder) continue;
      SCOPED_TRACE(std::string(saver.what) + ", error " + std::to_string(c.error));
      std::string folder = c.fault == Fault::kMissingFolder ? dir_ + "/NOWHERE" : dir_;
      std::string target = folder + "/" + (saver.file ? saver.file : "TEST.KOR");
      std::string typed = c.fault == Fault::kMissingFolder ? "NOWHERE/TEST" : "TEST";
      std::error_code ec;
      fs::remove_all(target, ec);
      if (c.fault == Fault::kFolderInTheWay) {
        fs::create_directory(target);
        WriteBytes(target + "/inside", old);
      } else if (c.fault != Fault::kMissingFolder) {
        WriteBytes(target, old);
      }
      std::string before = TermSituationBytes();
      gDos.lastError = 0;
      bool returned;
      if (c.fault == Fault::kRefusingFolder) {
        if (!SetImmutable(dir_, true)) {
          ADD_FAILURE() << "this file system cannot make a folder immutable";
          continue;
        }
        returned = saver.run(*this, typed);
        SetImmutable(dir_, false);
      } else if (c.fault == Fault::kFullDisk) {
        // A file size limit in a child: writes fail as on a full disk.
        fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
          signal(SIGXFSZ, SIG_IGN);
          rlimit limit{16, 16};
          setrlimit(RLIMIT_FSIZE, &limit);
          bool ok = saver.run(*this, typed);
          ok = ok && gDos.lastError == c.error &&
               MessageAt(saver.messageRow, saver.messageColumn) ==
                   "Fehlermeldung " + std::to_string(c.error) + ": " + c.text;
          _exit(ok ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the save in the limited child";
        returned = true;
        gDos.lastError = static_cast<int16_t>(c.error);
        gScreenAtKey.clear();
      } else {
        returned = saver.run(*this, typed);
      }
      EXPECT_TRUE(returned) << "one key after the message goes on";
      EXPECT_EQ(gDos.lastError, c.error);
      if (c.fault != Fault::kFullDisk) {
        EXPECT_EQ(MessageAt(saver.messageRow, saver.messageColumn),
                  "Fehlermeldung " + std::to_string(c.error) + ": " + c.text);
      }
      if (c.fault == Fault::kFolderInTheWay) {
        EXPECT_TRUE(fs::is_directory(target));
        EXPECT_EQ(ReadBytes(target + "/inside"), old);
      } else if (c.fault == Fault::kMissingFolder) {
        EXPECT_FALSE(fs::exists(folder));
      } else {
        EXPECT_EQ(ReadBytes(target), old);
      }
      EXPECT_EQ(TemporaryFiles(dir_), 0);
      EXPECT_EQ(TermSituationBytes(), before);
      if (!saver.file) {
        EXPECT_EQ(RowText(7), " B egriffslage eingeben / ändern");
      }
    }
  }
  // Once the faults are gone the same save works.
  fs::remove_all(dir_ + "/TEST.KOR");
  EXPECT_TRUE(Savers()[0].run(*this, "TEST"));
  EXPECT_EQ(ReadBytes(dir_ + "/TEST.KOR"), SituationFile());
}

TEST_F(FileFaultsTest, FailedLoadsReportAndKeepMemory) {
  ASSERT_EQ(mkfifo((dir_ + "/FIFO.KOR").c_str(), 0644), 0);
  fs::create_directory(dir_ + "/SUB.KOR");
  fs::create_symlink("/proc/self/mem", dir_ + "/MEM.KOR");
  fs::create_symlink("/dev/zero", dir_ + "/ZERO.KOR");
  WriteBytes(dir_ + "/BAD.KOR", "2\r\nzwei\r\n1\r\n0\r\n");
  WriteBytes(dir_ + "/SHORT.KOR", SituationFile().substr(0, 40));
  struct Case {
    const char* typed;
    int error;
    const char* text;
  };
  const Case cases[] = {
      {"MISSING.KOR", 2, "Datei nicht gefunden!"},
      {"NOWHERE/X.KOR", 3, "Suchweg nicht gefunden!"},
      {"SUB.KOR", 5, "Dateizugriff verweigert!"},
      {"MEM.KOR", 100, "Lesefehler Diskette!"},
      // Not a file: neither waiting for a writer nor reading without end.
      {"FIFO.KOR", 5, "Dateizugriff verweigert!"},
      {"ZERO.KOR", 5, "Dateizugriff verweigert!"},
      {"BAD.KOR", 106, "Ungültiges numerisches Format!"},
      {"SHORT.KOR", 100, "Datei unvollständig"},
  };
  std::string before = TermSituationBytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    gMatrix.absent = false;
    gMatrix.valid = true;
    HeadlessKeys(std::string(c.typed) + "\r ");
    signal(SIGALRM, [](int) {
      (void)!write(2, "the load did not return\n", 24);
      _exit(3);
    });
    alarm(10);
    EXPECT_TRUE(RunFromMainMenu([] { LoadTermSituation(); }));
    alarm(0);
    EXPECT_EQ(gDos.lastError, c.error);
    EXPECT_EQ(MessageAt(8, 10), "Fehlermeldung " + std::to_string(c.error) + ": " + c.text);
    EXPECT_EQ(TermSituationBytes(), before);
    // Nothing was loaded, so the matrix stays.
    EXPECT_FALSE(gMatrix.absent);
    EXPECT_TRUE(gMatrix.valid);
    EXPECT_EQ(RowText(7), " B egriffslage eingeben / ändern");
  }
}

TEST_F(FileFaultsTest, PipesInPlaceOfTheProgramsFilesDoNotHang) {
  struct Case {
    const char* file;
    std::function<void()> action;
    const char* message;
  };
  const Case cases[] = {
      // Printed while PRN is still a plain file.
      {kHelpFileName, [] { PrintHelpTexts(); }, "Die Hilfstexte stehen nicht zur Verfügung !"},
      {kProtocolFileName, [] { ViewProtocolFile(); }, "Datei nicht gefunden !"},
      {"PRN",
       [] {
         ProtocolTarget device = ProtocolTarget::kPrinter;
         CheckPrinter(device);
         EXPECT_EQ(device, ProtocolTarget::kScreen);
       },
       "Drucker ist nicht bereit und kann nicht initialisiert werden !"},
      // Without its file help goes off.
      {kHelpFileName,
       [] {
         ShowHelp(0);
         EXPECT_FALSE(gSettings.helpOn);
       },
       nullptr},
      {kHelpFileName,
       [] {
         AnalyseHelpFile();
         EXPECT_FALSE(gSettings.helpOn);
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::error_code ec;
    fs::remove(dir_ + "/" + c.file, ec);
    ASSERT_EQ(mkfifo((dir_ + "/" + c.file).c_str(), 0644), 0);
    gSettings.helpOn = true;
    gScreenAtKey.clear();
    HeadlessKeys("   ");
    signal(SIGALRM, [](int) {
      (void)!write(2, "waiting for a pipe\n", 19);
      _exit(3);
    });
    alarm(10);
    Run(c.action);
    alarm(0);
    if (c.message) {
      EXPECT_NE(gScreenAtKey.find(c.message), std::string::npos) << gScreenAtKey;
    }
  }
}

}  // namespace
