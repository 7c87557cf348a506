// The one paging and selection implementation behind both list editors.
#include "entry/list_viewer.h"

#include <string>

#include "engine/store.h"
#include "help/help.h"
#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/shell.h"

namespace {

// Shows a long list in pages of 16 lines and moves one highlighted line through it, while the
// caller's function pointers draw the lines and carry out the changes. RunListViewer loops: it
// highlights line k, reads a key and passes it to CursorKey or ChangingKey. These either move k
// within the page or call DrawPage, which corrects k and records lastShown for the next Down key.
// Lines come from a linked list or, without one, from lineAt.
int RowOf(int32_t line) {
  return static_cast<int>((line - 1) % kPageLines) + 1;
}

// Walks from the first node, so the cost grows with k; gives null when the chain ends before line
// k.
template <class Node>
const Node* LineNode(const ListViewer<Node>& v, int32_t k) {
  const Node* n = v.list->first;
  for (int32_t p = 1; p < k && n; ++p) n = n->next;
  return n;
}

// Returns a reference, so DrawPage can raise an empty count to 1 and ChangingKey sees the count
// its hooks leave behind.
template <class Node>
int32_t& Count(ListViewer<Node>& v) {
  return v.list ? v.list->count : *v.count;
}

// Line k of either kind of list into line; false beyond the last.
template <class Node>
bool LineAt(const ListViewer<Node>& v, int32_t k, Node& line) {
  if (!v.list) return v.lineAt(v.context, k, line);
  const Node* n = LineNode(v, k);
  if (n) line = *n;
  return n != nullptr;
}

template <class Node>
void Rewind(ListViewer<Node>& v) {
  if (!v.list) return;
  v.list->current = v.list->first;
  v.list->position = 1;
}

// Draws the page holding the selection s. Out-of-range selections wrap: at
// or before 0 to the last line, beyond the count to line 1.
template <class Node>
void DrawPage(ListViewer<Node>& v, int32_t s) {
  int32_t& count = Count(v);
  FullWindow();
  NormalColours();
  ClrScr();
  v.k = s;
  if (v.k <= 0) v.k = count;
  if (v.k > count) v.k = 1;
  if (count <= 0) {
    // The empty first node becomes a visible empty line.
    Rewind(v);
    count = 1;
    if (v.invalidateOnEmpty) {
      // The empty line is a term from now on.
      InvalidateMatrix();
      NoteSituationChanged();
    }
  }
  // Catches the selection that wrapped to a count of 0 before the count became 1.
  if (v.k < 1 || v.k > count) v.k = 1;
  // With 40 lines and k = 35, start is 34 / 16 * 16 + 1 = 33 and end is cut from 48 to 40.
  int32_t start = (v.k - 1) / kPageLines * kPageLines + 1;
  int32_t end = start + kPageLines - 1;
  if (end > count) end = count;
  GotoXY(1, 1);
  int32_t i = start;
  if (v.list) {
    const Node* node = LineNode(v, start);
    for (; i <= end && node; ++i, node = node->next) {
      v.writeLine(v.context, *node, i);
      WriteLn();
    }
  } else {
    Node line{};
    for (; i <= end && v.lineAt(v.context, i, line); ++i) {
      v.writeLine(v.context, line, i);
      WriteLn();
    }
  }
  v.lastShown = i;
  Rewind(v);
  v.writeLegend(v.context, v.editable);
}

template <class Node>
void DrawLine(const ListViewer<Node>& v, bool highlighted) {
  Node line{};
  if (!LineAt(v, v.k, line)) return;
  const Node* n = &line;
  GotoXY(1, RowOf(v.k));
  if (highlighted) {
    // The highlighted line stands one column to the right.
    InverseColours();
    Write(" ");
    v.writeLine(v.context, *n, v.k);
    NormalColours();
  } else {
    NormalColours();
    v.writeLine(v.context, *n, v.k);
    // Blanks the last character left over from the highlighted form, which reached one column
    // further.
    Write(" ");
  }
  GotoXY(1, 24);
}

template <class Node>
void CursorKey(ListViewer<Node>& v, uint8_t code) {
  switch (code) {
    case key::Down:
      // Only leaving the page redraws it; otherwise k moves and the main loop draws the new
      // highlight.
      if (v.k + 1 == v.lastShown)
        DrawPage(v, v.k + 1);
      else
        ++v.k;
      break;
    case key::Up:
      if ((v.k - 1) % kPageLines == 0)
        DrawPage(v, v.k - 1);
      else
        --v.k;
      break;
    case key::Left:
      DrawPage(v, v.k - kPageLines);
      break;
    case key::Right:
      DrawPage(v, v.k + kPageLines);
      break;
    case key::F1:
      if (gSettings.helpOn) {
        ShowHelpTopic(v.helpTopic);
        DrawPage(v, v.k);
      }
      break;
    case key::F2:
      if (v.editable && v.termListKey) {
        v.termListKey(v.context);
        DrawPage(v, v.k);
      }
      break;
    default:
      break;
  }
}

// The changing keys with the selection each leaves behind.
template <class Node>
void ChangingKey(ListViewer<Node>& v, uint8_t k) {
  const int32_t& count = Count(v);
  if (k == key::Enter) {
    v.change(v.context, v.k);
    DrawPage(v, v.k + 1);
  } else if (IsLetterKey(k, 'W')) {
    DrawPage(v, v.insertAfter(v.context, v.k) ? v.k + 1 : v.k);
  } else if (IsLetterKey(k, 'A')) {
    // Cancelled: the selection goes to the last line.
    DrawPage(v, v.insertFirst(v.context) ? 1 : count);
  } else if (IsLetterKey(k, 'L')) {
    int32_t s = v.k;
    if (v.remove(v.context, v.k) && s > count) s = count;
    DrawPage(v, s);
  } else if (v.otherKey && v.otherKey(v.context, k, v.k)) {
    DrawPage(v, v.k);
  }
}

}  // namespace

