// The menu loop, the menu texts and the key tests every menu shares.
#include "ui/menu.h"

#include <new>

#include "model/settings.h"
#include "ui/screen.h"
#include "ui/shell.h"

MenuHooks gMenuHooks;

bool IsLetterKey(uint8_t k, uint8_t capital) {
  if (k == capital) return true;
  // For 'O' (79) the small form is 79 + 32 = 111. The umlauts have no such fixed distance in code
  // page 437, so each is matched by its own code.
  if (capital >= 'A' && capital <= 'Z') return k == capital + ('a' - 'A');
  switch (capital) {
    case kCapitalAe:
      return k == 132;  // ä
    case kCapitalOe:
      return k == 148;  // ö
    case kCapitalUe:
      return k == 129;  // ü
    default:
      return false;
  }
}

// The main menu is drawn right after a shortage too: nothing here allocates.
void WriteMenuText(std::string_view text) {
  NormalColours();
  for (;;) {
    size_t open = text.find('~');
    size_t close = open == std::string_view::npos ? open : text.find('~', open + 1);
    // Without a closing '~' the rest is written as it stands, mark included.
    if (close == std::string_view::npos) break;
    if (open > 0) Write(text.substr(0, open));
    // Just the first character between the marks is shown; "~~" gives three blanks.
    const char key[] = {' ', close > open + 1 ? text[open + 1] : ' ', ' '};
    WriteInverse(std::string_view(key, sizeof key));
    text.remove_prefix(close + 1);
  }
  if (!text.empty()) Write(text);
}

void DrawMenuItems(std::span<const MenuItem> items) {
  for (const MenuItem& item : items) {
    if (item.row <= 0) continue;
    GotoXY(1, item.row);
    WriteMenuText(item.text);
  }
}

namespace {

bool HasPairs(const Menu& menu) {
  for (const MenuItem& item : menu.items)
    if (item.second != 0) return true;
  return false;
}

void ShowMenuHelp(const Menu& menu) {
  if (!gSettings.helpOn || !gMenuHooks.showHelp) return;
  gMenuHooks.showHelp(menu.help);
  if (menu.drawAfterHelp) menu.draw();
}

void Answer(const Menu& menu, const KeyEvent& e, uint8_t second) {
  if (e.extended) {
    if (e.second == key::F1) ShowMenuHelp(menu);
    return;
  }
  for (const MenuItem& item : menu.items) {
    if (!IsLetterKey(gShell.lastKey, item.key)) continue;
    if (item.second != 0 && !IsLetterKey(second, item.second)) continue;
    item.action();
    if (item.redraw) menu.draw();
  }
}

}  // namespace

void RunMenu(const Menu& menu) {
  const bool pairs = HasPairs(menu);
  if (!menu.drawBeforeEveryKey) menu.draw();
  for (;;) {
    if (menu.drawBeforeEveryKey) menu.draw();
    KeyEvent e = ReadWholeKey();
    gShell.lastKey = e.code;
    if (!e.extended && e.code == key::Esc) break;
    uint8_t second = 0;
    if (pairs && !e.extended) {
      KeyEvent s = ReadWholeKey();
      if (s.extended) continue;
      second = s.code;
    }
    if (!menu.shortage) {
      Answer(menu, e, second);
      continue;
    }
    try {
      Answer(menu, e, second);
    } catch (const std::bad_alloc&) {
      // The key comes from e because the action may have changed gShell.lastKey before memory ran
      // out.
      menu.shortage(e.extended ? e.second : e.code);
    }
  }
  gShell.lastKey = ' ';
}
