// The term situation menu (main-menu key B) and the deletion of the whole
// term situation.
#include <string>

#include "engine/store.h"
#include "entry/entry.h"
#include "entry/list_viewer.h"
#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/shell.h"

namespace {

void EditTerms() {
  EditTermList(gModel.terms, true);
}
void ViewResultTerms() {
  EditTermList(gModel.results, false);
}
void EditPremises() {
  // The term count is read each time the entry is chosen, so terms entered just before are known.
  // With no terms yet, EditJudgementList shows its message instead of the list.
  EditJudgementList(gModel.premises, "Prämisse"_cp437, 0, gModel.terms.count, gModel.terms, true);
}

// The letter between the tildes is the item's key. Two texts begin with the same word, so the
// results use its second letter, E, and leave B to the editor.
constexpr MenuItem kItems[] = {
    {'L', 0, 4, "~L~öschen der Begriffslage"_cp437, DeleteTermSituation, true},
    {'B', 0, 6, "~B~egriffsbezeichnungen / -statusse und -verknüpfungen eingeben"_cp437, EditTerms,
     true},
    {'E', 0, 8,
     "B~e~griffsbezeichnungen / -statusse und -verknüpfungen einsehen ( Ergebnisse )"_cp437,
     ViewResultTerms, true},
    {'P', 0, 10, "~P~rämissen eingeben"_cp437, EditPremises, true},
    {'K', 0, 12, "~K~onklusionen einsehen", ViewConclusionList, true},
};

void DrawTermSituationMenu() {
  FullWindow();
  NormalColours();
  ClrScr();
  WhiteText();
  WriteLn("Begriffslage eingeben / ändern"_cp437);
  CyanText();
  DrawMenuItems(kItems);
  GotoXY(1, 15);
  WriteBackAndHelpCaptions();
  WriteLn();
  WriteLn();
  WriteLn();
}

const Menu kTermSituationMenu = {
    .items = kItems, .draw = DrawTermSituationMenu, .help = kHelpTermSituationMenu};

}  // namespace

void DeleteTermSituation() {
  FullWindow();
  NormalColours();
  ClrScr();
  WriteCaption(" ESC ", "> Abbruch der Funktion:  Löschen der Begriffslage"_cp437);
  WriteLn();
  WriteLn();
  // Any key other than ESC confirms, and the whole situation is then deleted without a further
  // question.
  if (WaitForAnyKey() != key::Esc) {
    ClrScr();
    InverseColours();
    WriteLn("Begriffslage wird gelöscht!"_cp437);
    NormalColours();
    WriteLn();
    // Holds the message for half a second before the deletion starts.
    Delay(500);
    ClearTermSituation();
  }
  // Set on both paths, so neither the confirming key nor ESC remains as the shell's last key.
  gShell.lastKey = ' ';
}

void TermSituationMenu() {
  RunMenu(kTermSituationMenu);
}
