// The options of the interactive program: --help and --version print and
// give 0, anything else a usage line on standard error and 2; no argument
// runs the program.
#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/cp437.h"
#include "support/harness.h"

namespace {

std::string Contents(std::FILE* f) {
  std::string s;
  std::rewind(f);
  for (int c; (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
  return s;
}

TEST(ProgramOptions, HelpVersionAndUsage) {
  struct Case {
    std::vector<const char*> args;
    int status;
    const char* out;  // the beginning of standard output
    const char* err;  // the beginning of standard error
  };
  const Case cases[] = {
      {{}, -1, "", ""},
      {{"--help"}, 0, "Aufruf: korvante [--help | --version]\n\nDeduktive Analyse", ""},
      {{"-h"}, 0, "Aufruf: korvante [--help | --version]\n", ""},
      {{"--version"}, 0, "korvante 1.3\n", ""},
      {{"--version", "--help"}, 0, "korvante 1.3\n", ""},
      {{"--hilfe"},
       2,
       "",
       "korvante: unbekannte Option: --hilfe\nAufruf: korvante [--help | --version]\n"},
      {{"-x"}, 2, "", "korvante: unbekannte Option: -x\n"},
      {{"BARBARA.KOR"}, 2, "", "korvante: unerwartetes Argument: BARBARA.KOR\n"},
      {{"--help", "--zu-viel"}, 2, "", "korvante: unbekannte Option: --zu-viel\n"},
      // An argument never reaches the terminal as control bytes.
      {{"-\x1b]0;x\a"}, 2, "", "korvante: unbekannte Option: -?]0;x?\n"},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv{const_cast<char*>("korvante")};
    for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
    SCOPED_TRACE(argv.size() > 1 ? argv[1] : "(none)");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_TRUE(out && err);
    EXPECT_EQ(ProgramOptions(static_cast<int>(argv.size()), argv.data(), out, err), c.status);
    EXPECT_TRUE(Contents(out).starts_with(c.out)) << Contents(out);
    EXPECT_TRUE(Contents(err).starts_with(c.err)) << Contents(err);
    if (!*c.out) {
      EXPECT_EQ(Contents(out), "");
    }
    if (!*c.err) {
      EXPECT_EQ(Contents(err), "");
    }
    std::fclose(out);
    std::fclose(err);
  }
}

TEST(ProgramOptions, HelpInAnAsciiTerminal) {
  cp437::SetTerminalCharset("ANSI_X3.4-1968", nullptr);
  std::FILE* out = std::tmpfile();
  char* argv[] = {const_cast<char*>("korvante"), const_cast<char*>("--help")};
  EXPECT_EQ(ProgramOptions(2, argv, out, stderr), 0);
  std::string text = Contents(out);
  cp437::SetTerminalCharset("UTF-8", nullptr);
  std::fclose(out);
  EXPECT_NE(text.find("80 x 25"), std::string::npos);
  EXPECT_NE(text.find("geloescht"), std::string::npos);
  for (char c : text) EXPECT_LT(static_cast<uint8_t>(c), 0x80);
}

// A failed write of the help text is no success.
TEST(ProgramOptions, AFailedWriteIsStatusOne) {
  std::FILE* full = std::fopen("/dev/full", "w");
  if (!full) GTEST_SKIP() << "no /dev/full";
  char* argv[] = {const_cast<char*>("korvante"), const_cast<char*>("--version")};
  EXPECT_EQ(ProgramOptions(2, argv, full, stderr), 1);
  std::fclose(full);
}

}  // namespace
