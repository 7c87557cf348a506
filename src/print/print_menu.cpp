// The print menu behind main-menu key D, the steps every print job shares,
// the lexicon and the page feed.
#include "print/print_menu.h"

#include "help/help.h"
#include "matrix/tiles.h"
#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "protocol/channel.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/shell.h"

namespace {

// Every print function ends with EndPrintFunction, which draws the menu again.
constexpr MenuItem kItems[] = {
    {'M', 0, 4, "~M~atrix ausdrucken", PrintMatrix, false},
    {'A', 0, 6, "~A~lle Felder der Matrix oberhalb der Hauptdiagonale in Urteilsform ausdrucken",
     PrintUpperFields, false},
    {'E', 0, 8, "~E~inzelne Felder der Matrix in Urteilsform ausdrucken", PrintSingleField, false},
    {'L', 0, 10, "~L~exikon ausdrucken", PrintLexicon, false},
    {'H', 0, 12, "~H~ilfestellungen ausdrucken", PrintHelpTexts, false},
    {'S', 0, 15, "~S~eitenvorschub auf dem Drucker", FormFeed, false},
};

// Draws the whole screen anew, because EndPrintFunction also calls it after a job has cleared the
// menu away.
void DrawPrintMenu() {
  FullWindow();
  NormalColours();
  ClrScr();
  WhiteText();
  WriteLn("Druck - Funktionen");
  NormalColours();
  DrawMenuItems(kItems);
  GotoXY(1, 18);
  WriteBackAndHelpCaptions();
  WriteLn();
  WriteLn();
  WriteLn();
}

const Menu kPrintMenu = {.items = kItems, .draw = DrawPrintMenu, .help = kHelpPrintFunctions};

}  // namespace

void ShowPrintMessage(std::string_view text) {
  MessageScreen(text);
}

// CheckPrinter may change device, and only an unchanged one lets the job go on. printJob stays set
// even on false, so callers must reach EndPrintFunction either way.
bool BeginPrintFunction() {
  gProtocol.printJob = true;  // a printer that fails drops the job, not the protocol target
  ProtocolTarget device = ProtocolTarget::kPrinter;
  CheckPrinter(device);
  return device == ProtocolTarget::kPrinter;
}

bool ConfirmPrintFunction(std::string_view text, std::string_view secondLine) {
  ClrScr();
  WriteCaption(" ESC ", text);
  WriteLn();
  if (!secondLine.empty()) WriteLn(secondLine);
  WriteLn();
  // Any key but ESC confirms, an extended key included (code 0). Unattended, the answer is ESC and
  // nothing is printed.
  return WaitForAnyKey() != key::Esc;
}

// With a top margin of 6 it writes five empty lines and the counter says 6, the line printed next.
// A margin of 1 writes none.
void NewPrintedSheet() {
  gProtocol.pageLine = gSettings.topMargin;
  for (int i = 1; i < gSettings.topMargin; ++i) ProtocolWriteLn();
}

void StartPrintJob() {
  ClrScr();
  ProtocolOpen(ProtocolTarget::kPrinter);
  // Any other count means an earlier job left the page part used; this one continues below it
  // without a new margin.
  if (gProtocol.pageLine == 1) NewPrintedSheet();
}

void EndPrintFunction() {
  // Jobs begun with StartPrintJob leave closing to this line, while FormFeed and PrintHelpTexts
  // have already closed. It comes before printJob is cleared, so the close still counts as part of
  // the job.
  if (gProtocol.channelOpen) ProtocolClose();
  gProtocol.printJob = false;
  SelectProtocolTarget(gProtocol.target);
  gShell.lastKey = ' ';
  DrawPrintMenu();
}

void PrintLexicon() {
  if (BeginPrintFunction() && ConfirmPrintFunction("> Abbruch der Funktion:  Lexikon ausdrucken")) {
    StartPrintJob();
    // The whole block: three line ends around the heading, eight entries and two closing lines
    // make 13. Change it along with kLines.
    ReserveLines(13);
    ProtocolWriteLn();
    WriteMargin(gSettings.leftMargin);
    ProtocolWrite(Ctl(kBoldOn));
    ProtocolWrite("Das Lexikon:");
    ProtocolWrite(Ctl(kBoldOff));
    ProtocolWriteLn();
    ProtocolWriteLn();
    // The last numbers are the bit values PrintField splits a cell into: a cell of 20 is printed
    // as 16 and 4.
    static const char* const kLines[] = {
        "Alles an I ist nicht an K:    --> I,K,1",  "Alles an I ist       an K:    --> I,K,2",
        "Alle     I sind         K:    --> I,K,4",  "Alle     I sind nicht   K:    --> I,K,8",
        "Einige   I sind         K:    --> I,K,16", "Einige   I sind nicht   K:    --> I,K,32",
        "Etwas an I ist nicht an K:    --> I,K,64", "Etwas an I ist       an K:    --> I,K,128",
    };
    for (const char* line : kLines) {
      WriteMargin(gSettings.leftMargin);
      ProtocolWriteLn(line);
    }
    ProtocolWriteLn();
    ProtocolWriteLn();
  }
  EndPrintFunction();
}

void FormFeed() {
  if (BeginPrintFunction()) {
    ProtocolOpen(ProtocolTarget::kPrinter);
    FillPage();
    gProtocol.pageLine = 1;
    ProtocolClose();
  }
  EndPrintFunction();
}

void PrintMenu() {
  RunMenu(kPrintMenu);
  // A partly printed page is never left in the printer.
  if (gProtocol.pageLine != 1) FormFeed();
  gShell.lastKey = ' ';
}
