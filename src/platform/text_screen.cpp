// Colours, cursor shapes, key captions, framed windows and whole keys on
// the text screen, and the state every screen shares.
#include "platform/text_screen.h"

#include <string>

#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/keyboard.h"

ShellState gShell;

void InverseColours() {
  SetForeground(8);
  SetBackground(7);
}
void NormalColours() {
  SetForeground(3);
  SetBackground(0);
}
void WhiteText() {
  SetForeground(15);
}
void BlueBackground() {
  SetBackground(1);
}
void CyanText() {
  SetForeground(3);
}
void BlueText() {
  SetForeground(1);
}
void BlinkingRedText() {
  SetForeground(12 | kBlink);
}

void SetCursorShape(int start, int end) {
  gCrt.cursorHidden = start > 15 || end < start;
}
void CursorBlock() {
  SetCursorShape(0, 15);
}
void CursorHidden() {
  SetCursorShape(16, 16);
}

void WriteInverse(std::string_view text) {
  InverseColours();
  Write(text);
  NormalColours();
}

void WriteCaption(std::string_view name, std::string_view text) {
  NormalColours();
  Write("<");
  InverseColours();
  Write(name);
  NormalColours();
  Write(text);
}

void WriteMenuKey(std::string_view key, std::string_view rest) {
  InverseColours();
  Write(key);
  NormalColours();
  Write(rest);
}

void WriteUpDownArrows() {
  const char s[] = {' ', kArrowUp, ' ', kArrowDown, ' '};
  WriteInverse(std::string_view(s, 5));
}

void WriteLeftRightArrows() {
  const char s[] = {' ', kArrowLeft, ' ', kArrowRight, ' '};
  WriteInverse(std::string_view(s, 5));
}

uint8_t WaitForAnyKey() {
  if (gShell.unattended) return key::Esc;
  for (;;) {
    KeyEvent e = ReadWholeKey();
    // Alt and a key answers nothing: terminals used to deliver it as ESC
    // and the key, so at a confirmation it cancelled.
    if (!e.extended || !IsAltKeyCode(e.second)) return e.code;
  }
}

KeyEvent ReadWholeKey() {
  for (;;) {
    KeyEvent e = ReadKeyEvent();
    if (!e.pasted && !(e.extended && e.second == key::NotInCodePage)) return e;
  }
}

namespace {
// Framed windows save the whole screen. They nest only in one place: the
// term list pop-up of the matrix viewer shown from inside a protocol run;
// a few save areas keep the protocol window's screen intact there.
constexpr int kSaveAreas = 4;
ScreenSnapshot gSaved[kSaveAreas];
int gSavedDepth = 0;
}  // namespace

void OpenFramedWindow(int x, int y, int width, int height, std::string_view title) {
  TakeScreenSnapshot(gSaved[gSavedDepth < kSaveAreas ? gSavedDepth++ : kSaveAreas - 1]);
  DrawFramedWindow(x, y, width, height, title);
}

void DrawFramedWindow(int x, int y, int width, int height, std::string_view title) {
  std::string padded;
  if (title.size() > 78) title = title.substr(title.size() - 78);
  if (!title.empty()) padded = " " + std::string(title) + " ";
  FullWindow();
  WhiteText();
  std::string rule;
  for (int i = 0; i < width; ++i) rule += "═"_cp437.view();
  PutText(x, y, "╔"_cp437);
  PutText(x + 1, y, rule);
  PutText(x + width + 1, y, "╗"_cp437);
  for (int r = y + 1; r <= y + height; ++r) {
    PutText(x, r, "║"_cp437);
    PutText(x + width + 1, r, "║"_cp437);
  }
  // The bottom row may end in column 80 of row 25: PutText keeps it from scrolling.
  PutText(x, y + height + 1, "╚"_cp437);
  PutText(x + 1, y + height + 1, rule);
  PutText(x + width + 1, y + height + 1, "╝"_cp437);
  CyanText();
  if (!padded.empty()) {
    InverseColours();
    PutText(41 - static_cast<int>(padded.size()) / 2, y, padded);
    NormalColours();
  }
  Window(x + 1, y + 1, x + width, y + height);
  NormalColours();
  ClrScr();
}

void ResetFramedWindows() {
  gSavedDepth = 0;
}

void CloseFramedWindow() {
  RestoreScreenSnapshot(gSaved[gSavedDepth > 0 ? --gSavedDepth : 0]);
}

void ResetTextScreen(bool unattended) {
  gShell = ShellState{};
  gShell.unattended = unattended;
  ResetFramedWindows();
  FullWindow();
  NormalColours();
  ClrScr();
  CursorBlock();
}
