// Start-up and the main loop: the main menu until the exit is confirmed.
#include <cstring>
#include <new>

#include "analysis/analysis.h"
#include "app/app.h"
#include "files/config.h"
#include "files/term_files.h"
#include "help/help.h"
#include "matrix/store.h"
#include "matrix/tiles.h"
#include "model/lists.h"
#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/dosfile.h"
#include "protocol/channel.h"
#include "ui/screen.h"
#include "ui/shell.h"

void ReleaseProgram() {
  ReleaseLists();
  ReleaseMatrix();
  EmptyHelpIndex();
  ResetProtocol();
}

void InitialiseProgram() {
  try {
    InitialiseProgramState(true);
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    gShell.startupOk = false;
  }
}

void InitialiseProgramState(bool deleteProtocolFile) {
  ReleaseProgram();
  gMatrix = MatrixState{};
  gTile = TileState{};
  gSettings.helpOn = false;
  gShell = ShellState{};
  ResetFramedWindows();
  NormalColours();
  ClrScr();
  CursorBlock();
  gModel.terms.count = gModel.results.count = gModel.premises.count = gModel.conclusions.count = 0;
  gTile.printDevice = 0;
  gSettings.analysisType = ' ';
  FillNameTables();
  InstallMatrixViewHook();
  InstallHelpHook();
  // The protocol of the previous run; what stays is not shown as this run's.
  if (deleteProtocolFile) RemoveProtocolFile();
  gEditor.termListKey = false;
  ResetTermFiles();
  gProtocol.singleStep = false;
  gProtocol.pageLine = 1;
  gMatrix.absent = 1;
  gMatrix.valid = 0;
  InitialiseRuleTable();
  EmptyHelpIndex();
  gShell.startupOk = true;
  if (!AllocateListHeads() || !AllocateMatrixHead()) {
    ShowOutOfMemory();
    gShell.startupOk = false;
  }
}

void ShowStartupFailure() {
  ClrScr();
  InverseColours();
  WriteLn(" Ihr Rechner hat nicht genug Speicherplatz, um dieses Programm auch nur zu ");
  WriteLn(" starten. Löschen Sie residente Utilitis u.a. und probieren Sie es erneut. "_cp437);
  WriteLn();
  WriteLn(" Sollte es auch danach nicht starten, haben Sie Pech ! ");
  NormalColours();
  WriteLn();
  Present();
}

void RunProgram() {
  try {
    ReadConfiguration();
    int target = gSettings.startupTarget;
    gProtocol.target = static_cast<uint8_t>(target >= 0 && target <= 2 ? target : 0);
    if (gProtocol.target == kTargetPrinter)
      CheckPrinter(gProtocol.target);
    else
      SelectProtocolTarget(gProtocol.target);
  } catch (const std::bad_alloc&) {
    // Without its configuration the program goes on as without the file.
    ApplyDefaults();
    gSettings.helpOn = false;
    gProtocol.target = kTargetScreen;
    for (std::string& control : gProtocol.active) control.clear();
    ShowOutOfMemory();
  }
  MainLoop();
}

void MainLoop() {
  do {
    RunMenu(kMainMenu);
  } while (!ConfirmProgramEnd());
  ClrScr();
  Present();
}
