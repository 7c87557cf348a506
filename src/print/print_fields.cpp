// Printing the relation matrix: all tiles, the fields above the diagonal in
// judgement form, and one field chosen by its two term numbers.
#include <string>

#include "engine/store.h"
#include "engine/tile_text.h"
#include "model/judgement.h"
#include "model/lists.h"
#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "print/print_menu.h"
#include "protocol/channel.h"
#include "ui/screen.h"
#include "ui/typed_integer.h"

namespace {

// The fields are read only from a block built for the present term count,
// so no cell number can fall outside it.
bool MatrixAvailable() {
  int32_t n = TermCount();
  return !gMatrix.absent && gMatrix.cells && n >= 1 && gMatrix.dimension == n;
}

void ShowMatrixUnavailable() {
  ShowPrintMessage(" Die Matrix ist nicht verfügbar ! "_cp437);
}

// A number prompt on a cleared screen; false when it was left with ESC.
bool AskTermNumber(std::string_view prompt, std::string_view escName, long& value) {
  // The text lives outside the loop, so input that does not parse as a number is handed to
  // EditLine again on the next turn.
  std::string text;
  for (;;) {
    ClrScr();
    GotoXY(1, 25);
    WriteCaption(escName, "> Abbruch");
    GotoXY(1, 1);
    Write(prompt);
    if (EditLine(text, ' ') == EditOutcome::kCancelled) return false;
    if (ParseTypedInteger(text, value)) return true;
  }
}

// Takes a long so that the typed number is checked before PrintSingleField narrows it to int32_t.
bool TermNumberExists(long k) {
  return k >= 1 && k <= TermCount();
}

}  // namespace

// Expects an open printer channel, a matrix that passed MatrixAvailable, and i and j within
// 1..TermCount(); it checks none of this itself.
void PrintField(int32_t i, int32_t j) {
  int32_t n = TermCount();
  uint8_t v = CellValue(i, j, n);
  // Covers the two line ends below, the heading and the blank line after it.
  ReserveLines(2);
  WriteMargin(gSettings.leftMargin);
  ProtocolWrite("Das Matrixfeld ");
  ProtocolWriteInt(i);
  ProtocolWrite(",");
  ProtocolWriteInt(j);
  ProtocolWrite(" enthält: "_cp437);
  ProtocolWriteInt(v);
  ProtocolWriteLn();
  ProtocolWriteLn();
  std::string_view subject = TermNameAt(gModel.terms.first, i);
  std::string_view predicate = TermNameAt(gModel.terms.first, j);
  // Walks the eight bits from high to low and prints one sentence for each that is set: a field of
  // 20 gives the lines for 16 and 4, a field of 0 only the heading. The loop ends when 1 / 2
  // becomes 0.
  for (int b = 128; b >= 1; b /= 2) {
    if (!(v & b)) continue;
    ReserveLines(1);
    WriteMargin(gSettings.leftMargin);
    ProtocolWriteInt(b, 3);
    ProtocolWrite(": ");
    ProtocolWriteLn(JudgementSentence(subject, predicate, static_cast<uint8_t>(b)));
  }
}

// A tile on the printer the print job opened, or on PRN for this tile alone
// where the job's printer failed.
static void PrintTile(int32_t n, TileOrigin origin) {
  if (gMatrix.absent) return;
  ClrScr();
  const bool opened =
      !(gProtocol.channelOpen && gProtocol.channelDevice != ProtocolTarget::kScreen);
  if (opened) ProtocolOpen(ProtocolTarget::kPrinter);
  PrintMatrixTile(n, origin);
  if (opened) ProtocolClose();
}

void PrintMatrix() {
  if (BeginPrintFunction() &&
      ConfirmPrintFunction("> Abbruch der Funktion:  Ausdrucken der Matrix")) {
    if (!MatrixAvailable()) {
      ShowMatrixUnavailable();
    } else {
      int32_t n = TermCount();
      StartPrintJob();
      ReserveLines(2);
      WriteMargin(gSettings.leftMargin);
      ProtocolWrite(Ctl(kBoldOn));
      ProtocolWrite("Die Matrix:");
      ProtocolWrite(Ctl(kBoldOff));
      ProtocolWriteLn();
      ProtocolWriteLn();
      for (int32_t r = 1; r == 1 || r <= n; r += 10) {
        for (int32_t c = 1; c == 1 || c <= n; c += 10) {
          ProtocolWriteLn();
          PrintTile(n, {r, c});
          ++gProtocol.pageLine;
        }
      }
      ReserveLines(2);
      ProtocolWriteLn();
      ProtocolWriteLn();
    }
  }
  EndPrintFunction();
}

void PrintUpperFields() {
  if (BeginPrintFunction() &&
      ConfirmPrintFunction("> Abbruch der Funktion:  Alle Felder der Matrix oberhalb der Haupt-",
                           "                               diagonale in Urteilsform ausdrucken")) {
    int32_t n = TermCount();
    // Asked before MatrixAvailable, which is also false without terms and would lead to the wrong
    // message.
    if (n <= 0) {
      ShowPrintMessage(" Keine Begriffe vorhanden ! ");
    } else if (!MatrixAvailable()) {
      ShowMatrixUnavailable();
    } else {
      StartPrintJob();
      for (int32_t i = 1; i <= n; ++i) {
        // j starts at i, so the diagonal is printed too: 3 terms give 6 fields.
        for (int32_t j = i; j <= n; ++j) {
          PrintField(i, j);
          ReserveLines(1);
          ProtocolWriteLn();
        }
      }
      ReserveLines(2);
      ProtocolWriteLn();
      ProtocolWriteLn();
    }
  }
  EndPrintFunction();
}

// The prompts run inside the conditions of the else-if chain, so each step is reached only when
// the one before succeeded, and the printer is opened only once both numbers are known to exist.
void PrintSingleField() {
  if (BeginPrintFunction()) {
    long first = 0, second = 0;
    if (!MatrixAvailable()) {
      ShowMatrixUnavailable();
    } else if (!AskTermNumber("Nummer des ersten Begriffes: ", " ESC ", first)) {
      // ESC: back to the menu without a message
    } else if (!TermNumberExists(first)) {
      ShowPrintMessage(" Begriffsnummer existiert nicht ! ");
    } else if (!AskTermNumber("Nummer des zweiten Begriffes: ", "ESC", second)) {
    } else if (!TermNumberExists(second)) {
      ShowPrintMessage(" Begriffsnummer existiert nicht ! ");
    } else {
      StartPrintJob();
      PrintField(static_cast<int32_t>(first), static_cast<int32_t>(second));
      ReserveLines(2);
      ProtocolWriteLn();
      ProtocolWriteLn();
    }
  }
  // Stands outside the if because BeginPrintFunction has set printJob even when it returns false.
  EndPrintFunction();
}
