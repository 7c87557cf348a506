// The main menu screen, the out-of-memory message and the guard of key A.
#include <string>

#include "analysis/analysis.h"
#include "app/app.h"
#include "matrix/store.h"
#include "model/lists.h"
#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/heap.h"
#include "protocol/channel.h"
#include "ui/screen.h"
#include "ui/shell.h"

FreeMemoryOverride gFreeMemoryOverride;

static void BannerRow(int row, std::string_view left, std::string_view fill, std::string_view right) {
  GotoXY(1, row);
  std::string s = " ";
  s += left;
  for (int i = 0; i < 76; ++i) s += fill;
  s += right;
  s += " ";
  PutText(1, row, s);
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
  std::string memory;
  int column;
  if (largest == total) {
    memory = std::to_string(total) + " Bytes frei !";
    column = 59;
  } else {
    memory = std::to_string(largest) + " - " + std::to_string(total) + " Bytes frei !";
    column = 50;
  }
  // Large figures move left so that they stay inside the frame.
  int last = column + static_cast<int>(memory.size()) - 1;
  if (last > 78) column -= last - 78;
  if (column < 18) column = 18;
  PutText(column, 4, memory.substr(0, static_cast<size_t>(78 - column + 1)));
  NormalColours();
  GotoXY(1, 7);
  WriteMenuKey(" B ", "egriffslage eingeben / ändern"_cp437);
  GotoXY(1, 8);
  WriteMenuKey(" M ", "atrix erstellen / löschen / ändern / sehen"_cp437);
  GotoXY(1, 9);
  WriteMenuKey(" R ", "egelauswahl");
  GotoXY(1, 10);
  WriteMenuKey(" A ", "nalyse durchführen"_cp437);
  GotoXY(1, 12);
  WriteMenuKey(" D ", "ruck - Funktionen");
  GotoXY(1, 13);
  WriteMenuKey(" S ", "peichern einer Begriffslage");
  GotoXY(1, 14);
  WriteMenuKey(" L ", "aden einer Begriffslage");
  GotoXY(1, 16);
  WriteMenuKey(" P ", "rotokoll auf ");
  GotoXY(18, 16);
  switch (gProtocol.target) {
    case kTargetScreen: WriteInverse(" BILDSCHRIM "); break;
    case kTargetFile: WriteInverse(" DATEI KORVANTE.PRO "); break;
    default: WriteInverse(" DRUCKER PRN "); break;
  }
  GotoXY(1, 17);
  Write("Pr");
  WriteMenuKey(" o ", "tokoll ausgeben");
  GotoXY(1, 18);
  Write("Pro");
  WriteMenuKey(" t ", "okolldatei löschen"_cp437);
  GotoXY(1, 20);
  WriteMenuKey(" K ", "onfiguration ändern"_cp437);
  GotoXY(1, 23);
  WriteCaption(" ESC ", "> Ende");
  if (gSettings.helpOn) {
    Write("  ");
    WriteCaption(" F1 ", "> Hilfe");
  }
  WriteLn();
  WriteLn();
}

void RunAnalysis() {
  if (gModel.terms.count <= 0) {
    MessageScreen(" Erst Begriffe eingeben ! ");
  } else if (gMatrix.valid != 1 || gMatrix.absent != 0) {
    MessageScreen(" Erst die Matrix erstellen lassen ! ");
  } else {
    DeductiveAnalysis();
  }
  gShell.lastKey = ' ';
}