// Rows 20 to 22 of both list editors.
void WriteViewerLegend(bool editable, bool termListKey) {
  GotoXY(1, 20);
  if (gSettings.helpOn) WriteCaption(" F1 ", termListKey ? ">    Hilfe   " : ">    Hilfe");
  if (editable && termListKey) WriteCaption(" F2 ", "> Begriffsliste");
  GotoXY(1, 21);
  WriteCaption(" ESC ", ">   Zurück  "_cp437);
  WriteUpDownArrows();
  Write(" ± 1 Position"_cp437);
  if (editable) {
    Write("   ");
    WriteCaption(" W ", "> Einfügen  "_cp437);
    WriteCaption(" L ", "> Löschen"_cp437);
  }
  GotoXY(1, 22);
  if (editable)
    WriteCaption(" ENTER ", "> Ändern  "_cp437);
  else
    Write(std::string(18, ' '));
  WriteLeftRightArrows();
  Write(" ± 1 Seite"_cp437);
  if (editable) {
    Write("      ");
    WriteCaption(" A ", "> Einfügen am Anfang"_cp437);
  }
}

template <class Node>
void RunListViewer(ListViewer<Node>& v) {
  v.k = 0;
  if (Count(v) > 0) Rewind(v);
  DrawPage(v, v.k + 1);
  for (;;) {
    DrawLine(v, true);
    KeyEvent e = ReadWholeKey();
    gShell.lastKey = e.code;
    uint8_t k = e.code;
    if (e.extended) {
      // Must come before CursorKey changes k, or the old line would stay highlighted when the page
      // is not redrawn.
      DrawLine(v, false);
      CursorKey(v, e.second);
      continue;
    }
    if (k == key::Esc) break;
    if (v.editable) {
      ChangingKey(v, k);
    } else if (k == key::Enter && v.showLine) {
      v.showLine(v.context, v.k);
      DrawPage(v, v.k);
    }
  }
  gShell.lastKey = ' ';
}

// The template body is visible only in this source file, so each node type needs its instantiation
// here to link.
template void RunListViewer(ListViewer<TermNode>&);
template void RunListViewer(ListViewer<JudgementNode>&);
