// The list viewer shared by the term editor and the premise editor: pages
// of 16 lines, one highlighted line, paging with the cursor keys and the
// selection rules after the changing keys. What a line looks like and what
// the changing keys do is given by the editor as plain function pointers,
// each handed the editor's own state as context.
#pragma once
#include <cstdint>

#include "model/lists.h"
#include "ui/help_topics.h"
#include "ui/screen.h"

constexpr int kPageLines = 16;

template <class Node>
struct ListViewer {
  NodeList<Node>* list;
  // Without a list the lines come one by one from lineAt (false beyond the
  // last), counted by *count (the conclusion log).
  int32_t* count;
  bool (*lineAt)(void* context, int32_t k, Node& line);
  bool editable;
  bool invalidateOnEmpty;  // the term lists: showing an empty list drops the matrix
  HelpTopic helpTopic;
  int32_t k;          // the highlighted line
  int32_t lastShown;  // one more than the last line of the page drawn last

  void* context;  // the editor's state, handed to every function below

  void (*writeLine)(void* context, const Node& node, int32_t i);
  void (*writeLegend)(void* context, bool editable);
  // The changing keys (only called when editable). The insert and delete
  // hooks say whether the list was changed.
  void (*change)(void* context, int32_t k);
  bool (*insertAfter)(void* context, int32_t k);
  bool (*insertFirst)(void* context);
  bool (*remove)(void* context, int32_t k);
  // Further letter keys of one editor; true when the key acted (the page is
  // then drawn again with the selection unchanged). May be null.
  bool (*otherKey)(void* context, uint8_t key, int32_t k);
  // F2 when editable; may be null.
  void (*termListKey)(void* context);
  // ENTER when read only (the conclusion viewer: the derivation of line k);
  // the page is then drawn again with the selection unchanged. May be null.
  void (*showLine)(void* context, int32_t k);
};

// Runs the viewer until ESC; leaves the last key set to a blank.
template <class Node>
void RunListViewer(ListViewer<Node>& viewer);

// Rows 20 to 22 of the key legend; termListKey adds the F2 caption.
void WriteViewerLegend(bool editable, bool termListKey);
