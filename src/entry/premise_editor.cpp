// The premise editor and the conclusion viewer: judgement lines, typed
// sentences checked against the term list, inserting and deleting entries;
// the conclusions come from the conclusion log, their names looked up per
// line, and ENTER shows a conclusion's derivation.
#include <string>
#include <string_view>

#include "engine/conclusion_log.h"
#include "entry/entry.h"
#include "entry/follows_screen.h"
#include "entry/list_viewer.h"
#include "model/judgement.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/heap.h"
#include "ui/screen.h"
#include "ui/shell.h"

namespace {

// The viewer's context.
struct JudgementEditor {
  JudgementList* list;
  std::string_view label;
  int labelOffset;    // columns of the label beyond 8
  int32_t termCount;  // names at positions up to this count are known
  const TermList* names;
};

JudgementEditor& EditorOf(void* context) {
  return *static_cast<JudgementEditor*>(context);
}

// The sentence field of entry i's row: behind the number (three columns,
// more for the numbers from 1000 on, which premises and conclusions reach),
// ". ", the label and ": ".
int FieldColumn(const JudgementEditor& e, int32_t i) {
  int digits = 1;
  for (int32_t v = i; v >= 10; v /= 10) ++digits;
  return 16 + e.labelOffset + (digits > 3 ? digits - 3 : 0);
}

void WriteJudgementLine(const JudgementEditor& e, const JudgementNode& node, int32_t i) {
  WriteInt(i, 3);
  Write(". ");
  Write(e.label);
  Write(": ");
  WriteJudgement(node.subject.view(), node.predicate.view(), node.relation);
}

}  // namespace

namespace {

void WriteSentenceLegend() {
  GotoXY(1, 23);
  WriteCaption(" ESC ", "> Zurück  "_cp437);
  WriteCaption(" F2 ", "> Begriffsliste");
}

// Edits text in the sentence field until it is a judgement on known terms
// or the user gives up; the field's row 1 is drawn by drawLine.
template <class DrawLine>
ParsedJudgement AskJudgement(const JudgementEditor& e, std::string& text, int32_t i,
                             DrawLine drawLine) {
  for (;;) {
    FullWindow();
    NormalColours();
    ClrScr();
    drawLine();
    WriteSentenceLegend();
    GotoXY(FieldColumn(e, i), 1);
    if (EditLine(text, '.', EditKeys::kTermList) == EditOutcome::kCancelled)
      return ParsedJudgement{};
    ParsedJudgement parsed = ParseJudgement(text, *e.names);
    if (parsed.relation != 0) return parsed;
    ShowSentenceRefusal(CheckJudgement(text, *e.names), SentenceForms::kJudgements);
  }
}

void ChangeJudgement(void* context, int32_t k) {
  const JudgementEditor& e = EditorOf(context);
  JudgementNode* entry = JudgementAt(*e.list, k);
  if (!entry) return;
  const TermList& names = *e.names;
  std::string text;
  auto drawLine = [&] {
    GotoXY(1, 1);
    WriteJudgementLine(e, *entry, k);
    // The field's 63 columns, never past the row's end.
    int last = FieldColumn(e, k) + 62 < 80 ? FieldColumn(e, k) + 62 : 80;
    int dots = last - WhereX() + 1;
    if (dots > 0) Write(std::string(static_cast<size_t>(dots), '.'));
    // Every attempt starts again from the stored entry.
    text.clear();
    int32_t s = FindTermPosition(entry->subject.view(), names.first);
    int32_t p = FindTermPosition(entry->predicate.view(), names.first);
    if (s <= e.termCount && p <= e.termCount)
      text = FormatJudgement(names.first, s, p, entry->relation);
  };
  ParsedJudgement parsed = AskJudgement(e, text, k, drawLine);
  if (parsed.relation == 0) return;
  // The same sentence again leaves the matrix as current as it was.
  if (entry->relation == parsed.relation && entry->subject == parsed.subject &&
      entry->predicate == parsed.predicate)
    return;
  entry->relation = parsed.relation;
  entry->subject = parsed.subject;
  entry->predicate = parsed.predicate;
  NoteSituationChanged();
}

// Asks for the sentence of new entry n; the node, filled, or null.
JudgementNode* NewJudgement(const JudgementEditor& e, int32_t n) {
  std::string text;  // a wrong sentence is shown again for correction
  auto drawLine = [&] {
    GotoXY(1, 1);
    WriteInt(n, 3);
    Write(". ");
    Write(e.label);
    Write(": ");
    Write(std::string(63, '.'));
  };
  ParsedJudgement parsed = AskJudgement(e, text, n, drawLine);
  if (parsed.relation == 0) return nullptr;
  JudgementNode* node = NewRecord<JudgementNode>();
  if (!node) {
    ShowOutOfMemory();
    return nullptr;
  }
  ClearJudgementNode(node);
  node->relation = parsed.relation;
  node->subject = parsed.subject;
  node->predicate = parsed.predicate;
  return node;
}

bool InsertJudgement(void* context, int32_t k) {
  const JudgementEditor& e = EditorOf(context);
  JudgementNode* node = NewJudgement(e, k + 1);
  if (!node) return false;
  JudgementList& list = *e.list;
  if (k < list.count)
    InsertAfter(list, k, node);
  else
    AppendLast(list, node);
  NoteSituationChanged();
  return true;
}

bool InsertJudgementFirst(void* context) {
  const JudgementEditor& e = EditorOf(context);
  JudgementNode* node = NewJudgement(e, 1);
  if (!node) return false;
  InsertFirst(*e.list, node);
  NoteSituationChanged();
  return true;
}

bool DeleteJudgement(void* context, int32_t k) {
  const JudgementEditor& e = EditorOf(context);
  JudgementList& list = *e.list;
  const JudgementNode* entry = JudgementAt(list, k);
  if (!entry) return false;
  FullWindow();
  NormalColours();
  ClrScr();
  WriteJudgementLine(e, *entry, k);
  WriteLn();
  WriteLn();
  WriteCaption(" ESC ", "> Abbruch der Funktion:   Löschen dieser Prämisse"_cp437);
  WriteLn();
  WriteLn();
  if (WaitForAnyKey() == key::Esc) return false;
  DeleteAt(list, k);
  NoteSituationChanged();
  return true;
}

void WriteJudgementLegend(void*, bool editable) {
  WriteViewerLegend(editable, true);
}

}  // namespace

