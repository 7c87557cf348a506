// Start-up, the run of the program, and the main loop, which tests the main
// menu's keys one after another and draws the menu after each function.
#include <cstring>
#include <new>

#include "analysis/analysis.h"
#include "app/app.h"
#include "entry/entry.h"
#include "files/config.h"
#include "files/term_files.h"
#include "help/help.h"
#include "matrix/matrix_menu.h"
#include "matrix/store.h"
#include "model/lists.h"
#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/dosfile.h"
#include "print/print_menu.h"
#include "print/protocol_file.h"
#include "protocol/channel.h"
#include "rules_menu/rules_menu.h"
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
    InitialiseProgramState({});
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    gShell.startupOk = false;
  }
}

// Every layer puts its own state right, from the bottom up.
void InitialiseProgramState(StartOptions options) {
  ResetModel();
  ResetSettings();
  ResetUi(options.unattended);
  ResetProtocol();
  ResetHelp();
  ResetMatrix();
  ResetAnalysis();
  ResetFiles();
  // The protocol of the previous run; what stays is not shown as this run's.
  if (!options.keepProtocolFile) RemoveProtocolFile();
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

static bool IsKey(uint8_t k, char letter) { return k == letter || k == letter + 32; }

void MainLoop() {
  for (;;) {
    ShowMainMenu();
    for (;;) {
      gShell.lastKey = ReadKey();
      uint8_t k = gShell.lastKey;
      // The boundary of every function of the menu: a shortage that one
      // could not report where it arose ends the function here.
      try {
        if (k == 0) {
          if (KeyPressed()) {
            k = ReadKey();
            if (k == key::F1) ShowHelpTopic(1);
          }
          continue;
        }
        if (k == key::Esc) break;
        // One independent test per key, as every function returns with the
        // last key set to a blank.
        if (IsKey(gShell.lastKey, 'B')) TermSituationMenu();
        if (IsKey(gShell.lastKey, 'M')) MatrixMenu();
        if (IsKey(gShell.lastKey, 'R')) RuleSelectionMenu();
        if (IsKey(gShell.lastKey, 'A')) RunAnalysis();
        if (IsKey(gShell.lastKey, 'D')) PrintMenu();
        if (IsKey(gShell.lastKey, 'S')) SaveTermSituation();
        if (IsKey(gShell.lastKey, 'L')) LoadTermSituation();
        if (IsKey(gShell.lastKey, 'P')) SwitchProtocolTarget();
        if (IsKey(gShell.lastKey, 'O')) ViewProtocolFile();
        if (IsKey(gShell.lastKey, 'T')) DeleteProtocolFile();
        if (IsKey(gShell.lastKey, 'K')) ConfigurationMenu();
        // After a function ran, the menu is drawn again here (the functions
        // leave that to the main loop).
        if (gShell.lastKey != k) ShowMainMenu();
      } catch (const std::bad_alloc&) {
        RecoverFromShortage(k);
      }
    }
    if (ConfirmProgramEnd()) break;
  }
  ClrScr();
  Present();
}
