// Test harness implementation.
#include "support/harness.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app.h"
#include "logic/semantics.h"
#include "model/settings.h"
#include "platform/clock.h"
#include "platform/crt.h"
#include "platform/heap.h"

// Runs program code without a real screen or keyboard, in a fresh temporary directory for each
// test. SetUp enters the directory and resets the global state, Run executes a body until it
// returns or the key script ends, and the screen readers then look at what was left. TearDown
// releases the program and removes the directory.
std::string Ext(uint8_t code) {
  return std::string{'\0', static_cast<char>(code)};
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string RowText(int row) {
  std::string s = ScreenRow(row);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

int Foreground(int column, int row) {
  return ScreenAttribute(column, row) & 0x0F;
}
int Background(int column, int row) {
  // Bit 7 is the blink flag, so it is masked off: 0xF0 gives background 7 and blinking.
  return (ScreenAttribute(column, row) >> 4) & 0x07;
}
bool Blinking(int column, int row) {
  return (ScreenAttribute(column, row) & 0x80) != 0;
}

void ProgramTest::SetUp() {
  char cwd[4096];
  oldDir_ = getcwd(cwd, sizeof cwd) ? cwd : ".";
  std::string templ = (std::filesystem::temp_directory_path() / "korvante-test-XXXXXX").string();
  // mkdtemp writes the final name into templ, which therefore has to be a modifiable string.
  dir_ = mkdtemp(templ.data()) ? templ : "";
  ASSERT_FALSE(dir_.empty());
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  HeadlessReset();
  ResetCrt();
  ResetHeapCounters();
  gFixedTime = 763290420;  // 1994-03-10 09:07 UTC
  setenv("TZ", "UTC", 1);
  tzset();
  gFreeMemoryOverride = {562144, 0};  // the measured figure changes from one menu to the next
  InitialiseProgram();
  ApplyDefaults();
  // Set after ApplyDefaults, so that these values hold at the start of the test.
  gSettings.helpOn = false;
  gExistentialImport = false;
}

void ProgramTest::TearDown() {
  ReleaseProgram();
  ResetHeapCounters();
  // The directory is left before it is deleted; if that fails, it stays.
  if (chdir(oldDir_.c_str()) != 0) return;
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

bool ProgramTest::Run(const std::function<void()>& body) {
  try {
    body();
    return true;
  } catch (HeadlessScriptEnd&) {
    // False means the keys ran out while the body still wanted input; true means it returned by
    // itself.
    return false;
  }
}

bool ProgramTest::RunFromMainMenu(const std::function<void()>& body) {
  if (!Run(body)) return false;
  ShowMainMenu();
  return true;
}

bool ProgramTest::RunProgramScript() {
  return Run([] { RunProgram(); });
}
