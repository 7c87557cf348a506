// The term situation menu (main-menu key B) and the deletion of the whole
// term situation.
#include <string>

#include "entry/entry.h"
#include "entry/list_viewer.h"
#include "help/help.h"
#include "matrix/store.h"
#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "ui/screen.h"
#include "ui/shell.h"

namespace {

bool IsKey(uint8_t k, char capital) {
  return k == capital || k == capital + 32;
}

void DrawTermSituationMenu() {
  FullWindow();
  NormalColours();
  ClrScr();
  WhiteText();
  WriteLn("Begriffslage eingeben / ändern"_cp437);
  CyanText();
  WriteLn();
  WriteLn();
  WriteMenuKey(" L ", "öschen der Begriffslage"_cp437);
  WriteLn();
  WriteLn();
  WriteMenuKey(" B ", "egriffsbezeichnungen ");
  Write("/ -statusse und -verknüpfungen eingeben"_cp437);
  WriteLn();
  WriteLn();
  Write("B");
  WriteMenuKey(" e ", "griffsbezeichnungen ");
  Write("/ -statusse und -verknüpfungen einsehen ( Ergebnisse )"_cp437);
  WriteLn();
  WriteLn();
  WriteMenuKey(" P ", "rämissen eingeben"_cp437);
  WriteLn();
  WriteLn();
  WriteMenuKey(" K ", "onklusionen einsehen");
  WriteLn();
  WriteLn();
  WriteLn();
  WriteBackAndHelpCaptions();
  WriteLn();
  WriteLn();
  WriteLn();
}

}  // namespace

void DeleteTermSituation() {
  FullWindow();
  NormalColours();
  ClrScr();
  WriteCaption(" ESC ", "> Abbruch der Funktion:  Löschen der Begriffslage"_cp437);
  WriteLn();
  WriteLn();
  if (WaitForAnyKey() != key::Esc) {
    ClrScr();
    InverseColours();
    WriteLn("Begriffslage wird gelöscht!"_cp437);
    NormalColours();
    WriteLn();
    Delay(500);
    ClearTermSituation();
  }
  gShell.lastKey = ' ';
}

void TermSituationMenu() {
  DrawTermSituationMenu();
  do {
    gShell.lastKey = ReadKey();
    // Every function returns with the last key set to a blank, so no later
    // test of the same round acts on it.
    if (IsKey(gShell.lastKey, 'L')) {
      DeleteTermSituation();
      DrawTermSituationMenu();
    }
    if (IsKey(gShell.lastKey, 'B')) {
      EditTermList(gModel.terms, true);
      DrawTermSituationMenu();
    }
    if (IsKey(gShell.lastKey, 'E')) {
      EditTermList(gModel.results, false);
      DrawTermSituationMenu();
    }
    if (IsKey(gShell.lastKey, 'P')) {
      EditJudgementList(gModel.premises, "Prämisse"_cp437, 0, gModel.terms.count, gModel.terms,
                        true);
      DrawTermSituationMenu();
    }
    if (IsKey(gShell.lastKey, 'K')) {
      ViewConclusionList();
      DrawTermSituationMenu();
    }
    if (gShell.lastKey == 0 && KeyPressed()) {
      gShell.lastKey = ReadKey();
      if (gShell.lastKey == key::F1) ShowHelpTopic(2);
    }
  } while (gShell.lastKey != key::Esc);
  gShell.lastKey = ' ';
}
