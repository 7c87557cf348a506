// korvante-analyse --existential-import: the questions are decided in the
// traditional reading, named in the answers' heading and in the JSON of
// each query; the protocol and the completeness check stay as they are.
#include <sys/wait.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "support/command.h"
#include "support/harness.h"

namespace {

using Json = nlohmann::json;

using Result = CommandResult;

// The tool on an example, with arguments before the file; in the C locale,
// which writes the protocol file's bytes.
Result Analyse(const std::string& arguments, const std::string& example = "BARBARA.KOR") {
  const std::string command = "LC_ALL=C " + std::string(KORVANTE_BINARY_DIR) +
                              "/korvante-analyse " + arguments + " " + KORVANTE_SOURCE_DIR +
                              "/examples/" + example + " 2>stderr.txt";
  return RunCommand(command.c_str());
}

class ReadingCliTest : public ProgramTest {};

TEST_F(ReadingCliTest, TheTraditionalReadingDecidesTheQuestionsOnly) {
  const std::string some = "--query 'Einige Griechen sind Sterblich'";
  // Text answers: status and heading.
  Result modern = Analyse("-q --utf8 " + some),
         traditional = Analyse("-q --utf8 --existential-import " + some);
  EXPECT_EQ(modern.status, 4);
  EXPECT_EQ(traditional.status, 0);
  EXPECT_NE(modern.out.find("Prüfung der Folgerungen:\r\n"), std::string::npos);
  EXPECT_NE(traditional.out.find("Prüfung der Folgerungen (Lesart: traditionell):\r\n"),
            std::string::npos);
  EXPECT_NE(traditional.out.find("Prämisse 1: Alle Menschen sind Sterblich"), std::string::npos);

  // The protocol before the answers is the same byte for byte.
  modern = Analyse(some);
  traditional = Analyse("--existential-import " + some);
  const size_t answers = modern.out.find(
      "Pr\x81"
      "fung der Folgerungen");
  ASSERT_NE(answers, std::string::npos);
  EXPECT_EQ(traditional.out.substr(0, answers), modern.out.substr(0, answers));
  EXPECT_EQ(Analyse("--existential-import").out, Analyse("").out);

  // JSON: the reading per query; the completeness check keeps the modern
  // reading, the analysis's own.
  const Json m = Json::parse(Analyse("--json --completeness " + some).out);
  const Json t = Json::parse(Analyse("--json --completeness --existential-import " + some).out);
  EXPECT_EQ(m["queries"][0]["reading"], "modern");
  EXPECT_EQ(t["queries"][0]["reading"], "traditional");
  EXPECT_EQ(m["queries"][0]["verdict"], "does-not-follow");
  EXPECT_EQ(t["queries"][0]["verdict"], "follows");
  EXPECT_EQ(t["queries"][0]["explanations"], Json::parse(R"([[{"premise":1},{"premise":2}]])"));
  EXPECT_EQ(t["completeness"], m["completeness"]);
  EXPECT_EQ(t["matrix"], m["matrix"]);

  // A sentence true of an empty term only is never true in the
  // traditional reading.
  const std::string none = "--query 'Alle Griechen sind nicht Griechen'";
  EXPECT_EQ(Analyse("-q " + none).status, 4);
  const Json j = Json::parse(Analyse("--json --existential-import " + none).out);
  EXPECT_EQ(j["queries"][0]["verdict"], "does-not-follow");
  EXPECT_EQ(j["queries"][0]["detail"], "never-true");

  EXPECT_NE(Analyse("--help").out.find("--existential-import"), std::string::npos);
}

}  // namespace
