// Message screens and the legend of most menus.
#include "ui/screen.h"

#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/keyboard.h"
#include "ui/menu.h"
#include "ui/shell.h"

// Writes message screens and the captions that other screens show, and moves the top row of a
// scrolled view. The messages follow one pattern: clear, inverse text, normal colours, then wait
// for a key. ScrollByKey and WriteRowsLegend both use a top that counts from 0, which the legend
// shows as row top + 1.
void WriteBackAndHelpCaptions() {
  WriteCaption(" ESC ", "> Zurück"_cp437);
  if (gSettings.helpOn) {
    Write("  ");
    WriteCaption(" F1 ", "> Hilfe");
  }
}

void MessageScreen(std::string_view text) {
  ClrScr();
  InverseColours();
  WriteLn(text);
  NormalColours();
  WriteLn();
  WriteCaption(" ENTER ", ">");
  WriteLn();
  WriteLn();
  WaitForAnyKey();
}

bool ShowListsShortMessage() {
  ++gShell.shortagesShown;
  ClrScr();
  InverseColours();
  WriteLn("Die Konsequenzenlisten werden unvollständig sein, da kein Speicherplatz mehr"_cp437);
  WriteLn("zur Verfügung steht!"_cp437);
  NormalColours();
  WriteLn();
  Write("<");
  WriteInverse("ENTER");
  WriteLn(">");
  WriteLn();
  // The key is judged before the screen is cleared, so the caller gets a blank screen and whether
  // ESC was pressed.
  const bool stop = WaitForAnyKey() == key::Esc;
  ClrScr();
  return stop;
}

void ShowOutOfMemory() {
  ++gShell.shortagesShown;
  MessageScreen("Nicht genug Speicherplatz !");
  gShell.lastKey = ' ';
}

void ResetUi(bool unattended) {
  ResetTextScreen(unattended);
}

bool ScrollByKey(uint8_t extended, int32_t& top, int32_t page, int32_t lastTop) {
  switch (extended) {
    case key::Up:
      --top;
      break;
    case key::Down:
      ++top;
      break;
    case key::PgUp:
      top -= page;
      break;
    case key::PgDn:
      top += page;
      break;
    case key::Home:
      top = 0;
      break;
    case key::End:
      top = lastTop;
      break;
    default:
      return false;
  }
  // The lower limit is applied last: with a negative lastTop, say -5, top goes to -5 and then to
  // 0.
  if (top > lastTop) top = lastTop;
  if (top < 0) top = 0;
  return true;
}

void WriteRowsLegend(int32_t top, int32_t count, int32_t rows, int positionRow, bool nextKey) {
  if (count > rows) {
    // With top 2, 16 rows and a count of 40, last is 18: "Zeile 3 - 18 von 40". Near the end the
    // count limits it.
    const int32_t last = top + rows < count ? top + rows : count;
    std::string where = "Zeile " + std::to_string(top + 1) + " - " + std::to_string(last) +
                        " von " + std::to_string(count);
    PutText(kScreenColumns + 1 - static_cast<int>(where.size()), positionRow, where);
  }
  GotoXY(1, 22);
  WriteUpDownArrows();
  Write(" ± 1 Zeile   "_cp437);
  WriteCaption(" PgUp ", ">");
  WriteCaption(" PgDn ", "> ± 1 Seite   "_cp437);
  WriteCaption(" Home ", ">");
  WriteCaption(" End ", "> Anfang / Ende");
  GotoXY(1, 23);
  if (nextKey) WriteCaption(" ENTER ", "> Nächster Satz  "_cp437);
  WriteCaption(" ESC ", "> Zurück"_cp437);
  if (gSettings.helpOn) {
    Write("  ");
    WriteCaption(" F1 ", "> Hilfe");
  }
}
