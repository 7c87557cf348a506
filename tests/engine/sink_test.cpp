// The engine writes only into the sink it is given: a sink that records
// every byte gets exactly the protocol that the channel writes into
// KORVANTE.PRO, and the channel stays closed and untouched meanwhile.
#include "engine/sink.h"

#include <string>

#include "app/app.h"
#include "engine/analysis.h"
#include "engine/build.h"
#include "engine/store.h"
#include "model/settings.h"
#include "protocol/channel.h"
#include "situation.h"
#include "support/harness.h"

namespace {

// A buffer of the channel's smallest size that goes into a string whenever
// it is handed on.
struct Recorder {
  static inline std::string bytes;
  // The array is kProtocolTextTail bytes longer than the kProtocolTextLeast that text is given as
  // its sizes.
  static inline char buffer[kProtocolTextLeast + kProtocolTextTail];
  static inline ProtocolText text = {
      buffer, 0, kProtocolTextLeast, kProtocolTextLeast, false, false, 0, {}, 0};
  static inline std::string control[kControlStrings];
  static inline bool goesOn = true;
  static inline int runs = 0, polls = 0;

  // Emptying the text after the copy keeps the same bytes from being appended again at the next
  // hand-on.
  static void HandOn() {
    bytes.append(text.data, text.size);
    text.size = 0;
  }
  // The returned sink points into the static members, so only one recording can be in use at a
  // time, and each call wipes the one before.
  static ProtocolSink Sink() {
    bytes.clear();
    text.size = 0;
    runs = polls = 0;
    return {
        .text = &text,
        .control = control,
        .goesOn = &goesOn,
        .target = [] { return ProtocolTarget::kFile; },
        .toPrinter = [] { return false; },
        .handOn = HandOn,
        .putLarge =
            [](std::string_view b) {
              // Buffered text was written earlier than the large piece, so it has to reach the
              // string first to keep the byte order.
              HandOn();
              bytes += b;
            },
        .switchColour = [](TextColour) {},
        .setColour = [](TextColour) {},
        .reserveLines = [](int) {},
        .reserveBlock = [](int) { return LineBlock{0}; },
        .reserveInBlock = [](LineBlock&, int) {},
        .endBlock = [](LineBlock& b) { b.reserved = 0; },
        .poll = [](int) { ++polls; },
        .runBegin = [] { ++runs; },
        .runEnd = [](std::string_view) { HandOn(); },
        .clearScreen = [] {},
        .alarm = [] {},
        .listsShort = [] {},
    };
  }
};

class SinkTest : public ProgramTest {};

TEST_F(SinkTest, ARecordingSinkGetsTheProtocolOfTheFile) {
  for (unsigned seed : {3u, 7u, 11u, 101u}) {
    for (char preset : {'N', 'J'}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " preset " << preset);
      // Run before each of the two passes, because a build and an analysis change the model; the
      // same seed then gives both passes the same terms and premises.
      auto situation = [&] {
        InitialiseProgram();
        ApplyDefaults();
        gSettings.helpOn = false;
        gSettings.analysisType = preset;
        // Seeds up to 100 give 3 to 14 terms (3 + 12 - 1); seed 101 gives 40 to 51. At least one
        // premise is drawn.
        situation::RandomTerms({seed, seed > 100 ? 40 : 3, 12, "R", 7, 1});
      };
      situation();
      // Removed first, so that the bytes read below cannot stem from an earlier pass.
      std::remove(kProtocolFileName);
      gProtocol.target = ProtocolTarget::kFile;
      const BuildStatus channelBuild = RunInitialMatrixBuild(ChannelSink());
      if (channelBuild == BuildStatus::kValid) RunDeductiveAnalysis(ChannelSink());
      const std::string file = ReadBytes(kProtocolFileName);

      situation();
      std::remove(kProtocolFileName);
      gProtocol.target = ProtocolTarget::kFile;
      ProtocolSink sink = Recorder::Sink();
      EXPECT_EQ(RunInitialMatrixBuild(sink), channelBuild);
      if (channelBuild == BuildStatus::kValid) RunDeductiveAnalysis(sink);
      const std::string& got = Recorder::bytes;
      // Counts the leading bytes both protocols share. Together with the equal sizes, reaching
      // file.size() means they are identical: "abX" against "abY" stops at 2 of 3.
      size_t at = 0;
      while (at < got.size() && at < file.size() && got[at] == file[at]) ++at;
      EXPECT_EQ(got.size(), file.size());
      EXPECT_EQ(at, file.size()) << "first difference at byte " << at << ": "
                                 << got.substr(at > 40 ? at - 40 : 0, 80) << " | "
                                 << file.substr(at > 40 ? at - 40 : 0, 80);
      // The build is one run and the analysis a second, which takes place only after a valid
      // build.
      EXPECT_EQ(Recorder::runs, channelBuild == BuildStatus::kValid ? 2 : 1);
      EXPECT_GT(Recorder::polls, 0);
      EXPECT_FALSE(gProtocol.channelOpen);
      EXPECT_EQ(gProtocol.runs, 0);      // the channel saw no run
      EXPECT_EQ(gSink, &ChannelSink());  // and is the sink again
    }
  }
}

}  // namespace
