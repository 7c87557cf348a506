// What key A says when its run went to the file or the printer: one line
// with the conclusions and contradictions of the run and where the
// protocol is, until a key. The screen run says it in its own window.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "analysis_fixture.h"
#include "engine/conclusion_log.h"
#include "engine/derivations.h"
#include "platform/crt.h"
#include "ui/shell.h"

namespace {

using namespace situation;

// A run's situation: a chain of premises "Alle Ki sind Ki+1" (form 4), from
// which rule 1.3 derives every pair at least two links apart, and pairs
// that deny each other (forms 1 and 128), one contradiction each.
struct EndCase {
  const char* what;
  ProtocolTarget target;
  int links;               // premises of the chain
  int contradictions;      // pairs that deny each other
  bool contradictionTest;  // its switch
  const char* line;        // row 1 of the notice (UTF-8, trailing blanks dropped)
};

const EndCase kEndCases[] = {
    {"file, contradiction", ProtocolTarget::kFile, 2, 1, true,
     " Analyse beendet: 1 Schluss, 1 Widerspruch - Protokoll in KORVANTE.PRO"},
    {"file, none", ProtocolTarget::kFile, 3, 0, true,
     " Analyse beendet: 3 Schlüsse, kein Widerspruch - Protokoll in KORVANTE.PRO"},
    {"printer, contradictions", ProtocolTarget::kPrinter, 3, 2, true,
     " Analyse beendet: 3 Schlüsse, 2 Widersprüche - Protokoll auf dem Drucker"},
    {"printer, nothing", ProtocolTarget::kPrinter, 0, 0, true,
     " Analyse beendet: keine Schlüsse, kein Widerspruch - Protokoll auf dem Drucker"},
    // Without its test nothing is known of contradictions.
    {"file, test off", ProtocolTarget::kFile, 2, 1, false,
     " Analyse beendet: 1 Schluss - Protokoll in KORVANTE.PRO"},
};

class AnalysisEndTest : public AnalysisTest {
 protected:
  // The situation of a case, built with the protocol going to the file.
  void MakeSituation(const EndCase& c) {
    ClearTermSituation();
    gProtocol.target = ProtocolTarget::kFile;
    int last = Term("K1");
    for (int i = 2; i <= c.links + 1; ++i) {
      int next = Term("K" + std::to_string(i));
      Premise(last, 4, next);
      last = next;
    }
    for (int i = 1; i <= c.contradictions; ++i) {
      int x = Term("X" + std::to_string(i)), y = Term("Y" + std::to_string(i));
      Premise(x, 1, y);
      Premise(x, 128, y);
    }
    Build();
    Choose({"1.3"}, {false, false, c.contradictionTest});
  }
};

TEST_F(AnalysisEndTest, FileAndPrinterRunsEndWithTheirLineUntilAKey) {
  for (const EndCase& c : kEndCases) {
    SCOPED_TRACE(c.what);
    MakeSituation(c);
    gProtocol.target = c.target;
    const std::string file = ReadBytes(kProtocolFileName);
    const std::string printer = ReadBytes(kPrinterFileName);
    // The run's polls find no key waiting; without a key it waits on the line.
    HeadlessWaitForBlockingRead();
    EXPECT_FALSE(Run([] { DeductiveAnalysis(); }));
    EXPECT_EQ(RowText(1), c.line);
    EXPECT_EQ(RowText(3), "< ENTER >");
    EXPECT_EQ(Background(2, 1), 7);  // inverse, as the program's other notices
    // Nothing of it went into the protocol.
    const std::string written = c.target == ProtocolTarget::kFile
                                    ? ReadBytes(kProtocolFileName).substr(file.size())
                                    : ReadBytes(kPrinterFileName).substr(printer.size());
    EXPECT_NE(written.find("Ende der Analyse !"), std::string::npos);
    EXPECT_EQ(written.find("Analyse beendet"), std::string::npos);
    // Any key ends it.
    MakeSituation(c);
    gProtocol.target = c.target;
    HeadlessWaitForBlockingRead();
    Keys("x");
    EXPECT_TRUE(Run([] { DeductiveAnalysis(); }));
    EXPECT_TRUE(HeadlessScriptEmpty());
    EXPECT_EQ(gShell.lastKey, ' ');
  }
}

// The screen run waits in its window as before and says nothing more; a
// run stopped with ESC says nothing either, whatever its target, nor one
// into the command-line analysis's own sink.
TEST_F(AnalysisEndTest, ScreenRunsStoppedRunsAndTheSinkShowNoLine) {
  struct Case {
    const char* what;
    ProtocolTarget target;
    bool pause;        // the key waits for the first blocking read
    const char* keys;  // the screen window's key, or ESC at the run's first poll
    bool sink;         // the file output goes to a descriptor, as korvante-analyse's
  };
  const Case cases[] = {{"screen", ProtocolTarget::kScreen, true, "x", false},
                        {"screen, ESC", ProtocolTarget::kScreen, false, "\x1b", false},
                        {"file, ESC", ProtocolTarget::kFile, false, "\x1b", false},
                        {"printer, ESC", ProtocolTarget::kPrinter, false, "\x1b", false},
                        {"command-line sink", ProtocolTarget::kFile, false, "", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeSituation(kEndCases[0]);
    gProtocol.target = c.target;
    if (c.sink) gProtocol.fileSinkFd = ::open("SINK.PRO", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (c.pause) HeadlessWaitForBlockingRead();
    Keys(c.keys);
    EXPECT_TRUE(Run([] { DeductiveAnalysis(); }));
    if (c.sink) {
      ::close(gProtocol.fileSinkFd);
      gProtocol.fileSinkFd = -1;
      EXPECT_NE(ReadBytes("SINK.PRO").find("Ende der Analyse !"), std::string::npos);
    }
    EXPECT_TRUE(HeadlessScriptEmpty());
    EXPECT_EQ(ScreenText().find("Analyse beendet"), std::string::npos);
  }
}

// The counts are the run's own: every relation it entered is a conclusion
// record, every status, kind or diagonal form it derived an event of the
// derivations, and every contradiction a verdict in the protocol.
TEST_F(AnalysisEndTest, TheLineCountsWhatTheRunDerivedAndFound) {
  const std::string verdict = Cp("Die Begriffslage ist widersprüchlich !");
  long records = 0, events = 0, contradictions = 0;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ClearTermSituation();
    RandomTerms({seed, 3, 9});
    Build();
    gRules.manualChoice = 0;
    gSettings.analysisType = 'J';
    const int32_t recordsBefore = ConclusionCount();
    const int32_t eventsBefore = gDerivations.eventCount;
    const size_t before = ReadBytes(kProtocolFileName).size();
    HeadlessWaitForBlockingRead();
    Keys(" ");
    ASSERT_TRUE(Run([] { DeductiveAnalysis(); }));
    const std::string protocol = ReadBytes(kProtocolFileName).substr(before);
    long found = 0;
    for (size_t at = protocol.find(verdict); at != std::string::npos;
         at = protocol.find(verdict, at + 1))
      ++found;
    EXPECT_EQ(ContradictionsFound(), found);
    EXPECT_EQ(DerivationsMade(),
              ConclusionCount() - recordsBefore + gDerivations.eventCount - eventsBefore);
    EXPECT_EQ(RowText(1), cp437::ToUtf8(" " + AnalysisEndLine(DerivationsMade(), found, true,
                                                              ProtocolTarget::kFile)));
    records += ConclusionCount() - recordsBefore;
    events += gDerivations.eventCount - eventsBefore;
    contradictions += found;
  }
  // The seeds reach every kind of count.
  EXPECT_GT(records, 0);
  EXPECT_GT(events, 0);
  EXPECT_GT(contradictions, 0);
}

}  // namespace
