// The command-line analyser against the interactive program: the same
// protocol bytes for the same file, its exit statuses and options, and
// the files it writes: replaced only after a whole run, never a device or
// the input, every failed write reported.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

#include "app/app.h"
#include "engine/conclusion_log.h"
#include "engine/store.h"
#include "files/term_files.h"
#include "platform/heap.h"
#include "protocol/channel.h"
#include "support/command.h"
#include "support/harness.h"

namespace {

std::string Tool() {
  return std::string(KORVANTE_BINARY_DIR) + "/korvante-analyse";
}

using Result = CommandResult;

// arguments may redirect standard output; limits are shell commands run
// before the tool (ulimit, trap). The locale is C whatever the test run's:
// the comparisons are with the protocol file's bytes.
Result RunTool(const std::string& arguments, const std::string& limits = "") {
  std::string command = "export LC_ALL=C; " + limits + (limits.empty() ? "" : "; ") + "exec " +
                        Tool() + " " + arguments + " 2>stderr.txt";
  return RunCommand(command.c_str());
}

class AnalyseToolTest : public ProgramTest {
 protected:
  // What the interactive program appends to KORVANTE.PRO for L FILE, M E, A,
  // after the header that selecting the file target wrote.
  std::string Interactive(const std::string& file) {
    std::filesystem::remove("KORVANTE.PRO");
    gProtocol.target = ProtocolTarget::kScreen;
    // Keys are given step by step: a protocol run takes a waiting key as ESC or Ctrl-E.
    Keys("p");                // protocol to the file
    Keys("l" + file + "\r");  // load
    Keys("me ");              // build, confirmed
    EXPECT_FALSE(Run([] { MainLoop(); }));
    Keys("a");  // the script ended in the matrix menu; the main loop goes on with A
    EXPECT_FALSE(Run([] { MainLoop(); }));
    std::string pro = ReadBytes("KORVANTE.PRO");
    // The header is an empty line, the title, an empty line, date and time, an empty line.
    size_t pos = 0;
    for (int i = 0; i < 5 && pos != std::string::npos; ++i) pos = pro.find("\r\n", pos) + 2;
    return pro.substr(pos);
  }

  void AddTerm(const std::string& name) { AppendEntry(gModel.terms)->name.Set(name); }
  // A chain "Alle T1 sind T2", ... of n terms, saved as name.
  void SaveChain(int n, const std::string& name) {
    // Drops whatever situation is loaded. For n = 3 the file gets the terms T1 to T3 and two
    // premises, T1 with T2 and T2 with T3.
    ClearTermSituation();
    for (int t = 1; t <= n; ++t) AddTerm("T" + std::to_string(t));
    for (int t = 1; t < n; ++t) AddPremise("T" + std::to_string(t), "T" + std::to_string(t + 1), 4);
    ASSERT_TRUE(SaveTermSituationFile(name));
  }
  // The names in the working folder, to see that no temporary file stayed.
  static std::vector<std::string> Folder() {
    std::vector<std::string> names;
    // stderr.txt is left out because every run writes it. The names are sorted since a directory
    // is listed in no particular order, and the lists are compared as a whole.
    for (const auto& e : std::filesystem::directory_iterator("."))
      if (e.path().filename() != "stderr.txt") names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string Stderr() { return ReadBytes("stderr.txt"); }
  static int Lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }
  void AddPremise(const std::string& s, const std::string& p, uint8_t relation) {
    JudgementNode* n = AppendEntry(gModel.premises);
    n->subject.Set(s);
    n->predicate.Set(p);
    n->relation = relation;
  }
};

TEST_F(AnalyseToolTest, SameProtocolAsTheInteractiveProgramForEveryExample) {
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(KORVANTE_SOURCE_DIR) + "/examples")) {
    std::string file = entry.path().string();
    Result r = RunTool("'" + file + "'");
    // Status 3 also counts as a complete run here; WIDERSPR.KOR ends with it.
    EXPECT_TRUE(r.status == 0 || r.status == 3) << file;
    EXPECT_FALSE(r.out.empty());
    EXPECT_EQ(r.out, Interactive(file)) << file;
  }
}

