// Screen helpers shared by every screen: message screens, the menus'
// legend, the line editor and the term list pop-up (the colours, captions
// and framed windows below them are the text screen's).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text_screen.h"

// "< ESC > Zurück" and, with help on, "  < F1 > Hilfe": the legend of most menus.
void WriteBackAndHelpCaptions();
// Cleared screen, text in inverse, empty line, "< ENTER >", wait for a key.
void MessageScreen(std::string_view text);

// How the line editor was left: Enter stores the text, ESC leaves it.
enum class EditOutcome : uint8_t { kAccepted, kCancelled };
// Which keys beyond the typing keys a field knows: F2 opens the term list
// pop-up in the fields that take term names and sentences.
enum class EditKeys : uint8_t { kPlain, kTermList };

// The line editor at the cursor; text is changed in place on Enter. help,
// when given, is what F1 shows while the field is edited; drawn, when
// given, gets the columns from its start the field wrote (a long text
// scrolls across the rest of its row). otherKey, when given, gets every
// extended key the field does not know (a screen's own function key); it
// may write anywhere, the field is shown again after it.
[[nodiscard]] EditOutcome EditLine(std::string& text, char fill, EditKeys keys = EditKeys::kPlain,
                                   void (*help)() = nullptr, int* drawn = nullptr,
                                   void (*otherKey)(uint8_t) = nullptr);
void ShowTermListPopup();
// Text that an otherKey hook of EditLine puts here is inserted into the
// field at the cursor once the hook returns.
extern std::string gFieldInsertion;
// The scrolling keys of a view of rows: Up and Down a row, PgUp and PgDn a
// page, Home and End; top stays within 0 .. lastTop. False for another key.
bool ScrollByKey(uint8_t extended, int32_t& top, int32_t page, int32_t lastTop);
// The legend of a view of rows: "Zeile 3 - 18 von 40" at the right of
// positionRow when the rows do not fit, the scrolling keys on row 22, and
// on row 23 ENTER (nextKey), ESC and F1 (with the help switch on); the
// cursor stays behind them for the view's own captions.
void WriteRowsLegend(int32_t top, int32_t count, int32_t rows, int positionRow, bool nextKey);
