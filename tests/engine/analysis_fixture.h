// Fixture of the analysis tests: the protocol goes to KORVANTE.PRO, rules
// are chosen by the test, and expected protocols are written as readable
// text with "\n" line ends.
#pragma once
#include <initializer_list>
#include <set>
#include <string>

#include "engine/analysis.h"
#include "engine/rule_table.h"
#include "engine/rules.h"
#include "matrix/analysis_screen.h"
#include "model/settings.h"
#include "protocol/channel.h"
#include "situation.h"
#include "support/harness.h"

// Readable UTF-8 text with "\n" as the protocol's code page 437 with CR LF.
inline std::string Protocol(std::string_view text) {
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return Cp(crlf);
}

inline const char* const kListedRules[] = {
    "1.1",   "1.2a",  "1.2b",    "1.3",     "2.1a",  "2.1b",  "2.2aa", "2.2ab", "2.2ba",
    "2.2bb", "2.3a",  "2.3b",    "1.4a",    "1.5a",  "1.6a",  "1.7a",  "2.4aa", "2.5aa",
    "2.5ab", "2.6aa", "2.7aa",   "2.7ab",   "1.4b",  "1.5b",  "1.6b",  "1.7b",  "2.4ba",
    "2.5ba", "2.5bb", "2.6ba",   "2.7ba",   "2.7bb", "1.8",   "2.8a",  "2.8b",  "4.0a",
    "4.0b",  "4.1a",  "4.1b",    "4.6a",    "4.6b",  "6.31a", "6.32a", "6.31b", "6.32b",
    "6.6a",  "6.6b",  "ZLI(4)a", "ZLI(4)b", "6.7a",  "6.7b",  "6.8a",  "6.8b"};

struct Switches {
  bool identity, diagonal, contradiction;
};

// The rule list as the protocol shows it, in readable text.
inline std::string RuleListText(const std::set<std::string>& on, Switches s, int margin = 0) {
  std::string m(static_cast<size_t>(margin), ' ');
  std::string t = "\n" + m + "Liste der Regeln:\n\n";
  for (const char* label : kListedRules) {
    std::string l = label;
    t += m + std::string(10 - l.size(), ' ') + l + "    " + (on.count(l) ? "EIN" : "AUS") + "\n";
  }
  t += "\n";
  t += m + "Untersuchung auf Totalidentitäten      " + (s.identity ? "EIN" : "AUS") + "\n";
  t += m + "Auswertung der partikulären Urteile    " + (s.diagonal ? "EIN" : "AUS") + "\n";
  t += m + "Untersuchung auf Kontradiktionen       " + (s.contradiction ? "EIN" : "AUS") + "\n\n\n";
  return t;
}

inline std::string HeadText(const std::set<std::string>& on, Switches s, int margin = 0) {
  return std::string(static_cast<size_t>(margin), ' ') + "Deduktive Analyse:\n\n" +
         RuleListText(on, s, margin);
}

class AnalysisTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    gSettings.leftMargin = 0;
    gProtocol.target = ProtocolTarget::kFile;
    gAnalysis.syllogisticSweep = nullptr;
    gAnalysis.extensionSweep = nullptr;
    gAnalysis.compoundSweep = nullptr;
  }
  void TearDown() override {
    gAnalysis.syllogisticSweep = nullptr;
    gAnalysis.extensionSweep = nullptr;
    gAnalysis.compoundSweep = nullptr;
    ProgramTest::TearDown();
  }
  // Rules chosen by hand: these labels on, every other rule off.
  void Choose(std::initializer_list<const char*> labels, Switches s) {
    gRules.manualChoice = 1;
    SetAllRules(0);
    for (const char* l : labels) *RuleFlag(l) = 1;
    gRules.totalIdentitySwitch = s.identity;
    gRules.diagonalSwitch = s.diagonal;
    gRules.contradictionSwitch = s.contradiction;
    chosen_ = {labels.begin(), labels.end()};
    switches_ = s;
  }
  std::string Head() const { return HeadText(chosen_, switches_); }
  // Runs one analysis and returns what it appended to the protocol file.
  // A run on the file that was not stopped ends with its line until a key
  // (endLine), which comes after the keys the run itself takes.
  std::string Analyse(bool endLine = true) {
    size_t before = ReadBytes(kProtocolFileName).size();
    if (endLine) KeyAfterRun();
    EXPECT_TRUE(Run([] { DeductiveAnalysis(); }));
    EXPECT_TRUE(HeadlessScriptEmpty());
    return ReadBytes(kProtocolFileName).substr(before);
  }

  std::set<std::string> chosen_;
  Switches switches_{};
};
