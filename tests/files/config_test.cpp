// KORVANTE.CFG: reading, saving, the faulty-file rules and the menu.
#include "files/config.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "help/help.h"
#include "model/settings.h"
#include "platform/crt.h"
#include "platform/heap.h"
#include "support/harness.h"
#include "ui/shell.h"

namespace {

// Checks the configuration file from both ends: settings are formatted to text and parsed back,
// files with altered lines are read, and the configuration menu is driven by scripted keys.
// DefaultFile is the common starting point, and WithLine swaps one of its lines to make a variant.
// Settings are global, so a case sets other values or the defaults before reading; otherwise a
// match could come from what was there already. Run gives false when the keys end while a message
// or menu is waiting, and RowText then reads that screen.
class ConfigTest : public ProgramTest {};

// The lines of a configuration file, joined with CR LF.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// A valid file with the default values and no help topics.
std::string DefaultFile() {
  return Lines({"0", "0", "0", "1", "1", "N", "\x1B@",
                "\x1B"
                "E",
                "\x1B"
                "F",
                std::string("\x1B-\x01", 3), std::string("\x1B-\x00", 3),
                std::string("\x1BW\x01", 3), std::string("\x1BW\x00", 3), "\x0F", "\x12", "8", "72",
                "2", "10"});
}

std::string WithLine(int line, const std::string& text) {
  std::string file = DefaultFile();
  size_t pos = 0;
  for (int k = 1; k < line; ++k) pos = file.find("\r\n", pos) + 2;
  size_t end = file.find("\r\n", pos);
  return file.substr(0, pos) + text + file.substr(end);
}

// Follows the chain itself and ignores helpCount, because the two can differ: the help analysis
// leaves one entry more than there are topics.
std::vector<int16_t> IndexRecords() {
  std::vector<int16_t> out;
  for (const HelpIndexEntry* e = gSettings.helpFirst; e; e = e->next) out.push_back(e->record);
  return out;
}

void SetUnusualSettings() {
  // The values are chosen to differ from the defaults and to lie at the limits, such as left
  // margin 0, top margin 1 and the highest start-up target, 2.
  gSettings.helpOn = true;
  EmptyHelpIndex();
  for (int16_t r : {0, 5, 17}) AppendHelpIndexEntry(r);
  gSettings.helpCount = 3;
  gSettings.startupTarget = 2;
  gSettings.fastScreen = false;
  gSettings.endlessPaper = false;
  gSettings.analysisType = 'J';
  // Control strings may hold any byte except a line end, so zero, ESC, 1A and FF must all pass
  // through the file, as must an empty string and one of the full 20 bytes. The explicit lengths
  // keep the zeros from ending the literals.
  gSettings.control[kPrinterInit] = std::string("\x00\x1B\x00", 3);
  gSettings.control[kBoldOn] = std::string("\xFF\x1A\x7F", 3);
  gSettings.control[kBoldOff] = "";
  gSettings.control[kUnderlineOn] = std::string(20, '\x00');
  // Each remaining string gets a byte of its own above 7F, so strings written or read in the wrong
  // order would be noticed.
  for (int k = kUnderlineOff; k < kControlStrings; ++k)
    gSettings.control[k] = std::string(1, static_cast<char>(0x80 + k));
  gSettings.leftMargin = 0;
  gSettings.pageLength = 66;
  gSettings.topMargin = 1;
  gSettings.bottomMargin = 5;
}

void ExpectUnusualSettings() {
  EXPECT_TRUE(gSettings.helpOn);
  EXPECT_EQ(gSettings.helpCount, 3);
  EXPECT_EQ(IndexRecords(), (std::vector<int16_t>{0, 5, 17}));
  EXPECT_EQ(gSettings.startupTarget, 2);
  EXPECT_FALSE(gSettings.fastScreen);
  EXPECT_FALSE(gSettings.endlessPaper);
  EXPECT_EQ(gSettings.analysisType, 'J');
  EXPECT_EQ(gSettings.control[kPrinterInit], std::string("\x00\x1B\x00", 3));
  EXPECT_EQ(gSettings.control[kBoldOn], std::string("\xFF\x1A\x7F", 3));
  EXPECT_EQ(gSettings.control[kBoldOff], "");
  EXPECT_EQ(gSettings.control[kUnderlineOn], std::string(20, '\x00'));
  for (int k = kUnderlineOff; k < kControlStrings; ++k)
    EXPECT_EQ(gSettings.control[k], std::string(1, static_cast<char>(0x80 + k))) << k;
  EXPECT_EQ(gSettings.leftMargin, 0);
  EXPECT_EQ(gSettings.pageLength, 66);
  EXPECT_EQ(gSettings.topMargin, 1);
  EXPECT_EQ(gSettings.bottomMargin, 5);
}

TEST_F(ConfigTest, DefaultsAreWrittenInTheFileLayout) {
  ApplyDefaults();
  // The defaults have help switched on, while DefaultFile starts with 0.
  gSettings.helpOn = false;
  EXPECT_TRUE(WriteConfigurationFile(kConfigFileName));
  EXPECT_EQ(ReadBytes(kConfigFileName), DefaultFile());
}

TEST_F(ConfigTest, SavedSettingsReadBackUnchanged) {
  SetUnusualSettings();
  std::string file = FormatConfiguration();
  // Wipes the unusual values, so that those found afterwards can only have come from the parsed
  // text.
  ApplyDefaults();
  ASSERT_EQ(ParseConfiguration(file), ConfigParse::kOk);
  ExpectUnusualSettings();

  // The same through the files, with help off so that no help check runs.
  SetUnusualSettings();
  gSettings.helpOn = false;
  EXPECT_TRUE(Run([] { SaveConfiguration(); }));
  ApplyDefaults();
  EXPECT_TRUE(Run([] { ReadConfiguration(); }));
  EXPECT_FALSE(gSettings.helpOn);
  EXPECT_EQ(gSettings.helpFirst, nullptr);  // discarded with help off
  EXPECT_EQ(gSettings.control[kUnderlineOn], std::string(20, '\x00'));
  EXPECT_EQ(gSettings.pageLength, 66);
  EXPECT_EQ(gSettings.analysisType, 'J');
}

TEST_F(ConfigTest, IndexAfterAnalysisKeepsCRecordNumbers) {
  // As the help analysis leaves it: one entry per marker, count one less.
  gSettings.helpOn = true;
  for (int16_t r : {0, 3, 9, 12}) AppendHelpIndexEntry(r);
  gSettings.helpCount = 3;
  std::string file = FormatConfiguration();
  // Five lines of three bytes make up the 15: the switch, the count 3 and the records 0, 3 and 9.
  // The fourth entry, 12, is left out because only as many records as the count says are stored.
  EXPECT_EQ(file.substr(0, 15), "1\r\n3\r\n0\r\n3\r\n9\r\n");
  EXPECT_EQ(file.substr(15, 3), "0\r\n");  // the start-up target follows
  ASSERT_EQ(ParseConfiguration(file), ConfigParse::kOk);
  EXPECT_EQ(IndexRecords(), (std::vector<int16_t>{0, 3, 9}));

  // A count of -1 (no topic markers at all) stores no record numbers.
  EmptyHelpIndex();
  gSettings.helpCount = -1;
  // No record lines follow a count of -1, so the start-up target comes straight after it: 3 + 4 +
  // 3 = 10 bytes.
  EXPECT_EQ(FormatConfiguration().substr(0, 10), "1\r\n-1\r\n0\r\n");
}

// Topic markers in records 0, 1, 2 and 3: three topics.
std::string ThreeTopicHelpFile() {
  std::string hlp(520, ' ');
  for (size_t at : {0, 200, 300, 500}) hlp[at] = '\x9E';
  return hlp;
}

TEST_F(ConfigTest, SavedRightAfterAHelpAnalysis) {
  WriteBytes("KORVANTE.HLP", ThreeTopicHelpFile());
  EXPECT_TRUE(Run([] { AnalyseHelpFile(); }));
  ASSERT_TRUE(gSettings.helpOn);
  EXPECT_TRUE(Run([] { SaveConfiguration(); }));
  // The analysis found the records 0 to 3, but only 0, 1 and 2 are saved; the last 0 is the
  // start-up target.
  EXPECT_EQ(ReadBytes(kConfigFileName).substr(0, 18), "1\r\n3\r\n0\r\n1\r\n2\r\n0\r\n");
  // Read back, the index passes the help check without a new analysis.
  EmptyHelpIndex();
  EXPECT_TRUE(Run([] { ReadConfiguration(); }));
  EXPECT_TRUE(gSettings.helpOn);
  EXPECT_EQ(IndexRecords(), (std::vector<int16_t>{0, 1, 2}));
  EXPECT_EQ(RowText(1), "");
}

// Help on with no topic in the index (count 0 or -1) cannot serve F1: the
// help check analyses the help file.
TEST_F(ConfigTest, HelpOnWithACountBelowOneGetsTheHelpAnalysis) {
  WriteBytes("KORVANTE.HLP", ThreeTopicHelpFile());
  for (const char* count : {"-1", "0", "-7"}) {
    SCOPED_TRACE(count);
    // Offset 3 is the single digit of the help count, behind the 1 and its line end, so it can be
    // replaced by a longer text.
    WriteBytes(kConfigFileName, WithLine(1, "1").replace(3, 1, count));
    EXPECT_TRUE(Run([] { ReadConfiguration(); }));
    EXPECT_EQ(RowText(1), " Die Hilfstexte sind nicht in Ordnung !");
    EXPECT_EQ(RowText(3), "Analyse der Hilfstexte ...");
    EXPECT_TRUE(gSettings.helpOn);
    EXPECT_EQ(gSettings.helpCount, 3);
    // Four entries show that the index came from a new analysis, since one read from a file has as
    // many entries as its count.
    EXPECT_EQ(IndexRecords(), (std::vector<int16_t>{0, 1, 2, 3}));
  }
}

TEST_F(ConfigTest, FirstStartWithAHelpFileEndsAtTheMainMenu) {
  WriteBytes("KORVANTE.HLP", ThreeTopicHelpFile());
  // Without a key the program stops at the message about the missing file. The blank given to the
  // second start answers it, and the start then runs through to the main menu.
  EXPECT_FALSE(RunProgramScript());
  EXPECT_EQ(RowText(1), " Die Programmkonfigurationsdatei KORVANTE.CFG ist nicht vorhanden !");
  // With no topics in the defaults the help check analyses the file.
  Keys(" ");
  EXPECT_FALSE(RunProgramScript());
  EXPECT_EQ(gSettings.helpCount, 3);
  EXPECT_EQ(RowText(23), "< ESC > Ende  < F1 > Hilfe");
}

TEST_F(ConfigTest, IndexCutShortByMemoryIsStoredEmpty) {
  gSettings.helpOn = true;
  AppendHelpIndexEntry(4);
  gSettings.helpCount = 3;
  std::string file = FormatConfiguration();
  // One entry cannot fill a count of 3. Writing the 3 would make the reader take the following
  // lines for record numbers, so count 0 is stored and the target follows directly.
  EXPECT_EQ(file.substr(0, 9), "1\r\n0\r\n0\r\n");
  EXPECT_EQ(ParseConfiguration(file), ConfigParse::kOk);
}

TEST_F(ConfigTest, NoMemoryForTheIndexSwitchesHelpOffAndReadsOn) {
  // Turns the count into 2 and inserts the record numbers 0 and 1.
  WriteBytes(kConfigFileName, WithLine(1, "1").replace(3, 1, "2\r\n0\r\n1"));
  ResetHeapCounters();
  // Counted from the reset, the second allocation fails, so the index is begun but not finished.
  // It must be discarded as a whole, and the lines after it must still be read.
  gHeap.failAt = 2;
  EXPECT_TRUE(Run([] { ReadConfiguration(); }));
  gHeap.failAt = 0;
  EXPECT_FALSE(gSettings.helpOn);
  EXPECT_EQ(gSettings.helpFirst, nullptr);
  EXPECT_EQ(gSettings.bottomMargin, 10);
  EXPECT_EQ(RowText(1), "");
}

TEST_F(ConfigTest, LineEndBytesAreNeverWrittenIntoAControlString) {
  gSettings.control[kBoldOn] = std::string("\x1B\r\n\x45", 4);
  std::string file = FormatConfiguration();
  ASSERT_EQ(ParseConfiguration(file), ConfigParse::kOk);
  // CR and LF are dropped and the bytes around them kept. Inside the file they would end the line
  // early and shift every value after it.
  EXPECT_EQ(gSettings.control[kBoldOn], "\x1B\x45");
  EXPECT_EQ(gSettings.bottomMargin, 10);
}

TEST_F(ConfigTest, ReaderVariantsThatAreValid) {
  struct Case {
    const char* what;
    std::string file;
    std::function<void()> check;
  };
  std::string lf = DefaultFile();
  // Each pass shortens one CR LF to LF, and the loop ends when none is left.
  for (size_t p; (p = lf.find("\r\n")) != std::string::npos;) lf.replace(p, 2, "\n");
  const Case cases[] = {
      {"LF line ends", lf, [] { EXPECT_EQ(gSettings.bottomMargin, 10); }},
      {"long control string cut to 20", WithLine(7, std::string(25, 'x')),
       [] { EXPECT_EQ(gSettings.control[kPrinterInit], std::string(20, 'x')); }},
      {"boolean 2 is false", WithLine(1, "2"), [] { EXPECT_FALSE(gSettings.helpOn); }},
      {"help count -1", WithLine(2, "-1"), [] { EXPECT_EQ(gSettings.helpCount, -1); }},
      {"type letter with more text", WithLine(6, "Minimal"),
       [] { EXPECT_EQ(gSettings.analysisType, 'M'); }},
      {"no final line end", DefaultFile().substr(0, DefaultFile().size() - 2),
       [] { EXPECT_EQ(gSettings.bottomMargin, 10); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ApplyDefaults();
    // Zero is not what the files contain, so finding 10 later proves that the last line was read.
    gSettings.bottomMargin = 0;
    ASSERT_EQ(ParseConfiguration(c.file), ConfigParse::kOk);
    c.check();
  }
}

TEST_F(ConfigTest, NonsenseValuesMakeTheFileFaulty) {
  struct Case {
    const char* what;
    std::string file;
  };
  const Case cases[] = {
      {"empty file", ""},
      {"truncated", DefaultFile().substr(0, 30)},
      {"letters for a margin", WithLine(16, "acht")},
      {"help count no number", WithLine(2, "x")},
      {"help count beyond 16 bits", WithLine(2, "70000")},
      {"more records than lines", WithLine(2, "30000")},
      {"negative record number", WithLine(2, "1\r\n-4")},
      {"target 3", WithLine(3, "3")},
      {"target -1", WithLine(3, "-1")},
      {"type X", WithLine(6, "X")},
      {"type lower case", WithLine(6, "n")},
      {"type empty", WithLine(6, "")},
      {"page length 0", WithLine(17, "0")},
      {"page length beyond 16 bits", WithLine(17, "40000")},
      {"page length absurd", WithLine(17, "30000")},
      {"top margin 0", WithLine(18, "0")},
      {"bottom margin -1", WithLine(19, "-1")},
      {"left margin -1", WithLine(16, "-1")},
      {"left margin absurd", WithLine(16, "9999")},
      {"margins leave no line", WithLine(18, "62")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ParseConfiguration(c.file), ConfigParse::kFaulty);
  }
  // The last valid geometry: one printable line.
  EXPECT_EQ(ParseConfiguration(WithLine(18, "61")), ConfigParse::kOk);
}

TEST_F(ConfigTest, FaultyFileShowsItsMessageAndTheDefaults) {
  // Values before the error are read, then replaced by the defaults.
  std::string file = WithLine(16, "acht");
  file[6] = '1';  // start-up target: the file
  WriteBytes(kConfigFileName, file);
  // Neither these earlier values nor the 1 from the file may survive: the defaults 0 and 72 have
  // to replace both.
  gSettings.startupTarget = 2;
  gSettings.pageLength = 5;
  EXPECT_FALSE(Run([] { ReadConfiguration(); }));
  EXPECT_EQ(RowText(1), " Die Programmkonfigurationsdatei KORVANTE.CFG ist nicht in Ordnung !");
  EXPECT_EQ(Foreground(2, 1), 8);
  EXPECT_EQ(Background(2, 1), 7);
  EXPECT_EQ(RowText(2), "");
  EXPECT_EQ(RowText(3), "< ENTER >");
  EXPECT_TRUE(gSettings.helpOn);
  EXPECT_EQ(gSettings.startupTarget, 0);
  EXPECT_EQ(gSettings.pageLength, 72);
  EXPECT_EQ(gSettings.analysisType, 'N');
}

TEST_F(ConfigTest, MissingFileShowsItsMessageThenTheHelpCheck) {
  EXPECT_FALSE(Run([] { ReadConfiguration(); }));
  EXPECT_EQ(RowText(1), " Die Programmkonfigurationsdatei KORVANTE.CFG ist nicht vorhanden !");
  EXPECT_EQ(RowText(3), "< ENTER >");
  EXPECT_TRUE(gSettings.helpOn);
  EXPECT_EQ(gSettings.helpCount, 0);
  EXPECT_EQ(gSettings.pageLength, 72);
  // The key goes on to the help check, whatever that has to say.
  Keys(" ");
  // The result is not checked because it depends on the help check, which finds no help file here.
  Run([] { ReadConfiguration(); });
  EXPECT_EQ(gShell.lastKey, ' ');
}

TEST_F(ConfigTest, MenuLayout) {
  WriteBytes(kConfigFileName, WithLine(3, "1"));
  EXPECT_FALSE(Run([] { ConfigurationMenu(); }));
  EXPECT_EQ(RowText(1), "System konfigurieren");
  EXPECT_EQ(Foreground(1, 1), 15);
  EXPECT_EQ(RowText(4), " H ilfe - Texte    AUS");
  EXPECT_EQ(RowText(5), " B yte für Byte Analyse der Hilfstexte");
  EXPECT_EQ(RowText(6), " P rotokoll auf   DATEI KORVANTE.PRO");
  EXPECT_EQ(RowText(8), " S chnelle Bildschirmausgabe   EIN");
  EXPECT_EQ(RowText(10), " D eduktion Standardanalyse:  N");
  EXPECT_EQ(RowText(12), " I nstallation des Druckers");
  EXPECT_EQ(RowText(15), "< ESC > Zurück  < ENTER > Konfiguration abspeichern");
  EXPECT_EQ(Background(2, 4), 7);
  EXPECT_EQ(Background(4, 4), 0);
  // A value is highlighted with the blank before and after it. AUS starts in column 20, so its
  // block starts at 19; the N on row 10 stands in column 31 and the block is over by 33.
  EXPECT_EQ(Background(19, 4), 7);
  EXPECT_EQ(Background(18, 6), 7);
  EXPECT_EQ(Background(31, 8), 7);
  EXPECT_EQ(Background(30, 10), 7);
  EXPECT_EQ(Background(33, 10), 0);
}

TEST_F(ConfigTest, MenuChangesAreSavedOnlyWithEnter) {
  WriteBytes(kConfigFileName, DefaultFile());
  // P twice, S, D then J, ESC back, ESC out: nothing saved.
  Keys("pPsdj\x1b\x1b");
  EXPECT_TRUE(RunFromMainMenu([] { ConfigurationMenu(); }));
  EXPECT_EQ(gSettings.startupTarget, 2);  // in force until the menu is opened again
  EXPECT_FALSE(gSettings.fastScreen);
  EXPECT_EQ(gSettings.analysisType, 'J');
  EXPECT_EQ(ReadBytes(kConfigFileName), DefaultFile());
  EXPECT_EQ(gShell.lastKey, ' ');
  EXPECT_EQ(RowText(7), " B egriffslage eingeben / ändern");

  // Opening the menu again shows the file's values.
  EXPECT_FALSE(Run([] { ConfigurationMenu(); }));
  EXPECT_EQ(RowText(6), " P rotokoll auf   BILDSCHIRM");
  EXPECT_EQ(gSettings.analysisType, 'N');

  // Three P go once round, 0, 1, 2 and back to 0. Enter saves and stays in the menu, so the
  // analysis type changed afterwards needs the second Enter.
  Keys("ppps\rdM\x1b\r\x1b");
  EXPECT_TRUE(Run([] { ConfigurationMenu(); }));
  EXPECT_TRUE(Run([] { ReadConfiguration(); }));
  EXPECT_EQ(gSettings.startupTarget, 0);
  EXPECT_FALSE(gSettings.fastScreen);
  EXPECT_EQ(gSettings.analysisType, 'M');
}

TEST_F(ConfigTest, AnalysisTypeScreen) {
  WriteBytes(kConfigFileName, DefaultFile());
  // The choice shows on row 1 at once and the screen stays open until ESC.
  Keys("ds");
  EXPECT_FALSE(Run([] { ConfigurationMenu(); }));
  EXPECT_EQ(RowText(1), "Auswahl der Standardanalyseart:  S");
  EXPECT_EQ(Background(33, 1), 7);
  EXPECT_EQ(RowText(3), " N ur sinnvolle Regeln");
  EXPECT_EQ(RowText(5), " S yllogistische Regeln ( nur )");
  EXPECT_EQ(RowText(7), " M inimaler Regelsatz");
  EXPECT_EQ(RowText(9), " J ede Regel anwenden");
  EXPECT_EQ(RowText(12), "< ESC > Zurück");
  // Other letters and extended keys change nothing.
  Keys("dxq" + Ext(72) + Ext(59) + "\x1b");
  EXPECT_FALSE(Run([] { ConfigurationMenu(); }));
  // The S chosen in the run before was never saved, and opening the menu read N from the file
  // again.
  EXPECT_EQ(gSettings.analysisType, 'N');
  EXPECT_EQ(RowText(1), "System konfigurieren");
}

TEST_F(ConfigTest, ByteAnalysisAsksFirstAndHelpSwitches) {
  WriteBytes(kConfigFileName, DefaultFile());
  Keys("b");
  EXPECT_FALSE(Run([] { ConfigurationMenu(); }));
  EXPECT_EQ(RowText(1), "< ESC > Abbruch der Funktion:  Byte für Byte Analyse der Hilfstexte");
  // ESC at the question leads back to the menu and not out of it.
  Keys("b\x1b");
  EXPECT_FALSE(Run([] { ConfigurationMenu(); }));
  EXPECT_EQ(RowText(1), "System konfigurieren");
}

// Alt and a key is no answer to the question; any other extended key is.
TEST_F(ConfigTest, AltKeyDoesNotStartTheByteAnalysis) {
  WriteBytes(kConfigFileName, DefaultFile());
  Keys("b" + Ext(48));  // Alt+B
  EXPECT_FALSE(Run([] { ConfigurationMenu(); }));
  EXPECT_EQ(RowText(1), "< ESC > Abbruch der Funktion:  Byte für Byte Analyse der Hilfstexte");
  // No help file exists here, so it is enough to see that the question has gone.
  Keys("b" + Ext(key::Down));
  EXPECT_FALSE(Run([] { ConfigurationMenu(); }));
  EXPECT_NE(RowText(1), "< ESC > Abbruch der Funktion:  Byte für Byte Analyse der Hilfstexte");
}

TEST_F(ConfigTest, HelpSwitchKeepsTheIndexWhenTurnedOff) {
  // A help file with two topics, all markers in record 0, and its index.
  WriteBytes("KORVANTE.HLP", "\x9E\r Thema 1\x9E\r Thema 2\x9E");
  // The inserted lines give a count of 2 with record 0 for both topics, which matches the help
  // file, so the help check has nothing to complain about.
  WriteBytes(kConfigFileName, WithLine(1, "1").replace(3, 1, "2\r\n0\r\n0"));
  Keys("h");
  EXPECT_FALSE(Run([] { ConfigurationMenu(); }));
  EXPECT_EQ(RowText(4), " H ilfe - Texte    AUS");
  EXPECT_EQ(RowText(15), "< ESC > Zurück  < ENTER > Konfiguration abspeichern");
  EXPECT_EQ(IndexRecords().size(), 2u);
  // The menu reads the file again and starts with help on, so the first H switches it off and the
  // second on. The kept index is used again, and the F1 hint returns with it.
  Keys("hh");
  EXPECT_FALSE(Run([] { ConfigurationMenu(); }));
  EXPECT_TRUE(gSettings.helpOn);
  EXPECT_EQ(RowText(4), " H ilfe - Texte    EIN");
  EXPECT_EQ(RowText(15), "< ESC > Zurück  < ENTER > Konfiguration abspeichern  < F1 > Hilfe");
}

TEST_F(ConfigTest, FailedSaveShowsTheDosErrorAndKeepsWhatIsThere) {
  // A directory in place of the file cannot be written, and the file inside shows whether the save
  // removed or replaced it.
  ASSERT_EQ(mkdir(kConfigFileName, 0755), 0);
  WriteBytes(std::string(kConfigFileName) + "/keep", "x");
  EXPECT_FALSE(Run([] { SaveConfiguration(); }));
  EXPECT_EQ(RowText(1), "Fehlermeldung 5: Dateizugriff verweigert!");
  // The number part takes 17 columns, so the inverse error text starts in column 18.
  EXPECT_EQ(Background(18, 1), 7);
  EXPECT_EQ(ReadBytes(std::string(kConfigFileName) + "/keep"), "x");
}

// The key after a failed save is taken whole: the second code of Up (72,
// an H) does not switch the help on.
TEST_F(ConfigTest, AnArrowKeyAfterAFailedSaveIsOneKey) {
  WriteBytes(kConfigFileName, DefaultFile());
  chmod(kConfigFileName, 0444);
  // Enter fails to save, Up answers the message and ESC leaves the menu. If 72 were read as a key
  // of its own, help would be on at the end.
  Keys("\r" + Ext(key::Up) + "\x1b");
  EXPECT_TRUE(Run([] { ConfigurationMenu(); }));
  EXPECT_FALSE(gSettings.helpOn);
  EXPECT_EQ(ReadBytes(kConfigFileName), DefaultFile());
}

// The configuration is saved like a term situation: a read-only or
// non-plain target stays, a link is followed.
TEST_F(ConfigTest, SaveKeepsReadOnlyTargetsAndFollowsALink) {
  ApplyDefaults();
  gSettings.helpOn = false;
  WriteBytes(kConfigFileName, "alt");
  chmod(kConfigFileName, 0444);
  EXPECT_FALSE(Run([] { SaveConfiguration(); }));
  EXPECT_EQ(RowText(1), "Fehlermeldung 5: Dateizugriff verweigert!");
  EXPECT_EQ(ReadBytes(kConfigFileName), "alt");
  // Removing a read-only file works because that needs write permission on the directory, not on
  // the file.
  unlink(kConfigFileName);

  ASSERT_EQ(mkfifo(kConfigFileName, 0644), 0);
  EXPECT_FALSE(Run([] { SaveConfiguration(); }));
  EXPECT_EQ(RowText(1), "Fehlermeldung 5: Dateizugriff verweigert!");
  struct stat st;
  // lstat looks at the name itself and does not follow links, so a pipe or link replaced by a
  // plain file would be noticed here and below.
  ASSERT_EQ(lstat(kConfigFileName, &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  unlink(kConfigFileName);

  ASSERT_EQ(mkdir("etc", 0755), 0);
  WriteBytes("etc/korvante.cfg", "alt");
  ASSERT_EQ(symlink("etc/korvante.cfg", kConfigFileName), 0);
  EXPECT_TRUE(Run([] { SaveConfiguration(); }));
  // The new text arrives in the file the link points to, while the link itself remains.
  EXPECT_EQ(ReadBytes("etc/korvante.cfg"), DefaultFile());
  ASSERT_EQ(lstat(kConfigFileName, &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(ConfigTest, StartupTargetComesFromTheFile) {
  // The target set to 1 in the file has to show on the main menu without a key being pressed.
  WriteBytes(kConfigFileName, WithLine(3, "1"));
  EXPECT_FALSE(RunProgramScript());
  EXPECT_EQ(RowText(16), " P rotokoll auf   DATEI KORVANTE.PRO");
}

}  // namespace
