// The command-line analyser against the interactive program: the same
// protocol bytes for the same file, and its exit statuses and options.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "app/app.h"
#include "files/term_files.h"
#include "matrix/store.h"
#include "platform/heap.h"
#include "protocol/channel.h"
#include "support/harness.h"

namespace {

std::string Tool() { return std::string(KORVANTE_BINARY_DIR) + "/korvante-analyse"; }

struct Result {
  int status;
  std::string out;
};

Result RunTool(const std::string& arguments) {
  std::string command = Tool() + " " + arguments + " 2>stderr.txt";
  Result r{-1, {}};
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class AnalyseToolTest : public ProgramTest {
 protected:
  // What the interactive program appends to KORVANTE.PRO for L FILE, M E, A,
  // after the header that selecting the file target wrote.
  std::string Interactive(const std::string& file) {
    std::filesystem::remove("KORVANTE.PRO");
    gProtocol.target = kTargetScreen;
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

  void AddTerm(const std::string& name) {
    TermList& l = gModel.terms;
    TermNode* n = l.count == 0 ? l.first : NewRecord<TermNode>();
    n->name.Set(name);
    if (n == l.first) ++l.count;
    else AppendLast(l, n);
  }
  void AddPremise(const std::string& s, const std::string& p, uint8_t relation) {
    JudgementList& l = gModel.premises;
    JudgementNode* n = l.count == 0 ? l.first : NewRecord<JudgementNode>();
    n->subject.Set(s);
    n->predicate.Set(p);
    n->relation = relation;
    if (n == l.first) ++l.count;
    else AppendLast(l, n);
  }
};

TEST_F(AnalyseToolTest, SameProtocolAsTheInteractiveProgramForEveryExample) {
  for (const auto& entry : std::filesystem::directory_iterator(std::string(KORVANTE_SOURCE_DIR) + "/examples")) {
    std::string file = entry.path().string();
    Result r = RunTool("'" + file + "'");
    EXPECT_TRUE(r.status == 0 || r.status == 3) << file;
    EXPECT_FALSE(r.out.empty());
    EXPECT_EQ(r.out, Interactive(file)) << file;
  }
}

TEST_F(AnalyseToolTest, SameProtocolForGeneratedTermSituations) {
  std::mt19937 random(7);
  for (int round = 0; round < 6; ++round) {
    ClearTermSituation();
    int n = 3 + static_cast<int>(random() % 6);
    for (int i = 1; i <= n; ++i) AddTerm("T" + std::to_string(i));
    for (TermNode* t = gModel.terms.first; t; t = t->next) {
      for (int s = 1; s <= 4; ++s) t->status[s] = random() % 5 == 0;
      int kind = static_cast<int>(random() % 5);
      if (kind == 1 || kind == 2) {
        t->kind[kind] = 1;
        t->component[kind][1].Set("T" + std::to_string(1 + random() % n));
        t->component[kind][2].Set("T" + std::to_string(1 + random() % n));
      }
    }
    int premises = 2 + static_cast<int>(random() % 6);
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
  EXPECT_NE(ReadBytes("stderr.txt").find("FEHLT.KOR: Fehlermeldung 2: Datei nicht gefunden!"), std::string::npos);
  EXPECT_EQ(RunTool("--preset X " + examples + "BARBARA.KOR").status, 2);
  EXPECT_EQ(RunTool("").status, 2);
  EXPECT_EQ(RunTool("--bogus x").status, 2);
}

TEST_F(AnalyseToolTest, OptionsShapeTheOutput) {
  std::string barbara = std::string(KORVANTE_SOURCE_DIR) + "/examples/BARBARA.KOR";
  Result help = RunTool("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--preset", "--margin", "--output", "--utf8", "--header", "--matrix", "--save"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  Result plain = RunTool(barbara);
  Result utf8 = RunTool("--utf8 " + barbara);
  std::string expected;
  for (char c : plain.out) {
    if (static_cast<uint8_t>(c) < 0x80) expected += c;  // line ends stay bytes
    else cp437::AppendUtf8(expected, static_cast<uint8_t>(c));
  }
  EXPECT_EQ(utf8.out, expected);
  EXPECT_NE(utf8.out.find("Prämissen"), std::string::npos);
  Result margin = RunTool("--margin 0 " + barbara);
  EXPECT_EQ(margin.out.substr(0, 30), "Erstellen der Anfangsmatrix:\r\n");
  Result header = RunTool("--header " + barbara);
  EXPECT_EQ(header.out.substr(0, 32), "\r\n                    KORVANTE\r\n");
  EXPECT_EQ(header.out.substr(header.out.size() - plain.out.size()), plain.out);
  Result matrix = RunTool("--matrix " + barbara);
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
  for (JudgementNode* j = gModel.conclusions.first; j; j = j->next)
    found |= j->subject.view() == "Griechen" && j->predicate.view() == "Sterblich" && j->relation == 4;
  EXPECT_TRUE(found);
}

}  // namespace
