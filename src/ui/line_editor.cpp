// The line editor for every typed text, and the term list pop-up.
#include "model/lists.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "ui/screen.h"
#include "ui/shell.h"

EditorState gEditor;

namespace {
constexpr size_t kEditMax = 255;

struct Field {
  std::string buffer;
  int x0, y0;  // absolute start of the field
  int pos;
  bool insert;
  char fill;
};

void Place(const Field& f) {
  gCrt.cursorX = f.x0 + f.pos;
  gCrt.cursorY = f.y0;
  if (gCrt.cursorX > gCrt.windowRight) gCrt.cursorX = gCrt.windowRight;
}

void RedrawFrom(const Field& f, int from) {
  gCrt.cursorX = f.x0 + from;
  gCrt.cursorY = f.y0;
  Write(std::string_view(f.buffer).substr(static_cast<size_t>(from)));
}

void TypeChar(Field& f, char c) {
  if (f.buffer.size() >= kEditMax) return;  // the fields are far shorter anyway
  if (f.insert) {
    f.buffer.insert(f.buffer.begin() + f.pos, c);
    RedrawFrom(f, f.pos);
    ++f.pos;
  } else {
    if (f.pos < static_cast<int>(f.buffer.size())) f.buffer[f.pos] = c;
    else f.buffer += c;
    gCrt.cursorX = f.x0 + f.pos;
    gCrt.cursorY = f.y0;
    WriteByte(static_cast<uint8_t>(c));
    ++f.pos;
  }
  Place(f);
}

void Backspace(Field& f) {
  if (f.pos > 0) {
    f.buffer.erase(static_cast<size_t>(f.pos - 1), 1);
    --f.pos;
    RedrawFrom(f, f.pos);
    WriteByte(static_cast<uint8_t>(f.fill));
    Place(f);
  }
  f.insert = false;
}

void Extended(Field& f) {
  if (!KeyPressed()) return;
  uint8_t code = ReadKey();
  int length = static_cast<int>(f.buffer.size());
  switch (code) {
    case key::Left: --f.pos; f.insert = false; break;
    case key::Right: ++f.pos; f.insert = false; break;
    case key::Up: f.pos = 0; f.insert = false; break;
    case key::Down: f.pos = length; f.insert = false; break;
    case key::Ins: f.insert = true; break;
    case key::Del:
      if (f.pos >= 0 && f.pos < length) {
        f.buffer.erase(static_cast<size_t>(f.pos), 1);
        RedrawFrom(f, f.pos);
        WriteByte(static_cast<uint8_t>(f.fill));
      }
      f.insert = false;
      break;
    case key::F2:
      if (gEditor.termListKey) ShowTermListPopup();
      break;
    default: break;
  }
  length = static_cast<int>(f.buffer.size());
  if (f.pos < 0) f.pos = 0;
  if (f.pos > length) f.pos = length;
  Place(f);
}
}  // namespace

void EditLine(std::string& text, char fill) {
  Field f{text, gCrt.cursorX, gCrt.cursorY, 0, false, fill};
  gEditor.cancel = false;
  Write(text);
  f.pos = static_cast<int>(f.buffer.size());
  Place(f);
  bool first = true;
  for (;;) {
    uint8_t k = ReadKey();
    if (k == 0) {
      Extended(f);
    } else if (k == key::Backspace) {
      Backspace(f);
    } else if (k == key::Enter) {
      text = f.buffer.substr(0, static_cast<size_t>(f.pos));
      break;
    } else if (k == key::Esc) {
      gEditor.cancel = true;
      break;
    } else {
      if (first) {
        // A typed character as the first key starts a new text.
        gCrt.cursorX = f.x0;
        gCrt.cursorY = f.y0;
        Write(std::string(f.buffer.size(), fill));
        f.buffer.clear();
        f.pos = 0;
        Place(f);
      }
      TypeChar(f, static_cast<char>(k));
    }
    first = false;
  }
  WriteLn();
}

void ShowTermListPopup() {
  OpenFramedWindow(21, 8, 28, 10, "");
  CursorHidden();
  TermList& terms = gModel.terms;
  terms.current = terms.first;
  terms.position = 1;
  int32_t start = 1;
  for (;;) {
    ClrScr();
    const TermNode* n = TermAt(terms, start);
    for (int32_t p = start; p < start + 8 && p <= terms.count && n; ++p, n = n->next) {
      WriteInt(p, 3);
      Write(". Begriff: ");
      WriteLn(n->name.view());
    }
    GotoXY(2, 10);
    Write("<");
    WriteInverse("ENTER");
    Write("> weiter <");
    WriteInverse("ESC");
    Write("> Zurü."_cp437);
    uint8_t k = ReadKey();
    if (k == 0 && KeyPressed()) ReadKey();
    if (k != key::Esc && start + 8 <= terms.count) {
      start += 8;
      continue;
    }
    break;
  }
  CursorBlock();
  CloseFramedWindow();
  terms.current = terms.first;
  gShell.lastKey = ' ';
}
