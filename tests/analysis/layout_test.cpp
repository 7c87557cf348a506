// The layouts follow the channel through a run: when the printer fails and
// the protocol goes on in the window, the blocks after it carry no printer
// control strings and have their colours.
#include <filesystem>
#include <string>
#include <vector>

#include "analysis_fixture.h"
#include "matrix/store.h"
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
  gProtocol.target = kTargetPrinter;
  SelectProtocolTarget(kTargetPrinter);
  gTapped = Tapped{};
  gProtocolScreenTap = Tap;
  HeadlessWaitForBlockingRead();
  Keys(" ");  // the printer's message
  HeadlessWaitForBlockingRead();
  Keys(" ");  // the end of the run, which went on on the screen
  EXPECT_TRUE(Run([] { DeductiveAnalysis(); }));
  EXPECT_EQ(gProtocol.target, kTargetScreen);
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

}  // namespace
