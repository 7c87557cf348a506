// Test harness: the real program code on the headless screen, in a fresh
// temporary working directory, with program state reset for every test.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/headless.h"

// An extended key as its two DOS codes.
std::string Ext(uint8_t code);
// Code page 437 bytes of readable UTF-8 text.
inline std::string Cp(std::string_view utf8) {
  return cp437::FromUtf8(utf8);
}

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, std::string_view bytes);
// Screen row without trailing blanks.
std::string RowText(int row);
// Colour of a screen cell: foreground, background, blink.
int Foreground(int column, int row);
int Background(int column, int row);
bool Blinking(int column, int row);

// The key for the line an analysis on the file or the printer ends with
// (key A): it waits until the program blocks for it, so that the run's key
// polls do not take it.
inline void KeyAfterRun() {
  HeadlessWaitForBlockingRead();
  HeadlessKeys(" ");
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Queues keys (DOS codes) for the program.
  void Keys(std::string_view codes) { HeadlessKeys(codes); }
  // Runs a piece of program code until it returns or the script runs out.
  // True when it returned by itself.
  bool Run(const std::function<void()>& body);
  // Runs a function of the main menu as the main loop does: the function,
  // then, when it returned, the main menu drawn again.
  bool RunFromMainMenu(const std::function<void()>& body);
  // Runs the program from the configuration reading on (main loop).
  bool RunProgramScript();

  std::string dir_;
  std::string oldDir_;
};
