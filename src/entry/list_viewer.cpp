// The one paging and selection implementation behind both list editors.
#include "entry/list_viewer.h"

#include <string>

#include "help/help.h"
#include "matrix/store.h"
#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "ui/screen.h"
#include "ui/shell.h"

namespace {

int RowOf(int32_t line) {
  return static_cast<int>((line - 1) % kPageLines) + 1;
}

bool IsLetter(uint8_t key, char capital) {
  return key == capital || key == capital + 32;
}

template <class Node>
const Node* LineNode(const ListViewer<Node>& v, int32_t k) {
  const Node* n = v.list->first;
  for (int32_t p = 1; p < k && n; ++p) n = n->next;
  return n;
}

// Draws the page holding the selection s. Out-of-range selections wrap: at
// or before 0 to the last line, beyond the count to line 1.
template <class Node>
void DrawPage(ListViewer<Node>& v, int32_t s) {
  NodeList<Node>& list = *v.list;
  FullWindow();
  NormalColours();
  ClrScr();
  v.k = s;
  if (v.k <= 0) v.k = list.count;
  if (v.k > list.count) v.k = 1;
  if (list.count <= 0) {
    // The empty first node becomes a visible empty line.
    list.current = list.first;
    list.position = 1;
    list.count = 1;
    if (v.invalidateOnEmpty) InvalidateMatrix();
  }
  if (v.k < 1 || v.k > list.count) v.k = 1;
  int32_t start = (v.k - 1) / kPageLines * kPageLines + 1;
  int32_t end = start + kPageLines - 1;
  if (end > list.count) end = list.count;
  GotoXY(1, 1);
  int32_t i = start;
  const Node* node = LineNode(v, start);
  for (; i <= end && node; ++i, node = node->next) {
    v.writeLine(v.context, *node, i);
    WriteLn();
  }
  v.lastShown = i;
  list.current = list.first;
  list.position = 1;
  v.writeLegend(v.context, v.editable);
}

template <class Node>
void DrawLine(const ListViewer<Node>& v, bool highlighted) {
  const Node* n = LineNode(v, v.k);
  if (!n) return;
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
    Write(" ");
  }
  GotoXY(1, 24);
}

template <class Node>
void CursorKey(ListViewer<Node>& v, uint8_t code) {
  switch (code) {
    case key::Down:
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
  NodeList<Node>& list = *v.list;
  if (k == key::Enter) {
    v.change(v.context, v.k);
    DrawPage(v, v.k + 1);
  } else if (IsLetter(k, 'W')) {
    DrawPage(v, v.insertAfter(v.context, v.k) ? v.k + 1 : v.k);
  } else if (IsLetter(k, 'A')) {
    // Cancelled: the selection goes to the last line.
    DrawPage(v, v.insertFirst(v.context) ? 1 : list.count);
  } else if (IsLetter(k, 'L')) {
    int32_t s = v.k;
    if (v.remove(v.context, v.k) && s > list.count) s = list.count;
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
  NodeList<Node>& list = *v.list;
  v.k = 0;
  if (list.count > 0) {
    list.current = list.first;
    list.position = 1;
  }
  DrawPage(v, v.k + 1);
  for (;;) {
    DrawLine(v, true);
    gShell.lastKey = ReadKey();
    uint8_t k = gShell.lastKey;
    if (k == 0) {
      DrawLine(v, false);
      if (KeyPressed()) CursorKey(v, ReadKey());
      continue;
    }
    if (k == key::Esc) break;
    if (v.editable) ChangingKey(v, k);
  }
  gShell.lastKey = ' ';
}

template void RunListViewer(ListViewer<TermNode>&);
template void RunListViewer(ListViewer<JudgementNode>&);
