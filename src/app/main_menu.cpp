// The main menu screen, the exit confirmation, the out-of-memory message
// and the guard of key A.
#include <cstdio>
#include <string>

#include "app/app.h"
#include "engine/analysis.h"
#include "engine/layout.h"
#include "engine/store.h"
#include "entry/entry.h"
#include "entry/follows_screen.h"
#include "files/config.h"
#include "files/term_files.h"
#include "matrix/analysis_screen.h"
#include "matrix/matrix_menu.h"
#include "model/lists.h"
#include "model/settings.h"
#include "model/term_index.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/heap.h"
#include "print/print_menu.h"
#include "print/protocol_file.h"
#include "protocol/channel.h"
#include "rules_menu/rules_menu.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/shell.h"

FreeMemoryOverride gFreeMemoryOverride;

// Every function returns with the last key a blank and leaves the menu to
// be drawn again here.
static constexpr MenuItem kMainMenuItems[] = {
    {'B', 0, 7, "~B~egriffslage eingeben / ändern"_cp437, TermSituationMenu, true},
    {'M', 0, 8, "~M~atrix erstellen / löschen / ändern / sehen"_cp437, MatrixMenu, true},
    {'R', 0, 9, "~R~egelauswahl", RuleSelectionMenu, true},
    {'A', 0, 10, "~A~nalyse durchführen"_cp437, RunAnalysis, true},
    {'F', 0, 11, "~F~olgerung prüfen ( Herleitung / Gegenmodell )"_cp437, CheckConsequenceScreen,
     true},
    {'D', 0, 12, "~D~ruck - Funktionen", PrintMenu, true},
    {'S', 0, 13, "~S~peichern einer Begriffslage", SaveTermSituation, true},
    {'L', 0, 14, "~L~aden einer Begriffslage", LoadTermSituation, true},
    {'P', 0, 16, "~P~rotokoll auf ", SwitchProtocolTarget, true},
    {'O', 0, 17, "Pr~o~tokoll ausgeben", ViewProtocolFile, true},
    {'T', 0, 18, "Pro~t~okolldatei löschen"_cp437, DeleteProtocolFile, true},
    {'K', 0, 20, "~K~onfiguration ändern"_cp437, ConfigurationMenu, true},
};

// The boundary of every function of the menu: a shortage that one could
// not report where it arose ends the function in RecoverFromShortage.
const Menu kMainMenu = {.items = kMainMenuItems,
                        .draw = ShowMainMenu,
                        .help = kHelpMainMenu,
                        .shortage = RecoverFromShortage};

// The main menu is drawn right after a shortage too, so it allocates nothing.
static void BannerRow(int row, std::string_view left, std::string_view fill,
                      std::string_view right) {
  GotoXY(1, row);
  char s[80];
  s[0] = s[79] = ' ';
  s[1] = left[0];
  for (int i = 2; i < 78; ++i) s[i] = fill[0];
  s[78] = right[0];
  PutText(1, row, std::string_view(s, sizeof s));
}

