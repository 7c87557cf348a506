// Rule selection behind main-menu key R: the four presets, the single-rule
// menu with the three group switches, and the six lists of single rules.
#include "rules_menu/rules_menu.h"

#include <string>

#include "engine/rule_table.h"
#include "help/help.h"
#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/shell.h"

namespace {

// Writes nothing while help is switched off, so a legend never offers F1 then. The two leading
// blanks set the hint apart from the ESC entry before it.
void WriteLegendEnd() {
  if (!gSettings.helpOn) return;
  Write("  ");
  WriteCaption(" F1 ", "> Hilfe");
}

// Both texts are five characters wide, so drawing one state over the other leaves no remnant.
void WriteSwitch(int column, int row, uint8_t on) {
  GotoXY(column, row);
  WriteInverse(on ? " EIN " : " AUS ");
}

void ApplyMeaningful() {
  gRules.manualChoice = 1;
  ApplyPresetMeaningful();
}
// Here manualChoice is set after the preset, so it ends as 1 whatever the preset stores; in the
// other three the preset runs last and has the final say.
void ApplySyllogistic() {
  ApplyPresetSyllogistic();
  gRules.manualChoice = 1;
}
void ApplyMinimal() {
  gRules.manualChoice = 1;
  ApplyPresetMinimal();
}
void ApplyAll() {
  gRules.manualChoice = 1;
  ApplyPresetAll();
}

constexpr MenuItem kSelectionItems[] = {
    {'N', 0, 4, "~N~ur sinnvolle Regeln", ApplyMeaningful, true},
    {'S', 0, 6, "~S~yllogistische Regeln ( nur )", ApplySyllogistic, true},
    {'M', 0, 8, "~M~inimaler Regelsatz", ApplyMinimal, true},
    {'J', 0, 10, "~J~ede Regel anwenden", ApplyAll, true},
    {'E', 0, 13, "~E~inzelne Regeln ein/aus schalten", SingleRuleMenu, true},
};

void DrawRuleSelectionMenu() {
  FullWindow();
  NormalColours();
  ClrScr();
  GotoXY(1, 1);
  WhiteText();
  Write("Auswahl der anzuwendenden Regeln: ");
  // A preset letter of 0 shows as a blank. The array has no terminating zero, hence the explicit
  // length 3 below.
  const char letter[] = {' ', gRules.presetLetter ? gRules.presetLetter : ' ', ' '};
  WriteInverse(std::string_view(letter, 3));
  DrawMenuItems(kSelectionItems);
  GotoXY(1, 16);
  WriteCaption(" ESC ", "> Zurück"_cp437);
  WriteLegendEnd();
}

// Any non-zero value counts as on and becomes 0; zero becomes 1. Every switch change also marks
// the selection as a manual choice.
void Toggle(uint8_t& on) {
  on = on ? 0 : 1;
  gRules.manualChoice = 1;
}
void ToggleTotalIdentity() {
  Toggle(gRules.totalIdentitySwitch);
}
void ToggleDiagonal() {
  Toggle(gRules.diagonalSwitch);
}
void ToggleContradiction() {
  Toggle(gRules.contradictionSwitch);
}

// T, D and K flip a flag in place, the other keys open a rule list. The rows of those three must
// match the rows DrawSingleRuleMenu passes to WriteSwitch (4, 7 and 16).
constexpr MenuItem kSingleRuleItems[] = {
    {'T', 0, 4, "~T~otalidentitäten Prüfung"_cp437, ToggleTotalIdentity, true},
    {'W', 0, 5, "~W~idersprüche / Inhaltsleerheiten Prüfung"_cp437,
     Bind<RuleListScreen, kListEmptiness>, true},
    {'D', 0, 7, "~D~iagonalregeln ( Vergeßbarkeitsprinzip )"_cp437, ToggleDiagonal, true},
    {'S', 0, 8, "~S~yllogistische Regeln", Bind<RuleListScreen, kListSyllogistic>, true},
    {'V', 0, 10, "~V~EL - Regeln", Bind<RuleListScreen, kListVel>, true},
    {'E', 0, 11, "~E~T  - Regeln", Bind<RuleListScreen, kListEt>, true},
    {'C', 0, 12, "S~c~hnitt - Regeln", Bind<RuleListScreen, kListCut>, true},
    {'I', 0, 14, "~I~ndividuen- und Nicht-Individuenregeln", Bind<RuleListScreen, kListIndividual>,
     true},
    {'K', 0, 16, "~K~ontradiktionen Test", ToggleContradiction, true},
};

void DrawSingleRuleMenu() {
  // Drawing the menu is enough to set the letter, even if no rule is changed; the rule selection
  // then shows E in its title line.
  gRules.presetLetter = 'E';
  FullWindow();
  NormalColours();
  ClrScr();
  GotoXY(1, 1);
  WhiteText();
  Write("Einzelne Regeln ein/aus schalten");
  NormalColours();
  DrawMenuItems(kSingleRuleItems);
  // The toggles change only the flags; the new state appears when these lines run again.
  WriteSwitch(29, 4, gRules.totalIdentitySwitch);
  WriteSwitch(45, 7, gRules.diagonalSwitch);
  WriteSwitch(25, 16, gRules.contradictionSwitch);
  GotoXY(1, 19);
  WriteCaption(" ESC ", "> Zurück"_cp437);
  WriteLegendEnd();
}

const Menu kRuleSelectionMenu = {
    .items = kSelectionItems, .draw = DrawRuleSelectionMenu, .help = kHelpRuleSelection};
const Menu kSingleRuleMenu = {
    .items = kSingleRuleItems, .draw = DrawSingleRuleMenu, .help = kHelpSingleRules};

struct RuleList {
  RuleListing listing;
  std::string_view title;
  HelpTopic helpTopic;
};

// Searched by the listing value, not by index, so the order of the rows is free.
const RuleList kRuleLists[] = {
    {kListEmptiness, "Widerspruchs/Inhaltsleerheiten - Regeln:", kHelpEmptinessRules},
    {kListSyllogistic, "Syllogistische Regeln:", kHelpSyllogisticRules},
    {kListVel, "VEL - Regeln:", kHelpVelRules},
    {kListEt, "ET - Regeln:", kHelpEtRules},
    {kListCut, "Schnitt - Regeln:", kHelpCutRules},
    {kListIndividual, "Individual- und Nicht-Individual - Regeln:", kHelpIndividualRules},
};

// Pads on the left: a label of 3 characters gets 7 blanks at width 10. Longer text is kept whole,
// not cut.
std::string RightAligned(std::string_view text, size_t width) {
  std::string s;
  if (text.size() < width) s.assign(width - text.size(), ' ');
  s += text;
  return s;
}

// The label field and the 5 blanks after it, in normal video.
void WriteRuleLabel(const RuleRef& rule, int row) {
  GotoXY(1, row);
  NormalColours();
  Write(RightAligned(rule.label, 10));
  Write("     ");
}

// The label field takes columns 1 to 15 for labels of up to 10 characters, so the state starts in
// column 16.
void WriteRuleRow(const RuleRef& rule, int row) {
  WriteRuleLabel(rule, row);
  Write(*rule.on ? "EIN" : "AUS");
}

void DrawRuleList(const RuleList& list, const RuleRef* rules, int count) {
  FullWindow();
  NormalColours();
  ClrScr();
  GotoXY(1, 1);
  WhiteText();
  Write(list.title);
  // Rule 1 stands on row 4. With the legend on row 23, rows 4 to 22 have room for 19 rules.
  for (int i = 1; i <= count; ++i) WriteRuleRow(rules[i - 1], i + 3);
  GotoXY(1, 23);
  WriteCaption(" ESC ", "> Zurück  <"_cp437);
  InverseColours();
  Write(" ENTER ");
  NormalColours();
  Write("> Umschalten  ");
  WriteUpDownArrows();
  Write(" ± 1 Pos.  "_cp437);
  if (gSettings.helpOn) WriteCaption(" F1 ", "> Hilfe");
}

}  // namespace

