// The matrix menu and the deletion of the matrix and the results.
#include "matrix/matrix_menu.h"

#include "help/help.h"
#include "matrix/edit.h"
#include "matrix/store.h"
#include "matrix/tiles.h"
#include "model/lists.h"
#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "ui/screen.h"
#include "ui/shell.h"

void ResetMatrix() {
  ReleaseMatrix();
  gMatrix = MatrixState{};
  gMatrix.absent = 1;
  gMatrix.valid = 0;
  gMatrixEdit = MatrixEditState{};
  InstallMatrixViewHook();
}

void ShowMatrixMenu() {
  FullWindow();
  NormalColours();
  ClrScr();
  WhiteText();
  WriteLn("Matrix erstellen / löschen / ändern / sehen"_cp437);
  CyanText();
  WriteLn();
  WriteLn();
  WriteMenuKey(" E ", "rstellen der Anfangsmatrix");
  WriteLn();
  WriteLn();
  WriteMenuKey(" L ", "öschen der Matrix / der Ergebnisse"_cp437);
  WriteLn();
  WriteLn();
  WriteMenuKey(" Ä "_cp437, "ndern der Matrix");
  WriteLn();
  WriteLn();
  WriteMenuKey(" S ", "ehen der Matrix");
  WriteLn();
  WriteLn();
  WriteLn();
  WriteBackAndHelpCaptions();
  WriteLn();
  WriteLn();
  WriteLn();
}

void MatrixMenu() {
  if (gModel.terms.count <= 0) {
    MessageScreen("Erst Begriffe eingeben !");
    gShell.lastKey = ' ';
    return;
  }
  ShowMatrixMenu();
  for (;;) {
    uint8_t k = ReadKey();
    if (k == key::Esc) break;
    if (k == 0) {
      if (ReadKey() == key::F1 && gSettings.helpOn) {
        ShowHelpTopic(5);
        ShowMatrixMenu();
      }
      continue;
    }
    if (k == 'E' || k == 'e') {
      BuildInitialMatrix();
    } else if (k == 'L' || k == 'l') {
      DeleteMatrix();
    } else if (k == 142 || k == 132) {  // Ä, ä
      EditMatrix();
    } else if (k == 'S' || k == 's') {
      MatrixViewer(gModel.terms.count);
      ShowMatrixMenu();
    }
  }
  gShell.lastKey = ' ';
}

// A confirmation: ESC cancels, any other key but Alt and a key confirms; the
// second code of an extended key is taken along so that it cannot act in
// the menu afterwards.
bool ConfirmMatrixFunction(std::string_view action) {
  ClrScr();
  WriteCaption(" ESC ", "> Abbruch der Funktion:  ");
  WriteLn(action);
  WriteLn();
  return WaitForAnyKey() != key::Esc;
}

void DeleteMatrix() {
  if (ConfirmMatrixFunction("Löschen der Matrix / der Ergebnisse"_cp437)) {
    ClrScr();
    InverseColours();
    WriteLn("Die Matrix und die Ergebnisse werden gelöscht!"_cp437);
    NormalColours();
    WriteLn();
    Delay(500);
    FreeMatrix();
  }
  gShell.lastKey = ' ';
  ShowMatrixMenu();
}