void EditJudgementList(JudgementList& list, std::string_view label, int labelOffset,
                       int32_t termCount, TermList& names, bool editable) {
  if (editable && termCount <= 0) {
    MessageScreen("Erst Begriffe eingeben!");
    gShell.lastKey = ' ';
    return;
  }
  JudgementEditor editor{&list, label, labelOffset, termCount, &names};
  ListViewer<JudgementNode> v{};
  v.list = &list;
  v.context = &editor;
  v.editable = editable;
  v.invalidateOnEmpty = false;
  v.helpTopic = kHelpPremiseEntry;
  v.writeLine = [](void* context, const JudgementNode& node, int32_t i) {
    WriteJudgementLine(EditorOf(context), node, i);
  };
  v.writeLegend = WriteJudgementLegend;
  v.change = ChangeJudgement;
  v.insertAfter = InsertJudgement;
  v.insertFirst = InsertJudgementFirst;
  v.remove = DeleteJudgement;
  v.termListKey = [](void*) { ShowTermListPopup(); };
  RunListViewer(v);
  gShell.lastKey = ' ';
  if (list.count == 1 && list.first->relation == 0) list.count = 0;
}

namespace {

// A conclusion as the line of a judgement list; its names are looked up here.
bool ConclusionLine(void*, int32_t k, JudgementNode& line) {
  const int32_t count = ConclusionCount();
  if (k < 1 || k > (count > 1 ? count : 1)) return false;
  const ConclusionView c = ConclusionAt(k);
  line.relation = c.relation;
  line.subject.Set(c.subject);
  line.predicate.Set(c.predicate);
  return true;
}

// The read-only legend and ENTER for a conclusion's derivation.
void WriteConclusionLegend(void*, bool editable) {
  WriteViewerLegend(editable, true);
  Write("      ");
  WriteCaption(" ENTER ", "> Herleitung");
}

}  // namespace

void ViewConclusionList() {
  JudgementEditor editor{nullptr, "Konklusion", 2, 0, nullptr};
  ListViewer<JudgementNode> v{};
  v.count = &gConclusions.count;
  v.lineAt = ConclusionLine;
  v.context = &editor;
  v.editable = false;
  v.invalidateOnEmpty = false;
  v.helpTopic = kConclusionHelpTopic;
  v.writeLine = [](void* context, const JudgementNode& node, int32_t i) {
    WriteJudgementLine(EditorOf(context), node, i);
  };
  v.writeLegend = WriteConclusionLegend;
  v.termListKey = [](void*) { ShowTermListPopup(); };
  v.showLine = [](void*, int32_t k) { ShowConclusionDerivation(k); };
  RunListViewer(v);
  gShell.lastKey = ' ';
  // The empty line shown for an empty list is no entry afterwards.
  if (ConclusionCount() == 1 && ConclusionAt(1).relation == 0) SetConclusionCount(0);
}
