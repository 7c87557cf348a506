// The term picker of the "does it follow" screen.
#include "entry/term_picker.h"

#include "model/lists.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/text_screen.h"
#include "ui/screen.h"

namespace {

constexpr int kRows = 10;  // names shown at a time

void Draw(int32_t top, int32_t chosen) {
  ClrScr();
  const TermNode* n = TermAt(gModel.terms, top);
  for (int32_t p = top; p < top + kRows && p <= gModel.terms.count && n; ++p, n = n->next) {
    GotoXY(1, 1 + static_cast<int>(p - top));
    if (p == chosen) InverseColours();
    std::string row = std::to_string(p);
    // Numbers are set right-aligned in three columns, and the row is filled to 34, so the
    // highlight is a bar of even length whatever the name.
    row.insert(0, row.size() < 3 ? 3 - row.size() : 0, ' ');
    row += ". " + std::string(n->name.view());
    row.resize(34, ' ');
    Write(row);
    NormalColours();
  }
  GotoXY(1, kRows + 2);
  WriteCaption(" ENTER ", "> einsetzen  ");
  WriteCaption(" ESC ", "> Zurück"_cp437);
}

}  // namespace

std::string PickTermName() {
  const int32_t count = gModel.terms.count;
  // Returns before the window is opened, so there is nothing to close.
  if (count <= 0) return {};
  OpenFramedWindow(22, 5, 38, kRows + 2, " Begriffsliste ");
  CursorHidden();
  int32_t chosen = 1, top = 1;
  std::string name;
  for (;;) {
    // Moves the window just far enough to keep the highlight in view: with top 1 and chosen 11,
    // top becomes 2 and names 2 to 11 are shown.
    if (chosen < top) top = chosen;
    if (chosen >= top + kRows) top = chosen - kRows + 1;
    Draw(top, chosen);
    const KeyEvent e = ReadWholeKey();
    if (!e.extended) {
      if (e.code == key::Esc) break;
      if (e.code == key::Enter) {
        const TermNode* t = TermAt(gModel.terms, chosen);
        if (t) name = std::string(t->name.view());
        break;
      }
      continue;
    }
    // ScrollByKey is given a position counted from 0, with count - 1 as the last, while terms are
    // numbered from 1; hence the step down and back up.
    int32_t at = chosen - 1;
    ScrollByKey(e.second, at, kRows, count - 1);
    chosen = at + 1;
  }
  CursorBlock();
  CloseFramedWindow();
  gModel.terms.current = gModel.terms.first;
  return name;
}
