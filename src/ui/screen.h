// Screen helpers shared by every screen: colours, cursor shapes, key
// captions, message screens, framed windows, the line editor and the term
// list pop-up.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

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
// "< ESC > Zurück" and, with help on, "  < F1 > Hilfe": the legend of most menus.
void WriteBackAndHelpCaptions();
// A menu letter: " X " in inverse, the rest of the word in normal colours.
void WriteMenuKey(std::string_view key, std::string_view rest);
// Text in inverse colours, then back to normal.
void WriteInverse(std::string_view text);
// The arrow glyphs of the legends, in inverse: " ↑ ↓ " and " ← → ".
inline constexpr char kArrowUp = 24, kArrowDown = 25, kArrowRight = 26, kArrowLeft = 27;
void WriteUpDownArrows();
void WriteLeftRightArrows();

// Waits for one key and takes an extended key whole, so that its second
// code cannot act as a letter afterwards (75 is 'K', 77 'M', 83 'S').
// Returns the first code (0 for an extended key). Alt and a key is no
// answer: it waits on. Unattended, it returns ESC at once.
uint8_t WaitForAnyKey();

// Cleared screen, text in inverse, empty line, "< ENTER >", wait for a key.
void MessageScreen(std::string_view text);

void OpenFramedWindow(int x, int y, int width, int height, std::string_view title);
void CloseFramedWindow();
void ResetFramedWindows();  // start-up: no window is open
// The frame and window of OpenFramedWindow without touching its save areas,
// for a caller that keeps the screen underneath itself (the help viewer,
// which may open above other framed windows).
void DrawFramedWindow(int x, int y, int width, int height, std::string_view title);

// How the line editor was left: Enter stores the text, ESC leaves it.
enum class EditOutcome : uint8_t { kAccepted, kCancelled };
// Which keys beyond the typing keys a field knows: F2 opens the term list
// pop-up in the fields that take term names and sentences.
enum class EditKeys : uint8_t { kPlain, kTermList };

// The line editor at the cursor; text is changed in place on Enter. help,
// when given, is what F1 shows while the field is edited; drawn, when
// given, gets the columns from its start the field wrote (a long text
// scrolls across the rest of its row).
[[nodiscard]] EditOutcome EditLine(std::string& text, char fill, EditKeys keys = EditKeys::kPlain,
                                   void (*help)() = nullptr, int* drawn = nullptr);
void ShowTermListPopup();