TEST_F(AnalyseToolTest, SameProtocolForGeneratedTermSituations) {
  // The fixed seed repeats the same situations on every run of the same build, so a failing round
  // can be run again.
  std::mt19937 random(7);
  for (int round = 0; round < 6; ++round) {
    ClearTermSituation();
    // Gives 3 to 8 terms.
    int n = 3 + static_cast<int>(random() % 6);
    for (int i = 1; i <= n; ++i) AddTerm("T" + std::to_string(i));
    for (TermNode* t = gModel.terms.first; t; t = t->next) {
      for (int s = 1; s <= 4; ++s) t->status[s] = random() % 5 == 0;
      // Draws 0 to 4, and only 1 and 2 name a kind, so about two terms in five become compounds,
      // each of one kind. A component may be the term itself, or the same term twice.
      int kind = static_cast<int>(random() % 5);
      if (kind == 1 || kind == 2) {
        t->kind[kind] = 1;
        t->component[kind][1].Set("T" + std::to_string(1 + random() % n));
        t->component[kind][2].Set("T" + std::to_string(1 + random() % n));
      }
    }
    int premises = 2 + static_cast<int>(random() % 6);
    // Each relation is a single bit, from 1 (shift 0) to 128 (shift 7). Subject and predicate may
    // be the same term.
    for (int k = 0; k < premises; ++k)
      AddPremise("T" + std::to_string(1 + random() % n), "T" + std::to_string(1 + random() % n),
                 static_cast<uint8_t>(1u << (random() % 8)));
    std::string file = dir_ + "/GEN" + std::to_string(round) + ".KOR";
    ASSERT_TRUE(SaveTermSituationFile(file));
    Result r = RunTool(file);
    EXPECT_EQ(r.out, Interactive(file)) << "round " << round;
  }
}

TEST_F(AnalyseToolTest, ExitStatuses) {
  std::string examples = std::string(KORVANTE_SOURCE_DIR) + "/examples/";
  EXPECT_EQ(RunTool(examples + "BARBARA.KOR").status, 0);
  EXPECT_EQ(RunTool(examples + "WIDERSPR.KOR").status, 3);
  // A VEL term whose component is no term: the build says so, no analysis.
  AddTerm("A");
  AddTerm("U");
  TermNode* u = TermAt(gModel.terms, 2);
  u->kind[1] = 1;
  u->component[1][1].Set("A");
  u->component[1][2].Set("Fehlt");
  ASSERT_TRUE(SaveTermSituationFile("BAD.KOR"));
  Result bad = RunTool("BAD.KOR");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.out.find("Begriffsbezeichnungen nicht korrekt eingegeben !"), std::string::npos);
  EXPECT_EQ(bad.out.find("Deduktive Analyse:"), std::string::npos);
  Result missing = RunTool("FEHLT.KOR");
  EXPECT_EQ(missing.status, 2);
  EXPECT_TRUE(missing.out.empty());
  EXPECT_EQ(Stderr(), "korvante-analyse: FEHLT.KOR: Datei nicht gefunden\n");
  EXPECT_EQ(RunTool("--preset X " + examples + "BARBARA.KOR").status, 2);
  EXPECT_EQ(RunTool("").status, 2);
  EXPECT_EQ(RunTool("--bogus x").status, 2);
}

