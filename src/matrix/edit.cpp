// Direct matrix editing: a cell cursor that moves one cell at a time over
// the tiles, and the functions that add to, replace or list a cell. Every
// change keeps the converse in the mirrored cell.
#include "matrix/edit.h"

#include <string>

#include "engine/store.h"
#include "help/help.h"
#include "matrix/matrix_menu.h"
#include "matrix/tiles.h"
#include "model/judgement.h"
#include "model/lists.h"
#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "protocol/channel.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/shell.h"
#include "ui/typed_integer.h"

// The tile on show and the cursor's offsets in it, from 1 to 10. The current cell is always worked
// out from both, so a move must keep them in step.
MatrixEditState gMatrixEdit;

namespace {

// A tile that starts at row 11 with offset 3 gives row 13. While a move is being handled, the
// result can lie outside the matrix until NormaliseAxis has run.
int32_t CurrentRow() {
  return gMatrixEdit.origin.firstRow + gMatrixEdit.rowOffset - 1;
}
int32_t CurrentColumn() {
  return gMatrixEdit.origin.firstColumn + gMatrixEdit.columnOffset - 1;
}

void Margin() {
  WriteMargin(gSettings.leftMargin);
}

// A number wider than the field is written in full and not cut.
std::string Padded(long value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width)
    digits.insert(0, static_cast<size_t>(width) - digits.size(), ' ');
  return digits;
}

// Paging off either end of the matrix wraps to the other end, by tile and
// by cursor offset together.
void NormaliseAxis(int32_t& first, int32_t& offset, int32_t n) {
  // With 23 rows, going down from row 23 leaves first at 31 and offset at 1, which is past the
  // end, so both return to 1.
  if (first + offset - 1 > n) {
    first = 1;
    offset = 1;
  }
  if (first < 1) {
    // Going up from row 1 leaves first at -9. With 23 rows the last tile starts at 21 and the
    // offset becomes 3. Dividing n - 1 rather than n keeps full tiles right: 20 rows give 11 and
    // 10, not an empty tile at 21.
    int32_t last = 10 * ((n - 1) / 10);
    first = last + 1;
    offset = n - last;
  }
}

void DrawEditScreen(int32_t n) {
  FullWindow();
  NormalColours();
  DrawMatrixTile(n, gMatrixEdit.origin);
  PutText(70, 2, "Position:");
  GotoXY(70, 8);
  WriteCaption(" F2 ", ">");
  GotoXY(70, 9);
  Write("Beg.liste");
  GotoXY(1, 25);
  WriteCaption(" ESC ", "> Zurück  <"_cp437);
  if (gSettings.helpOn) {
    WriteInverse(" F1 ");
    Write("> Hilfe  <");
  }
  WriteInverse(" ENTER ");
  Write("> Funktionen  ");
  // The array has no terminating null, so its length has to come from sizeof.
  const char arrows[] = {' ', kArrowUp, ' ', kArrowLeft, ' ', kArrowDown, ' ', kArrowRight, ' '};
  WriteInverse(std::string_view(arrows, sizeof arrows));
  Write(" ± 1 Feld"_cp437);
}

// The last three places of the current cell's field in the tile.
void ShowCellValue(bool highlighted, int32_t n) {
  uint8_t v = CellValue(CurrentRow(), CurrentColumn(), n);
  if (highlighted) InverseColours();
  // Offsets of 1 put the field at column 9, row 4, and offsets of 10 at column 63, row 22. An
  // empty cell is shown as blanks, not as 0. The colours are set back afterwards so that later
  // output is not inverse.
  PutText(6 * gMatrixEdit.columnOffset + 3, 2 * gMatrixEdit.rowOffset + 2,
          v ? Padded(v, 3) : "   ");
  NormalColours();
}

void ShowPosition() {
  // Clears the old numbers first, since going from 10 to 9 would otherwise leave a digit standing.
  PutText(73, 4, "        ");
  PutText(73, 5, "        ");
  PutText(70, 4, "Y: " + std::to_string(CurrentRow()));
  PutText(70, 5, "X: " + std::to_string(CurrentColumn()));
}

// The value prompt on row 25. False when the function is cancelled: ESC, or
// a number outside 0..255.
bool ReadRelationValue(std::string_view prompt, uint8_t& value) {
  for (;;) {
    FullWindow();
    GotoXY(1, 25);
    ClrEol();
    Write(prompt);
    std::string text;
    if (EditLine(text, ' ') == EditOutcome::kCancelled) return false;
    long v;
    // Text that is no integer brings the prompt back with an empty line, whereas a number out of
    // range below gives up the function.
    if (!ParseTypedInteger(text, v)) continue;
    if (v < 0 || v > 255) return false;
    value = static_cast<uint8_t>(v);
    return true;
  }
}

