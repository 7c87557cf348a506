// The term editor: term lines, definition and component editors, inserting
// and deleting terms, and keeping names in components, premises and
// conclusions in step with renamed and deleted terms.
#include <string>

#include "engine/store.h"
#include "entry/entry.h"
#include "entry/list_viewer.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/heap.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/shell.h"

namespace {

// The viewer's context: the list being edited.
TermList& EditedList(void* context) {
  return *static_cast<TermList*>(context);
}

// Gives exactly width characters, cutting longer text and filling shorter text with blanks, so
// that the columns after it stay put: "Mensch" at width 8 gets two blanks.
std::string Padded(std::string_view text, size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

// The column positions here are relied on by the editors below. Three digits and the 11 characters
// of ". Begriff: " put the name at column 15; 12 for the name, 2 blanks, 6 flags and 3 blanks put
// the first component at 38; 12 more and the five characters of " VEL " or " ET  " put the second
// at 55. A change of any width must be carried over to DrawDefinitionLine, EditComponent and
// AskNewTermName.
void WriteTermLine(const TermNode& node, int32_t i) {
  WriteInt(i, 3);
  Write(". Begriff: ");
  Write(Padded(node.name.view(), kNameLength));
  Write("  ");
  const char letters[] = "VEINGC";
  // Runs parallel to letters: V and E come from kind, I, N, G and C from status 1 to 4. An unset
  // flag is written as a blank, so each letter keeps its column.
  const uint8_t flags[] = {node.kind[kVel], node.kind[kEt], node.status[1],
                           node.status[2],  node.status[3], node.status[4]};
  for (int f = 0; f < 6; ++f) WriteByte(flags[f] ? static_cast<uint8_t>(letters[f]) : ' ');
  const TermName(&c)[3][3] = node.component;
  // With both kinds set, four names share the row, so each is cut to 8 characters: 4 * 8 plus
  // three separators of 3 is 41 columns, from 38 to 78.
  if (node.kind[kVel] && node.kind[kEt]) {
    Write("   ");
    Write(Padded(c[kVel][1].view(), 8));
    Write(" V ");
    Write(Padded(c[kVel][2].view(), 8));
    Write(" | ");
    Write(Padded(c[kEt][1].view(), 8));
    Write(" E ");
    Write(c[kEt][2].view().substr(0, 8));
  } else if (node.kind[kVel]) {
    Write("   ");
    Write(Padded(c[kVel][1].view(), kNameLength));
    Write(" VEL ");
    Write(c[kVel][2].view());
  } else if (node.kind[kEt]) {
    Write("   ");
    Write(Padded(c[kEt][1].view(), kNameLength));
    Write(" ET  ");
    Write(c[kEt][2].view());
  }
}

// Waits for a key and then wipes its message, so that the retry loop in EditComponent can go on
// with the same screen; the loop writes the field and its legend again itself.
void ShowTermNotFound() {
  BlinkingRedText();
  GotoXY(20, 12);
  WriteLn("Begriff unbekannt !");
  CyanText();
  GotoXY(1, 23);
  WriteCaption(" ENTER ", "> Zurück"_cp437);
  // Blanks out what the longer ESC and F2 legend leaves to the right of this shorter one.
  Write(std::string(26, ' '));
  GotoXY(1, 25);
  WaitForAnyKey();
  gShell.lastKey = ' ';
  GotoXY(20, 12);
  // 19 blanks, the length of the message.
  WriteLn(std::string(19, ' '));
  GotoXY(1, 21);
  Write(std::string(16, ' '));
}

// The first node named like text regardless of case, or null.
const TermNode* FindTermIgnoringCase(const TermList& list, std::string_view text) {
  std::string wanted = UpperCaseGermanCopy(text);
  // With two names that differ only in case, the earlier one in the list is found.
  for (const TermNode* n = list.first; n; n = n->next)
    if (UpperCaseGermanCopy(n->name.view()) == wanted) return n;
  return nullptr;
}

// Row 1 of the definition editor: the term's line with its name field.
void DrawDefinitionLine(const TermNode& term, int32_t k) {
  GotoXY(1, 1);
  ClrEol();
  WriteTermLine(term, k);
  // Goes back into the line just written and fills the unused part of the name field: a name of 5
  // letters gets 7 dots from column 20 to 26.
  GotoXY(15 + term.name.length, 1);
  Write(std::string(kNameLength - term.name.length, '.'));
}

// A text longer than its 12 columns scrolled across the rest of its row:
// the row shows the term as stored again (row 1), or the field as before.
void RestoreDefinitionRow(const TermNode& term, int32_t k, int column, int row, int drawn) {
  if (drawn <= kNameLength) return;
  // Row 1 also holds the number, the flags and the other component, so the whole line is written
  // anew. In rows 3 and 5 clearing from the field onwards is enough: the first field is edited
  // before its connective is written at column 51, and nothing stands behind the second.
  if (row == 1) {
    DrawDefinitionLine(term, k);
  } else {
    GotoXY(column, row);
    ClrEol();
  }
}

// Repeats until the text names a term in the list or ESC is pressed; ESC keeps the stored
// component. The field is filled from the stored component on each pass, so a refused text is
// dropped and not offered for correction.
void EditComponent(const TermList& list, TermNode& term, int32_t k, int kind, int member, int row) {
  // The columns where WriteTermLine puts the two components of a term with one kind.
  int column = member == 1 ? 38 : 55;
  for (;;) {
    TermName& component = term.component[kind][member];
    GotoXY(column, row);
    Write(component.view());
    Write(std::string(kNameLength - component.length, '.'));
    GotoXY(1, 23);
    WriteCaption(" ESC ", "> Zurück  "_cp437);
    WriteCaption(" F2 ", "> Liste der Begriffe");
    GotoXY(column, row);
    std::string text(component.view());
    int drawn = 0;
    const EditOutcome outcome = EditLine(text, '.', EditKeys::kTermList, nullptr, &drawn);
    RestoreDefinitionRow(term, k, column, row, drawn);
    if (outcome == EditOutcome::kCancelled) return;
    // The stored component is spelled as the term it names.
    if (const TermNode* found = FindTermIgnoringCase(list, text)) {
      // The comparison is exact, so a mere change of spelling counts as a change, while confirming
      // the same name leaves the situation as it was.
      if (found->name.view() != component.view()) NoteSituationChanged();
      component.Set(found->name.view());
      return;
    }
    ShowTermNotFound();
  }
}

// With one kind the full names stand in row 1 and are edited there. With both, row 1 has just 8
// columns per name, so the 12-column fields move to rows 3 and 5. ESC leaves a single field: the
// next one is still asked for.
void EditComponents(const TermList& list, TermNode& term, int32_t k) {
  bool vel = term.kind[kVel], et = term.kind[kEt];
  if (vel && !et) {
    EditComponent(list, term, k, kVel, 1, 1);
    EditComponent(list, term, k, kVel, 2, 1);
  } else if (et && !vel) {
    EditComponent(list, term, k, kEt, 1, 1);
    EditComponent(list, term, k, kEt, 2, 1);
  } else if (vel && et) {
    GotoXY(1, 3);
    WriteLn("Eingabe der def. Begriffe: (VEL)");
    EditComponent(list, term, k, kVel, 1, 3);
    GotoXY(51, 3);
    WriteLn("VEL");
    EditComponent(list, term, k, kVel, 2, 3);
    GotoXY(1, 5);
    WriteLn("Eingabe der def. Begriffe: (ET)");
    EditComponent(list, term, k, kEt, 1, 5);
    GotoXY(51, 5);
    WriteLn("ET");
    EditComponent(list, term, k, kEt, 2, 5);
  }
}

// A name typed longer than a term name holds is cut; the list says so on
// row 25 the next time it is drawn.
std::string gCutNotice;

void NoteNameCut(std::string_view typed) {
  // A name of exactly 12 characters fits; one of 13 is the first to be reported. The notice waits
  // in gCutNotice until WriteTermLegend shows it.
  if (typed.size() <= kNameLength) return;
  gCutNotice = " Name auf 12 Zeichen gekürzt: "_cp437;
  gCutNotice += typed.substr(0, kNameLength);
  gCutNotice += " ";
}

// Edits the name first and the components after it. ESC in the name field, or an unchanged name,
// skips the renaming but still goes on to the components.
void EditTermDefinition(TermList& list, int32_t k) {
  TermNode* term = TermAt(list, k);
  if (!term) return;
  FullWindow();
  NormalColours();
  ClrScr();
  DrawDefinitionLine(*term, k);
  GotoXY(1, 23);
  WriteCaption(" ESC ", "> Zurück  "_cp437);
  GotoXY(15, 1);
  std::string text(term->name.view());
  int drawn = 0;
  const EditOutcome outcome = EditLine(text, '.', EditKeys::kPlain, nullptr, &drawn);
  if (outcome == EditOutcome::kAccepted && text != term->name.view()) {
    std::string old(term->name.view());
    // Components, premises and conclusions refer to a term by its name, not by a pointer, so they
    // are renamed along with it; otherwise they would go on naming a term that is gone.
    RenameReferences(old, text);
    NoteNameCut(text);
    term->name.Set(text);
    // RenameReferences walks the model's term list and leaves its current entry on the last term,
    // so the list is put back on entry k.
    SeekTerm(list, k);
    NoteSituationChanged();
  }
  RestoreDefinitionRow(*term, k, 15, 1, drawn);
  EditComponents(list, *term, k);
}

// The new term's line and its name field; false when cancelled.
bool AskNewTermName(int32_t n, std::string& name) {
  FullWindow();
  NormalColours();
  ClrScr();
  WriteInt(n, 3);
  // Same layout as WriteTermLine: the 12 dots begin at column 15, where the name is typed.
  Write(". Begriff: ............");
  GotoXY(1, 24);
  WriteCaption(" ESC ", "> Zurück"_cp437);
  GotoXY(15, 1);
  name.clear();
  return EditLine(name, '.') == EditOutcome::kAccepted;
}

// Term numbers have three digits, so the rows' columns never move.
static_assert(kMaxTerms <= 999);

// At the largest term count no name is asked for: the limit is named.
bool RoomForAnotherTerm(const TermList& list) {
  if (list.count < kMaxTerms) return true;
  MessageScreen(kTermLimitMessage);
  gShell.lastKey = ' ';
  return false;
}

// A new cleared node named name, or null after the out-of-memory message.
TermNode* NewTerm(std::string_view name) {
  TermNode* node = NewRecord<TermNode>();
  if (!node) {
    ShowOutOfMemory();
    return nullptr;
  }
  ClearTermNode(node);
  node->name.Set(name);
  return node;
}

// The new term goes behind entry k and takes the number k + 1. The node is made after the name is
// accepted, so a cancelled prompt leaves nothing to release.
bool InsertTerm(void* context, int32_t k) {
  TermList& list = EditedList(context);
  std::string name;
  if (!RoomForAnotherTerm(list) || !AskNewTermName(k + 1, name)) return false;
  TermNode* node = NewTerm(name);
  if (!node) return false;
  NoteNameCut(name);
  // With 5 terms, k = 2 puts the new one between 2 and 3, while k = 5 appends it as number 6.
  if (k < list.count)
    InsertAfter(list, k, node);
  else
    AppendLast(list, node);
  // Inserting and deleting change the count and the numbers of the terms, so they invalidate the
  // matrix as well; renaming and toggling a flag just note the change.
  InvalidateMatrix();
  NoteSituationChanged();
  return true;
}

bool InsertTermFirst(void* context) {
  TermList& list = EditedList(context);
  std::string name;
  if (!RoomForAnotherTerm(list) || !AskNewTermName(1, name)) return false;
  TermNode* node = NewTerm(name);
  if (!node) return false;
  NoteNameCut(name);
  InsertFirst(list, node);
  InvalidateMatrix();
  NoteSituationChanged();
  return true;
}

bool DeleteTerm(void* context, int32_t k) {
  TermList& list = EditedList(context);
  const TermNode* term = TermAt(list, k);
  if (!term) return false;
  FullWindow();
  NormalColours();
  ClrScr();
  WriteTermLine(*term, k);
  WriteLn();
  WriteLn();
  WriteCaption(" ESC ", "> Abbruch der Funktion:   Löschen dieses Begriffes"_cp437);
  WriteLn();
  WriteLn();
  // Any key other than ESC confirms the deletion.
  if (WaitForAnyKey() == key::Esc) return false;
  // References go first, while the node still holds the name to look for. DeleteAt takes the
  // number k, so it does not matter that this walk moves the list's current entry.
  ClearReferences(std::string(term->name.view()));
  DeleteAt(list, k);
  InvalidateMatrix();
  NoteSituationChanged();
  return true;
}

// Returns true when the key was one of the six flag letters and has been dealt with, false to
// leave it unhandled. The flags are independent: setting one clears none of the others.
bool ToggleFlag(void* context, uint8_t key, int32_t k) {
  TermList& list = EditedList(context);
  TermNode* term = TermAt(list, k);
  if (!term) return false;
  auto is = [key](char c) { return IsLetterKey(key, static_cast<uint8_t>(c)); };
  if (is('V') || is('E')) {
    int kind = is('V') ? kVel : kEt;
    if (term->kind[kind]) {
      // The components stay stored for the next time the kind is set.
      term->kind[kind] = 0;
      NoteSituationChanged();
    } else {
      term->kind[kind] = 1;
      NoteSituationChanged();
      ClrScr();
      // Setting a kind leads straight to its components. The flag is already set by then, so ESC
      // in the fields leaves the kind on with the components it had.
      EditTermDefinition(list, k);
    }
    return true;
  }
  const char statuses[] = "INGC";
  for (int s = 0; s < 4; ++s) {
    if (is(statuses[s])) {
      // status counts from 1, in the order of the letters: 'G' is s = 2 and toggles status[3], the
      // flag WriteTermLine shows as G.
      term->status[s + 1] = term->status[s + 1] ? 0 : 1;
      NoteSituationChanged();
      return true;
    }
  }
  return false;
}

void WriteTermLegend(void*, bool editable) {
  if (editable) {
    GotoXY(6, 18);
    WriteMenuKey(" V ", "EL-Begriff  ");
    WriteMenuKey(" I ", "ndividualbegriff        ");
    Write("Ne");
    WriteMenuKey(" g ", "at-Individualbegriff");
    GotoXY(1, 19);
    Write("     ");
    WriteMenuKey(" E ", "T-Begriff   ");
    WriteMenuKey(" N ", "icht-Individualbegriff  ");
    Write("Ni");
    WriteMenuKey(" c ", "ht-Negat-Individualbegriff");
  }
  WriteViewerLegend(editable, false);
  // Cleared as soon as it is shown, so the notice appears on one drawing of the list and is gone
  // at the next.
  if (!gCutNotice.empty()) {
    GotoXY(1, 25);
    WriteInverse(gCutNotice);
    gCutNotice.clear();
  }
}

void ReplaceName(TermName& name, std::string_view old, const TermName& replacement) {
  // The match is exact, including case. That suffices for components because EditComponent stores
  // the spelling of the term itself, not the text as typed.
  if (name.view() == old) name = replacement;
}

}  // namespace

void RenameReferences(std::string_view oldName, std::string_view newName) {
  TermName replacement = MakeName(newName);
  // An empty old name would match each empty component and fill it with the new name.
  if (!oldName.empty()) {
    TermList& terms = gModel.terms;
    TermNode* n = SeekTerm(terms, 1);
    for (int32_t p = 1; p <= terms.count && n; ++p, n = n->next) {
      // Current node and position are moved together, so the pair describes the same entry at each
      // step; after the loop both stand on the last one.
      terms.current = n;
      terms.position = p;
      for (int kind = kVel; kind <= kEt; ++kind)
        for (int m = 1; m <= 2; ++m) ReplaceName(n->component[kind][m], oldName, replacement);
    }
  }
  JudgementList& premises = gModel.premises;
  JudgementNode* j = SeekJudgement(premises, 1);
  for (int32_t p = 1; p <= premises.count && j; ++p, j = j->next) {
    premises.current = j;
    premises.position = p;
    ReplaceName(j->subject, oldName, replacement);
    ReplaceName(j->predicate, oldName, replacement);
  }
  // Conclusions are kept in their own log, outside the model's lists, and need their own renaming.
  RenameConclusionNames(oldName, newName);
}

// Deletion is treated as a renaming to kMissingName: premises that used the term stay in the list,
// with that name in its place.
void ClearReferences(std::string_view name) {
  RenameReferences(name, kMissingName);
}

// Serves both the editable terms and the read-only results. The context is the list itself, which
// EditedList casts back, so the callbacks work on the list passed in and not on a fixed one.
void EditTermList(TermList& list, bool editable) {
  ListViewer<TermNode> v{};
  v.list = &list;
  v.context = &list;
  v.editable = editable;
  v.invalidateOnEmpty = true;
  v.helpTopic = kHelpTermEntry;
  v.writeLine = [](void*, const TermNode& node, int32_t i) { WriteTermLine(node, i); };
  v.writeLegend = WriteTermLegend;
  v.change = [](void* context, int32_t k) { EditTermDefinition(EditedList(context), k); };
  v.insertAfter = InsertTerm;
  v.insertFirst = InsertTermFirst;
  v.remove = DeleteTerm;
  v.otherKey = ToggleFlag;
  RunListViewer(v);
  gShell.lastKey = ' ';
  // A single entry without a name is no term; the count goes back to 0 while the node stays
  // linked.
  if (list.count == 1 && list.first->name.empty()) list.count = 0;
}
