// An installed program started in a folder of its own: the help file and
// the default configuration come from the data folder, without the message
// that KORVANTE.CFG is missing; saving writes the working directory's file;
// the working directory's own files win.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/app.h"
#include "files/config.h"
#include "help/help.h"
#include "model/settings.h"
#include "platform/data_files.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

class InstalledDataTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    data_ = dir_ + "/share/korvante/";
    fs::create_directories(data_);
    fs::create_directories(dir_ + "/leer");
    ASSERT_EQ(chdir((dir_ + "/leer").c_str()), 0);
    gDataFolders.installed = true;
    gDataFolders.folders = {dir_ + "/fehlt/korvante/", data_};
  }
  void TearDown() override {
    gDataFolders = DataFolderState{};
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    ProgramTest::TearDown();
  }
  // Three topics in records 0, 1 and 2, and the configuration whose index
  // matches them, as the installation puts them.
  void Install(bool withConfiguration = true) {
    std::string hlp(400, ' ');
    for (size_t at : {0, 128, 256, 390}) hlp[at] = '\x9E';
    hlp.replace(1, 17, "\rDas Hauptmen\x81   ");
    WriteBytes(data_ + "KORVANTE.HLP", hlp);
    if (!withConfiguration) return;
    gSettings.helpOn = true;
    EmptyHelpIndex();
    for (int16_t r : {0, 1, 2}) AppendHelpIndexEntry(r);
    gSettings.helpCount = 3;
    gSettings.startupTarget = 1;
    installedCfg_ = FormatConfiguration();
    WriteBytes(data_ + "KORVANTE.CFG", installedCfg_);
    ApplyDefaults();
    EmptyHelpIndex();
  }
  std::string data_;
  std::string installedCfg_;
};

TEST_F(InstalledDataTest, HelpAndConfigurationComeFromTheDataFolderWithoutAMessage) {
  Install();
  EXPECT_EQ(ConfigurationToRead(), data_ + "KORVANTE.CFG");
  // The script ends at the first key the program waits for: the main menu.
  EXPECT_FALSE(RunProgramScript());
  EXPECT_NE(RowText(4).find("Version 1.3"), std::string::npos);
  EXPECT_EQ(RowText(16), " P rotokoll auf   DATEI KORVANTE.PRO");
  EXPECT_EQ(RowText(23), "< ESC > Ende  < F1 > Hilfe");
  EXPECT_TRUE(gSettings.helpOn);
  EXPECT_EQ(gSettings.helpCount, 3);
  // F1 shows the installed help.
  Keys(Ext(59));
  EXPECT_FALSE(RunProgramScript());
  EXPECT_NE(ScreenRow(3).find("Hilfstexte"), std::string::npos);
  EXPECT_NE(ScreenRow(4).find("Das Hauptmenü"), std::string::npos);
  EXPECT_FALSE(fs::exists("KORVANTE.CFG"));
}

TEST_F(InstalledDataTest, EnterInTheMenuSavesIntoTheWorkingDirectory) {
  Install();
  Keys("\r\x1b");
  EXPECT_TRUE(Run([] { ConfigurationMenu(); }));
  EXPECT_EQ(ReadBytes("KORVANTE.CFG"), installedCfg_);
  EXPECT_EQ(ReadBytes(data_ + "KORVANTE.CFG"), installedCfg_);
  // From now on the working directory's file is read.
  EXPECT_EQ(ConfigurationToRead(), "KORVANTE.CFG");
}

TEST_F(InstalledDataTest, TheWorkingDirectorysOwnFilesWin) {
  Install();
  WriteBytes("KORVANTE.HLP", std::string(1, '\x9E'));
  EXPECT_EQ(FindDataFile(kHelpFileName), "KORVANTE.HLP");
  // A help file of its own but no configuration: the installed one belongs
  // to the installed help file, so the file counts as missing, as before.
  EXPECT_EQ(ConfigurationToRead(), "KORVANTE.CFG");
  EXPECT_FALSE(Run([] { ReadConfiguration(); }));
  EXPECT_EQ(RowText(1), " Die Programmkonfigurationsdatei KORVANTE.CFG ist nicht vorhanden !");
  fs::remove("KORVANTE.HLP");
  gSettings.startupTarget = 2;
  WriteBytes("KORVANTE.CFG", FormatConfiguration());
  ApplyDefaults();
  EXPECT_TRUE(Run([] { ReadConfiguration(); }));
  EXPECT_EQ(gSettings.startupTarget, 2);
}

TEST_F(InstalledDataTest, AnInstalledHelpFileAloneLeavesTheConfigurationMissing) {
  Install(false);
  EXPECT_EQ(ConfigurationToRead(), "KORVANTE.CFG");
  EXPECT_FALSE(Run([] { ReadConfiguration(); }));
  EXPECT_EQ(RowText(1), " Die Programmkonfigurationsdatei KORVANTE.CFG ist nicht vorhanden !");
  // The help check that follows finds and analyses the installed file.
  Keys(" ");
  EXPECT_TRUE(Run([] { ReadConfiguration(); }));
  EXPECT_EQ(gSettings.helpCount, 3);
}

}  // namespace