void ShowMainMenu() {
  FullWindow();
  NormalColours();
  ClrScr();
  WhiteText();
  BlueBackground();
  BannerRow(1, "╔"_cp437, "═"_cp437, "╗"_cp437);
  BannerRow(2, "║"_cp437, " ", "║"_cp437);
  BannerRow(3, "║"_cp437, " ", "║"_cp437);
  BannerRow(4, "║"_cp437, " ", "║"_cp437);
  BannerRow(5, "╚"_cp437, "═"_cp437, "╝"_cp437);
  InverseColours();
  PutText(3 + 33, 3, " KORVANTE ");
  WhiteText();
  BlueBackground();
  PutText(3, 4, "   Version 1.3");
  long long total, largest;
  MeasureFreeMemory(total, largest);
  if (gFreeMemoryOverride.total > 0) {
    total = gFreeMemoryOverride.total;
    largest = gFreeMemoryOverride.largest > 0 ? gFreeMemoryOverride.largest : total;
  }
  char text[80];
  int column;
  // Measured, the two are equal; the override may give a smaller block.
  if (largest == total) {
    std::snprintf(text, sizeof text, "%lld Bytes frei !", total);
    column = 59;
  } else {
    std::snprintf(text, sizeof text, "%lld - %lld Bytes frei !", largest, total);
    column = 50;
  }
  const std::string_view memory = text;
  // Large figures move left so that they stay inside the frame.
  int last = column + static_cast<int>(memory.size()) - 1;
  if (last > 78) column -= last - 78;
  if (column < 18) column = 18;
  PutText(column, 4, memory.substr(0, static_cast<size_t>(78 - column + 1)));
  NormalColours();
  DrawMenuItems(kMainMenuItems);
  GotoXY(18, 16);
  switch (gProtocol.target) {
    case ProtocolTarget::kScreen:
      WriteInverse(" BILDSCHIRM ");
      break;
    case ProtocolTarget::kFile:
      WriteInverse(" DATEI KORVANTE.PRO ");
      break;
    default:
      WriteInverse(" DRUCKER PRN ");
      break;
  }
  GotoXY(1, 23);
  WriteCaption(" ESC ", "> Ende");
  if (gSettings.helpOn) {
    Write("  ");
    WriteCaption(" F1 ", "> Hilfe");
  }
  WriteLn();
  WriteLn();
}

bool ConfirmProgramEnd() {
  ClrScr();
  // With work not saved, one stray key must not lose it: only J ends then.
  const bool unsaved = SituationUnsaved();
  WriteCaption(" ESC ", "> Abbruch der Funktion:  Programmabbruch");
  WriteLn();
  WriteLn();
  if (unsaved) {
    WriteInverse(" Die Begriffslage ist nicht gespeichert ! ");
    WriteLn();
    WriteLn();
    WriteCaption(" J ", "> Programm trotzdem beenden   jede andere Taste > Zurück"_cp437);
    WriteLn();
    WriteLn();
  }
  // Only a key typed as such ends the program: an extended key (Alt+letter
  // among them), pasted text or the late rest of a split key sequence could
  // end it unasked and lose the term situation.
  for (;;) {
    KeyEvent e = ReadKeyEvent();
    if (e.extended || e.pasted || e.remainder) continue;
    if (unsaved) return e.code == 'J' || e.code == 'j';
    return e.code != key::Esc;
  }
}

void RecoverFromShortage(uint8_t k) {
  // A protocol run or print job that stopped: its channel, text buffer and
  // term index, its framed windows and screen settings.
  ProtocolClose();
  EndProtocolText();
  FreeTermIndex(gTermIndex);
  ResetFramedWindows();
  FullWindow();
  NormalColours();
  gCrt.directVideo = true;
  CursorBlock();
  // A build or a change of the terms that stopped half-way may leave a
  // matrix that does not say what the terms say: it must be built again.
  if (IsLetterKey(k, 'B') || IsLetterKey(k, 'M')) gMatrix.valid = false;
  // An edit that stopped may have changed a list before it could say so.
  if (IsLetterKey(k, 'B')) NoteSituationChanged();
  // A load dialogue always ends so.
  if (IsLetterKey(k, 'L')) ForgetMatrixAfterLoad();
  // A print job ends with the control strings of the protocol target
  // again; the printer's own are those it printed with.
  if (IsLetterKey(k, 'D') && gProtocol.target != ProtocolTarget::kPrinter)
    for (std::string& control : gProtocol.active) control.clear();
  ShowOutOfMemory();
  ShowMainMenu();
}

void RunAnalysis() {
  if (gModel.terms.count <= 0) {
    MessageScreen(" Erst Begriffe eingeben ! ");
  } else if (!gMatrix.valid || gMatrix.absent) {
    MessageScreen(" Erst die Matrix erstellen lassen ! ");
  } else {
    DeductiveAnalysis();
  }
  gShell.lastKey = ' ';
}
