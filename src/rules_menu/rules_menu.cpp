// Rule selection behind main-menu key R: the four presets, the single-rule
// menu with the three group switches, and the six lists of single rules.
#include "rules_menu/rules_menu.h"

#include <string>

#include "analysis/rule_table.h"
#include "help/help.h"
#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "ui/screen.h"
#include "ui/shell.h"

namespace {

bool IsLetter(uint8_t k, char upper) {
  return k == upper || k == upper + 32;
}

// The second code of an extended key, or 0 when none follows.
uint8_t ReadExtendedCode() {
  return KeyPressed() ? ReadKey() : 0;
}

void WriteLegendEnd() {
  if (!gSettings.helpOn) return;
  Write("  ");
  WriteCaption(" F1 ", "> Hilfe");
}

void WriteSwitch(int column, int row, uint8_t on) {
  GotoXY(column, row);
  WriteInverse(on ? " EIN " : " AUS ");
}

void DrawRuleSelectionMenu() {
  FullWindow();
  NormalColours();
  ClrScr();
  GotoXY(1, 1);
  WhiteText();
  Write("Auswahl der anzuwendenden Regeln: ");
  const char letter[] = {' ', gRules.presetLetter ? gRules.presetLetter : ' ', ' '};
  WriteInverse(std::string_view(letter, 3));
  GotoXY(1, 4);
  WriteMenuKey(" N ", "ur sinnvolle Regeln");
  GotoXY(1, 6);
  WriteMenuKey(" S ", "yllogistische Regeln ( nur )");
  GotoXY(1, 8);
  WriteMenuKey(" M ", "inimaler Regelsatz");
  GotoXY(1, 10);
  WriteMenuKey(" J ", "ede Regel anwenden");
  GotoXY(1, 13);
  WriteMenuKey(" E ", "inzelne Regeln ein/aus schalten");
  GotoXY(1, 16);
  WriteCaption(" ESC ", "> Zurück"_cp437);
  WriteLegendEnd();
}

void DrawSingleRuleMenu() {
  gRules.presetLetter = 'E';
  FullWindow();
  NormalColours();
  ClrScr();
  GotoXY(1, 1);
  WhiteText();
  Write("Einzelne Regeln ein/aus schalten");
  NormalColours();
  GotoXY(1, 4);
  WriteMenuKey(" T ", "otalidentitäten Prüfung"_cp437);
  WriteSwitch(29, 4, gRules.totalIdentitySwitch);
  GotoXY(1, 5);
  WriteMenuKey(" W ", "idersprüche / Inhaltsleerheiten Prüfung"_cp437);
  GotoXY(1, 7);
  WriteMenuKey(" D ", "iagonalregeln ( Vergeßbarkeitsprinzip )"_cp437);
  WriteSwitch(45, 7, gRules.diagonalSwitch);
  GotoXY(1, 8);
  WriteMenuKey(" S ", "yllogistische Regeln");
  GotoXY(1, 10);
  WriteMenuKey(" V ", "EL - Regeln");
  GotoXY(1, 11);
  WriteMenuKey(" E ", "T  - Regeln");
  GotoXY(1, 12);
  Write("S");
  WriteMenuKey(" c ", "hnitt - Regeln");
  GotoXY(1, 14);
  WriteMenuKey(" I ", "ndividuen- und Nicht-Individuenregeln");
  GotoXY(1, 16);
  WriteMenuKey(" K ", "ontradiktionen Test");
  WriteSwitch(25, 16, gRules.contradictionSwitch);
  GotoXY(1, 19);
  WriteCaption(" ESC ", "> Zurück"_cp437);
  WriteLegendEnd();
}

struct RuleList {
  char key;
  RuleListing listing;
  std::string_view title;
  int helpTopic;
};

const RuleList kRuleLists[] = {
    {'W', kListEmptiness, "Widerspruchs/Inhaltsleerheiten - Regeln:", 10},
    {'S', kListSyllogistic, "Syllogistische Regeln:", 11},
    {'V', kListVel, "VEL - Regeln:", 12},
    {'E', kListEt, "ET - Regeln:", 13},
    {'C', kListCut, "Schnitt - Regeln:", 14},
    {'I', kListIndividual, "Individual- und Nicht-Individual - Regeln:", 15},
};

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
  const RuleList* list = &kRuleLists[0];
  for (const RuleList& l : kRuleLists)
    if (l.listing == listing) list = &l;
  RuleRef rules[64];
  int count = ListRules(list->listing, rules);
  DrawRuleList(*list, rules, count);
  int current = 1;
  for (;;) {
    if (current < 1) current = count;
    if (current > count) current = 1;
    const RuleRef& rule = rules[current - 1];
    int row = current + 3;
    GotoXY(1, row);
    InverseColours();
    Write(" ");
    Write(RightAligned(rule.label, 10));
    NormalColours();
    GotoXY(1, 25);
    uint8_t k = ReadKey();
    if (k == key::Enter) {
      gRules.manualChoice = 1;
      *rule.on = *rule.on ? 0 : 1;
      WriteRuleRow(rule, row);
      ++current;
    } else if (k == 0) {
      WriteRuleLabel(rule, row);
      uint8_t code = ReadExtendedCode();
      if (code == key::Up)
        --current;
      else if (code == key::Down)
        ++current;
      else if (code == key::F1)
        ShowHelpTopic(list->helpTopic);
    } else if (k == key::Esc) {
      break;
    }
  }
  gShell.lastKey = ' ';
  DrawSingleRuleMenu();
}

void SingleRuleMenu() {
  DrawSingleRuleMenu();
  for (;;) {
    uint8_t k = ReadKey();
    gShell.lastKey = k;
    if (k == key::Esc) break;
    if (k == 0) {
      if (ReadExtendedCode() == key::F1) ShowHelpTopic(9);
      continue;
    }
    uint8_t* toggled = nullptr;
    if (IsLetter(k, 'T'))
      toggled = &gRules.totalIdentitySwitch;
    else if (IsLetter(k, 'D'))
      toggled = &gRules.diagonalSwitch;
    else if (IsLetter(k, 'K'))
      toggled = &gRules.contradictionSwitch;
    if (toggled) {
      *toggled = *toggled ? 0 : 1;
      gRules.manualChoice = 1;
      DrawSingleRuleMenu();
      continue;
    }
    for (const RuleList& l : kRuleLists)
      if (IsLetter(k, l.key)) RuleListScreen(l.listing);
  }
  gShell.lastKey = ' ';
  DrawRuleSelectionMenu();
}

void RuleSelectionMenu() {
  DrawRuleSelectionMenu();
  for (;;) {
    uint8_t k = ReadKey();
    gShell.lastKey = k;
    if (k == key::Esc) break;
    if (k == 0) {
      if (ReadExtendedCode() == key::F1) ShowHelpTopic(8);
      continue;
    }
    bool applied = true;
    if (IsLetter(k, 'N')) {
      gRules.manualChoice = 1;
      ApplyPresetMeaningful();
    } else if (IsLetter(k, 'S')) {
      ApplyPresetSyllogistic();
      gRules.manualChoice = 1;
    } else if (IsLetter(k, 'M')) {
      gRules.manualChoice = 1;
      ApplyPresetMinimal();
    } else if (IsLetter(k, 'J')) {
      gRules.manualChoice = 1;
      ApplyPresetAll();
    } else if (IsLetter(k, 'E')) {
      SingleRuleMenu();
      applied = false;
    } else {
      applied = false;
    }
    if (applied) DrawRuleSelectionMenu();
  }
  gShell.lastKey = ' ';
}
