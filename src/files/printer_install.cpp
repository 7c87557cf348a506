// The printer installation screen with its two-key commands, the
// hexadecimal byte editor for the control strings and the number editor
// for the page geometry.
#include "files/printer_install.h"

#include <string>

#include "files/config.h"
#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/shell.h"
#include "ui/typed_integer.h"

namespace {

constexpr int kControlRow = 3;
constexpr int kPlaceholders = 18;

int HexValue(uint8_t k) {
  if (k >= '0' && k <= '9') return k - '0';
  if (k >= 'A' && k <= 'F') return k - 'A' + 10;
  if (k >= 'a' && k <= 'f') return k - 'a' + 10;
  return -1;
}

std::string HexByte(uint8_t b) {
  const char* digits = "0123456789ABCDEF";
  return {digits[b >> 4], digits[b & 15]};
}

int ColumnOf(int position) {
  return 4 * position - 3;
}

// The commands that open an editor, in the order of the items below.
struct Command {
  int control;  // index of the control string, or -1
  int* number;
  std::string_view title;
};
const Command kCommands[] = {
    {kPrinterInit, nullptr, "Drucker Initialisierung"},
    {kBoldOn, nullptr, "Fettschrift EIN"},
    {kBoldOff, nullptr, "Fettschrift AUS"},
    {kUnderlineOn, nullptr, "Unterstreichen EIN"},
    {kUnderlineOff, nullptr, "Unterstreichen AUS"},
    {kWideOn, nullptr, "Weitschrift EIN"},
    {kWideOff, nullptr, "Weitschrift AUS"},
    {kCondensedOn, nullptr, "Schmalschrift EIN"},
    {kCondensedOff, nullptr, "Schmalschrift AUS"},
    {-1, &gSettings.pageLength, "Blattlänge"_cp437},
    {-1, &gSettings.topMargin, "Oberer Rand"},
    {-1, &gSettings.bottomMargin, "Unterer Rand"},
    {-1, &gSettings.leftMargin, "Linken Rand setzen"},
};

void RunCommand(int index) {
  const Command& c = kCommands[index];
  if (c.control >= 0)
    EditControlString(gSettings.control[c.control], c.title);
  else
    EditNumber(*c.number, c.title);
}

void ToggleEndlessPaper() {
  gSettings.endlessPaper = !gSettings.endlessPaper;
}

// Two letters a command; the screen is drawn again after each.
constexpr MenuItem kItems[] = {
    {'D', 'I', 3, "~D~rucker ~I~nitialisieren", Bind<RunCommand, 0>, true},
    {'F', 'E', 5, "~F~ettschrift    ~E~IN", Bind<RunCommand, 1>, true},
    {'F', 'A', 6, "~F~ettschrift    ~A~US", Bind<RunCommand, 2>, true},
    {'U', 'E', 7, "~U~nterstreichen ~E~IN", Bind<RunCommand, 3>, true},
    {'U', 'A', 8, "~U~nterstreichen ~A~US", Bind<RunCommand, 4>, true},
    {'W', 'E', 9, "~W~eitschrift    ~E~IN", Bind<RunCommand, 5>, true},
    {'W', 'A', 10, "~W~eitschrift    ~A~US", Bind<RunCommand, 6>, true},
    {'S', 'E', 11, "~S~chmalschrift  ~E~IN", Bind<RunCommand, 7>, true},
    {'S', 'A', 12, "~S~chmalschrift  ~A~US", Bind<RunCommand, 8>, true},
    {'E', 'P', 14, "~E~ndlos~p~apier", ToggleEndlessPaper, true},
    {'B', 'L', 15, "~B~latt~l~änge"_cp437, Bind<RunCommand, 9>, true},
    {'R', 'O', 16, "~R~and ~O~ben", Bind<RunCommand, 10>, true},
    {'R', 'U', 17, "~R~and ~U~nten", Bind<RunCommand, 11>, true},
    {'R', 'L', 18, "~R~and ~L~inks", Bind<RunCommand, 12>, true},
};

void ShowInstallationScreen() {
  FullWindow();
  NormalColours();
  ClrScr();
  WhiteText();
  Write("Druckerinstallation ändern"_cp437);
  NormalColours();
  DrawMenuItems(kItems);
  GotoXY(19, 14);
  WriteInverse(gSettings.endlessPaper ? " EIN " : " AUS ");
  GotoXY(1, 23);
  WriteBackAndHelpCaptions();
}

const Menu kInstallationMenu = {
    .items = kItems, .draw = ShowInstallationScreen, .help = kHelpPrinterInstallation};

void BeginEditor(std::string_view title) {
  FullWindow();
  NormalColours();
  ClrScr();
  WriteLn(title);
}

// Row 3: the placeholders, then every byte at its position. The row is
// cleared first so that cut-off bytes 19 and 20 do not linger.
void DrawControlString(const std::string& control) {
  NormalColours();
  GotoXY(1, kControlRow);
  ClrEol();
  std::string row;
  for (int k = 0; k < kPlaceholders; ++k) row += "__  ";
  PutText(1, kControlRow, row);
  for (size_t k = 0; k < control.size(); ++k)
    PutText(ColumnOf(static_cast<int>(k) + 1), kControlRow,
            HexByte(static_cast<uint8_t>(control[k])) + "  ");
}

// One key; an extended key as its second code.
uint8_t ReadEditorKey(bool& extended) {
  KeyEvent e = ReadWholeKey();
  extended = e.extended;
  return extended ? e.second : e.code;
}

}  // namespace

