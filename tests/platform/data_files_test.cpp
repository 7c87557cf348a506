// The search for the installed data files: the folders an environment
// gives, in order, with its values taken only as folder names; and the
// look-up of one file, the working directory first.
#include "platform/data_files.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

using Folders = std::vector<std::string>;

TEST(DataFolders, OrderAndDefaultsOfTheEnvironment) {
  const std::string longName = "/" + std::string(5000, 'x');
  std::string many;
  for (int i = 0; i < 100; ++i) many += "/d" + std::to_string(i) + ":";
  Folders first32;
  for (int i = 0; i < 32; ++i) first32.push_back("/d" + std::to_string(i) + "/korvante/");
  struct Case {
    const char* what;
    DataEnvironment environment;
    Folders folders;
  };
  const Case cases[] = {
      {"nothing set: the defaults, the built-in folder, beside bin/",
       {nullptr, "/home/u", nullptr, "/opt/k/share/korvante", "/opt/k/bin/korvante"},
       {"/home/u/.local/share/korvante/", "/usr/local/share/korvante/", "/usr/share/korvante/",
        "/opt/k/share/korvante/"}},
      {"XDG_DATA_HOME before the home folder's default",
       {"/data/home", "/home/u", "", nullptr, nullptr},
       {"/data/home/korvante/", "/usr/local/share/korvante/", "/usr/share/korvante/"}},
      {"XDG_DATA_DIRS in its order; empty and relative entries left out",
       {nullptr, nullptr, "/a:/b/::relative:/a:/c", nullptr, nullptr},
       {"/a/korvante/", "/b/korvante/", "/c/korvante/"}},
      {"the same folder twice is searched once",
       {nullptr, nullptr, "/usr/local/share", "/usr/local/share/korvante", nullptr},
       {"/usr/local/share/korvante/"}},
      {"a relative or over-long XDG_DATA_HOME counts as unset",
       {"$(touch x)", "/h", "/s", nullptr, nullptr},
       {"/h/.local/share/korvante/", "/s/korvante/"}},
      {"an over-long value is left out",
       {longName.c_str(), nullptr, "/s", longName.c_str(), nullptr},
       {"/s/korvante/"}},
      {"at most 32 entries of XDG_DATA_DIRS",
       {nullptr, nullptr, many.c_str(), nullptr, nullptr},
       first32},
      {"a program outside a bin folder has no folder beside it",
       {nullptr, nullptr, "/s", nullptr, "/work/build/korvante"},
       {"/s/korvante/"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DataFoldersFor(c.environment), c.folders);
  }
}

class DataFileTest : public ProgramTest {
 protected:
  void TearDown() override {
    gDataFolders = DataFolderState{};
    ProgramTest::TearDown();
  }
};

TEST_F(DataFileTest, WorkingDirectoryFirstThenTheFirstFolderThatHoldsTheFile) {
  namespace fs = std::filesystem;
  // Folder names with the shell's special characters are only names.
  const std::string one = dir_ + "/eins; rm -rf $HOME/", two = dir_ + "/zwei `date`/";
  fs::create_directories(one + "KORVANTE.HLP");  // a folder in the file's place
  fs::create_directories(two);
  WriteBytes(two + "KORVANTE.HLP", "zwei");
  // Off (tests, the analyser): only the working directory.
  EXPECT_EQ(FindDataFile("KORVANTE.HLP"), "KORVANTE.HLP");
  gDataFolders.installed = true;
  gDataFolders.folders = {one, two};
  EXPECT_EQ(FindDataFile("KORVANTE.HLP"), two + "KORVANTE.HLP");
  EXPECT_EQ(FolderOfPath(FindDataFile("KORVANTE.HLP")), two);
  EXPECT_EQ(FindDataFile("FEHLT.HLP"), "FEHLT.HLP");
  // Anything of that name in the working directory wins, a pipe too: it
  // is reported as before instead of being passed over.
  ASSERT_EQ(mkfifo("KORVANTE.HLP", 0644), 0);
  EXPECT_EQ(FindDataFile("KORVANTE.HLP"), "KORVANTE.HLP");
  EXPECT_FALSE(fs::exists(dir_ + "/x"));
}

}  // namespace
