// The text screen's helpers that every screen and the protocol window draw
// with: colours, cursor shapes, key captions, framed windows, whole keys;
// and the state every screen shares.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/crt.h"

void InverseColours();  // dark grey on light grey
void NormalColours();   // cyan on black
void WhiteText();
void BlueBackground();
void CyanText();
void BlueText();
void BlinkingRedText();  // light red, blinking: the editors' error lines

void SetCursorShape(int start, int end);
void CursorBlock();
void CursorHidden();

// "<", then " NAME " in inverse, then text (which begins with ">") in normal
// colours, at the cursor: WriteCaption(" ESC ", "> Zurück").
void WriteCaption(std::string_view name, std::string_view text);
// Text in inverse colours, then back to normal.
void WriteInverse(std::string_view text);
// A menu letter: " X " in inverse, the rest of the word in normal colours.
void WriteMenuKey(std::string_view key, std::string_view rest);
// The arrow glyphs of the legends, in inverse: " ↑ ↓ " and " ← → ".
inline constexpr char kArrowUp = 24, kArrowDown = 25, kArrowRight = 26, kArrowLeft = 27;
void WriteUpDownArrows();
void WriteLeftRightArrows();

// One whole key typed as such (an extended key with its second code);
// pasted text is never a key here.
KeyEvent ReadWholeKey();
// Waits for one key and takes an extended key whole, so that its second
// code cannot act as a letter afterwards (75 is 'K', 77 'M', 83 'S').
// Returns the first code (0 for an extended key). Alt and a key is no
// answer: it waits on. Unattended, it returns ESC at once.
uint8_t WaitForAnyKey();

void OpenFramedWindow(int x, int y, int width, int height, std::string_view title);
void CloseFramedWindow();
void ResetFramedWindows();  // start-up: no window is open
// The frame and window of OpenFramedWindow without touching its save areas,
// for a caller that keeps the screen underneath itself (the help viewer,
// which may open above other framed windows).
void DrawFramedWindow(int x, int y, int width, int height, std::string_view title);

// The state every screen shares: the last key, whether anybody answers.
struct ShellState {
  uint8_t lastKey;  // the key most recently read by any menu
  bool startupOk;
  // Nobody at the keyboard (korvante-analyse, korvante-mkcfg): message
  // screens are drawn but wait for no key, and every question they ask is
  // answered with ESC.
  bool unattended;
  long shortagesShown;  // messages that memory ran out (a caller without a screen asks)
};
extern ShellState gShell;

// Start-up: no key read, no framed window open, a cleared screen in the
// normal colours with the block cursor.
void ResetTextScreen(bool unattended);