TEST_F(AnalyseToolTest, OptionsShapeTheOutput) {
  std::string barbara = std::string(KORVANTE_SOURCE_DIR) + "/examples/BARBARA.KOR";
  Result help = RunTool("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* option :
       {"--preset", "--margin", "--output", "--utf8", "--header", "--matrix", "--save"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  // The run without options is the yardstick: the options below may recode this text or add to it,
  // but not change its content.
  Result plain = RunTool(barbara);
  Result utf8 = RunTool("--utf8 " + barbara);
  std::string expected;
  for (char c : plain.out) {
    if (static_cast<uint8_t>(c) < 0x80)
      expected += c;  // line ends stay bytes
    else
      cp437::AppendUtf8(expected, static_cast<uint8_t>(c));
  }
  EXPECT_EQ(utf8.out, expected);
  EXPECT_NE(utf8.out.find("Prämissen"), std::string::npos);
  Result margin = RunTool("--margin 0 " + barbara);
  EXPECT_EQ(margin.out.substr(0, 30), "Erstellen der Anfangsmatrix:\r\n");
  Result header = RunTool("--header " + barbara);
  EXPECT_EQ(header.out.substr(0, 32), "\r\n                    KORVANTE\r\n");
  // The header may only be put in front: the tail as long as the plain output has to equal it byte
  // for byte.
  EXPECT_EQ(header.out.substr(header.out.size() - plain.out.size()), plain.out);
  Result matrix = RunTool("--matrix " + barbara);
  // The matrix comes after the protocol, which stays unchanged as the beginning.
  EXPECT_EQ(matrix.out.substr(0, plain.out.size()), plain.out);
  EXPECT_NE(matrix.out.find(Cp("┌─────╥")), std::string::npos);
  EXPECT_EQ(RunTool("-o out.pro " + barbara).out, "");
  EXPECT_EQ(ReadBytes("out.pro"), plain.out);
  Result syllogistic = RunTool("-p S " + barbara);
  EXPECT_EQ(syllogistic.status, 0);
}

TEST_F(AnalyseToolTest, SavedResultsLoadInTheInteractiveProgram) {
  std::string barbara = std::string(KORVANTE_SOURCE_DIR) + "/examples/BARBARA.KOR";
  ASSERT_EQ(RunTool("--save RESULT.KOR " + barbara).status, 0);
  ASSERT_TRUE(LoadTermSituationFile("RESULT.KOR"));
  EXPECT_EQ(gModel.results.count, 3);
  bool found = false;
  // Searches the whole list, so the test does not depend on the place at which the conclusion was
  // saved.
  for (int32_t k = 1; k <= ConclusionCount(); ++k) {
    const ConclusionView j = ConclusionAt(k);
    found |= j.subject == "Griechen" && j.predicate == "Sterblich" && j.relation == 4;
  }
  EXPECT_TRUE(found);
}

TEST_F(AnalyseToolTest, OutputIsReplacedOnlyAfterTheInputWasRead) {
  std::string barbara = std::string(KORVANTE_SOURCE_DIR) + "/examples/BARBARA.KOR";
  const std::string input = ReadBytes(barbara);
  const std::string protocol = RunTool("'" + barbara + "'").out;
  WriteBytes("DAMAGED.KOR", "3\r\n0\r\n");
  struct Case {
    const char* arguments;
    int status;
    const char* in;   // what stays in IN.KOR
    const char* out;  // what OUT.txt holds afterwards: "old", "protocol"
  } cases[] = {
      {"-o IN.KOR IN.KOR", 2, "input", "old"},    // the input as output
      {"-o LINK.KOR IN.KOR", 2, "input", "old"},  // the same file by another name
      {"-o OUT.txt FEHLT.KOR", 2, "input", "old"},   {"-o OUT.txt DAMAGED.KOR", 2, "input", "old"},
      {"-o OUT.txt IN.KOR", 0, "input", "protocol"},
  };
  // Every case starts from fresh files, since a successful run replaces OUT.txt.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    WriteBytes("IN.KOR", input);
    // link fails when the new name exists. The hard link gives the input a second name, which a
    // comparison of the paths alone would not notice.
    std::filesystem::remove("LINK.KOR");
    ASSERT_EQ(::link("IN.KOR", "LINK.KOR"), 0);
    WriteBytes("OUT.txt", "old");
    // OUT.txt already exists here, so even the successful case has to leave exactly the same
    // names.
    const std::vector<std::string> before = Folder();
    Result r = RunTool(c.arguments);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(ReadBytes("IN.KOR"), input);
    EXPECT_TRUE(ReadBytes("OUT.txt") == (std::string(c.out) == "old" ? "old" : protocol));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Lines(Stderr()), c.status == 0 ? 0 : 1) << Stderr();
    EXPECT_EQ(Folder(), before) << "no file left behind";
  }
  // Run once more because stderr.txt now belongs to the last case, which succeeded and wrote no
  // message.
  EXPECT_NE(RunTool("-o IN.KOR IN.KOR").status, 0);
  EXPECT_NE(Stderr().find("IN.KOR"), std::string::npos);
}

