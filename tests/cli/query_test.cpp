// korvante-analyse as a Unix tool and as an oracle: the argument forms and
// inputs it takes, its encoding in each locale, the answers to --query with
// their exit statuses, the JSON document read back and its countermodels
// checked by the evaluator, and the completeness check.
#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "cli/report.h"
#include "engine/analysis.h"
#include "engine/derivations.h"
#include "engine/rule_table.h"
#include "engine/store.h"
#include "entry/entry.h"
#include "files/term_files.h"
#include "logic/logic_fixture.h"
#include "matrix/analysis_screen.h"
#include "matrix/matrix_menu.h"
#include "model/settings.h"
#include "protocol/channel.h"
#include "support/command.h"
#include "support/derivation_checks.h"
#include "support/harness.h"

namespace {

using Json = nlohmann::json;

std::string Tool() {
  return std::string(KORVANTE_BINARY_DIR) + "/korvante-analyse";
}
// An empty name gives the folder itself with a slash at its end. Prelude uses that for $E, so a
// script's $E/BARBARA.KOR expands with two slashes in a row, which a POSIX path lookup treats as
// one.
std::string Example(const std::string& name) {
  return std::string(KORVANTE_SOURCE_DIR) + "/examples/" + name;
}

using Result = CommandResult;

// The start of every script: $T the tool, $E the examples folder, and the
// locale C whatever the test run's, so that the output is the protocol
// file's bytes unless a script sets another.
std::string Prelude() {
  // The export matters: without it the tool started by the script would not see the locale. LC_ALL
  // also outranks LC_CTYPE and LANG, so a script that wants to try one of those two has to unset
  // LC_ALL first.
  return "export LC_ALL=C\nT='" + Tool() + "'\nE='" + Example("") + "'\n";
}

// A bash script after the prelude; standard error goes to stderr.txt.
Result Shell(const std::string& script) {
  // run.sh and stderr.txt lie in the current directory and are overwritten by the next call, so a
  // test has to look at Stderr() before it runs another script. Bash ends with the status of the
  // script's last command, and that is what reaches the result.
  WriteBytes("run.sh", Prelude() + script + "\n");
  return RunCommand("bash run.sh 2>stderr.txt");
}

// Holds what the latest Shell call left. OnTerminal does not write this file: there standard error
// arrives in the result's out, mixed with standard output.
std::string Stderr() {
  return ReadBytes("stderr.txt");
}

// The script with standard output and error on a terminal that passes
// every byte as it comes (no LF to CR LF).
Result OnTerminal(const std::string& script) {
  WriteBytes("run.sh", Prelude() + script + "\n");
  // The result a caller gets when no pseudo-terminal can be set up: status -1 and no output, so
  // its check of the status fails instead of the test hanging or crashing.
  Result r{-1, {}};
  // O_NOCTTY keeps the master side from becoming the controlling terminal of the test process
  // itself.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return r;
  // ptsname hands back a buffer that a later call may overwrite, so the name is copied. This
  // happens before the fork, which leaves the child with nothing to look up.
  const std::string name = ptsname(master);
  const pid_t child = fork();
  if (child == 0) {
    // A new session detaches the child from the terminal the tests were started on, before it
    // opens the slave side as its own.
    setsid();
    const int slave = open(name.c_str(), O_RDWR);
    termios t{};
    tcgetattr(slave, &t);
    // Raw mode switches off output processing, so a LF stays a single byte and a CR LF from the
    // tool stays two. It has to be set before bash starts, or the first output could still pass
    // through the default translation.
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    // Descriptors 1 and 2 now lead to the terminal, while standard input stays the one inherited
    // from the test run. The first descriptor for the slave is then superfluous and is closed.
    dup2(slave, 1);
    dup2(slave, 2);
    close(slave);
    close(master);
    execl("/bin/bash", "bash", "run.sh", static_cast<char*>(nullptr));
    // Reached when execl fails. _exit leaves without flushing the stdio buffers copied from the
    // parent or running its exit handlers, which would otherwise happen twice; 127 is the shell's
    // own status for a command that could not be found.
    _exit(127);
  }
  char buf[4096];
  // Reading comes before waitpid on purpose. A terminal buffers a limited amount, so a child with
  // a long protocol would block in its write while the parent waited for it to end, and neither
  // would move again.
  for (;;) {
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;  // EIO once the script and the tool are gone
    r.out.append(buf, static_cast<size_t>(n));
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(master);
  // A child ended by a signal has no exit status and is reported as -1, which no expected status
  // in these tests equals.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Code page 437 bytes as UTF-8; lineFeeds: CR dropped.
std::string AsUtf8(const std::string& bytes, bool lineFeeds) {
  // CR and LF go round AppendUtf8 because code page 437 has glyphs for the control bytes too, and
  // a line end must not turn into one. With lineFeeds the bytes "\x84\r\n" become "ä\n", without
  // it "ä\r\n".
  std::string out;
  for (char c : bytes) {
    if (c == '\r' && lineFeeds) continue;
    if (c == '\r' || c == '\n')
      out += c;
    else
      cp437::AppendUtf8(out, static_cast<uint8_t>(c));
  }
  return out;
}

// The tests build a situation in this process's term and premise lists, save it to a file and let
// the tool read that file in a process of its own. The lists stay in memory afterwards, so the
// tool's answers can be checked against the same situation here.
class QueryToolTest : public ProgramTest {
 protected:
  // Some tests call CheckSituation and DecideQuery in this process and not just through the tool,
  // so the decision code's state is released here, before the base class takes its own part down.
  void TearDown() override {
    ReleaseDecision();
    ProgramTest::TearDown();
  }
  // Cp turns the UTF-8 of the source into code page 437, the form in which names are stored. Terms
  // count from 1 in the order they are added, and AddPremise refers to them by that number.
  static void AddTerm(const std::string& name) { situation::Term(Cp(name)); }
  // The relation is a bit: 4 stands for "Alle S sind P", 16 for "Einige S sind P". AddPremise(1,
  // 4, 2) thus says that everything in the first term is in the second. Bits can be combined in
  // one premise.
  static void AddPremise(int s, uint8_t relation, int p) { situation::Premise(s, relation, p); }
};

// A long completeness check (the chain of 999 terms): --timeout ends it
// with status 6 and a line saying so; SIGINT, SIGTERM and SIGHUP end it
// with 130, 143 and 129. Every time the old output stays as it was and no
// temporary file is left.
TEST_F(QueryToolTest, ALongCheckEndsAtItsTimeLimitOrASignal) {
  // 999 is the largest number of terms a file may have. The check looks at n * n * 8 + 4 * n
  // facts, here 7988004, which is why limits of a fraction of a second can be relied on to cut it
  // short.
  for (int t = 1; t <= 999; ++t) AddTerm("T" + std::to_string(t));
  for (int t = 1; t < 999; ++t) AddPremise(t, 4, t + 1);
  ASSERT_TRUE(SaveTermSituationFile("CHAIN.KOR"));
  // Counts the directory entries whose name begins with out.txt, so the old file makes one and a
  // leftover such as out.txt with a suffix makes two. It depends on temporary names starting with
  // the output's name; a change of that scheme has to be followed here.
  auto onlyOldOutput = [] {
    EXPECT_EQ(ReadBytes("out.txt"), "old\n");
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator("."))
      files += entry.path().filename().string().starts_with("out.txt");
    EXPECT_EQ(files, 1) << "a temporary file was left";
  };
  // The old content has to exist before the first run: a run that is cut short must leave these
  // very bytes, which shows that the tool does not write into the target while it is still
  // working.
  WriteBytes("out.txt", "old\n");
  Result r = Shell("$T -q --completeness --timeout 0.2 -o out.txt CHAIN.KOR");
  EXPECT_EQ(r.status, 6);
  EXPECT_NE(Stderr().find("Zeitlimit von 0.2 s erreicht"), std::string::npos) << Stderr();
  onlyOldOutput();
  // The statuses follow the shell's custom of 128 plus the signal number: 128 + 2 for INT, 128 +
  // 15 for TERM, 128 + 1 for HUP.
  for (const auto& [signal, status] :
       std::vector<std::pair<std::string, int>>{{"INT", 130}, {"TERM", 143}, {"HUP", 129}}) {
    SCOPED_TRACE(signal);
    // The pause lets the tool get into the check before the signal comes, and wait hands its
    // status on as the script's. A script without job control starts background commands with
    // SIGINT ignored, so the INT case also needs the tool to set its own handling of that signal.
    r = Shell("$T -q --completeness -o out.txt CHAIN.KOR & sleep 0.3; kill -" + signal +
              " $!; wait $!");
    EXPECT_EQ(r.status, status);
    onlyOldOutput();
  }
  // Zero is refused as a wrong argument with status 2; it means neither "no limit" nor "end at
  // once".
  EXPECT_EQ(Shell("$T --timeout 0 CHAIN.KOR").status, 2);

  // A question on seven individual pigeons in six individual holes, hard
  // for every solver: it too ends at the limit.
  ClearTermSituation();
  // The pigeons become terms 1 to 7 and the holes 8 to 13. Status 1 makes each an individual term,
  // so a pigeon in a hole is that hole, and two pigeons in one hole would be the same individual.
  for (int i = 1; i <= 7; ++i) situation::Status(situation::Term("P" + std::to_string(i)), 1);
  for (int h = 1; h <= 6; ++h) situation::Status(situation::Term("H" + std::to_string(h)), 1);
  // Builds the union of the six holes two at a time, since a VEL definition has two components. U2
  // joins terms 8 and 9; then hole h has the number 7 + h, so U3 joins U2 and 10, and U6 joins U5
  // and 13. After the loop, holes is the number of U6.
  int holes = situation::Term("U2");
  situation::Compound(holes, kVel, 8, 9);
  for (int h = 3; h <= 6; ++h) {
    const int u = situation::Term("U" + std::to_string(h));
    situation::Compound(u, kVel, holes, 7 + h);
    holes = u;
  }
  // Seven premises put the pigeons into the union, and 7 * 6 / 2 = 21 more keep them apart in
  // pairs. Seven different individuals do not fit into six, so the premises contradict each other,
  // but showing it means ruling out a great many placements.
  for (int i = 1; i <= 7; ++i) {
    AddPremise(i, 4, holes);
    for (int j = i + 1; j <= 7; ++j) AddPremise(i, 8, j);
  }
  ASSERT_TRUE(SaveTermSituationFile("PIGEONS.KOR"));
  r = Shell("$T -q --timeout 0.3 --query 'Alle P1 sind H1' -o out.txt PIGEONS.KOR");
  EXPECT_EQ(r.status, 6);
  EXPECT_NE(Stderr().find("Zeitlimit von 0.3 s erreicht"), std::string::npos) << Stderr();
  onlyOldOutput();
}

// Three runs give the reference outputs, and the table then compares other spellings of the same
// request with them byte for byte. Two of the references must differ, or the rows with preset J
// would pass even if the option had no effect.
TEST_F(QueryToolTest, ArgumentFormsOfAUnixTool) {
  const std::string protocol = Shell("$T $E/BARBARA.KOR").out;
  const std::string meaningful = Shell("$T -p J $E/BARBARA.KOR").out;
  const std::string noMargin = Shell("$T --margin 0 $E/BARBARA.KOR").out;
  ASSERT_FALSE(protocol.empty());
  ASSERT_NE(meaningful, protocol);
  // A null out leaves the output uncompared apart from the check that a refused call prints
  // nothing. An empty message is found at position 0 of any text, so the rows without one pass the
  // search on standard error.
  struct Case {
    const char* script;
    int status;
    const std::string* out;  // the expected output, or nullptr
    const char* message;     // in standard error, or ""
  } cases[] = {
      {"$T - <$E/BARBARA.KOR", 0, &protocol, ""},
      {"cat $E/BARBARA.KOR | $T -", 0, &protocol, ""},
      {"$T <(cat $E/BARBARA.KOR)", 0, &protocol, ""},
      {"mkfifo FIFO; cat $E/BARBARA.KOR >FIFO & $T FIFO", 0, &protocol, ""},
      {"$T -o - $E/BARBARA.KOR", 0, &protocol, ""},
      {"$T --output=out.pro $E/BARBARA.KOR && cat out.pro", 0, &protocol, ""},
      {"cp $E/BARBARA.KOR ./-x.KOR && $T -- -x.KOR", 0, &protocol, ""},
      {"$T --preset=N $E/BARBARA.KOR", 0, &protocol, ""},
      {"$T -pJ $E/BARBARA.KOR", 0, &meaningful, ""},
      {"$T --preset=j $E/BARBARA.KOR", 0, &meaningful, ""},
      {"$T $E/BARBARA.KOR -p J", 0, &meaningful, ""},
      {"$T -qpJ --utf8 --query 'Alle Griechen sind Sterblich' $E/BARBARA.KOR", 0, nullptr, ""},
      {"$T --margin=0 $E/BARBARA.KOR", 0, &noMargin, ""},
      {"$T --encoding=cp437 $E/BARBARA.KOR", 0, &protocol, ""},
      {"$T -qh", 0, nullptr, ""},
      {"$T --margin 256 $E/BARBARA.KOR", 2, nullptr, "--margin erwartet eine Zahl von 0 bis 255"},
      {"$T --margin=-1 $E/BARBARA.KOR", 2, nullptr, "--margin erwartet eine Zahl von 0 bis 255"},
      {"$T --encoding latin1 $E/BARBARA.KOR", 2, nullptr,
       "--encoding erwartet auto, cp437 oder utf8"},
      {"$T --header=1 $E/BARBARA.KOR", 2, nullptr, "--header erwartet keinen Wert"},
      {"$T -z $E/BARBARA.KOR", 2, nullptr, "unbekannte Option -z"},
      {"$T --pre N $E/BARBARA.KOR", 2, nullptr, "unbekannte Option --pre"},
      {"$T $E/BARBARA.KOR -p", 2, nullptr, "--preset erwartet einen Wert"},
      {"$T --save - $E/BARBARA.KOR", 2, nullptr, "--save erwartet einen Dateinamen"},
      {"$T - $E/BARBARA.KOR", 2, nullptr, "nur eine Datei"},
      {"$T - <&-", 2, nullptr, "Standardeingabe: nicht geoeffnet"},
      {"$T --json --matrix $E/BARBARA.KOR", 2, nullptr, "nicht mit --header oder --matrix"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // mkfifo fails where the name exists, so a FIFO is taken away before each script. Removing a
    // name that is not there is no error.
    std::filesystem::remove("FIFO");
    const Result r = Shell(c.script);
    EXPECT_EQ(r.status, c.status) << Stderr();
    // Compared as a truth value, so that a failure prints the first 200 bytes and not two whole
    // protocols.
    if (c.out) {
      EXPECT_TRUE(r.out == *c.out) << r.out.substr(0, 200);
    }
    if (c.status == 2) {
      EXPECT_EQ(r.out, "");
    }
    EXPECT_NE(Stderr().find(c.message), std::string::npos) << Stderr();
  }
  // Letters can share one dash: q is read first and h still brings up the help. The 31 bytes are
  // the 8 of "Aufruf: ", the 16 of the program name and the 7 of " [Optio".
  EXPECT_EQ(Shell("$T -qh").out.substr(0, 31), "Aufruf: korvante-analyse [Optio");
  // The configuration's whole range of margins.
  const Result wide = Shell("$T --margin 255 $E/BARBARA.KOR");
  EXPECT_EQ(wide.status, 0);
  // The 285 bytes are 255 blanks of margin, the 28 characters of the heading and its CR LF.
  EXPECT_EQ(wide.out.substr(0, 285), std::string(255, ' ') + "Erstellen der Anfangsmatrix:\r\n");
}

// --encoding auto follows the locale (LC_ALL, LC_CTYPE, LANG), wherever
// the output goes: UTF-8 with LF in a UTF-8 locale, so that a pipe to grep
// reads what the terminal shows, and the protocol file's code page 437
// with CR LF in any other or none; cp437 and utf8 say it outright.
TEST_F(QueryToolTest, EncodingFollowsTheLocale) {
  // The reference is asked for as cp437 outright, so that it does not depend on the locale logic
  // under test. The UTF-8 forms are converted from it here and not taken from the tool.
  const std::string protocol = Shell("$T --encoding cp437 $E/BARBARA.KOR").out;
  // Byte 0x84 is the ä of code page 437. The escape ends before the m, which is no hexadecimal
  // digit. Without an umlaut in the protocol the encodings could hardly be told apart.
  ASSERT_NE(protocol.find("Pr\x84missen:\r\n"), std::string::npos);
  // Two forms, because the line ends differ: UTF-8 chosen by the locale comes with LF, while UTF-8
  // asked for by option keeps the protocol's CR LF.
  const std::string utf8 = AsUtf8(protocol, true), utf8CrLf = AsUtf8(protocol, false);
  // The rows on LANG and LC_CTYPE first unset the LC_ALL=C of the prelude, which would override
  // both. With LANG=C.UTF-8 and LC_CTYPE=C the expected output is code page 437, since LC_CTYPE
  // outranks LANG.
  struct Case {
    const char* locale;  // the script's first line
    const char* option;
    const std::string* out;
  } cases[] = {
      {"export LC_ALL=C.UTF-8", "", &utf8},
      {"export LC_ALL=C.UTF-8", "--encoding auto", &utf8},
      {"export LC_ALL=C.UTF-8", "--encoding cp437", &protocol},
      {"export LC_ALL=C.UTF-8", "--encoding utf8", &utf8CrLf},
      {"export LC_ALL=C.UTF-8", "--utf8", &utf8CrLf},
      {"unset LC_ALL; export LANG=C.UTF-8", "", &utf8},
      {"unset LC_ALL; export LANG=C.UTF-8 LC_CTYPE=C", "", &protocol},
      {"export LC_ALL=C", "", &protocol},
      {"export LC_ALL=C", "--encoding auto", &protocol},
      {"export LC_ALL=C", "--encoding utf8", &utf8CrLf},
      {"export LC_ALL=POSIX", "", &protocol},
      {"unset LC_ALL LC_CTYPE LANG", "", &protocol},
      {"unset LC_ALL LC_CTYPE LANG", "--utf8", &utf8CrLf},
  };
  for (const Case& c : cases)
    for (const std::string_view place : {"terminal", "pipe", "file"}) {
      SCOPED_TRACE(std::string(c.locale) + " | " + c.option + " | " + std::string(place));
      const std::string tool = std::string("$T ") + c.option + " $E/BARBARA.KOR";
      const std::string locale = std::string(c.locale) + "\n";
      // With exec the tool takes the place of bash and its status is the child's. In the pipe the
      // status is that of cat, so there the comparison of the bytes carries the check. In the file
      // case && lets a failure of the tool through as the script's status.
      const Result r = place == "terminal" ? OnTerminal(locale + "exec " + tool)
                       : place == "pipe"   ? Shell(locale + tool + " | cat")
                                           : Shell(locale + tool + " -o out.pro && cat out.pro");
      EXPECT_EQ(r.status, 0);
      EXPECT_TRUE(r.out == *c.out) << r.out.substr(0, 300);
    }
}

// Status 0 means that each question follows, 4 that one does not, 3 that the premises conflict, 2
// that a question was refused and 1 that all follow but there was no analysis. One failing
// question among several decides the status of the run.
TEST_F(QueryToolTest, VerdictsAndExitStatuses) {
  struct Case {
    const char* file;
    std::vector<std::string> queries;
    int status;
    std::vector<std::string> shown;
  } cases[] = {
      {"BARBARA.KOR",
       {"Alle Griechen sind Sterblich"},
       0,
       {"1. Frage: Alle Griechen sind Sterblich\r\n\r\n"
        "             Syllogismus: 1. Figur, Barbara\r\n\r\n"
        "             folgt, von der Analyse hergeleitet\r\n"}},
      {"BARBARA.KOR",
       {"einige GRIECHEN sind sterblich"},
       4,
       {"1. Frage: Einige Griechen sind Sterblich\r\n\r\n"
        "             Syllogismus: 1. Figur, Barbari, nur traditionell gültig:\r\n"
        "                 Existenzfehlschluss\r\n\r\n"
        "             folgt nicht: offen, weder er noch sein Gegenteil folgt\r\n\r\n"
        "             Gegenmodell mit 3 Elementen in einer Art:\r\n\r\n"
        "                            3 x\r\n"
        "             Menschen         ·\r\n"
        "             Sterblich        ·\r\n"
        "             Griechen         ·\r\n\r\n"
        "             wahr:   Prämisse 1: Alle Menschen sind Sterblich\r\n"
        "             wahr:   Prämisse 2: Alle Griechen sind Menschen\r\n"
        "             falsch: Einige Griechen sind Sterblich\r\n\r\n"
        "             Ein Modell, in dem der Satz wahr ist, mit 3 Elementen in einer Art:\r\n\r\n"
        "                            3 x\r\n"
        "             Menschen         ■\r\n"}},
      {"BARBARA.KOR",
       {"Einige Griechen sind nicht Griechen", "Einige Griechen sind nicht Sterblich"},
       4,
       {"folgt nicht: in keinem Modell wahr\r\n",
        "folgt nicht: widerlegt, das Gegenteil folgt\r\n"}},
      {"SORITES.KOR",
       {"Alle Pudel sind Wirbeltiere"},
       0,
       {"             Er folgt schon aus:\r\n\r\n"
        "                Prämisse 1: Alle Pudel sind Hunde\r\n"
        "                Prämisse 2: Alle Hunde sind Säugetiere\r\n"
        "                Prämisse 3: Alle Säugetiere sind Wirbeltiere\r\n\r\n"
        "             Für diesen Satz überflüssig: Prämisse 4\r\n"}},
      {"BARBARA.KOR",
       {"Alle Griechen sind Sterblich", "Einige Griechen sind Sterblich"},
       4,
       {"1. Frage: Alle Griechen", "2. Frage: Einige Griechen"}},
      {"WIDERSPR.KOR",
       {"Alle Griechen sind Sterblich", "Einige Griechen sind Sterblich"},
       3,
       {"             die Prämissen widersprechen sich\r\n\r\n"
        "             Zusammen widersprüchlich sind:\r\n\r\n"
        "                Prämisse 1: Alle Griechen sind Menschen\r\n"
        "                Prämisse 2: Alle Menschen sind Sterblich\r\n"
        "                Prämisse 3: Einige Griechen sind nicht Sterblich\r\n",
        "2. Frage: Einige Griechen sind Sterblich"}},
      {"INDIVID.KOR",
       {"etwas an sokrates ist an sokrates"},
       0,
       {"folgt, von keiner Regelauswahl hergeleitet\r\n"}},
      {"INDIVID.KOR",
       {"sokrates ist ein individualbegriff", "Sokrates ist ein Nicht-Negat-Individualbegriff"},
       0,
       {"1. Frage: Sokrates ist ein Individualbegriff\r\n\r\n             folgt, von der Analyse"}},
      {"INDIVID.KOR",
       {"Sokrates ist ein Nicht-Individualbegriff"},
       4,
       {"             Sokrates        ■  ·  ·\r\n",
        "             wahr:   Sokrates ist ein Individualbegriff\r\n"
        "             wahr:   Menschen ist ein Nicht-Individualbegriff\r\n"}},
  };
  for (const Case& c : cases) {
    std::string arguments;
    // The sentence is put between single quotes, so blanks and umlauts reach the tool as one
    // argument; a sentence in this table must therefore hold no apostrophe.
    for (const std::string& q : c.queries) arguments += " --query '" + q + "'";
    SCOPED_TRACE(std::string(c.file) + arguments);
    const std::string protocol = Shell("$T $E/" + std::string(c.file)).out;
    const Result r = Shell("$T --encoding=utf8" + arguments + " $E/" + c.file);
    EXPECT_EQ(r.status, c.status);
    // The protocol as without a question, then the answers.
    const std::string expectedProtocol = AsUtf8(protocol, false);
    // Has to stop the test when the output is too short: the substr calls below start at the
    // protocol's length and would throw past the end.
    ASSERT_GE(r.out.size(), expectedProtocol.size());
    EXPECT_TRUE(r.out.substr(0, expectedProtocol.size()) == expectedProtocol);
    const std::string heading = "        Prüfung der Folgerungen:\r\n\r\n";
    // Two blank lines, four bytes of CR LF, part the answers from the protocol. They are the 4
    // added to the length here and skipped again in the comparison with the quiet run.
    EXPECT_EQ(r.out.substr(expectedProtocol.size(), heading.size() + 4), "\r\n\r\n" + heading);
    for (const std::string& text : c.shown)
      EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n"
                                                     << r.out.substr(expectedProtocol.size());
    // -q: the answers alone, the same status.
    const Result quiet = Shell("$T -q --utf8" + arguments + " $E/" + c.file);
    EXPECT_EQ(quiet.status, c.status);
    EXPECT_EQ(quiet.out, r.out.substr(expectedProtocol.size() + 4));
  }
  // "Sterbliche" is not the term "Sterblich", and the near miss is refused, not answered. Standard
  // output stays empty, without even the protocol, although the file itself is in order.
  const Result bad = Shell("$T --query 'Alle Griechen sind Sterbliche' $E/BARBARA.KOR");
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_NE(Stderr().find("--query \"Alle Griechen sind Sterbliche\": Begriff(e) oder Beziehung "
                          "nicht bekannt!"),
            std::string::npos);
  // No analysis (a VEL term whose component is no term): the questions are
  // answered all the same; 1 when every one follows.
  AddTerm("A");
  AddTerm("U");
  // The definition is written into the node by name because Compound takes term numbers and so
  // could not refer to a term that does not exist. Components are counted from 1.
  situation::Node(2)->kind[kVel] = 1;
  situation::Node(2)->component[kVel][1].Set("A");
  situation::Node(2)->component[kVel][2].Set("Fehlt");
  ASSERT_TRUE(SaveTermSituationFile("BAD.KOR"));
  // The question is decided from the file's content and does not need the matrix. Where it
  // follows, the missing analysis shows as status 1; the next question does not follow, and its 4
  // takes precedence over that 1.
  const Result follows = Shell("$T -q --utf8 --query 'Alle A sind A' BAD.KOR");
  EXPECT_EQ(follows.status, 1);
  EXPECT_NE(follows.out.find("folgt (keine Analyse)"), std::string::npos) << follows.out;
  EXPECT_EQ(Shell("$T -q --query 'Einige A sind A' BAD.KOR").status, 4);
}

// Every explanation of a sentence, as far as --max-explanations lets the
// search go, and the smallest countermodel by its kinds of elements.
TEST_F(QueryToolTest, EveryExplanationAndTheSmallestCountermodel) {
  // Two separate routes lead from A to C: premises 1 and 2 by way of B, premises 3 and 4 by way of
  // D. Premises 5 and 6 are on neither route, so they should be the ones named as superfluous.
  for (const char* name : {"A", "B", "C", "D"}) AddTerm(name);
  AddPremise(1, 4, 2);
  AddPremise(2, 4, 3);
  AddPremise(1, 4, 4);
  AddPremise(4, 4, 3);
  AddPremise(2, 16, 3);
  AddPremise(3, 32, 4);
  ASSERT_TRUE(SaveTermSituationFile("ROUTES.KOR"));
  const Result all = Shell("$T -q --utf8 --query 'Alle A sind C' ROUTES.KOR");
  EXPECT_EQ(all.status, 0) << Stderr();
  EXPECT_NE(all.out.find("             Begründung 1 von 2:\r\n"
                         "                Prämisse 1: Alle A sind B\r\n"
                         "                Prämisse 2: Alle B sind C\r\n"
                         "             Begründung 2 von 2:\r\n"
                         "                Prämisse 3: Alle A sind D\r\n"
                         "                Prämisse 4: Alle D sind C\r\n\r\n"
                         "             Für diesen Satz überflüssig: Prämisse 5, 6\r\n"),
            std::string::npos)
      << all.out;
  // With the search stopped after one explanation the total is unknown, hence "mindestens".
  // Nothing may then be called superfluous, since a premise left out here could still serve a
  // route not yet found.
  const Result one = Shell("$T -q --utf8 --max-explanations 1 --query 'Alle A sind C' ROUTES.KOR");
  EXPECT_NE(one.out.find("Begründung 1 von mindestens 1:"), std::string::npos) << one.out;
  EXPECT_EQ(one.out.find("überflüssig"), std::string::npos);
  EXPECT_EQ(Shell("$T -q --max-explanations 0 --query 'Alle A sind C' ROUTES.KOR").status, 2);
  ClearTermSituation();
  for (const char* name : {"A", "B", "C"}) AddTerm(name);
  AddPremise(1, 16, 2);
  AddPremise(2, 16, 3);
  ASSERT_TRUE(SaveTermSituationFile("SOME.KOR"));
  // The first question follows, so its status 0 lets && go on. The second does not follow and ends
  // with 4, so a semicolon comes before the cat, which has to run all the same.
  const Result json = Shell(
      "$T --json --max-explanations 1 --query 'Alle A sind C' ROUTES.KOR >routes.json && "
      "$T --json --query 'Einige A sind C' SOME.KOR >some.json; cat routes.json; echo; "
      "cat some.json");
  // The first document ends in a brace and a LF, echo adds another LF, and the second begins with
  // a brace. The first text therefore runs up to and including cut; the second is taken from the
  // second LF on, which the parser skips as white space.
  const size_t cut = json.out.find("}\n\n{");
  ASSERT_NE(cut, std::string::npos) << json.out;
  // With false as the last argument a text that is no JSON gives a discarded value instead of an
  // exception, so the test can fail with the output shown.
  const Json d = Json::parse(json.out.substr(0, cut + 1), nullptr, false);
  const Json s = Json::parse(json.out.substr(cut + 2), nullptr, false);
  ASSERT_FALSE(d.is_discarded() || s.is_discarded()) << json.out;
  EXPECT_EQ(d["format"], 2);
  const Json& follows = d["queries"][0];
  EXPECT_EQ(follows["explanations"], Json::parse(R"([[{"premise":1},{"premise":2}]])"));
  // The limit of 1 cut the search short, which the document has to admit: one explanation is
  // listed, but the list is not called complete.
  EXPECT_EQ(follows["complete"], false);
  EXPECT_EQ(follows["derivable"], true);
  // "Einige A sind C" from "Einige A sind B", "Einige B sind C": three
  // elements suffice, A = {1}, B = {1, 2}, C = {2}, and the third in none.
  const Json& open = s["queries"][0];
  EXPECT_EQ(open["verdict"], "does-not-follow");
  EXPECT_EQ(open["detail"], "open");
  EXPECT_EQ(open["countermodel"]["universe"], Json::parse("[1,2,3]"));
  // The kinds group the elements of the model, so their counts have to add up to its size, the
  // three elements of the universe.
  int elements = 0;
  for (const Json& kind : open["kinds"]) elements += kind["count"].get<int>();
  EXPECT_EQ(elements, 3);
  EXPECT_TRUE(open["example"].is_object());
}

// A refused question says which word it did not understand and offers a
// term near it; a final full stop is allowed; a character that no term
// name can hold is named; what is echoed cannot steer the terminal. In a
// UTF-8 locale the message shows them as typed.
TEST_F(QueryToolTest, RefusedQuestionsSayWhy) {
  // Rows with status 0 or 4 are questions that were understood, whatever the answer; for these no
  // message is expected. Rows with 2 were refused.
  struct Case {
    std::string query;
    int status;
    std::string said;  // on standard error
  } cases[] = {
      {"Alle Griechen sind Sterblich.", 0, ""},
      {"Alle Grichen sind Sterblich", 2,
       "Begriff(e) oder Beziehung nicht bekannt! unbekannt: Grichen - gemeint: Griechen ?"},
      {"Alle Griechen sind Pflanzen", 2, "nicht bekannt! unbekannt: Pflanzen\n"},
      {"Alle Al€le sind sind", 2, "Zeichen nicht darstellbar: €"},
      {"Alle \x1b[31mX sind Y", 2, "--query \"Alle ←[31mX sind Y\""},
      // Words of no form: the forms follow on a line of their own.
      {"Kein Grieche ist sterblich", 2,
       "korvante-analyse: --query \"Kein Grieche ist sterblich\": Begriff(e) oder Beziehung "
       "nicht bekannt! Der Satz hat keine der acht Formen und ist kein Status:\n"
       "korvante-analyse: Alle S sind [nicht] P | Einige S sind [nicht] P | Alles an S ist "
       "[nicht] an P | Etwas an S ist [nicht] an P | S ist ein "
       "[Nicht-][Negat-]Individualbegriff\n"},
      {"Sokrates ist kein Individualbegriff", 2,
       "nicht bekannt! Der Satz hat keine der acht Formen und ist kein Status:\n"},
      {"Griechen ist ein Individualbegriff", 4, ""},
      {"Grichen ist ein Individualbegriff", 2, "unbekannt: Grichen - gemeint: Griechen ?\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    // The question travels by way of a file because the shell does not expand the result of a
    // quoted command substitution again. The escape byte and the brackets thus reach the tool as
    // they are.
    WriteBytes("query.txt", c.query);
    const Result r =
        Shell("LC_ALL=C.UTF-8 $T -q --query \"$(cat query.txt)\" $E/BARBARA.KOR >/dev/null");
    EXPECT_EQ(r.status, c.status) << Stderr();
    if (!c.said.empty()) {
      EXPECT_NE(Stderr().find(c.said), std::string::npos) << Stderr();
    }
    // Checked for every row, but it bites in the one whose question holds an escape byte: the
    // message must show the arrow glyph in its place, or quoting the question would send a control
    // sequence to the terminal.
    EXPECT_EQ(Stderr().find('\x1b'), std::string::npos);
  }
}

// A question that reads in two ways, because a name holds words of a form,
// is refused with both readings; the one way a question reads is answered.
TEST_F(QueryToolTest, QuestionThatReadsInTwoWaysIsRefused) {
  // With both "Tiere" and "nicht Tiere" as terms, the same words can mean an affirmative sentence
  // about the second or a negative one about the first. The whole of standard error is compared,
  // so the order of the two readings counts too.
  AddTerm("Hunde");
  AddTerm("Tiere");
  AddTerm("nicht Tiere");
  AddPremise(1, 4, 2);
  ASSERT_TRUE(SaveTermSituationFile("HUNDE.KOR"));
  const Result r =
      Shell("LC_ALL=C.UTF-8 $T -q --utf8 --query 'Alle Hunde sind nicht Tiere' HUNDE.KOR");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Stderr(),
            "korvante-analyse: --query \"Alle Hunde sind nicht Tiere\": Satz nicht eindeutig! "
            "entweder: Alle \"Hunde\" sind \"nicht Tiere\" oder: Alle \"Hunde\" sind nicht "
            "\"Tiere\"\n"
            "korvante-analyse: Ein Begriffsname enthält Wörter der Form; Begriff umbenennen!\n");
  // The same file with a question without "nicht": no second reading is possible and it is
  // answered from the premise. The ambiguity belongs to the question and not to the file.
  EXPECT_EQ(Shell("$T -q --utf8 --query 'Alle Hunde sind Tiere' HUNDE.KOR").status, 0) << Stderr();
}

// A premise whose name is no term is named in the answers with why.
TEST_F(QueryToolTest, APremiseThatTakesNoPartIsNamed) {
  // Two terms; the second premise names a term the file does not have.
  std::string bytes = "2\r\n0\r\n2\r\n0\r\n";
  // The file is written by hand because AddPremise takes term numbers and cannot name a term that
  // is missing. The record with the empty name comes after the two terms, just as an empty record
  // closes the premises below.
  for (const char* name : {"A", "B", ""})
    bytes += std::string(name) + "\r\n0\r\n\r\n\r\n0\r\n\r\n\r\n0\r\n0\r\n0\r\n0\r\n";
  bytes += "A\r\nB\r\n4\r\nA\r\nWeg\r\n4\r\n\r\n\r\n0\r\n";
  WriteBytes("LEFT.KOR", bytes);
  // The question itself rests on premise 1, which is whole; the line about premise 2 has to appear
  // although that premise plays no part in the answer.
  const Result r = Shell("$T -q --utf8 --query 'Alle A sind B' LEFT.KOR");
  EXPECT_NE(r.out.find("          Prämisse 2 nimmt nicht teil: unbekannter Begriff Weg\r\n"),
            std::string::npos)
      << r.out << Stderr();
}

// A term deleted in the term editor leaves "????????????" in the premise
// and the definition that named it, and the file keeps them so: the JSON
// document lists both as left out, with why, in the words and the order
// of the text answers.
TEST_F(QueryToolTest, TheDocumentListsThePartsThatTakeNoPart) {
  // Weg comes first so that its deletion moves the others up: U is added as term 4 but appears as
  // definition 3 in the document. The premises keep their numbers, 1 for A and B and 2 for the one
  // that named Weg.
  AddTerm("Weg");
  AddTerm("A");
  AddTerm("B");
  AddTerm("U");
  situation::Compound(4, kVel, 2, 1);  // U = A VEL Weg
  AddPremise(2, 4, 3);                 // Alle A sind B
  AddPremise(1, 4, 3);                 // Alle Weg sind B
  Keys("lj");                          // delete the first term, Weg
  ASSERT_FALSE(Run([] { EditTermList(gModel.terms, true); }));
  // Makes sure that the keys did delete a term; with four terms left the file would be whole and
  // the checks below would be about something else.
  ASSERT_EQ(gModel.terms.count, 3);
  ASSERT_TRUE(SaveTermSituationFile("DELETED.KOR"));
  const Result r = Shell("$T --json --query 'Alle A sind B' DELETED.KOR");
  // The build refuses the name that is no term: no analysis, but an answer.
  ASSERT_EQ(r.status, 1) << Stderr();
  const Json d = Json::parse(r.out, nullptr, false);
  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(d["queries"][0]["verdict"], "follows");
  // The definition comes before the premise, and each entry carries the finished line as well as
  // its parts, so that the text can be searched for in the plain answers below.
  EXPECT_EQ(d["leftOut"], Json::parse(R"([
    {"kind": "definition", "number": 3, "definitionKind": "VEL", "reason": "unknown-term",
     "term": "????????????",
     "text": "Definition U = A VEL ???????????? nimmt nicht teil: unbekannter Begriff ????????????"},
    {"kind": "premise", "number": 2, "definitionKind": null, "reason": "unknown-term",
     "term": "????????????",
     "text": "Prämisse 2 nimmt nicht teil: unbekannter Begriff ????????????"}])"));
  // Position 1 of the array is premise 2. It stays in the list of premises and is marked, not
  // dropped.
  EXPECT_EQ(d["premises"][1]["takesPart"], false);
  const std::string text = Shell("$T -q --utf8 --query 'Alle A sind B' DELETED.KOR").out;
  for (const Json& part : d["leftOut"])
    EXPECT_NE(text.find("          " + part["text"].get<std::string>() + "\r\n"), std::string::npos)
        << text;
  // Where every part takes part the list is empty.
  EXPECT_EQ(Json::parse(Shell("$T --json $E/BARBARA.KOR").out)["leftOut"], Json::array());
}

// A name matches whatever its case, Ä and ä included. The answers use the spelling of the term
// list, while "input" in the document keeps what was typed. The scripts run in the locale C, so a
// question in UTF-8 is understood there as well.
TEST_F(QueryToolTest, UmlautsAndCaseInQuestionsAndNames) {
  AddTerm("Bäume");
  AddTerm("Pflanzen");
  AddPremise(1, 4, 2);
  ASSERT_TRUE(SaveTermSituationFile("WALD.KOR"));
  const Result r = Shell("$T -q --utf8 --query 'alle BÄUME sind pflanzen' WALD.KOR");
  EXPECT_EQ(r.status, 0) << Stderr();
  EXPECT_NE(r.out.find("1. Frage: Alle Bäume sind Pflanzen"), std::string::npos) << r.out;
  const Result json = Shell("$T --json --query 'Einige bäume sind Pflanzen' WALD.KOR");
  EXPECT_EQ(json.status, 4);
  const Json d = Json::parse(json.out, nullptr, false);
  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(d["terms"][0]["name"], "Bäume");
  EXPECT_EQ(d["queries"][0]["sentence"], "Einige Bäume sind Pflanzen");
  EXPECT_EQ(d["queries"][0]["input"], "Einige bäume sind Pflanzen");
  EXPECT_TRUE(d["queries"][0]["countermodel"]["extensions"].contains("Bäume"));
}

// The countermodel of a query object as a model of the term list in memory.
LogicModel ModelOf(const Json& countermodel) {
  // The term list in memory must be the one the tool was given, since extensions are looked up by
  // name and entered by number. Each term needs a key, also one with no elements: reading a
  // missing key of a const object is not allowed. Names are compared as UTF-8, the form of the
  // document.
  const Json& universe = countermodel["universe"];
  LogicModel m = EmptyModel(static_cast<int32_t>(universe.size()), gModel.terms.count);
  for (int32_t t = 1; t <= gModel.terms.count; ++t) {
    const std::string name = cp437::ToUtf8(TermNameAt(gModel.terms.first, t));
    for (const Json& e : countermodel["extensions"][name]) PutElement(m, t, e.get<int32_t>());
  }
  return m;
}

// Turns the items of a conflict back into parts of the situation in memory. An item that matches
// nothing adds nothing, so the caller compares the sizes to notice it. The name counts for
// definitions and statuses; a premise is matched by its number alone.
std::vector<LogicPart> PartsOf(const Json& conflict) {
  std::vector<LogicPart> parts;
  LogicSituation s{};
  ReadLogicSituation(s);
  for (const Json& item : conflict) {
    for (const LogicPart& p : s.parts) {
      const std::string name = cp437::ToUtf8(TermNameAt(gModel.terms.first, p.number));
      const bool same =
          (p.kind == kPartPremise && item.contains("premise") && item["premise"] == p.number) ||
          (p.kind == kPartDefinition && item.contains("definition") && item["definition"] == name &&
           item["kind"] == (p.code == kVel ? "VEL" : "ET")) ||
          (p.kind == kPartStatus && item.contains("status") && item["status"] == name &&
           item["code"] == p.code);
      if (same) parts.push_back(p);
    }
  }
  return parts;
}

TEST_F(QueryToolTest, JsonDocumentOfARun) {
  // The status is kept in s before cat replaces it and given back by exit, so one run yields both
  // the document and the tool's own status.
  const Result r = Shell(
      "$T --json -o out.json --query 'Alle Griechen sind Sterblich' "
      "--query 'Einige Griechen sind Sterblich' $E/BARBARA.KOR; s=$?; cat out.json; exit $s");
  EXPECT_EQ(r.status, 4);
  const Json d = Json::parse(r.out, nullptr, false);
  ASSERT_FALSE(d.is_discarded()) << r.out;
  EXPECT_EQ(d["preset"], "N");
  EXPECT_EQ(d["analysed"], true);
  EXPECT_EQ(d["contradictory"], false);
  ASSERT_EQ(d["terms"].size(), 3u);
  EXPECT_EQ(d["terms"][2],
            Json::parse(R"({"number":3,"name":"Griechen","kinds":[],"statuses":[]})"));
  ASSERT_EQ(d["premises"].size(), 2u);
  EXPECT_EQ(d["premises"][1],
            Json::parse(R"({"number":2,"subject":"Griechen","predicate":"Menschen",
      "relation":4,"sentence":"Alle Griechen sind Menschen","takesPart":true})"));
  ASSERT_EQ(d["matrix"].size(), 3u);
  // Row 2 and column 1 count from 0 and mean Griechen and Sterblich, terms 3 and 2. The bit is
  // masked out because a cell can hold several relations at once.
  EXPECT_EQ(d["matrix"][2][1].get<int>() & 4, 4) << "Alle Griechen sind Sterblich";
  // Each conclusion with the rule and grounds of its step; the build's
  // entries with what they entered.
  std::vector<std::string> steps;
  // Flattened to strings so that the sentence, rule and grounds are compared together and in
  // order. The dumped keys stand in alphabetical order, because this JSON type keeps its objects
  // sorted.
  for (const Json& c : d["conclusions"])
    steps.push_back(c["sentence"].get<std::string>() + " " + c["rule"].dump() + " " +
                    c["grounds"].dump());
  EXPECT_EQ(steps,
            (std::vector<std::string>{
                R"(Alle Menschen sind Menschen "1.0" [{"diagonal":"Menschen"}])",
                R"(Alle Sterblich sind Sterblich "1.0" [{"diagonal":"Sterblich"}])",
                R"(Alle Griechen sind Griechen "1.0" [{"diagonal":"Griechen"}])",
                R"(Alle Menschen sind Sterblich null [{"premise":1}])",
                R"(Alle Griechen sind Menschen null [{"premise":2}])",
                R"(Alle Griechen sind Sterblich "1.3" [{"predicate":"Menschen","relation":4,)"
                R"("subject":"Griechen"},{"predicate":"Sterblich","relation":4,)"
                R"("subject":"Menschen"}])"}));
  EXPECT_EQ(d["contradictions"], Json::array());
  ASSERT_EQ(d["queries"].size(), 2u);
  // The derivation is 0, the id of the root node in the list compared next. The conclusion rests
  // on both premises, and a search without a limit may call its single explanation complete.
  EXPECT_EQ(d["queries"][0], Json::parse(R"({"sentence":"Alle Griechen sind Sterblich",
      "input":"Alle Griechen sind Sterblich","verdict":"follows","reading":"modern","derived":true,
      "derivation":0,"countermodel":null,"conflict":null,"detail":null,"derivable":true,
      "explanations":[[{"premise":1},{"premise":2}]],"conflicts":null,"complete":true,
      "kinds":null,"example":null,"syllogism":{"figure":1,"mood":"Barbara","letters":"AAA",
      "fault":null,"faults":[],"premises":[1,2],"fromExplanation":false},"stale":false})"));
  // The tree as a flat list after the queries, a node's id its place in it.
  EXPECT_EQ(d["derivations"], Json::parse(R"([
      {"id":0,"fact":{"subject":"Griechen","predicate":"Sterblich","relation":4},"rule":"1.3",
       "grounds":[1,2]},
      {"id":1,"fact":{"subject":"Griechen","predicate":"Menschen","relation":4},"rule":null,
       "grounds":[{"premise":2}]},
      {"id":2,"fact":{"subject":"Menschen","predicate":"Sterblich","relation":4},"rule":null,
       "grounds":[{"premise":1}]}])"));
  // The order of the members is looked up in the raw text, since a parsed object no longer shows
  // the order in which they were written.
  EXPECT_TRUE(r.out.starts_with(R"({"format":2,"program":)")) << r.out.substr(0, 80);
  EXPECT_NE(r.out.find(R"(],"derivations":[)"), std::string::npos) << "after the queries";
  const Json& no = d["queries"][1];
  EXPECT_EQ(no["verdict"], "does-not-follow");
  EXPECT_EQ(no["syllogism"], Json::parse(R"({"figure":1,"mood":"Barbari","letters":"AAI",
      "fault":"existential-fallacy","faults":["existential-fallacy"],"premises":[1,2],
      "fromExplanation":false})"));
  EXPECT_EQ(no["derived"], false);
  EXPECT_EQ(no["countermodel"]["universe"], Json::parse("[1,2,3]"));
  EXPECT_EQ(no["countermodel"]["extensions"]["Griechen"], Json::array());
  // Loads the same example here, so that ModelOf and the evaluator speak of the same terms as the
  // tool. The countermodel is then tested and not believed: it has to satisfy the situation and
  // make the question false.
  ASSERT_TRUE(LoadTermSituationFile(Example("BARBARA.KOR")));
  LogicSituation s{};
  ASSERT_TRUE(ReadLogicSituation(s));
  LogicQuery q{};
  ASSERT_TRUE(ParseQuery("Einige Griechen sind Sterblich", gModel.terms, q));
  const LogicModel m = ModelOf(no["countermodel"]);
  EXPECT_TRUE(IsModelOf(m, s));
  EXPECT_FALSE(QueryHolds(m, q));

  const Result w = Shell("$T --json --query 'Alle Griechen sind Sterblich' $E/WIDERSPR.KOR");
  EXPECT_EQ(w.status, 3);
  const Json c = Json::parse(w.out, nullptr, false);
  ASSERT_FALSE(c.is_discarded());
  EXPECT_EQ(c["contradictory"], true);
  ASSERT_FALSE(c["contradictions"].empty());
  // Four members in each entry; a new one in the document's form has to be accounted for here. The
  // two sentences are the pair that clash.
  EXPECT_EQ(c["contradictions"][0].size(), 4u);
  EXPECT_EQ(c["contradictions"][0]["sentences"].size(), 2u);
  EXPECT_EQ(c["queries"][0]["verdict"], "premises-conflict");
  EXPECT_EQ(c["queries"][0]["syllogism"], nullptr);

  // Of a chain of four premises, the two an explanation uses.
  const Result p = Shell(
      "$T --json --query 'Alle Pudel sind Säugetiere' $E/SORITES.KOR >out.json; "
      "$T --query 'Alle Pudel sind Säugetiere' $E/SORITES.KOR; cat out.json");
  // The protocol and the answers come first in this output and the document last, so it is found
  // by its first key. The text before it is in code page 437, hence Cp in the search that follows.
  const size_t json = p.out.find("{\"format\"");
  ASSERT_NE(json, std::string::npos) << p.out;
  EXPECT_NE(p.out.find(Cp("Syllogismus (Prämissen 1 und 2): 1. Figur, Barbara\r\n")),
            std::string::npos)
      << p.out;
  const Json sorites = Json::parse(p.out.substr(json), nullptr, false);
  ASSERT_FALSE(sorites.is_discarded());
  EXPECT_EQ(sorites["queries"][0]["syllogism"]["premises"], Json::parse("[1,2]"));
  // SORITES has four premises, so the syllogism cannot be read off the file as it can with two. It
  // comes from the explanation by premises 1 and 2, and the flag says so.
  EXPECT_EQ(sorites["queries"][0]["syllogism"]["fromExplanation"], true);
  EXPECT_EQ(c["queries"][0]["countermodel"], nullptr);
  EXPECT_EQ(c["queries"][0]["conflict"],
            Json::parse(R"([{"premise":1},{"premise":2},{"premise":3}])"));
}

TEST_F(QueryToolTest, JsonConflictNamesDefinitionsAndStatuses) {
  // A conflict should name just the parts that clash. Statuses 1 and 2 of A exclude each other,
  // and the harmless premise about B stays out. In the second case Wald contains Pflanzen by
  // definition, premise 1 keeps the two apart, and premise 2 says there are Pflanzen; without any
  // one of the three the rest can hold.
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* conflict;
  } cases[] = {
      {"two statuses",
       [] {
         AddTerm("A");
         AddTerm("B");
         situation::Status(1, 1);
         situation::Status(1, 2);
         AddPremise(2, 4, 2);
       },
       R"([{"status":"A","code":1},{"status":"A","code":2}])"},
      {"a definition and two premises",
       [] {
         AddTerm("Pflanzen");
         AddTerm("Bäume");
         AddTerm("Wald");
         situation::Compound(3, kVel, 1, 2);
         AddPremise(3, 8, 1);
         AddPremise(1, 16, 1);
       },
       R"([{"definition":"Wald","kind":"VEL"},{"premise":1},{"premise":2}])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearTermSituation();
    c.make();
    ASSERT_TRUE(SaveTermSituationFile("C.KOR"));
    // Which question is asked does not matter, since with contradictory premises the verdict is
    // the conflict. The first two terms are taken from the list so that the names fit either case.
    const Result r =
        Shell("$T --json --query 'Alle " + cp437::ToUtf8(TermNameAt(gModel.terms.first, 1)) +
              " sind " + cp437::ToUtf8(TermNameAt(gModel.terms.first, 2)) + "' C.KOR");
    EXPECT_EQ(r.status, 3) << Stderr();
    const Json d = Json::parse(r.out, nullptr, false);
    ASSERT_FALSE(d.is_discarded());
    EXPECT_EQ(d["queries"][0]["conflict"], Json::parse(c.conflict));
  }
}

// Names and sentences in the document are the names as the screen shows
// them: control bytes and 127 are glyphs of code page 437, quote and
// backslash are escaped, umlauts are UTF-8.
TEST_F(QueryToolTest, JsonTextsAreTheGlyphsOfTheNames) {
  // The length is given for the first name, which mixes a control byte and a quote. The names go
  // to situation::Term directly and not through AddTerm, because they are in code page 437 already
  // and must not be converted once more.
  const std::string names[] = {std::string("A\x01\"B", 4), "C\x7f\\", Cp("Bäume")};
  for (const std::string& name : names) situation::Term(name);
  AddPremise(1, 4, 2);
  // Two relation bits in one premise, so the document also has to cope with an entry that stands
  // for more than one sentence.
  AddPremise(2, 2 | 8, 3);
  ASSERT_TRUE(SaveTermSituationFile("N.KOR"));
  const Result r = Shell("$T -p J --json N.KOR");
  ASSERT_EQ(r.status, 0) << Stderr();
  const Json d = Json::parse(r.out, nullptr, false);
  ASSERT_FALSE(d.is_discarded()) << r.out;
  for (size_t t = 0; t < 3; ++t) EXPECT_EQ(d["terms"][t]["name"], cp437::ToUtf8(names[t]));
  // Set when the conclusion from premise 1 comes by. Without it the loop would pass on an empty
  // list of conclusions and prove nothing about the names.
  bool premise = false;
  for (const Json& c : d["conclusions"]) {
    const std::string subject = c["subject"], predicate = c["predicate"], sentence = c["sentence"];
    EXPECT_NE(sentence.find(subject), std::string::npos) << sentence;
    EXPECT_NE(sentence.find(predicate), std::string::npos) << sentence;
    if (subject == cp437::ToUtf8(names[0]) && predicate == cp437::ToUtf8(names[1]) &&
        c["relation"] == 4) {
      premise = true;
      EXPECT_EQ(sentence, "Alle " + subject + " sind " + predicate);
    }
    // Grounds that are no array are treated as an empty list. Those without a subject, such as a
    // premise number or a diagonal, hold no names of this form and are passed over.
    for (const Json& g : c["grounds"].is_array() ? c["grounds"] : Json::array()) {
      if (!g.contains("subject")) continue;
      EXPECT_TRUE(g["subject"] == cp437::ToUtf8(names[0]) ||
                  g["subject"] == cp437::ToUtf8(names[1]) ||
                  g["subject"] == cp437::ToUtf8(names[2]));
    }
  }
  EXPECT_TRUE(premise);
  EXPECT_EQ(cp437::ToUtf8(names[0]).find('\x01'), std::string::npos);  // a glyph, not a byte
}

TEST_F(QueryToolTest, JsonAnswersHoldOnRandomSituations) {
  // The fixed seed gives the same rounds on each run and platform, because the generator's
  // sequence is laid down by the standard. Taking the remainder keeps that property, which the
  // library's distributions do not promise.
  std::mt19937 random(2024);
  auto below = [&](int k) { return static_cast<int>(random() % static_cast<unsigned>(k)); };
  int verdicts[4] = {};
  for (int round = 0; round < 12; ++round) {
    ClearTermSituation();
    const LogicSituation s = logictest::RandomSituation(random, {3 + round % 3, round % 2, 2, 6});
    logictest::PutIntoLists(s);
    ASSERT_TRUE(SaveTermSituationFile("R.KOR"));
    std::vector<LogicQuery> queries;
    std::string arguments;
    for (int k = 0; k < 6; ++k) {
      // The sixth question is about a status, code 1 to 4; the other five take a single relation
      // bit, 1 to 128, between two terms that may be the same. Asking through the sentence text
      // tests the way from question to sentence and back as well.
      const LogicQuery q =
          k == 5 ? StatusQuery(1 + below(s.termCount), static_cast<uint8_t>(1 + below(4)))
                 : RelationQuery(1 + below(s.termCount), static_cast<uint8_t>(1u << below(8)),
                                 1 + below(s.termCount));
      queries.push_back(q);
      arguments += " --query '" + cp437::ToUtf8(QuerySentence(q, gModel.terms.first)) + "'";
    }
    SCOPED_TRACE(logictest::Describe(s) + arguments);
    const Result r = Shell("$T --json" + arguments + " R.KOR");
    const Json d = Json::parse(r.out, nullptr, false);
    ASSERT_FALSE(d.is_discarded()) << Stderr();
    ASSERT_EQ(d["queries"].size(), queries.size());
    bool conflict = false, notFollowing = false;
    for (size_t k = 0; k < queries.size(); ++k) {
      const Json& a = d["queries"][k];
      const std::string verdict = a["verdict"];
      if (verdict == "does-not-follow") {
        ++verdicts[kDoesNotFollow];
        notFollowing = true;
        // A verdict against a question comes with its own proof, which the evaluator can check
        // without the solver: the model satisfies the situation and the sentence is false in it.
        const LogicModel m = ModelOf(a["countermodel"]);
        EXPECT_TRUE(IsModelOf(m, s)) << k;
        EXPECT_FALSE(QueryHolds(m, queries[k])) << k;
        EXPECT_FALSE(a["derived"].get<bool>()) << "a derived fact that does not follow";
      } else if (verdict == "premises-conflict") {
        ++verdicts[kPremisesConflict];
        conflict = true;
        const std::vector<LogicPart> parts = PartsOf(a["conflict"]);
        // Equal sizes show that the document's items were found again in the situation. Those
        // parts alone must then still contradict each other, or the conflict would leave out
        // something it needs.
        EXPECT_EQ(parts.size(), a["conflict"].size());
        EXPECT_EQ(CheckSituation(logictest::Subset(s, parts)).verdict, kPremisesConflict);
      } else {
        ++verdicts[kFollows];
        EXPECT_EQ(verdict, "follows");
        // A positive verdict has no model to show, so it is compared with a decision made in this
        // process on the same situation.
        EXPECT_EQ(DecideQuery(s, queries[k]).verdict, kFollows);
      }
    }
    // A conflict outranks a question that does not follow: verdicts of "follows" and
    // "does-not-follow" give 4, and a conflict gives 3.
    EXPECT_EQ(r.status, conflict ? 3 : notFollowing ? 4 : 0);
  }
  // The rounds see every verdict.
  EXPECT_GT(verdicts[kFollows], 0);
  EXPECT_GT(verdicts[kDoesNotFollow], 0);
  EXPECT_GT(verdicts[kPremisesConflict], 0);
}

// INDIVID has three terms, so there are 3 * 3 * 8 = 72 relations and 3 * 4 = 12 statuses, 84 facts
// together. Of the 30 that follow 28 are derived, which leaves the two listed, as none was derived
// wrongly.
TEST_F(QueryToolTest, CompletenessOnSmallExamples) {
  const Result r = Shell("$T -q --utf8 --completeness $E/INDIVID.KOR");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "        Vollständigkeitsprüfung:\r\n\r\n"
            "          84 Sätze geprüft: 30 folgen, 28 sind hergeleitet.\r\n\r\n"
            "          Folgen, aber nicht hergeleitet: 2\r\n\r\n"
            "                Etwas an Sokrates ist an Sokrates\r\n"
            "                Sterblich ist ein Nicht-Individualbegriff\r\n\r\n"
            "          Hergeleitet, aber folgen nicht: 0\r\n\r\n");
  const Result json = Shell("$T --json --completeness $E/INDIVID.KOR");
  const Json d = Json::parse(json.out, nullptr, false);
  ASSERT_FALSE(d.is_discarded());
  // The same figures as in the text. A sentence about a relation is listed with subject, predicate
  // and code, one about a status with term and status, so a reader has to tell the two forms
  // apart.
  EXPECT_EQ(d["completeness"], Json::parse(R"({"premisesConflict":false,"conflict":null,
      "facts":84,"follow":30,"derived":28,
      "notDerived":[{"sentence":"Etwas an Sokrates ist an Sokrates","subject":"Sokrates",
                     "predicate":"Sokrates","code":128},
                    {"sentence":"Sterblich ist ein Nicht-Individualbegriff","term":"Sterblich",
                     "status":2}],
      "derivedNotFollowing":[]})"));
  // From contradictory premises everything follows, so counting would say nothing. The check names
  // the clashing premises instead and ends with status 3, as a question would.
  const Result conflict = Shell("$T -q --utf8 --completeness $E/WIDERSPR.KOR");
  EXPECT_EQ(conflict.status, 3);
  EXPECT_NE(conflict.out.find("Die Prämissen widersprechen sich: jeder Satz folgt."),
            std::string::npos);
  EXPECT_NE(conflict.out.find("Prämisse 3: Einige Griechen sind nicht Sterblich"),
            std::string::npos);
  // After the protocol and the answers, parted as protocol sections are.
  const Result both = Shell(
      "$T --utf8 --query 'Alle Sokrates sind Sterblich' --completeness "
      "$E/INDIVID.KOR");
  EXPECT_NE(both.out.find("Prämisse 2: Alle Menschen sind Sterblich\r\n\r\n\r\n\r\n"
                          "        Vollständigkeitsprüfung:"),
            std::string::npos);
}

TEST_F(QueryToolTest, CompletenessShowsProgressOnlyOnATerminal) {
  // Standard output goes to a file and standard error alone stays on the terminal, so what is
  // captured is the bar. The bar is in the locale's UTF-8 although the output was asked for in
  // code page 437.
  const Result terminal = OnTerminal(
      "export LC_ALL=C.UTF-8; exec $T -q --encoding cp437 --completeness $E/VELET.KOR >out.txt");
  EXPECT_EQ(terminal.status, 0);
  EXPECT_NE(terminal.out.find("\rVollständigkeitsprüfung ["), std::string::npos) << terminal.out;
  EXPECT_NE(terminal.out.find("] 100 %"), std::string::npos);
  // The last four bytes are CR, escape, [ and K: back to the start of the line and erase it, so
  // that no remains of the bar stand before the next prompt.
  EXPECT_EQ(terminal.out.substr(terminal.out.size() - 4), "\r\033[K") << "the bar is cleared";
  EXPECT_EQ(ReadBytes("out.txt").substr(0, 32), Cp("        Vollständigkeitsprüfung:"));
  // Here standard error is a file. A bar in it would only be litter, so the file has to stay
  // empty.
  EXPECT_EQ(Shell("$T -q --completeness $E/VELET.KOR >/dev/null").status, 0);
  EXPECT_EQ(Stderr(), "");
}

// The completeness check inside the program: against one question per
// fact, and a fact the analysis wrongly has.
class CompletenessTest : public ProgramTest {
 protected:
  void TearDown() override {
    ReleaseDecision();
    ProgramTest::TearDown();
  }
  // Runs the build and the analysis as the program does, with the settings they read put in place
  // first. The old protocol file is removed because the tests call this once per round, and the
  // key is queued before anything runs that could wait for one.
  static void BuildAndAnalyse() {
    gSettings.analysisType = 'J';
    gRules.manualChoice = 0;
    gProtocol.target = ProtocolTarget::kFile;
    std::filesystem::remove(kProtocolFileName);
    HeadlessKeys("x");
    BuildInitialMatrix();
    KeyAfterRun();
    DeductiveAnalysis();
  }
};

TEST_F(CompletenessTest, AgreesWithOneQuestionPerFact) {
  std::mt19937 random(31);
  for (int round = 0; round < 20; ++round) {
    ClearTermSituation();
    const LogicSituation s = logictest::RandomSituation(random, {2 + round % 3, round % 2, 1, 5});
    logictest::PutIntoLists(s);
    ASSERT_TRUE(Run(BuildAndAnalyse));
    // Tells whether there is a matrix to speak of. The same value goes to CheckCompleteness and to
    // DerivedFact, so both mean the same by "derived" when the build refused a situation.
    const bool analysed = gMatrix.valid && !gMatrix.absent;
    SCOPED_TRACE(logictest::Describe(s));
    CompletenessReport report{};
    ASSERT_TRUE(CheckCompleteness(report, analysed, false));
    ASSERT_TRUE(report.checked);
    // Where the premises conflict there is nothing to count, so the round ends once the report has
    // the same verdict.
    if (CheckSituation(s).verdict == kPremisesConflict) {
      EXPECT_EQ(report.consistency.verdict, kPremisesConflict);
      continue;
    }
    const int32_t n = s.termCount;
    long follow = 0, derived = 0;
    std::vector<LogicQuery> notDerived;
    // Asks about one fact by itself and keeps the tallies the report should have reached in one
    // sweep. A fact that is derived but does not follow would be an error of the rules, so it
    // fails at once with its name.
    auto check = [&](const LogicQuery& q) {
      const bool follows = DecideQuery(s, q).verdict == kFollows;
      const bool has = DerivedFact(q, analysed);
      follow += follows;
      derived += has;
      if (follows && !has) notDerived.push_back(q);
      EXPECT_FALSE(has && !follows) << logictest::Describe(q);
    };
    // The order is part of the test: subject, predicate, bit, and after these the statuses. The
    // missing facts are compared place by place below, so the report has to list them in this
    // sequence.
    for (int32_t i = 1; i <= n; ++i)
      for (int32_t j = 1; j <= n; ++j)
        for (int bit = 0; bit < 8; ++bit)
          check(RelationQuery(i, static_cast<uint8_t>(1u << bit), j));
    for (int32_t t = 1; t <= n; ++t)
      for (uint8_t st = 1; st <= 4; ++st) check(StatusQuery(t, st));
    // Eight relations for each ordered pair of terms and four statuses for each term: 2 terms make
    // 32 + 8 = 40 facts, 4 terms make 128 + 16 = 144.
    EXPECT_EQ(report.facts, static_cast<long>(n) * n * 8 + 4L * n);
    EXPECT_EQ(report.follow, follow);
    EXPECT_EQ(report.derived, derived);
    ASSERT_EQ(report.notDerived.size(), notDerived.size());
    for (size_t k = 0; k < notDerived.size(); ++k)
      EXPECT_EQ(logictest::Describe(report.notDerived[k]), logictest::Describe(notDerived[k]));
    EXPECT_TRUE(report.unsound.empty());
  }
}

// The document's form of a fact of terms T1, T2, ...
Json FactOf(const Fact& f) {
  // The names are rebuilt from the numbers, which works as long as the random situations call
  // their terms T1, T2 and so on. The cell fact with code 4, x 3 and y 2 becomes subject T3,
  // predicate T2 and relation 4.
  auto name = [](int32_t x) { return "T" + std::to_string(x); };
  if (f.type == kFactCell)
    return {{"subject", name(f.x)}, {"predicate", name(f.y)}, {"relation", f.code}};
  if (f.type == kFactStatus) return {{"status", name(f.x)}, {"code", f.code}};
  return {{"term", name(f.x)}, {"kind", f.code == kVel ? "VEL" : "ET"}};
}

// Whether the document's nodes from id root on are the nodes of tree t, in
// the tree's order; shared: the grounds that name a node another ground of
// the tree named already.
std::string SameTree(const Json& list, int32_t root, const DerivationTree& t, long& shared) {
  // Makes sure that the list has room for the whole tree before it is indexed. The result is an
  // empty string for equal trees, otherwise a text that names the first difference.
  if (root < 0 || static_cast<size_t>(root) + static_cast<size_t>(t.nodeCount) > list.size())
    return "no room for the tree at " + std::to_string(root);
  // Marks the nodes that have served as a ground. It counts the shared ones and, at the end, shows
  // nodes that nothing refers to.
  std::vector<bool> named(static_cast<size_t>(t.nodeCount), false);
  for (int32_t k = 0; k < t.nodeCount; ++k) {
    const Json& d = list[static_cast<size_t>(root + k)];
    const DerivationNode& node = t.nodes[k];
    // Ids in the document run through the whole list, while the tree counts its nodes from 0, so
    // each number is moved by root: node 2 of a tree that starts at 7 has the id 9. A missing id
    // reads as -1 and cannot match.
    if (d.value("id", -1) != root + k) return "bad id " + d.dump();
    if (d["fact"] != FactOf(node.fact)) return "fact " + d.dump();
    if (d["rule"] != (*node.label ? Json(node.label) : Json(nullptr))) return "rule " + d.dump();
    // The document leaves the member out where it would be false, so its absence counts as false.
    if (d.value("converse", false) != node.converse) return "converse " + d.dump();
    const Json& g = d["grounds"];
    const std::string x = "T" + std::to_string(node.entered.x);
    std::string why;
    switch (node.by) {
      case kByRule:
      case kByIdentity:
        if (!g.is_array() || g.size() != static_cast<size_t>(node.groundCount))
          return "grounds " + d.dump();
        for (int32_t i = 0; i < node.groundCount; ++i) {
          const DerivationGround& ground = t.grounds[node.firstGround + i];
          const Json& item = g[static_cast<size_t>(i)];
          // "inhaltsleer" and "widersprüchlich" stand for a form of the diagonal.
          const bool as = ground.fact.type == kFactStatus && ground.fact.code >= 5;
          // A ground is either a plain id or an object with the id under "node". The object form
          // is needed where the step cites the fact in another shape than the node states it.
          const Json id = item.is_object() ? item.value("node", Json()) : item;
          if (id != root + ground.node) return "ground " + item.dump();
          if (as && !item.is_object()) return "as " + item.dump();
          if (item.is_object() && (item.size() != 2 || item["as"] != FactOf(ground.fact)))
            return "as " + item.dump();
          // Adds one when the node was already cited by an earlier ground. Two steps resting on
          // the same node thus count as one shared ground, which shows that the node was listed
          // once and not copied.
          shared += named[static_cast<size_t>(ground.node)];
          named[static_cast<size_t>(ground.node)] = true;
        }
        break;
      case kByPremise:
        if (g != Json::parse("[{\"premise\":" + std::to_string(node.premise) + "}]"))
          why = "premise ";
        break;
      case kByDiagonalPremise:
        if (g != Json::array({{{"diagonal", x}}})) why = "diagonal ";
        break;
      case kByDefinition:
        if (g !=
            Json::array({{{"definition", x}, {"kind", node.entered.code == 2 ? "VEL" : "ET"}}}))
          why = "definition ";
        break;
      case kByTermKind:
        if (g !=
            Json::array({{{"definition", x}, {"kind", node.entered.code == kVel ? "VEL" : "ET"}}}))
          why = "kind ";
        break;
      case kByStatusEntry:
      case kByTermStatus:
        if (g.size() != 1 || g[0]["status"] != x) why = "status ";
        break;
      default:
        // An origin without a case of its own is reported as a difference, so a new kind of entry
        // cannot slip through unchecked.
        why = "no record ";
    }
    if (!why.empty()) return why + d.dump();
  }
  // Every node but the root is a ground of another.
  for (int32_t k = 1; k < t.nodeCount; ++k)
    if (!named[static_cast<size_t>(k)]) return "unused node " + std::to_string(root + k);
  return "";
}

// Every derivation of the document is the derivation tree of its fact, and
// that tree is sound down to the entries of the build; every conclusion
// carries its own step.
TEST_F(CompletenessTest, JsonDerivationsAreSoundTreesDownToTheBuild) {
  std::mt19937 random(77);
  long nodes = 0, shared = 0;
  for (int round = 0; round < 16; ++round) {
    ClearTermSituation();
    const LogicSituation s = logictest::RandomSituation(random, {3 + round % 3, round % 3, 2, 7});
    logictest::PutIntoLists(s);
    ASSERT_TRUE(Run(BuildAndAnalyse));
    // Rounds without a finished analysis have no derivations to compare. The totals at the end of
    // the test guard against too many rounds being passed over.
    if (!gMatrix.analysed) continue;
    SCOPED_TRACE(logictest::Describe(s));
    const int32_t n = gModel.terms.count;
    // Two lists kept in step: the fact at a position is the one its question asks about, and the
    // loop below relies on that to build the matching tree.
    std::vector<QueryRun> queries;
    std::vector<Fact> facts;
    for (int32_t i = 1; i <= n; ++i) {
      for (int32_t j = 1; j <= n; ++j)
        for (int b = 1; b <= 128; b *= 2)
          if (CellValue(i, j, n) & b) {
            // Relations are asked only where the bit is in the matrix, so they have a derivation.
            // Statuses are asked for all four codes, derived or not, which brings in questions
            // whose derivation must be null.
            queries.push_back(
                {"", RelationQuery(i, static_cast<uint8_t>(b), j), {}, false, -1, {}, false, {}});
            facts.push_back({kFactCell, static_cast<uint8_t>(b), i, j});
          }
      for (uint8_t st = 1; st <= 4; ++st) {
        queries.push_back({"", StatusQuery(i, st), {}, false, -1, {}, false, {}});
        facts.push_back({kFactStatus, st, i, 0});
      }
    }
    ASSERT_TRUE(DecideQueries(queries, true, 1));
    // The document is made in this process, from the matrix that BuildDerivation reads as well.
    // Both sides therefore describe the same analysis.
    const Json d = Json::parse(JsonDocument(RunReport{"R.KOR", 'J', true, false, queries, {}}),
                               nullptr, false);
    ASSERT_FALSE(d.is_discarded());
    // The id at which the next tree must start. It grows by the size of each tree, so a gap, an
    // overlap or another order shows in the comparison with the root id.
    int32_t listed = 0;
    for (size_t q = 0; q < queries.size(); ++q) {
      const Json& derivation = d["queries"][q]["derivation"];
      DerivationTree t{};
      if (!queries[q].derived) {
        EXPECT_TRUE(derivation.is_null());
        continue;
      }
      // The tree is first checked for soundness by itself and then compared with the document;
      // agreement alone would not show that the steps are right.
      ASSERT_TRUE(BuildDerivation(facts[q], t)) << q;
      ASSERT_EQ(derivation_checks::CheckTree(t), "") << q;
      // The trees follow each other in the order of the queries.
      ASSERT_EQ(derivation, listed) << q;
      ASSERT_EQ(SameTree(d["derivations"], listed, t, shared), "") << q;
      listed += t.nodeCount;
      nodes += t.nodeCount;
      // Comes last in the round, because the comparison and both totals still read the tree.
      FreeDerivation(t);
    }
    // Nothing may follow the last tree: the list is exactly as long as the trees together.
    EXPECT_EQ(d["derivations"].size(), static_cast<size_t>(listed));
    const Json& conclusions = d["conclusions"];
    ASSERT_EQ(conclusions.size(), static_cast<size_t>(ConclusionCount()));
    // Conclusions are counted from 1 in the program and from 0 in the document. Their grounds are
    // written out as facts and not as node ids, and are compared one by one only for steps made by
    // a rule.
    for (int32_t k = 1; k <= ConclusionCount(); ++k) {
      DerivationStep step;
      ASSERT_TRUE(ConclusionStep(k, step));
      const Json& c = conclusions[static_cast<size_t>(k - 1)];
      EXPECT_EQ(c["rule"], *step.label ? Json(step.label) : Json(nullptr)) << k;
      ASSERT_TRUE(c["grounds"].is_array()) << k;
      if (step.by != kByRule) continue;
      for (int g = 0; g < step.groundCount; ++g)
        EXPECT_EQ(c["grounds"][static_cast<size_t>(g)], FactOf(step.grounds[g].fact)) << k;
    }
  }
  // Shared steps were met, and listed once.
  EXPECT_GT(nodes, 500);
  EXPECT_GT(shared, 0);
}

// The analysis derives nothing false here, so a false entry has to be planted to see the report
// name it. The countermodel it gives is then put to the evaluator, and the document is checked to
// pass the finding on.
TEST_F(CompletenessTest, ReportsADerivedFactThatDoesNotFollow) {
  ASSERT_TRUE(LoadTermSituationFile(Example("BARBARA.KOR")));
  ASSERT_TRUE(Run(BuildAndAnalyse));
  // "Einige Griechen sind Sterblich" in the matrix, as a faulty rule would put it.
  CellOr(3, 2, 3, 16);
  CompletenessReport report{};
  ASSERT_TRUE(CheckCompleteness(report, true, false));
  ASSERT_EQ(report.unsound.size(), 1u);
  const UnsoundFact& u = report.unsound[0];
  EXPECT_EQ(logictest::Describe(u.fact), logictest::Describe(RelationQuery(3, 16, 2)));
  LogicSituation s{};
  ASSERT_TRUE(ReadLogicSituation(s));
  EXPECT_TRUE(IsModelOf(u.countermodel, s));
  EXPECT_FALSE(QueryHolds(u.countermodel, u.fact));
  const std::string document = JsonDocument(RunReport{"B.KOR", 'N', true, false, {}, report});
  const Json d = Json::parse(document, nullptr, false);
  ASSERT_FALSE(d.is_discarded());
  ASSERT_EQ(d["completeness"]["derivedNotFollowing"].size(), 1u);
  EXPECT_EQ(d["completeness"]["derivedNotFollowing"][0]["sentence"],
            "Einige Griechen sind Sterblich");
  // The document lists the elements where the model holds just their number, so the length of the
  // list is compared with it.
  EXPECT_EQ(d["completeness"]["derivedNotFollowing"][0]["countermodel"]["universe"].size(),
            static_cast<size_t>(u.countermodel.universe));
}

}  // namespace
