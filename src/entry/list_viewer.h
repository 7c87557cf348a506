// The list viewer shared by the term editor and the premise editor: pages
// of 16 lines, one highlighted line, paging with the cursor keys and the
// selection rules after the changing keys. What a line looks like and what
// the changing keys do is given by the editor as plain function pointers.
#pragma once
#include <cstdint>

#include "model/lists.h"
#include "ui/screen.h"

constexpr int kPageLines = 16;

template <class Node>
struct ListViewer {
  NodeList<Node>* list;
  // Without a list the lines come one by one from lineAt (false beyond the
  // last), counted by *count (the conclusion log).
  int32_t* count;
  bool (*lineAt)(int32_t k, Node& line);
  bool editable;
  bool invalidateOnEmpty;  // the term lists: showing an empty list drops the matrix
  int helpTopic;
  int32_t k;          // the highlighted line
  int32_t lastShown;  // one more than the last line of the page drawn last

  void (*writeLine)(const Node& node, int32_t i);
  void (*writeLegend)(bool editable);
  // The changing keys (only called when editable). The insert and delete
  // hooks say whether the list was changed.
  void (*change)(int32_t k);
  bool (*insertAfter)(int32_t k);
  bool (*insertFirst)();
  bool (*remove)(int32_t k);
  // Further letter keys of one editor; true when the key acted (the page is
  // then drawn again with the selection unchanged). May be null.
  bool (*otherKey)(uint8_t key, int32_t k);
  // F2 when editable; may be null.
  void (*termListKey)();
  // ENTER when read only (the conclusion viewer: the derivation of line k);
  // the page is then drawn again with the selection unchanged. May be null.
  void (*showLine)(int32_t k);
};

// Runs the viewer until ESC; leaves the last key set to a blank.
template <class Node>
void RunListViewer(ListViewer<Node>& viewer);

// Rows 20 to 22 of the key legend; termListKey adds the F2 caption.
void WriteViewerLegend(bool editable, bool termListKey);
