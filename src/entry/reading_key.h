// The reading of the "does it follow" screen's checks (gExistentialImport,
// logic/semantics.h): F3 on the question switches between the modern and
// the traditional one, and the title row names it at its right end.
#pragma once
#include <cstdint>

// "Lesart: modern" / "Lesart: traditionell" at the right of row 1, in the
// normal colours (the cursor moves).
void WriteReading();
// "  < F3 > Lesart" at the cursor, for the question's key legend.
void WriteReadingCaption();
// The line editor's hook: F3 switches the reading and shows it.
void ReadingKey(uint8_t extended);