// Opens the channel on a file or printer target for a direct entry; on the
// printer a fresh page first gets its top margin.
void OpenEntryProtocol(int reserve) {
  // Leaves the channel open for the caller, who writes the entry's lines and then has to call
  // ProtocolClose.
  ClrScr();
  ProtocolOpen(gProtocol.target);
  if (gProtocol.target == ProtocolTarget::kPrinter && gProtocol.pageLine == 1) {
    // A top margin of 4 sets the page line to 4 and writes three blank lines.
    gProtocol.pageLine = gSettings.topMargin;
    for (int i = 1; i < gSettings.topMargin; ++i) ProtocolWriteLn();
  }
  ReserveLines(reserve);
  Margin();
  ProtocolWriteLn("Direkter Matrixeintrag:");
  ProtocolWriteLn();
}

void WriteFormLines(int32_t row, int32_t column, uint8_t value, bool marked) {
  std::string_view subject = TermNameAt(gModel.terms.first, row);
  std::string_view predicate = TermNameAt(gModel.terms.first, column);
  // Goes from code 128 down to 1 with one line per code: the value 20 gives a line for 16 and then
  // one for 4. The value 0 writes nothing.
  for (int bit = 7; bit >= 0; --bit) {
    uint8_t b = Power(2, static_cast<uint8_t>(bit));
    if (!(value & b)) continue;
    ReserveLines(1);
    Margin();
    // Bold is switched on and off within the same line, so it cannot run on into whatever is
    // written next.
    if (marked) ProtocolWrite(Ctl(kBoldOn));
    ProtocolWriteInt(b, 3);
    ProtocolWrite(": ");
    WriteProtocolJudgement(subject, predicate, b);
    if (marked) ProtocolWrite(Ctl(kBoldOff));
    ProtocolWriteLn();
  }
}

// Decides whether AddRelations and OverwriteCell record the change; on the screen target they
// change the cell without listing it.
bool ProtocolledTarget() {
  return gProtocol.target == ProtocolTarget::kFile || gProtocol.target == ProtocolTarget::kPrinter;
}

}  // namespace

void ListFormsMarked(int32_t row, int32_t column, uint8_t value) {
  WriteFormLines(row, column, value, true);
}

void ListForms(int32_t row, int32_t column, uint8_t value) {
  WriteFormLines(row, column, value, false);
}

// Only adds: what the cell already holds stays. A cancelled prompt returns before anything is
// written or stored.
void AddRelations() {
  uint8_t v;
  if (!ReadRelationValue("Einzuschreibende Beziehung(en): ", v)) return;
  int32_t n = gModel.terms.count, r = CurrentRow(), c = CurrentColumn();
  if (ProtocolledTarget()) {
    OpenEntryProtocol(2);
    ListFormsMarked(r, c, v);
    ReserveLines(1);
    ProtocolWriteLn();
    ProtocolClose();
  }
  // Adding 16 to a cell with 4 gives 20. On the diagonal both calls reach the same cell, which
  // then holds the value and its converse together.
  CellOr(r, c, n, v);
  CellOr(c, r, n, Converse(v));
}

void OverwriteCell() {
  uint8_t v;
  if (!ReadRelationValue("Überschreibende Beziehung(en): "_cp437, v)) return;
  int32_t n = gModel.terms.count, r = CurrentRow(), c = CurrentColumn();
  // Read before the store below, because the protocol lists the old forms as deleted.
  uint8_t old = CellValue(r, c, n);
  if (ProtocolledTarget()) {
    OpenEntryProtocol(4);
    Margin();
    ProtocolWriteLn("Gelöscht werden:"_cp437);
    ProtocolWriteLn();
    ListFormsMarked(r, c, old);
    ReserveLines(3);
    ProtocolWriteLn();
    Margin();
    ProtocolWriteLn("Eingetragen werden:");
    ProtocolWriteLn();
    ListFormsMarked(r, c, v);
    ReserveLines(1);
    ProtocolWriteLn();
    ProtocolClose();
  }
  if (r == c) {
    // On the diagonal the converse lands in the same cell: it joins the
    // value instead of replacing it, as entering does.
    CellStore(r, c, n, static_cast<uint8_t>(v | Converse(v)));
  } else {
    // Both cells are replaced, so no form of the old value survives in the mirrored one.
    CellStore(r, c, n, v);
    CellStore(c, r, n, Converse(v));
  }
}

// Changes nothing in the matrix. Unlike the two entry functions it writes to the screen target as
// well, and there it waits for a key because EditMatrix draws the tile over the list on return.
void DecomposeCell() {
  int32_t n = gModel.terms.count, r = CurrentRow(), c = CurrentColumn();
  uint8_t v = CellValue(r, c, n);
  FullWindow();
  ClrScr();
  ProtocolOpen(gProtocol.target);
  ReserveLines(2);
  Margin();
  ProtocolWriteInt(v, 3);
  ProtocolWriteLn(" besteht aus:");
  ProtocolWriteLn();
  ListForms(r, c, v);
  ReserveLines(1);
  ProtocolWriteLn();
  ProtocolClose();
  // The names were looked up with the term list's cursor, which stays on the column term.
  if (c >= 1 && c <= gModel.terms.count) SeekTerm(gModel.terms, c);
  if (gProtocol.target == ProtocolTarget::kScreen) {
    WriteCaption(" ENTER ", ">");
    WriteLn();
    WriteLn();
    WaitForAnyKey();
  }
}