TEST_F(AnalyseToolTest, EveryFailedWriteFailsTheRun) {
  std::string barbara = std::string(KORVANTE_SOURCE_DIR) + "/examples/BARBARA.KOR";
  SaveChain(120, "CHAIN.KOR");
  ASSERT_EQ(::mkfifo("PIPE", 0644), 0);
  // A file size limit makes writes beyond it fail (EFBIG) instead of ending the tool.
  const std::string fileLimit = "ulimit -f 64; trap '' XFSZ";
  struct Case {
    std::string arguments, limits;
    const char* message;
  } cases[] = {
      {"'" + barbara + "' >/dev/full", "",
       "Standardausgabe: Schreibfehler: kein Platz auf dem Datentraeger\n"},
      {"--utf8 --header '" + barbara + "' >/dev/full", "", "Standardausgabe: Schreibfehler"},
      {"--help >/dev/full", "", "Standardausgabe: Schreibfehler"},
      {"'" + barbara + "' >&-", "", "Standardausgabe: nicht geoeffnet\n"},
      {"-o /dev/full '" + barbara + "'", "", "/dev/full: keine gewoehnliche Datei\n"},
      {"-o . '" + barbara + "'", "", ".: ist ein Ordner\n"},
      {"--save PIPE '" + barbara + "'", "", "PIPE: keine gewoehnliche Datei\n"},
      {"--save PIPE -o OUT.txt '" + barbara + "'", "", "PIPE: keine gewoehnliche Datei\n"},
      {"-o OUT.txt CHAIN.KOR", fileLimit, "OUT.txt: Schreibfehler"},
      {"CHAIN.KOR >OUT.txt", fileLimit, "Standardausgabe: Schreibfehler"},
      {"--save RESULT.KOR CHAIN.KOR >/dev/null", fileLimit, "RESULT.KOR: Schreibfehler"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limits + " " + c.arguments);
    WriteBytes("OUT.txt", "old");
    WriteBytes("RESULT.KOR", "old");
    const std::vector<std::string> before = Folder();
    Result r = RunTool(c.arguments, c.limits);
    EXPECT_EQ(r.status, 2);
    const std::string err = Stderr();
    EXPECT_EQ(Lines(err), 1) << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    if (c.arguments.find(">OUT.txt") == std::string::npos) {
      EXPECT_TRUE(ReadBytes("OUT.txt") == "old");
    }
    EXPECT_TRUE(ReadBytes("RESULT.KOR") == "old");
    EXPECT_EQ(Folder(), before) << "no temporary file left behind";
    struct stat st;
    ASSERT_EQ(::stat("PIPE", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "a pipe is never replaced";
  }
}

TEST_F(AnalyseToolTest, Utf8OutputShowsControlBytesAsTheirGlyphs) {
  // Names that would retitle and clear a terminal, and every other control byte.
  std::vector<std::string> names = {"\x1b]0;PWNED\x07", "\x1b[2J"};
  // Carriage return and line feed are left out because they end lines. Building the string from a
  // count and a character keeps the zero byte, at which a C string would stop.
  for (int b = 0; b < 0x20; ++b)
    if (b != '\r' && b != '\n') names.push_back("C" + std::string(1, static_cast<char>(b)) + "C");
  // Written as two literals because a hexadecimal escape takes in every hex digit that follows,
  // and C is one.
  names.push_back(
      "C\x7f"
      "C");
  for (const std::string& name : names) AddTerm(name);
  // Links each name to the next, so each of them also appears in a premise.
  for (size_t i = 1; i < names.size(); ++i) AddPremise(names[i - 1], names[i], 4);
  ASSERT_TRUE(SaveTermSituationFile("CONTROL.KOR"));
  Result plain = RunTool("CONTROL.KOR");
  Result utf8 = RunTool("--utf8 CONTROL.KOR");
  ASSERT_EQ(plain.status, 0);
  // Code page 437 keeps the exact bytes of the protocol file.
  EXPECT_NE(plain.out.find("\x1b]0;PWNED\x07"), std::string::npos);
  // Unlike the conversion in OptionsShapeTheOutput, every byte except the line ends goes through
  // the code page table, so 0x1b is expected as an arrow and 0x01 as a face.
  std::string expected;
  for (char c : plain.out) {
    if (c == '\r' || c == '\n')
      expected += c;
    else
      cp437::AppendUtf8(expected, static_cast<uint8_t>(c));
  }
  EXPECT_EQ(utf8.out, expected);
  // The casts matter where char is signed: the bytes of a UTF-8 sequence would be negative and
  // count as below 0x20.
  for (char c : utf8.out)
    EXPECT_TRUE(c == '\r' || c == '\n' || (static_cast<uint8_t>(c) >= 0x20 && c != 0x7f))
        << "control byte " << static_cast<int>(static_cast<uint8_t>(c));
  EXPECT_NE(utf8.out.find("←]0;PWNED•"), std::string::npos);
  EXPECT_NE(utf8.out.find("←[2J"), std::string::npos);
  EXPECT_NE(utf8.out.find("C☺C"), std::string::npos);
  EXPECT_NE(utf8.out.find("C⌂C"), std::string::npos);
}

}  // namespace
