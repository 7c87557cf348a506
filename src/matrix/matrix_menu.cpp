// The matrix menu and the deletion of the matrix and the results.
#include "matrix/matrix_menu.h"

#include "engine/build.h"
#include "engine/store.h"
#include "matrix/edit.h"
#include "matrix/tiles.h"
#include "model/lists.h"
#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "protocol/channel.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/shell.h"

void ResetMatrix() {
  ResetMatrixStore();
  gMatrixEdit = MatrixEditState{};
  InstallMatrixViewHook();
  gProtocolHooks.listsShort = ShowListsShortMessage;
}

namespace {

void ViewMatrix() {
  MatrixViewer(gModel.terms.count);
}

// The build, the deletion and direct editing draw the menu again themselves.
constexpr MenuItem kItems[] = {
    {'E', 0, 4, "~E~rstellen der Anfangsmatrix", BuildInitialMatrix, false},
    {'L', 0, 6, "~L~öschen der Matrix / der Ergebnisse"_cp437, DeleteMatrix, false},
    {kCapitalAe, 0, 8, "~Ä~ndern der Matrix"_cp437, EditMatrix, false},
    {'S', 0, 10, "~S~ehen der Matrix", ViewMatrix, true},
};

}  // namespace

void ShowMatrixMenu() {
  FullWindow();
  NormalColours();
  ClrScr();
  WhiteText();
  WriteLn("Matrix erstellen / löschen / ändern / sehen"_cp437);
  CyanText();
  DrawMenuItems(kItems);
  GotoXY(1, 13);
  WriteBackAndHelpCaptions();
  WriteLn();
  WriteLn();
  WriteLn();
}

namespace {
const Menu kMatrixMenu = {
    .items = kItems, .draw = ShowMatrixMenu, .help = kHelpMatrixMenu, .drawAfterHelp = true};
}  // namespace

void MatrixMenu() {
  if (gModel.terms.count <= 0) {
    MessageScreen("Erst Begriffe eingeben !");
    gShell.lastKey = ' ';
    return;
  }
  RunMenu(kMatrixMenu);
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

void BuildInitialMatrix() {
  gProtocol.continueRun = true;
  if (ConfirmMatrixFunction("Erstellen der Matrix")) {
    ClrScr();
    if (RunInitialMatrixBuild(ChannelSink()) == BuildStatus::kNoMemory) ShowOutOfMemory();
  }
  gShell.lastKey = ' ';
  ShowMatrixMenu();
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
