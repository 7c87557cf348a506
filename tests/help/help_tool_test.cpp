// The help tool korvante-hlpc: sources it refuses (naming the line), and the
// shipped help source, whose file must keep every rule the viewer relies on.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "help/help.h"
#include "model/settings.h"
#include "platform/crt.h"
#include "support/command.h"
#include "support/harness.h"

namespace {

using namespace helpfile;

using ToolResult = CommandResult;

// Runs the command-line tools as child processes and checks their exit status, output and the
// files they leave, then opens the shipped help in the viewer itself. RunTool folds the error
// stream into the captured output, so one string holds what a tool printed on either stream.
// CheckHelpFileRules serves the tests that build a help file and walks its bytes from marker to
// marker. Several tests read KORVANTE.HLP from the build folder, so the build has to come first.
ToolResult RunTool(const std::string& arguments, const char* tool = "korvante-hlpc") {
  return RunCommand(std::string(KORVANTE_BINARY_DIR) + "/" + tool + " " + arguments + " 2>&1");
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class HelpToolTest : public ProgramTest {};

TEST_F(HelpToolTest, RefusesSourcesThatBreakTheLimitsNamingTheLine) {
  const std::string row67(67, 'x');
  const std::string eighteenRows = Repeat(row67 + "\n", 18);
  std::string fiftyFivePages = "@topic 1 Viele\n";
  for (int p = 2; p <= 55; ++p) fiftyFivePages += "Seite\n@page\n";
  struct Case {
    const char* name;
    std::string source;
    int line;  // 0: accepted
  } cases[] = {
      {"a page at its limits", "@topic 1 A\n" + eighteenRows + "@topic 2 B\nText\n", 0},
      {"55 pages", fiftyFivePages + "Ende\n", 0},
      {"a row below row 19", "@topic 1 A\n" + eighteenRows + "neunzehn\n", 20},
      {"a row beyond column 68", "@topic 1 A\nkurz\n" + row67 + "y\n", 3},
      {"56 pages", fiftyFivePages + "Seite\n@page\nzu viel\n", 111},
      {"a page beyond 14 records", "@topic 1 A\n" + Repeat(Repeat("{w}a", 60) + "\n", 18), 1},
      {"topics out of order", "@topic 2 B\nText\n", 1},
      {"text before the first topic", "# Kommentar\nText\n@topic 1 A\n", 2},
      {"an unknown colour mark", "@topic 1 A\nein {x} Zeichen\n", 2},
      {"a marker byte as text", "@topic 1 A\nWarum¿\n", 2},
      {"a colour byte as text", "@topic 1 A\n\nunendlich ∞\n", 3},
      {"a tab", "@topic 1 A\nvor\tnach\n", 2},
      {"a character outside code page 437", "@topic 1 A\n10 €\n", 2},
      {"bytes that are no UTF-8", "@topic 1 A\n\xC3\x28\n", 2},
      {"an unknown directive", "@topic 1 A\n@seite\n", 2},
  };
  WriteBytes("old.hlp", "alt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes("src.txt", c.source);
    ToolResult r = RunTool("-o out.hlp src.txt");
    if (c.line == 0) {
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_TRUE(std::filesystem::exists("out.hlp"));
      // Removed so that the check for a missing out.hlp in later cases can't meet this case's
      // output.
      std::filesystem::remove("out.hlp");
      continue;
    }
    EXPECT_EQ(r.status, 1);
    // rfind with position 0 tests for a prefix: the message has to be the first thing printed.
    EXPECT_EQ(r.out.rfind("src.txt:" + std::to_string(c.line) + ": ", 0), 0u) << r.out;
    EXPECT_FALSE(std::filesystem::exists("out.hlp"));
    // A refused source leaves an existing help file alone.
    r = RunTool("-o old.hlp src.txt");
    EXPECT_EQ(ReadBytes("old.hlp"), "alt");
  }
}

std::vector<std::string> ShippedSources() {
  std::vector<std::string> sources;
  for (const auto& e :
       std::filesystem::directory_iterator(std::string(KORVANTE_SOURCE_DIR) + "/help"))
    if (e.path().extension() == ".txt") sources.push_back(e.path().string());
  // Directory iteration has no fixed order, but the tool refuses topics out of order, so the file
  // names must sort in topic order. The sort is by text: "10" would come before "2".
  std::sort(sources.begin(), sources.end());
  return sources;
}

// Walks the file as the viewer would and checks every rule it relies on.
void CheckHelpFileRules(const std::string& file, int topicMarkers) {
  std::vector<long> markers;
  for (size_t i = 0; i < file.size(); ++i)
    if (IsMarker(static_cast<uint8_t>(file[i]))) markers.push_back(static_cast<long>(i));
  ASSERT_FALSE(markers.empty());
  int topics = 0, pages = 0;
  for (size_t m = 0; m < markers.size(); ++m) {
    long at = markers[m];
    bool topic = static_cast<uint8_t>(file[at]) == kTopicMarker;
    if (topic) ++topics, pages = 0;
    // The last marker opens no page. It is a topic marker in the final byte and closes the last
    // topic, so a file of n topics holds n + 1 topic markers.
    if (m + 1 == markers.size()) {
      EXPECT_TRUE(topic);
      EXPECT_EQ(static_cast<long>(file.size()), at + 1);
      break;
    }
    ASSERT_LE(++pages, kMaxPages);
    long next = markers[m + 1];
    // Integer division gives the record a marker lies in; no two markers may share one.
    EXPECT_LT(at / kRecordBytes, next / kRecordBytes) << "marker at " << next;
    // A page is measured from the start of the record holding its marker up to and including the
    // next marker. Were records 100 bytes long, a marker at 250 would be measured from 200.
    EXPECT_LE(next - at / kRecordBytes * kRecordBytes + 1, kPageBytes) << "page at " << at;
    EXPECT_LE(at / kRecordBytes, kMaxRecord);
    EXPECT_EQ(static_cast<uint8_t>(file[at + 1]), kLineEnd) << "page at " << at;
    int column = kFirstColumn, row = 1;
    // Starts at the line end that follows the marker, so the first text row is row 2.
    for (long i = at + 1; i < next; ++i) {
      auto b = static_cast<uint8_t>(file[i]);
      if (b == kLineEnd) {
        column = kFirstColumn;
        ++row;
      } else if (!IsCode(b)) {
        // Only printable bytes are held to the limits and advance the column. Codes take no
        // column, and line ends after the last text may run past the last row.
        EXPECT_GE(b, 32) << "a printer would obey byte " << int(b) << " at " << i;
        EXPECT_LE(column, kLastColumn) << "at " << i;
        EXPECT_LE(row, kLastRow) << "at " << i;
        ++column;
      }
    }
  }
  EXPECT_EQ(topics, topicMarkers);
}

TEST_F(HelpToolTest, ShippedSourceBuildsTheHelpFileOfTwentyTopics) {
  std::string arguments = "-o shipped.hlp";
  for (const std::string& s : ShippedSources()) arguments += " " + s;
  ToolResult r = RunTool(arguments);
  ASSERT_EQ(r.status, 0) << r.out;
  std::string file = ReadBytes("shipped.hlp");
  EXPECT_EQ(file, ReadBytes(std::string(KORVANTE_BINARY_DIR) + "/KORVANTE.HLP"));
  // Twenty topics and the closing marker.
  CheckHelpFileRules(file, 21);
}

// korvante-mkcfg asks nobody: without a help file it can index it says so
// and writes nothing; with one it writes the configuration the build ships.
TEST_F(HelpToolTest, ConfigurationMakerNeedsAHelpFileItCanIndex) {
  auto make = [] { return RunTool(".", "korvante-mkcfg"); };
  const std::string refused = "korvante-mkcfg: KORVANTE.HLP could not be analysed\n";
  ToolResult missing = make();
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, refused);
  // A folder under the help file's name exists but can't be read as a file; it must be refused
  // just like a missing one.
  ASSERT_TRUE(std::filesystem::create_directory(kHelpFileName));
  ToolResult folder = make();
  EXPECT_EQ(folder.status, 1);
  EXPECT_EQ(folder.out, refused);
  EXPECT_FALSE(std::filesystem::exists("KORVANTE.CFG"));
  std::filesystem::remove(kHelpFileName);
  WriteBytes(kHelpFileName, ReadBytes(std::string(KORVANTE_BINARY_DIR) + "/KORVANTE.HLP"));
  ToolResult made = make();
  EXPECT_EQ(made.status, 0) << made.out;
  EXPECT_EQ(ReadBytes("KORVANTE.CFG"),
            ReadBytes(std::string(KORVANTE_BINARY_DIR) + "/KORVANTE.CFG"));
}

TEST_F(HelpToolTest, ShortPagesAreMovedToRecordsOfTheirOwn) {
  // These pages hold a few bytes at most, one of them nothing, and would fit into one record
  // together. The three topic markers expected are two topics and the closing one.
  WriteBytes("src.txt", "@topic 1 A\na\n@page\nb\n@page\n\n@topic 2 B\n{w}c\n");
  ASSERT_EQ(RunTool("-o out.hlp src.txt").status, 0);
  CheckHelpFileRules(ReadBytes("out.hlp"), 3);
}

TEST_F(HelpToolTest, EveryTopicOfTheShippedFileOpensAndPagesToItsEnd) {
  WriteBytes(kHelpFileName, ReadBytes(std::string(KORVANTE_BINARY_DIR) + "/KORVANTE.HLP"));
  ASSERT_TRUE(Run([] { AnalyseHelpFile(); }));
  ASSERT_EQ(gSettings.helpCount, 20);
  ASSERT_TRUE(gSettings.helpOn);
  for (int topic = 1; topic <= 20; ++topic) {
    SCOPED_TRACE(topic);
    std::string pgDn;
    // As many PgDn as a topic may have pages, so the last page is reached whatever the topic's
    // length.
    for (int i = 0; i < kMaxPages; ++i) pgDn += Ext(key::PgDn);
    Keys(pgDn);
    // False means that the key script ran out while the viewer still waited for a key, which
    // leaves the page on the screen to be examined.
    EXPECT_FALSE(Run([topic] { ShowHelpTopic(topic); }));
    // The last page offers no PgDn; every topic opens with a white heading.
    EXPECT_EQ(RowText(22).find("PgDn"), std::string::npos);
    // With no keys queued the viewer stops at the topic's first page.
    EXPECT_FALSE(Run([topic] { ShowHelpTopic(topic); }));
    EXPECT_EQ(Foreground(8, 4), 15);
    EXPECT_NE(ScreenGlyph(8, 4), ' ');
  }
}

// The matrix menu's help: ESC makes the matrix invalid only during the build;
// an analysis cut short keeps it valid.
TEST_F(HelpToolTest, MatrixMenuHelpSaysWhatEscLeavesBehind) {
  WriteBytes(kHelpFileName, ReadBytes(std::string(KORVANTE_BINARY_DIR) + "/KORVANTE.HLP"));
  ASSERT_TRUE(Run([] { AnalyseHelpFile(); }));
  // One PgDn, so the text examined below is that of the topic's second page.
  Keys(Ext(key::PgDn));
  EXPECT_FALSE(Run([] { ShowHelpTopic(5); }));
  std::string page = ScreenText();
  EXPECT_NE(page.find("Während des Erstellens und der Analyse"), std::string::npos);
  EXPECT_EQ(page.find("Abbruch; die Matrix ist dann nicht gültig"), std::string::npos);
  EXPECT_NE(page.find("ESC      Abbruch (beim Erstellen: Matrix ungültig)"), std::string::npos);
}

}  // namespace