void EditControlString(std::string& control, std::string_view title) {
  BeginEditor(title);
  GotoXY(1, 23);
  WriteCaption(" ENTER ", "> Weiter  ");
  WriteCaption(" EX ", "> Zurück  "_cp437);
  WriteCaption(" WK ", "> Lösch. ab dies. Pos.  "_cp437);
  WriteCaption(std::string{' ', kArrowLeft, ' '}, "> - 1 Pos.");
  DrawControlString(control);
  int p = 1;
  for (;;) {
    int length = static_cast<int>(control.size());
    if (p > length + 1) p = length + 1;
    GotoXY(ColumnOf(p), kControlRow);
    bool firstExtended, secondExtended;
    uint8_t first = ReadEditorKey(firstExtended);
    // ESC leaves at once, as E X does.
    if (!firstExtended && first == key::Esc) break;
    // An extended key is a pair of its own: Left steps back, the rest on.
    if (firstExtended) {
      if (first == key::Left && p > 1)
        --p;
      else if (first != key::Left)
        ++p;
      continue;
    }
    if (first == key::Enter) {
      ++p;
      continue;
    }
    uint8_t second = ReadEditorKey(secondExtended);
    if (!secondExtended && second == key::Esc) break;
    bool letters = !secondExtended;
    if (letters && IsLetterKey(first, 'E') && IsLetterKey(second, 'X')) break;
    if (letters && IsLetterKey(first, 'W') && IsLetterKey(second, 'K')) {
      if (p >= 1 && p <= length) {
        control.resize(static_cast<size_t>(p - 1));
        DrawControlString(control);
      }
      continue;
    }
    int high = letters ? HexValue(first) : -1, low = letters ? HexValue(second) : -1;
    if (high >= 0 && low >= 0) {
      auto b = static_cast<char>(16 * high + low);
      // A line end could not be stored in the configuration file.
      bool storable = b != '\r' && b != '\n';
      bool stored = false;
      if (storable && p <= length) {
        control[static_cast<size_t>(p - 1)] = b;
        stored = true;
      } else if (storable && p == length + 1 && length < kControlStringMax) {
        control += b;
        stored = true;
      }
      if (stored) PutText(ColumnOf(p), kControlRow, HexByte(static_cast<uint8_t>(b)));
    }
    ++p;
  }
  gShell.lastKey = ' ';
}

namespace {

// The values the page setting may take, the others as they are: where
// PageGeometryValid (the one rule for the file and this editor) says yes.
bool AllowedRange(int& value, long& least, long& most) {
  int kept = value;
  least = 1, most = 0;
  for (long v = -32768; v <= 32767; ++v) {
    value = static_cast<int>(v);
    if (!PageGeometryValid(gSettings.leftMargin, gSettings.pageLength, gSettings.topMargin,
                           gSettings.bottomMargin))
      continue;
    if (least > most) least = v;
    most = v;
  }
  value = kept;
  return least <= most;
}

// A refused value: the range the setting allows, below the field.
void ShowAllowedRange(int& value) {
  long least, most;
  if (!AllowedRange(value, least, most)) return;
  GotoXY(1, 5);
  ClrEol();
  WriteInverse(" Erlaubt sind " + std::to_string(least) + " bis " + std::to_string(most) + " ! ");
}

}  // namespace

void EditNumber(int& value, std::string_view title) {
  BeginEditor(title);
  GotoXY(1, 23);
  WriteCaption(" ESC ", "> Zurück"_cp437);
  for (;;) {
    NormalColours();
    GotoXY(1, 3);
    ClrEol();
    std::string text = std::to_string(value);
    if (EditLine(text, ' ') == EditOutcome::kCancelled) break;
    long candidate;
    if (!ParseTypedInteger(text, candidate) || candidate < -32768 || candidate > 32767) {
      ShowAllowedRange(value);
      continue;
    }
    // The page settings are only taken when a printable line remains.
    int old = value;
    value = static_cast<int>(candidate);
    if (PageGeometryValid(gSettings.leftMargin, gSettings.pageLength, gSettings.topMargin,
                          gSettings.bottomMargin))
      break;
    value = old;
    ShowAllowedRange(value);
  }
  gShell.lastKey = ' ';
}

void PrinterInstallation() {
  RunMenu(kInstallationMenu);
}
