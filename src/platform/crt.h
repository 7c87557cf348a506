// The text screen and keyboard as the program sees them: 80 x 25 video
// memory with a current window, cursor and attribute, the CRT write rules,
// keys as the old machine's codes, delays and the bell.
#pragma once
#include <cstdint>
#include <string_view>

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
constexpr uint8_t kBlink = 0x80;

struct VideoCell {
  uint8_t glyph;
  uint8_t attribute;  // foreground 0-15 | background 0-7 << 4 | blink 0x80
};

// The 4000 bytes that framed windows save and restore in one copy.
struct VideoMemory {
  VideoCell cell[kScreenRows][kScreenColumns];
};

// How a window scrolled since the last presentation, so that the terminal
// can move its rows instead of drawing them again: rows > 0 up, < 0 down.
struct ScrollHint {
  int top, bottom;  // absolute rows of the region; 0: nothing scrolled
  int rows;
  uint8_t fill;  // attribute of the rows that came in
  bool mixed;    // several regions or directions: no hint
};

struct CrtState {
  VideoMemory video;
  int windowLeft, windowTop, windowRight, windowBottom;  // absolute, 1-based
  int cursorX, cursorY;                                  // absolute, 1-based
  uint8_t attribute;
  bool cursorHidden;
  bool directVideo;  // fast screen output: presentation is throttled
  long bells;        // bells sounded, for tests
  ScrollHint scroll;
};
extern CrtState gCrt;

void ResetCrt();

// The screen as a caller found it: video memory, window, cursor and
// attribute, to be put back whole. Framed windows, the help viewer and the
// matrix view of a protocol run keep what they cover so.
struct ScreenSnapshot {
  VideoMemory video;
  int windowLeft, windowTop, windowRight, windowBottom;
  int cursorX, cursorY;
  uint8_t attribute;
};
void TakeScreenSnapshot(ScreenSnapshot& s);
void RestoreScreenSnapshot(const ScreenSnapshot& s);

// Window and cursor, relative to the current window like the old CRT unit.
void Window(int x1, int y1, int x2, int y2);
void FullWindow();
void ClrScr();
void ClrEol();
void GotoXY(int x, int y);
int WhereX();
int WhereY();
void ScrollWindowUp(int lines);
void ScrollWindowDown(int lines);

void SetForeground(int colour);  // 0-15, with kBlink or-ed in for blinking text
void SetBackground(int colour);  // 0-7

// Writes bytes at the cursor: 7 bell, 8 back one column, 10 down one row,
// 13 to column 1; every other byte is a glyph in the current attribute.
void WriteByte(uint8_t b);
void Write(std::string_view bytes);
// Bytes in several colours at once: run k ends at runs[k].end and is
// written in runs[k].attribute, the bytes after the last run in the
// current attribute; the current attribute stays.
struct ColourRun {
  uint32_t end;
  uint8_t attribute;
};
void WriteInColours(std::string_view bytes, const ColourRun* runs, int count);
void WriteLn(std::string_view bytes = {});
void WriteInt(long value, int width = 0);

// Writes at an absolute screen position without moving the cursor or
// honouring the window (used for captions on row 25 and for highlights).
void PutText(int x, int y, std::string_view bytes);

// Keyboard, as DOS codes: a byte, or 0 followed by a second code. Pasted
// text never reaches ReadKey and KeyPressed, so that it cannot act as menu
// keys; the line editor takes it with ReadKeyEvent.
uint8_t ReadKey();  // presents the screen, then blocks
bool KeyPressed();  // never blocks
// One code as the decoder gives it (0 and an extended key's second code one
// by one), pasted text included: what ReadKey and ReadKeyEvent are made of.
struct KeyCode {
  uint8_t code;
  bool pasted;       // part of a bracketed paste
  bool remainder;    // the rest of a key whose ESC came alone, late over a slow link
  char32_t refused;  // beside key::NotInCodePage: the character; else 0
  bool refusedPair;  // either code of that key
};
KeyCode ReadKeyCode();
// One whole key: an extended key comes with its second code, so that no
// caller reads that code by hand (and none can take it for a letter).
struct KeyEvent {
  uint8_t code;    // the key; 0 for an extended key
  uint8_t second;  // an extended key's second code (key::F1, key::Up, an Alt code); else 0
  bool extended;
  bool pasted;
  bool remainder;
  char32_t refused;  // key::NotInCodePage: the character code page 437 has not; else 0
};
KeyEvent ReadKeyEvent();  // as ReadKey, but whole keys, pasted text included
void Delay(int milliseconds);
void Present();  // brings the terminal up to date now

// The window log: while a protocol run writes, the rows of its window live
// in a ring of recent rows, so that scrolling moves no cells and the run's
// rows can be paged back at its end. Video memory gets the window's rows
// only when someone looks (presentation, SyncVideo). Every CRT operation
// keeps to this by itself; code that reads gCrt.video directly calls
// SyncVideo first, code that changes it directly calls SettleVideo.
void BeginWindowLog();  // logs the current window from now on
void EndWindowLog();    // its rows stay on the screen; the ring is freed
void SyncVideo();       // video memory shows the logged window's rows
void SettleVideo();     // as SyncVideo, and video memory is the window's truth again
// Paging back: rows are numbered from 0 as the window took them in; the
// window shows `height` rows from its top row. The oldest rows are dropped
// once the ring is full (or memory is short).
long long WindowLogOldestTop();  // the top row that shows the oldest row kept
long long WindowLogNewestTop();  // the top row of the window as the run left it
long long WindowLogViewTop();
void WindowLogShow(long long top);  // shows the rows from top on (clamped)
int WindowLogHeight();

// Extended key codes (second byte after 0).
namespace key {
constexpr uint8_t F1 = 59, F2 = 60, F3 = 61, Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77,
                  End = 79, Down = 80, PgDn = 81, Ins = 82, Del = 83;
// No key of the old keyboard: a typed or pasted character that code page
// 437 has not (KeyEvent::refused); only ReadKeyEvent gives it out.
constexpr uint8_t NotInCodePage = 250;
constexpr uint8_t Enter = 13, Esc = 27, Backspace = 8, Tab = 9, CtrlE = 5, CtrlO = 15;
}  // namespace key
