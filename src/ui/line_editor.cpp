// The line editor for every typed text (a field that scrolls sideways
// within the screen, typed or pasted), and the term list pop-up.
#include <cstdio>
#include <string>

#include "model/lists.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/shell.h"

namespace {
constexpr size_t kEditMax = 255;

// The field runs from where the cursor stood to the window's right edge on
// that row and never writes anywhere else: a text longer than the field
// scrolls sideways, so that the cursor stays in it.
struct Field {
  std::string buffer;
  int x0, y0;  // absolute start of the field
  int width;   // columns from x0 to the window's right edge
  int pos;
  int scroll;  // index of the character shown in column x0
  int drawn;   // columns from x0 the field has written (text or fill)
  bool insert;
  char fill;
  bool termListKey;           // F2 opens the term list pop-up
  void (*help)();             // F1, when set
  void (*otherKey)(uint8_t);  // the keys the field does not know, when set
};

// Bytes below 32 and 127 are control keys, never text.
bool IsTextByte(uint8_t b) {
  return b >= 32 && b != 127;
}

// Redraws the visible part after every change and puts the cursor there.
void Show(Field& f) {
  int length = static_cast<int>(f.buffer.size());
  if (f.pos < f.scroll) f.scroll = f.pos;
  if (f.pos - f.scroll > f.width - 1) f.scroll = f.pos - (f.width - 1);
  // When the text shrinks, show as much of it as fits.
  if (length - f.scroll < f.width - 1)
    f.scroll = length - (f.width - 1) > 0 ? length - (f.width - 1) : 0;
  int visible = length - f.scroll < f.width ? length - f.scroll : f.width;
  int columns = f.drawn > visible ? f.drawn : visible;
  std::string row(static_cast<size_t>(columns), f.fill);
  for (int i = 0; i < visible; ++i)
    row[static_cast<size_t>(i)] = f.buffer[static_cast<size_t>(f.scroll + i)];
  PutText(f.x0, f.y0, row);
  f.drawn = columns;
  gCrt.cursorX = f.x0 + f.pos - f.scroll;
  gCrt.cursorY = f.y0;
}

void TypeChar(Field& f, char c) {
  if (f.buffer.size() >= kEditMax) return;  // the fields are far shorter anyway
  if (f.insert || f.pos >= static_cast<int>(f.buffer.size()))
    f.buffer.insert(f.buffer.begin() + f.pos, c);
  else
    f.buffer[static_cast<size_t>(f.pos)] = c;
  ++f.pos;
  Show(f);
}

void Backspace(Field& f) {
  if (f.pos > 0) {
    f.buffer.erase(static_cast<size_t>(f.pos - 1), 1);
    --f.pos;
    Show(f);
  }
  f.insert = false;
}

// A character the code page has not goes into no field: the notice says
// so on row 25 (row 24 for a field on row 25) until a key typed as such;
// the row is put back as it was then.
struct RefusalNotice {
  int row;  // 0: none shown
  VideoCell kept[kScreenColumns];
};

std::string RefusalText(char32_t c) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  return std::string(" Zeichen nicht darstellbar: ") + code + " ";
}

// The kept cells from column `from` on, in their own colours.
void PutKept(const RefusalNotice& n, int from) {
  const uint8_t attribute = gCrt.attribute;
  for (int x = from; x <= kScreenColumns; ++x) {
    gCrt.attribute = n.kept[x - 1].attribute;
    PutText(x, n.row, std::string(1, static_cast<char>(n.kept[x - 1].glyph)));
  }
  gCrt.attribute = attribute;
}

void ShowRefusal(RefusalNotice& n, const Field& f, char32_t c) {
  const int row = f.y0 == kScreenRows ? kScreenRows - 1 : kScreenRows;
  if (n.row != row) {
    SyncVideo();
    for (int x = 0; x < kScreenColumns; ++x) n.kept[x] = gCrt.video.cell[row - 1][x];
    n.row = row;
  }
  const std::string text = RefusalText(c);
  const uint8_t attribute = gCrt.attribute;
  InverseColours();
  PutText(1, row, text);
  gCrt.attribute = attribute;
  // Past the notice the row as it was: nothing stays of a longer one.
  PutKept(n, 1 + static_cast<int>(text.size()));
}

