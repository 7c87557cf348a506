// The printer installation screen with its two-key commands, the
// hexadecimal byte editor for the control strings and the number editor
// for the page geometry.
#include "files/printer_install.h"

#include <string>

#include "files/config.h"
#include "help/help.h"
#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "ui/screen.h"
#include "ui/shell.h"
#include "ui/typed_integer.h"

namespace {

constexpr int kControlRow = 3;
constexpr int kPlaceholders = 18;

uint8_t Upper(uint8_t k) {
  return k >= 'a' && k <= 'z' ? static_cast<uint8_t>(k - 32) : k;
}

int HexValue(uint8_t k) {
  if (k >= '0' && k <= '9') return k - '0';
  if (k >= 'A' && k <= 'F') return k - 'A' + 10;
  return -1;
}

std::string HexByte(uint8_t b) {
  const char* digits = "0123456789ABCDEF";
  return {digits[b >> 4], digits[b & 15]};
}

int ColumnOf(int position) {
  return 4 * position - 3;
}

void ShowInstallationScreen() {
  FullWindow();
  NormalColours();
  ClrScr();
  WhiteText();
  Write("Druckerinstallation ändern"_cp437);
  NormalColours();
  struct Item {
    int row;
    const char* key1;
    std::string_view rest1;
    const char* key2;
    std::string_view rest2;
  };
  static const Item items[] = {
      {3, " D ", "rucker ", " I ", "nitialisieren"},
      {5, " F ", "ettschrift    ", " E ", "IN"},
      {6, " F ", "ettschrift    ", " A ", "US"},
      {7, " U ", "nterstreichen ", " E ", "IN"},
      {8, " U ", "nterstreichen ", " A ", "US"},
      {9, " W ", "eitschrift    ", " E ", "IN"},
      {10, " W ", "eitschrift    ", " A ", "US"},
      {11, " S ", "chmalschrift  ", " E ", "IN"},
      {12, " S ", "chmalschrift  ", " A ", "US"},
      {14, " E ", "ndlos", " p ", "apier"},
      {15, " B ", "latt", " l ", "änge"_cp437},
      {16, " R ", "and ", " O ", "ben"},
      {17, " R ", "and ", " U ", "nten"},
      {18, " R ", "and ", " L ", "inks"},
  };
  for (const Item& item : items) {
    GotoXY(1, item.row);
    WriteMenuKey(item.key1, item.rest1);
    WriteMenuKey(item.key2, item.rest2);
  }
  GotoXY(19, 14);
  WriteInverse(gSettings.endlessPaper ? " EIN " : " AUS ");
  GotoXY(1, 23);
  WriteBackAndHelpCaptions();
}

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

// One key, upper case; an extended key as its second code.
uint8_t ReadEditorKey(bool& extended) {
  uint8_t k = ReadKey();
  extended = k == 0;
  return extended ? ReadKey() : Upper(k);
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
    bool letters = !secondExtended;
    if (letters && first == 'E' && second == 'X') break;
    if (letters && first == 'W' && second == 'K') {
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
    if (!ParseTypedInteger(text, candidate)) continue;
    if (candidate < -32768 || candidate > 32767) continue;
    // The page settings are only taken when a printable line remains.
    int old = value;
    value = static_cast<int>(candidate);
    if (PageGeometryValid(gSettings.leftMargin, gSettings.pageLength, gSettings.topMargin,
                          gSettings.bottomMargin))
      break;
    value = old;
  }
  gShell.lastKey = ' ';
}

void PrinterInstallation() {
  struct Command {
    uint8_t first, second;
    int control;  // index of the control string, or -1
    int* number;
    std::string_view title;
  };
  Settings& s = gSettings;
  const Command commands[] = {
      {'D', 'I', kPrinterInit, nullptr, "Drucker Initialisierung"},
      {'F', 'E', kBoldOn, nullptr, "Fettschrift EIN"},
      {'F', 'A', kBoldOff, nullptr, "Fettschrift AUS"},
      {'U', 'E', kUnderlineOn, nullptr, "Unterstreichen EIN"},
      {'U', 'A', kUnderlineOff, nullptr, "Unterstreichen AUS"},
      {'W', 'E', kWideOn, nullptr, "Weitschrift EIN"},
      {'W', 'A', kWideOff, nullptr, "Weitschrift AUS"},
      {'S', 'E', kCondensedOn, nullptr, "Schmalschrift EIN"},
      {'S', 'A', kCondensedOff, nullptr, "Schmalschrift AUS"},
      {'B', 'L', -1, &s.pageLength, "Blattlänge"_cp437},
      {'R', 'O', -1, &s.topMargin, "Oberer Rand"},
      {'R', 'U', -1, &s.bottomMargin, "Unterer Rand"},
      {'R', 'L', -1, &s.leftMargin, "Linken Rand setzen"},
  };
  ShowInstallationScreen();
  for (;;) {
    uint8_t k = ReadKey();
    if (k == key::Esc) break;
    if (k == 0) {
      // F1 opens the help; other extended keys start no command.
      if (ReadKey() == key::F1) ShowHelpTopic(19);
      continue;
    }
    uint8_t second = ReadKey();
    if (second == 0) {
      ReadKey();
      continue;
    }
    uint8_t first = Upper(k);
    second = Upper(second);
    if (first == 'E' && second == 'P') {
      s.endlessPaper = !s.endlessPaper;
      ShowInstallationScreen();
      continue;
    }
    for (const Command& c : commands) {
      if (c.first != first || c.second != second) continue;
      if (c.control >= 0)
        EditControlString(s.control[c.control], c.title);
      else
        EditNumber(*c.number, c.title);
      ShowInstallationScreen();
      break;
    }
  }
  gShell.lastKey = ' ';
}
