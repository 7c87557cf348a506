// The layouts follow the channel through a run: when the printer fails and
// the protocol goes on in the window, the blocks after it carry no printer
// control strings and have their colours. Without the collected names the
// blocks write the same text.
#include "engine/layout.h"

#include <filesystem>
#include <string>
#include <vector>

#include "analysis_fixture.h"
#include "app/app.h"
#include "engine/store.h"
#include "matrix/analysis_screen.h"
#include "platform/crt.h"
#include "platform/dosfile.h"

namespace {

using namespace situation;

struct Tapped {
  std::string bytes;
  std::vector<uint8_t> attributes;
};
Tapped gTapped;

void Tap(std::string_view bytes, uint8_t attribute) {
  gTapped.bytes += bytes;
  gTapped.attributes.insert(gTapped.attributes.end(), bytes.size(), attribute);
}

class LayoutTest : public AnalysisTest {
 protected:
  void TearDown() override {
    gProtocolScreenTap = nullptr;
    AnalysisTest::TearDown();
  }
  Tapped AnalyseOnTheScreen(bool dropNames);
};

TEST_F(LayoutTest, AfterAPrinterFaultTheWindowGetsPlainTextInColour) {
  // A chain long enough for the printer's first piece to fail mid-run.
  for (int t = 1; t <= 60; ++t) Term("T" + std::to_string(t));
  for (int t = 1; t < 60; ++t) Premise(t, 4, t + 1);
  Build();
  gRules.manualChoice = 0;
  gSettings.analysisType = 'N';
  gSettings.endlessPaper = true;
  for (int i = kBoldOn; i <= kCondensedOff; ++i)
    gSettings.control[i] = "<" + std::to_string(i) + ">";
  std::filesystem::create_symlink("/dev/full", kPrinterFileName);
  gProtocol.target = ProtocolTarget::kPrinter;
  SelectProtocolTarget(ProtocolTarget::kPrinter);
  gTapped = Tapped{};
  gProtocolScreenTap = Tap;
  HeadlessWaitForBlockingRead();
  Keys(" ");  // the printer's message
  HeadlessWaitForBlockingRead();
  Keys(" ");  // the end of the run, which went on on the screen
  EXPECT_TRUE(Run([] { DeductiveAnalysis(); }));
  EXPECT_EQ(gProtocol.target, ProtocolTarget::kScreen);
  const std::string& s = gTapped.bytes;
  ASSERT_NE(s.find("Nach Regel "), std::string::npos);
  EXPECT_EQ(s.find('<'), std::string::npos) << "a printer control string in the window";
  // Label blue, conclusion bright, grounds cyan.
  const size_t label = s.rfind("Nach Regel ");
  EXPECT_EQ(gTapped.attributes[label] & 0x0F, 1);
  const size_t conclusion = s.find("Alle", label);
  EXPECT_EQ(gTapped.attributes[conclusion] & 0x0F, 15);
  const size_t ground = s.find("weil: ", label);
  EXPECT_EQ(gTapped.attributes[ground + 6] & 0x0F, 3);
}

// Where the names could not be collected, every block writes its sentences
// and names as text: the window gets the same bytes in the same colours.
bool gDropNames = false;
void TapAndDropNames(std::string_view bytes, uint8_t attribute) {
  Tap(bytes, attribute);
  if (gDropNames) gLayout.names = nullptr;
}

Tapped LayoutTest::AnalyseOnTheScreen(bool dropNames) {
  InitialiseProgram();
  ApplyDefaults();
  gSettings.helpOn = false;
  // Emptiness, its consequences and contradictions: every kind of block.
  for (int t = 1; t <= 6; ++t) Term("T" + std::to_string(t));
  const uint8_t forms[] = {1, 2, 4, 8, 16, 32, 64, 128};
  for (int t = 1; t <= 6; ++t)
    for (int f = 0; f < 8; f += 1 + t % 3) Premise(t, forms[f], 1 + (t * 5 + f) % 6);
  Build();
  gSettings.analysisType = 'J';
  gProtocol.target = ProtocolTarget::kScreen;
  SelectProtocolTarget(ProtocolTarget::kScreen);
  gTapped = Tapped{};
  gDropNames = dropNames;
  gProtocolScreenTap = TapAndDropNames;
  HeadlessWaitForBlockingRead();
  Keys(" ");  // the end of the run
  EXPECT_TRUE(Run([] { DeductiveAnalysis(); }));
  gDropNames = false;
  gProtocolScreenTap = nullptr;
  return gTapped;
}

TEST_F(LayoutTest, BlocksWithoutCollectedNamesWriteTheSameText) {
  const Tapped pieces = AnalyseOnTheScreen(false);
  for (const char* text : {"Nach Regel 2.", "Widerspruch ", "inhaltsleer", "Nach Regel 4.0"})
    ASSERT_NE(pieces.bytes.find(text), std::string::npos) << text;
  const Tapped text = AnalyseOnTheScreen(true);
  EXPECT_TRUE(text.bytes == pieces.bytes);
  EXPECT_TRUE(text.attributes == pieces.attributes);
}

}  // namespace
