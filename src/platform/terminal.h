// The terminal backend: start and end for the program entry, and the frame
// composer that turns video memory into terminal output (kept apart from the
// backend's system calls so that tests can read the bytes it produces).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/crt.h"

// Raw mode, alternate screen, signal handlers. False when standard input
// or output is not a terminal.
bool TerminalOpen();
// Restores the terminal as it was (also done on every signal that ends the program).
void TerminalClose();

// One frame of output, sent with one write. Large enough for a screen in
// which every cell changes colour.
struct FrameBuffer {
  char data[65536];
  size_t size;
};
void FrameAppend(FrameBuffer& b, std::string_view bytes);

// What the terminal shows now, so that a frame sends only changed cells.
struct TerminalFrame {
  VideoMemory shown;
  bool valid;  // false: the next frame clears and draws every cell
  bool cursorShown;
  int cursorX, cursorY;  // where the visible cursor was put last, 1-based
  // Known from the last frame while the cursor is hidden (a protocol run),
  // so that the next frame goes on from there: -1 unknown.
  int atX, atY;                 // the terminal's cursor
  int sgr;                      // the attribute its SGR stands at
  int regionTop, regionBottom;  // the scroll region set (DECSTBM); 0: none
};

// SGR for a DOS attribute: colours in DOS order, bright as 90-97, blink as 5.
void AppendSgr(FrameBuffer& out, uint8_t attribute);
// Appends the bytes that bring the terminal from frame.shown to video and
// the cursor to crt's position and visibility; updates frame. A window that
// scrolled (crt.scroll) is moved with a scroll region where that sends less.
void ComposeFrame(FrameBuffer& out, TerminalFrame& frame, const CrtState& crt);
// The lines shown instead of the screen while the terminal is smaller
// than 80 x 25: its size and the size needed, the request to enlarge it,
// and (mayQuit) that ESC or q ends the program; cut to the terminal's
// width, with clear and home before them.
void ComposeSizeNotice(FrameBuffer& out, int columns, int rows = kScreenRows, bool mayQuit = false);
// Asked while the notice stands: true when ESC or q may end the program
// there (nothing would be lost). nullptr: they may not.
extern bool (*gSizeNoticeMayQuit)();
std::string SizeNoticeText(int columns, int rows);