void CellFunctions() {
  // Wipes the F2 caption, as that key does nothing while this menu is open.
  PutText(70, 8, "      ");
  PutText(70, 9, "         ");
  GotoXY(17, 25);
  WriteCaption(" E ", "> Einschreiben  <");
  WriteInverse(" Ü "_cp437);
  Write("> Überschreiben  <"_cp437);
  WriteInverse(" Z ");
  Write("> Zerlegen ");
  for (;;) {
    KeyEvent e = ReadWholeKey();
    // Cursor and function keys are ignored here, so the current cell cannot change between opening
    // the menu and choosing a function.
    if (e.extended) continue;
    uint8_t k = e.code;
    if (k == key::Esc) return;
    if (IsLetterKey(k, 'E')) {
      AddRelations();
      return;
    }
    if (IsLetterKey(k, kCapitalUe)) {
      OverwriteCell();
      return;
    }
    if (IsLetterKey(k, 'Z')) {
      DecomposeCell();
      return;
    }
  }
}

// The outer loop draws a tile and the inner one moves the cursor within it. A step that leaves the
// tile, or anything that overwrites the screen, sets `redraw` to return to the outer loop.
void EditMatrix() {
  if (gMatrix.absent) {
    MessageScreen(" Erst die Matrix erstellen ! ");
  } else {
    int32_t n = gModel.terms.count;
    gMatrixEdit.origin = {1, 1};
    gMatrixEdit.columnOffset = gMatrixEdit.rowOffset = 1;
    bool done = false;
    while (!done) {
      // Has to come before drawing, since the key handling below may leave an origin below 1 or
      // beyond n.
      NormaliseAxis(gMatrixEdit.origin.firstColumn, gMatrixEdit.columnOffset, n);
      NormaliseAxis(gMatrixEdit.origin.firstRow, gMatrixEdit.rowOffset, n);
      DrawEditScreen(n);
      // Tested again after each drawing, so that no key is taken for a matrix that is gone.
      if (gMatrix.absent) break;
      bool redraw = false;
      while (!redraw) {
        ShowPosition();
        ShowCellValue(true, n);
        // Parks the cursor behind the captions of row 25; the F1 caption takes 14 columns, hence
        // 72 instead of 58.
        GotoXY(gSettings.helpOn ? 72 : 58, 25);
        KeyEvent e = ReadWholeKey();
        uint8_t k = e.code;
        if (k == key::Esc) {
          done = true;
          break;
        }
        if (k == key::Enter) {
          CellFunctions();
          // Needed after ESC too, because the menu has written over the captions.
          redraw = true;
          continue;
        }
        if (!e.extended) continue;
        // Takes the highlight off the old cell. It must run before the switch, as the field is
        // found from the offsets the switch changes.
        ShowCellValue(false, n);
        switch (e.second) {
          case key::Down:
            // The second test catches a last tile that is not full: with 23 rows, offset 4 there
            // would be row 24. Moving the origin on by 10 then puts it past n, and NormaliseAxis
            // wraps it to the top.
            if (++gMatrixEdit.rowOffset > 10 || CurrentRow() > n) {
              gMatrixEdit.rowOffset = 1;
              gMatrixEdit.origin.firstRow += 10;
              redraw = true;
            }
            break;
          case key::Up:
            // Enters the tile above at its last row: from row 11 the origin becomes 1 and the
            // offset 10. From row 1 the origin becomes -9, which NormaliseAxis turns into the last
            // row.
            if (--gMatrixEdit.rowOffset < 1) {
              gMatrixEdit.rowOffset = 10;
              gMatrixEdit.origin.firstRow -= 10;
              redraw = true;
            }
            break;
          case key::Right:
            if (++gMatrixEdit.columnOffset > 10 || CurrentColumn() > n) {
              gMatrixEdit.columnOffset = 1;
              gMatrixEdit.origin.firstColumn += 10;
              redraw = true;
            }
            break;
          case key::Left:
            if (--gMatrixEdit.columnOffset < 1) {
              gMatrixEdit.columnOffset = 10;
              gMatrixEdit.origin.firstColumn -= 10;
              redraw = true;
            }
            break;
          case key::F2:
            ShowTermListPopup();
            break;
          case key::F1:
            if (gSettings.helpOn) {
              ShowHelpTopic(kHelpMatrixEditing);
              redraw = true;
            }
            break;
          default:
            break;
        }
      }
    }
    if (gProtocol.target == ProtocolTarget::kPrinter && gProtocol.pageLine != 1) {
      // Eject the partly printed page.
      ProtocolOpen(ProtocolTarget::kPrinter);
      FillPage();
      // Marks the page as fresh, which is what OpenEntryProtocol looks for before it writes the
      // top margin. The channel had to be reopened because each entry closes it.
      gProtocol.pageLine = 1;
      ProtocolClose();
    }
  }
  gShell.lastKey = ' ';
  // Reached from every way out, also when there was no matrix to edit.
  ShowMatrixMenu();
}
