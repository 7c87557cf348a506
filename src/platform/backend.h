// What a screen backend provides. Each executable has one compiled in: the
// terminal backend korvante, the headless backend everything without a
// terminal (korvante-analyse, korvante-mkcfg, the tests, the fuzz targets
// and the benchmarks); nothing chooses at run time.
#pragma once
#include <cstdint>

// Brings the real or simulated screen up to date with video memory.
void BackendPresent();
// Reads up to max raw input bytes, waiting at most timeoutMs (-1 forever,
// 0 not at all). Returns the count, 0 when nothing came.
int BackendRead(uint8_t* buffer, int max, int timeoutMs);
// Keys that the backend hands over already decoded as DOS codes (the
// headless script): the next one, or -1 when the next input is none.
int BackendTakeDosCode();
bool BackendDosCodeWaiting();
// Whether a test for waiting input should ask the input now: the terminal
// asks at most once per tick of its coarse clock (a millisecond or a few),
// so that a protocol run polling after every step does not make a system
// call each time. Keys already decoded are seen at once all the same.
bool BackendInputPollDue();
// Milliseconds of the backend's clock (virtual in tests).
long long BackendNowMs();
// The same clock for throttling only: it may lag by a few milliseconds, so
// that asking it after every write costs next to nothing.
long long BackendCoarseNowMs();
void BackendSleep(int milliseconds);
void BackendBell();
