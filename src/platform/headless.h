// The headless backend of every executable without a terminal (the tests,
// korvante-analyse, korvante-mkcfg, the fuzz targets, the benchmarks): keys
// from a script, a virtual clock, and the screen read back as text and
// attributes. The programs that run unattended queue no keys.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Thrown by a blocking key read when the script has run out: it stops the
// program under test where it waits.
struct HeadlessScriptEnd {};

void HeadlessReset();
// Appends keys as DOS codes (extended keys as 0 and the second code).
void HeadlessKeys(std::string_view dosCodes);
// Appends raw terminal bytes, which go through the key decoder.
void HeadlessTerminalBytes(std::string_view bytes);
// The terminal bytes queued after this arrive milliseconds (virtual time)
// after those before it, as over a slow link.
void HeadlessTerminalGap(int milliseconds);
// The keys queued after this wait until the program blocks for a key, as a
// user waits for a protocol run to finish: no key is waiting before that.
void HeadlessWaitForBlockingRead();
// Called at every presentation and whenever the program takes a scripted
// key, so that a test sees every screen that waited for a key, also those a
// queued key answered at once; nullptr: none.
void HeadlessSetScreenWatch(void (*watch)());
bool HeadlessScriptEmpty();
long long HeadlessClockMs();

// Row 1-25 of the screen as UTF-8 text (80 characters).
std::string ScreenRow(int row);
// The whole screen, rows joined by line feeds, trailing blanks kept.
std::string ScreenText();
uint8_t ScreenAttribute(int column, int row);
uint8_t ScreenGlyph(int column, int row);