void RuleListScreen(RuleListing listing) {
  // A listing that is not in the table falls back to the first list.
  const RuleList* list = &kRuleLists[0];
  for (const RuleList& l : kRuleLists)
    if (l.listing == listing) list = &l;
  const std::span<const RuleRef> rules = ListRules(list->listing);
  const int count = static_cast<int>(rules.size());
  DrawRuleList(*list, rules.data(), count);
  int current = 1;
  for (;;) {
    // Wraps the position at both ends: with 5 rules, Down from 5 gives 6 and becomes 1, Up from 1
    // gives 0 and becomes 5.
    if (current < 1) current = count;
    if (current > count) current = 1;
    const RuleRef& rule = rules[current - 1];
    int row = current + 3;
    GotoXY(1, row);
    InverseColours();
    // The leading blank moves the highlighted label one column right, to columns 1 to 11; the 15
    // columns of WriteRuleLabel later cover it completely, and the state in column 16 stays
    // untouched.
    Write(" ");
    Write(RightAligned(rule.label, 10));
    NormalColours();
    GotoXY(1, 25);
    KeyEvent e = ReadWholeKey();
    if (e.extended) {
      // The highlight is removed before the position can change; for a key without a function the
      // next pass simply draws it again.
      WriteRuleLabel(rule, row);
      if (e.second == key::Up)
        --current;
      else if (e.second == key::Down)
        ++current;
      else if (e.second == key::F1)
        ShowHelpTopic(list->helpTopic);
    } else if (e.code == key::Enter) {
      // The flag is written through the rule's pointer at once, so ESC leaves the list without
      // undoing anything. Moving on afterwards lets repeated ENTER switch successive rules.
      gRules.manualChoice = 1;
      *rule.on = *rule.on ? 0 : 1;
      WriteRuleRow(rule, row);
      ++current;
    } else if (e.code == key::Esc) {
      break;
    }
  }
  gShell.lastKey = ' ';
}

void SingleRuleMenu() {
  RunMenu(kSingleRuleMenu);
}

void RuleSelectionMenu() {
  RunMenu(kRuleSelectionMenu);
}