void TakeBackRefusal(RefusalNotice& n) {
  if (!n.row) return;
  PutKept(n, 1);
  n.row = 0;
}

void Extended(Field& f, uint8_t code) {
  int length = static_cast<int>(f.buffer.size());
  switch (code) {
    case key::Left:
      --f.pos;
      f.insert = false;
      break;
    case key::Right:
      ++f.pos;
      f.insert = false;
      break;
    case key::Up:
      f.pos = 0;
      f.insert = false;
      break;
    case key::Down:
      f.pos = length;
      f.insert = false;
      break;
    case key::Ins:
      f.insert = true;
      break;
    case key::Del:
      if (f.pos >= 0 && f.pos < length) f.buffer.erase(static_cast<size_t>(f.pos), 1);
      f.insert = false;
      break;
    case key::F2:
      if (f.termListKey)
        ShowTermListPopup();
      else if (f.otherKey)
        f.otherKey(code);
      break;
    case key::F1:
      if (f.help) f.help();
      break;
    default:
      if (f.otherKey) f.otherKey(code);
      break;
  }
  // What the hook chose goes in at the cursor, without overwriting.
  if (!gFieldInsertion.empty()) {
    const bool insert = f.insert;
    f.insert = true;
    for (char c : gFieldInsertion)
      if (IsTextByte(static_cast<uint8_t>(c))) TypeChar(f, c);
    f.insert = insert;
    gFieldInsertion.clear();
  }
  length = static_cast<int>(f.buffer.size());
  if (f.pos < 0) f.pos = 0;
  if (f.pos > length) f.pos = length;
  Show(f);
}
}  // namespace

std::string gFieldInsertion;

EditOutcome EditLine(std::string& text, char fill, EditKeys keys, void (*help)(), int* drawn,
                     void (*otherKey)(uint8_t)) {
  Field f{};
  f.termListKey = keys == EditKeys::kTermList;
  f.help = help;
  f.otherKey = otherKey;
  for (char c : text)
    if (IsTextByte(static_cast<uint8_t>(c))) f.buffer += c;
  f.x0 = gCrt.cursorX;
  f.y0 = gCrt.cursorY;
  f.width = gCrt.windowRight - f.x0 + 1;
  if (f.width < 1) f.width = 1;
  f.fill = fill;
  f.pos = static_cast<int>(f.buffer.size());
  EditOutcome outcome = EditOutcome::kAccepted;
  Show(f);
  bool first = true;
  RefusalNotice notice{};
  // After a refused character in a paste, its line break is no Enter and
  // the rest of the paste goes nowhere: the field stays with its notice.
  bool refusedInPaste = false, pasteDropped = false;
  for (;;) {
    // Pasted text is typed like keys; its line breaks arrive as Enter.
    KeyEvent e = ReadKeyEvent();
    uint8_t k = e.code;
    if (e.pasted && pasteDropped) continue;
    if (e.extended && e.second == key::NotInCodePage) {
      ShowRefusal(notice, f, e.refused);
      refusedInPaste = refusedInPaste || e.pasted;
      continue;
    }
    if (e.pasted && refusedInPaste && k == key::Enter && !e.extended) {
      pasteDropped = true;
      continue;
    }
    if (!e.pasted) {
      TakeBackRefusal(notice);
      refusedInPaste = pasteDropped = false;
    }
    if (e.extended) {
      Extended(f, e.second);
    } else if (k == key::Backspace) {
      Backspace(f);
    } else if (k == key::Enter) {
      text = f.buffer;  // the whole line, wherever the cursor stands
      break;
    } else if (k == key::Esc) {
      outcome = EditOutcome::kCancelled;
      break;
    } else if (!IsTextByte(k)) {
      continue;  // Ctrl keys and Tab would hide in names and sentences
    } else {
      if (first) {
        // A typed character as the first key starts a new text.
        f.buffer.clear();
        f.pos = 0;
      }
      TypeChar(f, static_cast<char>(k));
    }
    first = false;
  }
  TakeBackRefusal(notice);
  if (drawn) *drawn = f.drawn;
  WriteLn();
  return outcome;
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
    KeyEvent e = ReadWholeKey();
    if (e.code != key::Esc && start + 8 <= terms.count) {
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
