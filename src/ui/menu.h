// Menus as data, and the one loop that runs them all. An item is its key
// (a letter in either case, or a pair of letters), the row that shows it
// and what it does; the loop reads whole keys, opens the menu's help topic
// on F1, leaves on ESC and passes over every other key.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/crt.h"
#include "platform/text_screen.h"
#include "ui/help_topics.h"

// The capital umlauts of code page 437 as menu keys ("Ä ndern der Matrix").
constexpr uint8_t kCapitalAe = 142, kCapitalOe = 153, kCapitalUe = 154;

// Whether key k is the letter capital in either case (A to Z, Ä, Ö, Ü); a
// capital that is no letter, such as Enter, matches only itself.
bool IsLetterKey(uint8_t k, uint8_t capital);

struct MenuItem {
  uint8_t key;     // a capital letter (its small form acts too), or a key such as Enter
  uint8_t second;  // the second letter of a two-letter command; 0: a one-key item
  int row;         // the screen row of the text, from column 1; 0: not shown
  // The key letter stands between two '~': "Pr~o~tokoll" shows as "Pr o tokoll"
  // with " o " in inverse.
  std::string_view text;
  void (*action)();
  bool redraw;  // the loop draws the menu again after the action
};

struct Menu {
  std::span<const MenuItem> items;
  void (*draw)() = nullptr;
  HelpTopic help{};                 // 0: none
  bool drawBeforeEveryKey = false;  // the screen shows values that its keys change
  bool drawAfterHelp = false;
  // The main loop's boundary: called with the key whose function ran out of
  // memory; nullptr lets the failure go on to the caller.
  void (*shortage)(uint8_t key) = nullptr;
};

// Writes an item's text at the cursor, its key letters in inverse.
void WriteMenuText(std::string_view text);
// Writes every item that has a row.
void DrawMenuItems(std::span<const MenuItem> items);

// Draws the menu and answers its keys until ESC; returns with the last key
// a blank. A key is tested against every item in turn, as the actions before
// left the last key (each of them leaves a blank), so one key runs one item.
// A menu with two-letter items takes its keys in pairs; an extended key in
// a pair drops the pair. Unknown keys change nothing.
void RunMenu(const Menu& menu);

// An item's action that calls F with a fixed argument: Bind<RuleListScreen, kListCut>.
template <auto F, auto Arg>
void Bind() {
  F(Arg);
}

// F1 reaches the help viewer through a hook the help layer installs; without
// it, and while help is off, F1 does nothing.
struct MenuHooks {
  void (*showHelp)(int topic);
};
extern MenuHooks gMenuHooks;
