// The shared list viewer: paging, the selection after each changing key,
// empty lists, and the read-only viewers.
#include "entry/list_viewer.h"

#include "entry_fixture.h"
#include "support/conclusions.h"

namespace {

// Drives the shared list viewer through scripted keys and checks what is left in the model and on
// the screen. Each test fills a list, queues keys with Keys() and runs a viewer. The viewer reads
// the keys from its first line on, then the test reads back the selection, the rows and the names.
// A run ended by ESC returns true. One whose keys run out while the viewer still waits returns
// false, which lets a test look at the screen in mid-use. The last test builds a ListViewer by
// hand to watch its callbacks.
class ListViewerTest : public EntryTest {};

// Lines count from 1 and a page holds 16 of them, so pageFirst is 1 or 17 here. Right and Left
// move by 16 and wrap at the ends: with 20 terms, Right on 3 gives 19, but on 5 it would give 21
// and goes to 1. Left on 7 goes to the last line, 20.
struct PagingCase {
  int terms, start;
  uint8_t key;
  int selected, pageFirst;
};

TEST_F(ListViewerTest, PagingWithTheCursorKeys) {
  const PagingCase cases[] = {
      {17, 16, key::Down, 17, 17}, {17, 17, key::Down, 1, 1},  {17, 1, key::Up, 17, 17},
      {17, 17, key::Up, 16, 1},    {17, 2, key::Down, 3, 1},   {20, 3, key::Right, 19, 17},
      {20, 5, key::Right, 1, 1},   {20, 7, key::Left, 20, 17}, {20, 1, key::Left, 20, 17},
      {20, 19, key::Left, 3, 1},   {20, 4, key::F2, 4, 1},
  };
  for (const PagingCase& c : cases) {
    // The key is a uint8_t, which a stream would print as a character, hence the int.
    SCOPED_TRACE(testing::Message()
                 << c.terms << " terms, key " << int(c.key) << " on " << c.start);
    EmptyTermList(gModel.terms);
    AddTerms(c.terms);
    Keys(Downs(c.start - 1) + Ext(c.key));
    EXPECT_FALSE(EditTerms());
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(PageFirst(), c.pageFirst);
    // A page shows only the lines of the list.
    int lastOnPage = std::min(c.pageFirst + 15, c.terms);
    // Line n stands in row n - pageFirst + 1, so this is the row after the last one. With 17 terms
    // and pageFirst 17 the last line is 17 and row 2 must be empty; with pageFirst 1 it is 16 and
    // row 17 must be empty.
    EXPECT_EQ(RowText(lastOnPage - c.pageFirst + 2), "");
    EXPECT_EQ(gCrt.cursorX, 1);
    EXPECT_EQ(gCrt.cursorY, 24);
  }
}

struct SelectionCase {
  const char* name;
  int start;
  std::string keys;
  int selected;
  const char* names;  // the term list afterwards
};

// Enter moves on one line even when the change is cancelled, and from the last line to the first.
// W and A select the new entry. Cancelling W stays on the line, while cancelling A lands on the
// last entry, 5 here. After L the selection keeps its number, so 3 now means T4, unless the last
// line went and it drops to 4. L asks first: ESC keeps the entry, and the other keys tried here
// delete it.
TEST_F(ListViewerTest, SelectionAfterTheChangingKeys) {
  const std::string esc = "\x1b";
  const SelectionCase cases[] = {
      {"Enter", 2, "\r" + esc, 3, "T1,T2,T3,T4,T5,"},
      {"Enter on the last", 5, "\r" + esc, 1, "T1,T2,T3,T4,T5,"},
      {"W", 2, "wX\r", 3, "T1,T2,X,T3,T4,T5,"},
      {"W on the last", 5, "WX\r", 6, "T1,T2,T3,T4,T5,X,"},
      {"W cancelled", 2, "w" + esc, 2, "T1,T2,T3,T4,T5,"},
      {"A", 3, "aX\r", 1, "X,T1,T2,T3,T4,T5,"},
      {"A cancelled", 3, "A" + esc, 5, "T1,T2,T3,T4,T5,"},
      {"L", 3, "lj", 3, "T1,T2,T4,T5,"},
      {"L on the last", 5, "L\r", 4, "T1,T2,T3,T4,"},
      {"L on the first", 1, "lx", 1, "T2,T3,T4,T5,"},
      {"L cancelled", 3, "l" + esc, 3, "T1,T2,T3,T4,T5,"},
      {"V", 2, "v" + esc + esc + esc, 2, "T1,T2,T3,T4,T5,"},
      {"E", 2, "E" + esc + esc + esc, 2, "T1,T2,T3,T4,T5,"},
      {"I N G C", 4, "iNgC", 4, "T1,T2,T3,T4,T5,"},
      {"other keys", 4, "zq9 ", 4, "T1,T2,T3,T4,T5,"},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    EmptyTermList(gModel.terms);
    AddTerms(5);
    Keys(Downs(c.start - 1) + c.keys);
    // False in every case: the ESC keys in the scripts are used up by the entry fields and
    // prompts, so the viewer itself is still open.
    EXPECT_FALSE(EditTerms());
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(Names(), c.names);
  }
}

TEST_F(ListViewerTest, StatusKeysSwitchOnAndOff) {
  AddTerms(2);
  Keys(std::string("iNgC") + "ic");
  EXPECT_FALSE(EditTerms());
  const TermNode* t = gModel.terms.first;
  // Weights 1, 2, 4 and 8 stand for I, N, G and C, so one number checks all four: N and G left on
  // give 2 + 4.
  EXPECT_EQ(t->status[1] + 2 * t->status[2] + 4 * t->status[3] + 8 * t->status[4], 2 + 4);
  EXPECT_EQ(RowText(1), "   1. Begriff: T1" + std::string(10, ' ') + "     NG");
}

TEST_F(ListViewerTest, EmptyListsShowOneLineAndCountZeroAgain) {
  struct Case {
    const char* name;
    std::function<void()> open;
    const int32_t* count;
    const char* row1;
    bool dropsMatrix;
  };
  AddTerm("Alpha");
  const Case cases[] = {
      {"terms", [] { EditTermList(gModel.terms, true); }, &gModel.terms.count,
       "   1. Begriff:", true},
      {"results", [] { EditTermList(gModel.results, false); }, &gModel.results.count,
       "   1. Begriff:", true},
      {"premises",
       [] { EditJudgementList(gModel.premises, Cp("Prämisse"), 0, 1, gModel.terms, true); },
       &gModel.premises.count, "   1. Prämisse:", false},
      {"conclusions", [] { ViewConclusionList(); }, &gConclusions.count,
       "   1. Konklusion:", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.count == &gModel.terms.count) EmptyTermList(gModel.terms);
    // Set after the list is emptied, so a change seen below comes from opening the viewer. Opening
    // an empty term or result list drops the matrix; premises and conclusions leave it.
    gMatrix.absent = false;
    gMatrix.valid = true;
    EXPECT_FALSE(Run(c.open));
    EXPECT_EQ(*c.count, 1);
    EXPECT_EQ(RowText(1), c.row1);
    EXPECT_EQ(RowText(2), "");
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(gMatrix.absent && !gMatrix.valid, c.dropsMatrix);
    // The run above stopped without ESC, so its empty line is still in the list. This run finds
    // that line, and leaving with ESC must take it out again. The last key is then a blank, not
    // the ESC.
    Keys("\x1b");
    EXPECT_TRUE(Run(c.open));
    EXPECT_EQ(*c.count, 0);
    EXPECT_EQ(gShell.lastKey, ' ');
  }
}

TEST_F(ListViewerTest, NamingTheEmptyLineKeepsIt) {
  // The first Enter opens the field of the empty line and the second stores the name. ESC then
  // finds a named entry and removes nothing.
  Keys("\rAlpha\r\x1b");
  EXPECT_TRUE(EditTerms());
  EXPECT_EQ(Names(), "Alpha,");
}

// ENTER in the conclusion viewer shows a derivation (FollowsScreenTest).
TEST_F(ListViewerTest, ReadOnlyViewersIgnoreEveryChangingKey) {
  // Both letter cases of every changing key, F2 and a letter without a function. Enter is added
  // only for the result list, because it has a function in the conclusion viewer.
  const std::string changing = std::string("WwAaLlVvEeIiNnGgCc") + Ext(60) + "x";
  for (int i = 1; i <= 3; ++i) AddTerm("R" + std::to_string(i), gModel.results)->kind[kVel] = 1;
  AddConclusion(4, "R1", "R2");
  AddConclusion(128, "R2", "R3");
  struct Viewer {
    std::function<void()> open;
    std::string keys, row22;
  };
  const Viewer viewers[] = {
      {[] { EditTermList(gModel.results, false); }, changing + "\r",
       std::string(18, ' ') + " ← →  ± 1 Seite"},
      {[] { ViewConclusionList(); }, changing,
       std::string(18, ' ') + " ← →  ± 1 Seite      < ENTER > Herleitung"},
  };
  for (const auto& [open, keys, row22] : viewers) {
    std::string before = Names(gModel.results) + ConclusionText();
    // A run without keys gives the screen to compare with; the run with the changing keys must end
    // on the same one.
    EXPECT_FALSE(Run(open));
    std::string screen = ScreenText();
    Keys(keys);
    EXPECT_FALSE(Run(open));
    EXPECT_EQ(ScreenText(), screen);
    EXPECT_EQ(Names(gModel.results) + ConclusionText(), before);
    EXPECT_EQ(gModel.results.first->kind[kVel], 1);
    EXPECT_EQ(RowText(18), "");
    EXPECT_EQ(RowText(21), "< ESC >   Zurück   ↑ ↓  ± 1 Position");
    EXPECT_EQ(RowText(22), row22);
    // The cursor keys still act.
    Keys(Ext(80));
    EXPECT_FALSE(Run(open));
    EXPECT_EQ(Selected(), 2);
  }
}

// Every function of a viewer gets the context its viewer was given, so two
// viewers of the same list keep apart what each shows and changes.
TEST_F(ListViewerTest, EveryFunctionGetsItsViewersContext) {
  struct Context {
    std::string prefix;
    std::string calls;
  };
  AddTerms(2);
  auto run = [&](Context& context, std::string_view keys) {
    ListViewer<TermNode> v{};
    v.list = &gModel.terms;
    v.context = &context;
    v.editable = true;
    // The lambdas capture nothing, so the context pointer is their only way to the prefix and the
    // call log. A viewer handing over the wrong context would show up in the other log or prefix.
    v.writeLine = [](void* c, const TermNode& node, int32_t) {
      Write(static_cast<Context*>(c)->prefix);
      Write(node.name.view());
    };
    v.writeLegend = [](void* c, bool) { static_cast<Context*>(c)->calls += "legend "; };
    v.change = [](void* c, int32_t k) {
      static_cast<Context*>(c)->calls += "change " + std::to_string(k) + " ";
    };
    // The comma operator logs the call first and then returns false; the viewer goes on after it.
    v.insertAfter = [](void* c, int32_t) { return static_cast<Context*>(c)->calls += "w ", false; };
    v.insertFirst = [](void* c) { return static_cast<Context*>(c)->calls += "a ", false; };
    v.remove = [](void* c, int32_t) { return static_cast<Context*>(c)->calls += "l ", false; };
    v.otherKey = [](void* c, uint8_t key, int32_t) {
      return static_cast<Context*>(c)->calls += std::string(1, static_cast<char>(key)) + " ", false;
    };
    v.termListKey = [](void* c) { static_cast<Context*>(c)->calls += "f2 "; };
    Keys(keys);
    EXPECT_TRUE(Run([&] { RunListViewer(v); }));
  };
  Context first{"erst ", ""}, second{"dann ", ""};
  // The legend is written once at the start and again after each key that was handled. ESC ends
  // the run without another one. Enter passes the selected line, hence "change 1".
  run(first, "\r" + Ext(60) + "\x1b");
  EXPECT_EQ(first.calls, "legend change 1 legend f2 legend ");
  EXPECT_NE(RowText(2).find("erst T2"), std::string::npos);
  // The x after l reaches otherKey, so asking before a deletion is up to the remove function and
  // not to the viewer.
  run(second, "wal" + std::string("x\x1b"));
  EXPECT_EQ(second.calls, "legend w legend a legend l legend x ");
  EXPECT_NE(RowText(2).find("dann T2"), std::string::npos);
  EXPECT_EQ(first.calls, "legend change 1 legend f2 legend ");
}

}  // namespace
