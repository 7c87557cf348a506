// Term situation files: the exact bytes written, the reading rules, damaged
// files and failed saves that must leave everything as it was, and the
// two dialogues of the main menu.
#include "files/term_files.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/store.h"
#include "files/file_picker.h"
#include "files/ordinary_user.h"
#include "model/lists.h"
#include "platform/dosfile.h"
#include "platform/heap.h"
#include "support/conclusions.h"
#include "support/harness.h"
#include "ui/screen.h"

namespace {

// Ends every entry with CR LF, the last one too, so the number of entries is the number of lines.
// An empty entry gives a bare CR LF, which is how a record holds an empty name: Lines({"", "0"})
// is "\r\n0\r\n".
std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string s;
  for (auto l : lines) {
    s.append(l);
    s += "\r\n";
  }
  return s;
}

// A blank first node as a term record and as a judgement record.
const std::string kBlankTerm = Lines({"", "0", "", "", "0", "", "", "0", "0", "0", "0"});
// Subject, predicate and relation, one line each; premises and conclusions share this form. It has
// to be defined before kWorkedExample, which is built from it when the constants of this file are
// initialised in their order of definition.
const std::string kBlankJudgement = Lines({"", "", "0"});

// The first four lines are the counts of terms, results, premises and conclusions. An empty list
// still writes one blank record, so the results (0) and the conclusions (0) each have one here.
// That makes 4 + 3 * 11 + 2 * 3 = 43 lines. The damaged variants further down cut this text by
// position: its first three bytes are the term count "2\r\n".
const std::string kWorkedExample =
    Lines({"2", "0", "1", "0"}) + Lines({"MENSCH", "0", "", "", "0", "", "", "0", "0", "0", "0"}) +
    Lines({"LEBEWESEN", "0", "", "", "0", "", "", "0", "0", "0", "0"}) + kBlankTerm +
    Lines({"MENSCH", "LEBEWESEN", "4"}) + kBlankJudgement;

// Hands back the new node so that a test can go on to set kinds, components and status. In an
// empty list the first entry takes the blank node that is already there, so the chain has one node
// both before and after.
TermNode* AddTerm(TermList& list, std::string_view name) {
  TermNode* t = AppendEntry(list);
  t->name.Set(name);
  return t;
}

// Serves premises, which are a NodeList. Conclusions live in a log of their own and are entered
// with AddConclusion, which takes the relation first and the names after it.
void AddJudgement(JudgementList& list, std::string_view subject, std::string_view predicate,
                  uint8_t relation) {
  JudgementNode* j = AppendEntry(list);
  j->subject.Set(subject);
  j->predicate.Set(predicate);
  j->relation = relation;
}

// Adds to what is there and clears nothing, so the bytes equal kWorkedExample only if the
// situation was empty before the call.
void EnterWorkedExample() {
  AddTerm(gModel.terms, "MENSCH");
  AddTerm(gModel.terms, "LEBEWESEN");
  AddJudgement(gModel.premises, "MENSCH", "LEBEWESEN", 4);
}

// A list keeps at least one node, the blank one, so counts 0 and 1 both mean a chain of one; that
// is also why first and last can be followed without a null check. Walking back from last must
// meet as many nodes as walking forward from first, which shows up a previous link that was not
// mended after an insertion or a removal.
template <class Node>
void ExpectConsistent(const NodeList<Node>& list) {
  EXPECT_EQ(ChainLength(list), list.count > 1 ? list.count : 1);
  int32_t back = 0;
  for (const Node* n = list.last; n; n = n->previous) ++back;
  EXPECT_EQ(back, ChainLength(list));
  EXPECT_EQ(list.last->next, nullptr);
  EXPECT_EQ(list.first->previous, nullptr);
}

// Called after loads that failed as well as after good ones: a load given up halfway must leave
// whole chains behind, not just the right bytes.
void ExpectAllConsistent() {
  ExpectConsistent(gModel.terms);
  ExpectConsistent(gModel.results);
  ExpectConsistent(gModel.premises);
  EXPECT_TRUE(ConclusionLogConsistent());
}

// Most tests drive the two dialogues with scripted keys and then compare the screen,
// gDos.lastError, the files in the folder and TermSituationBytes, the situation in its file form.
// Those bytes serve as the fingerprint for "nothing has changed".
class TermFilesTest : public ProgramTest {
 protected:
  // A script that ran out inside the picker leaves its entry list behind.
  void TearDown() override {
    FreeEntryList();
    ProgramTest::TearDown();
  }
  // True when the dialogue ended by itself, false when the script ran out while it still waited
  // for a key. After a failed save the error message waits, so a false here is how the tests see
  // the failure. A script meant to get past the message needs one more key.
  bool Save(std::string_view typed) {
    Keys(std::string(typed) + "\r");
    return RunFromMainMenu([] { SaveTermSituation(); });
  }
  // Same answer as Save, but without the main menu around it. A test that looks at the menu
  // afterwards calls RunFromMainMenu itself. The typed text replaces the name the field offers,
  // while an empty one accepts the offer.
  bool Load(std::string_view typed) {
    Keys(std::string(typed) + "\r");
    return Run([] { LoadTermSituation(); });
  }
  // Lists the entries of the working folder itself and does not go into subfolders. A directory is
  // read in no fixed order, hence the sorting; it goes by bytes, so capitals come before small
  // letters and "ablage" stands after "RELATIV.KOR".
  std::vector<std::string> FilesHere() {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(TermFilesTest, WorkedExampleSavesAsItsFortyThreeLines) {
  EnterWorkedExample();
  // Puts the cursor on the last term, so that the checks after the save can tell a cursor that was
  // set back from one that was at the start anyway.
  gModel.terms.current = gModel.terms.last;
  gModel.terms.position = 2;
  EXPECT_TRUE(Save("WORKED"));
  EXPECT_EQ(ReadBytes("WORKED.KOR"), kWorkedExample);
  EXPECT_EQ(gTermFiles.saveName, "WORKED.KOR");
  // Saving walks the lists and leaves their cursors at the start.
  EXPECT_EQ(gModel.terms.current, gModel.terms.first);
  EXPECT_EQ(gModel.terms.position, 1);
  EXPECT_EQ(RowText(13), " S peichern einer Begriffslage");
}

// All four lists are empty, yet each writes its blank record: 4 counts, 2 * 11 lines of terms and
// 2 * 3 lines of judgements make 32.
TEST_F(TermFilesTest, SaveRightAfterStartUpWritesThirtyTwoLines) {
  EXPECT_TRUE(Save("LEER"));
  EXPECT_EQ(ReadBytes("LEER.KOR"), Lines({"0", "0", "0", "0"}) + kBlankTerm + kBlankTerm +
                                       kBlankJudgement + kBlankJudgement);
}

// The path in back leads out of the test's folder and in again, for example "../x/", so its file
// lands in the same place. Its two dots must not be taken for an extension: "../x/NEU" has to
// become "../x/NEU.KOR".
TEST_F(TermFilesTest, SaveNameGetsKorOnlyWithoutDotAndIsOfferedAgain) {
  const std::string back = "../" + std::filesystem::path(dir_).filename().string() + "/";
  struct Case {
    std::string typed;
    std::string remembered;
  } cases[] = {{"TEST", "TEST.KOR"},
               {"TEST.DAT", "TEST.DAT"},
               // A dot in a folder part is no extension.
               {"./TEST", "./TEST.KOR"},
               {back + "NEU", back + "NEU.KOR"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    gTermFiles.saveName.clear();
    EXPECT_TRUE(Save(c.typed));
    EXPECT_EQ(gTermFiles.saveName, c.remembered);
    // "0\r\n" is the term count of an empty situation, enough to show that the file was written
    // under the completed name.
    EXPECT_EQ(ReadBytes(c.remembered).substr(0, 3), "0\r\n");
    // The next dialogue offers the name, with the caption on row 23.
    EXPECT_FALSE(Run([] { SaveTermSituation(); }));
    // No keys were given, so the dialogue stopped at its name field and the screen shows what it
    // offers.
    EXPECT_EQ(RowText(1), std::string("Dateiname: ") + c.remembered);
    EXPECT_EQ(RowText(23), "< ESC > Zurück");
  }
  // ESC and an empty name save nothing.
  auto before = FilesHere();
  // Taken after the saves above, so the comparison at the end covers the files they made. A name
  // that was typed and then left with ESC must not add one.
  Keys("NEU\x1b");
  EXPECT_TRUE(Run([] { SaveTermSituation(); }));
  // With a remembered name in the field, Enter alone would accept it and save. Only after clearing
  // it does Enter mean an empty name.
  gTermFiles.saveName.clear();
  EXPECT_TRUE(Save(""));
  EXPECT_EQ(FilesHere(), before);
}

TEST_F(TermFilesTest, RoundTripKeepsEveryFieldOfAllFourLists) {
  // Twelve characters are the most a name holds. In UTF-8 this one takes 14 bytes because of ö and
  // ß, but Cp turns it into one byte per character, so it just fits.
  const std::string twelve = Cp("Größenordnun");
  TermNode* a = AddTerm(gModel.terms, twelve);
  a->kind[kVel] = 1;
  a->component[kVel][1].Set("Hunde");
  a->component[kVel][2].Set("Katzen");
  // Components stay stored while their kind is switched off.
  a->component[kEt][1].Set("Ruhend");
  a->status[1] = a->status[4] = 1;
  TermNode* b = AddTerm(gModel.terms, "Schwarzhunde");
  b->kind[kVel] = b->kind[kEt] = 1;
  b->component[kEt][1].Set("Hunde");
  b->component[kEt][2].Set("Schwarze");
  b->status[2] = b->status[3] = 1;
  // A term without a name counts like any other: the list has three entries, although the third
  // looks like the blank record of an empty list. Only the count in the file tells the two apart.
  AddTerm(gModel.terms, "");
  for (const char* name : {"R1", "R2", "R3"}) AddTerm(gModel.results, name)->status[3] = 1;
  // The relations reach both ends of the byte: 128 is the highest bit alone, 1 the lowest, and 255
  // below has all of them set. A reader that took the value as a signed byte would fail on 128 and
  // 255.
  AddJudgement(gModel.premises, twelve, "Schwarzhunde", 128);
  AddJudgement(gModel.premises, "Schwarzhunde", twelve, 1);
  AddConclusion(255, "R1", "R2");
  AddConclusion(34, "R3", "R3");
  const std::string before = TermSituationBytes();
  struct Copy {
    std::vector<TermNode> terms, results;
    std::vector<JudgementNode> premises;
    std::vector<ConclusionEntry> conclusions;
  };
  // Copies the nodes by value, since the originals are cleared before the load. The links inside
  // the copies still hold the old addresses and must not be followed, so the comparison below
  // looks at the contents field by field.
  auto copy = [] {
    Copy c;
    for (auto* n = gModel.terms.first; n; n = n->next) c.terms.push_back(*n);
    for (auto* n = gModel.results.first; n; n = n->next) c.results.push_back(*n);
    for (auto* n = gModel.premises.first; n; n = n->next) c.premises.push_back(*n);
    c.conclusions = ConclusionEntries();
    return c;
  };
  Copy old = copy();

  ASSERT_TRUE(SaveTermSituationFile("RUND.KOR"));
  // Emptied first, so whatever stands in the lists after the load can only have come from the
  // file.
  ClearTermSituation();
  ASSERT_TRUE(LoadTermSituationFile("RUND.KOR"));
  Copy now = copy();
  ASSERT_EQ(now.terms.size(), 3u);
  ASSERT_EQ(now.results.size(), 3u);
  ASSERT_EQ(now.premises.size(), 2u);
  ASSERT_EQ(now.conclusions.size(), 2u);
  auto sameTerm = [](const TermNode& x, const TermNode& y) {
    EXPECT_EQ(x.name, y.name);
    // Kinds, components and status are counted from 1 here, as everywhere in these tests: two
    // kinds with two components each, and four status flags.
    for (int k = 1; k <= 2; ++k) {
      EXPECT_EQ(x.kind[k], y.kind[k]);
      EXPECT_EQ(x.component[k][1], y.component[k][1]);
      EXPECT_EQ(x.component[k][2], y.component[k][2]);
    }
    for (int s = 1; s <= 4; ++s) EXPECT_EQ(x.status[s], y.status[s]);
  };
  auto sameJudgement = [](const JudgementNode& x, const JudgementNode& y) {
    EXPECT_EQ(x.subject, y.subject);
    EXPECT_EQ(x.predicate, y.predicate);
    EXPECT_EQ(x.relation, y.relation);
  };
  for (size_t i = 0; i < 3; ++i) sameTerm(old.terms[i], now.terms[i]);
  for (size_t i = 0; i < 3; ++i) sameTerm(old.results[i], now.results[i]);
  for (size_t i = 0; i < 2; ++i) sameJudgement(old.premises[i], now.premises[i]);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(old.conclusions[i].subject, now.conclusions[i].subject);
    EXPECT_EQ(old.conclusions[i].predicate, now.conclusions[i].predicate);
    EXPECT_EQ(old.conclusions[i].relation, now.conclusions[i].relation);
  }
  // sameTerm compares two copies that both went through a name field; had the field cut the name,
  // both would be cut alike and still match. This compares with the original text.
  EXPECT_EQ(now.terms[0].name.view(), twelve);
  EXPECT_EQ(gModel.terms.count, 3);
  EXPECT_EQ(gModel.results.count, 3);
  EXPECT_EQ(TermSituationBytes(), before);
  ExpectAllConsistent();
  EXPECT_EQ(gModel.terms.current, gModel.terms.first);
}

// The file gives counts of 1, 0, 0 and 1, so it holds one real term, a blank result, a blank
// premise and the conclusion A, B, 128. Lines are taken in a fixed order: one line too many or too
// few would shift every field after it.
TEST_F(TermFilesTest, ReadingRulesForNamesFlagsNumbersAndLineEnds) {
  // LF alone, a 15-character name, flags 2 and -1, numbers among blanks and
  // tabs with the rest of their line skipped, a CR LF line in between.
  std::string file =
      " 1 \t\n\t0\n0\r\n  1  Rest\n"
      "ABCDEFGHIJKLMNO\n2\nV1\nV2\n-1\nE1\nE2\n \t1\t \n1 x\n0\n7\n" +
      std::string("\n0\n\n\n0\n\n\n0\n0\n0\n0\n") + "\n\n0\n" + "A\nB\n\t128 \n";
  WriteBytes("REGELN.KOR", file);
  ASSERT_TRUE(LoadTermSituationFile("REGELN.KOR"));
  const TermNode& t = *gModel.terms.first;
  EXPECT_EQ(t.name.view(), "ABCDEFGHIJKL");
  // A flag is on only if its number is 1: the 2 and the -1 for the kinds and the 7 for the last
  // status all come out as 0. The components beside a flag that is off are kept all the same.
  EXPECT_EQ(t.kind[kVel], 0);
  EXPECT_EQ(t.component[kVel][1].view(), "V1");
  EXPECT_EQ(t.component[kVel][2].view(), "V2");
  EXPECT_EQ(t.kind[kEt], 0);
  EXPECT_EQ(t.component[kEt][2].view(), "E2");
  EXPECT_EQ(t.status[1], 1);
  EXPECT_EQ(t.status[2], 1);
  EXPECT_EQ(t.status[3], 0);
  EXPECT_EQ(t.status[4], 0);
  EXPECT_EQ(ConclusionCount(), 1);
  EXPECT_EQ(ConclusionAt(1).relation, 128);
  EXPECT_EQ(ConclusionAt(1).predicate, "B");
  // Written back, it is the program's own form.
  ASSERT_TRUE(SaveTermSituationFile("ZURUECK.KOR"));
  // The second form differs from what was read: the name is cut to twelve characters, the flag 2
  // has become 0 and each line ends in CR LF. Loading and saving therefore puts such a file into
  // regular form and does not reproduce it.
  const std::string start = Lines({"1", "0", "0", "1", "ABCDEFGHIJKL", "0"});
  EXPECT_EQ(ReadBytes("ZURUECK.KOR").substr(0, start.size()), start);
}

TEST_F(TermFilesTest, DamagedFilesLeaveTheTermSituationAndTheSaveName) {
  std::string worked = kWorkedExample;
  // Changes the last place where the text occurs, which must exist. For the status flag that is
  // the blank record of the empty result list, just before the premise MENSCH, so blank records
  // are checked as strictly as real ones. For "LEBEWESEN\r\n4" it is the relation of the premise.
  auto replaced = [&](std::string_view from, std::string_view to) {
    std::string s = worked;
    s.replace(s.rfind(from), from.size(), to);
    return s;
  };
  struct Case {
    const char* what;
    std::string bytes;
    int error;
    const char* text;
  } cases[] = {
      // A file that ends early is incomplete, not the disk faulty.
      {"empty file", "", 100, "Datei unvollständig"},
      {"ends in the counts", "2\r\n0\r\n", 100, "Datei unvollständig"},
      {"counts only", Lines({"1", "0", "0", "0"}), 100, "Datei unvollständig"},
      {"ends in the last record", worked.substr(0, worked.size() - 3), 100, "Datei unvollständig"},
      {"more terms than the file holds", Lines({"500", "0", "0", "0"}) + kBlankTerm + kBlankTerm,
       100, "Datei unvollständig"},
      {"count is no number", "zwei\r\n" + worked.substr(3), 106, "Ungültiges numerisches Format!"},
      {"negative count",
       Lines({"0", "-1", "0", "0"}) + kBlankTerm + kBlankTerm + kBlankJudgement + kBlankJudgement,
       106, "Ungültiges numerisches Format!"},
      {"more than 999 terms", "1000\r\n" + worked.substr(3), 106, "Ungültiges numerisches Format!"},
      {"count beyond any number", "99999999999\r\n" + worked.substr(3), 106,
       "Ungültiges numerisches Format!"},
      {"flag is no number", replaced("0\r\n0\r\n0\r\n0\r\nMENSCH", "0\r\n0\r\nx\r\n0\r\nMENSCH"),
       106, "Ungültiges numerisches Format!"},
      {"relation beyond a byte", replaced("LEBEWESEN\r\n4", "LEBEWESEN\r\n260"), 106,
       "Ungültiges numerisches Format!"},
      {"negative relation", replaced("LEBEWESEN\r\n4", "LEBEWESEN\r\n-4"), 106,
       "Ungültiges numerisches Format!"},
  };
  // The relation 260 is chosen with care: cut to a byte it would be 260 - 256 = 4, the very value
  // it replaces, so a reader without a range check would load the file and nobody would notice. In
  // the same way -4 would turn into 252.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a small situation with an entry both in a list and in the conclusion
    // log, so a load that replaced just one part before failing would show in the bytes.
    ClearTermSituation();
    AddTerm(gModel.terms, "ALT");
    AddConclusion(2, "ALT", "ALT");
    gTermFiles.saveName = "ALT.KOR";
    const std::string before = TermSituationBytes();
    WriteBytes("KAPUTT.KOR", c.bytes);
    EXPECT_FALSE(Load("KAPUTT.KOR"));  // waits for the key after the message
    EXPECT_EQ(gDos.lastError, c.error);
    EXPECT_EQ(RowText(8), "         Fehlermeldung " + std::to_string(c.error) + ": " + c.text);
    // The text after "Fehlermeldung N: " stands in inverse colours.
    int textColumn = 10 + 14 + static_cast<int>(std::to_string(c.error).size()) + 2;
    // The message begins in column 10. For error 100 the text starts at 10 + 14 + 3 + 2 = 29, so
    // column 28, the blank after the colon, must still be in normal colours.
    EXPECT_EQ(Background(textColumn - 1, 8), 0);
    EXPECT_EQ(Background(textColumn, 8), 7);
    EXPECT_EQ(TermSituationBytes(), before);
    EXPECT_EQ(gTermFiles.saveName, "ALT.KOR");
    ExpectAllConsistent();
  }
}

// What a load found out about one file is not said of the next.
TEST_F(TermFilesTest, AnIncompleteFileIsNotBlamedOnTheNextLoad) {
  // Announces one term and ends there, which is enough for error 100.
  WriteBytes("KURZ.KOR", Lines({"1", "0", "0", "0"}));
  EXPECT_FALSE(Load("KURZ.KOR"));
  EXPECT_EQ(RowText(8), "         Fehlermeldung 100: Datei unvollständig");
  EXPECT_FALSE(Load("FEHLT.KOR"));
  EXPECT_EQ(RowText(8), "         Fehlermeldung 2: Datei nicht gefunden!");
  // Too many terms add a line about the limit on row 10. The load of a missing file that follows
  // must show row 10 empty, so what was noted about the limit has to be reset with each load.
  WriteBytes("VIELE.KOR", "1000\r\n0\r\n0\r\n0\r\n");
  EXPECT_FALSE(Load("VIELE.KOR"));
  EXPECT_FALSE(Load("FEHLT.KOR"));
  EXPECT_EQ(RowText(10), "");
}

TEST_F(TermFilesTest, FilesThatCannotBeOpenedLeaveTheTermSituation) {
  EnterWorkedExample();
  const std::string before = TermSituationBytes();
  std::filesystem::create_directory("ORDNER.KOR");
  // Three ways for opening to fail, each with its DOS number: no such file in a folder that exists
  // (2), no such folder (3), and a folder where a file was expected (5). Each name has a dot, so
  // row 9 shows it as typed, with no ending added.
  struct Case {
    const char* typed;
    const char* line;
  } cases[] = {
      {"FEHLT.KOR", "         Fehlermeldung 2: Datei nicht gefunden!"},
      {"nirgends/X.KOR", "         Fehlermeldung 3: Suchweg nicht gefunden!"},
      {"ORDNER.KOR", "         Fehlermeldung 5: Dateizugriff verweigert!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_FALSE(Load(c.typed));
    EXPECT_EQ(RowText(8), c.line);
    EXPECT_EQ(RowText(9), std::string("         Datei: ") + c.typed);
    EXPECT_EQ(TermSituationBytes(), before);
  }
}

// A name without its ending loads NAME.VEN as always, and where only the
// NAME.KOR that S writes exists, that one; a missing file is named.
TEST_F(TermFilesTest, ANameWithoutEndingFindsTheSavedKor) {
  EnterWorkedExample();
  const std::string worked = TermSituationBytes();
  EXPECT_TRUE(Save("GRIECHEN"));
  ASSERT_EQ(gTermFiles.saveName, "GRIECHEN.KOR");
  ClearTermSituation();
  EXPECT_TRUE(Load("GRIECHEN"));
  EXPECT_EQ(TermSituationBytes(), worked);
  EXPECT_EQ(gTermFiles.loadName, "GRIECHEN.KOR");
  // With a .VEN beside it, the .VEN.
  ClearTermSituation();
  // Saved while the situation is empty, so the .VEN and the .KOR differ in content. The unequal
  // bytes below then prove which of the two was read, independently of the remembered name.
  EXPECT_TRUE(Save("GRIECHEN.VEN"));
  EnterWorkedExample();
  EXPECT_TRUE(Save("GRIECHEN"));
  ClearTermSituation();
  EXPECT_TRUE(Load("GRIECHEN"));
  EXPECT_EQ(gTermFiles.loadName, "GRIECHEN.VEN");
  EXPECT_NE(TermSituationBytes(), worked);
  // With neither ending on disk, the message names the .VEN, the first one looked for.
  EXPECT_FALSE(Load("WEDER"));
  EXPECT_EQ(RowText(8), "         Fehlermeldung 2: Datei nicht gefunden!");
  EXPECT_EQ(RowText(9), "         Datei: WEDER.VEN");
}

// The error message waits for a key as every message does: Alt and a key
// is none.
TEST_F(TermFilesTest, AltKeyDoesNotAnswerTheErrorMessage) {
  // In the first run the script is used up by the Alt key and the message still waits, hence
  // false. In the second the "x" after it answers the message and the dialogue returns.
  Keys("FEHLT.KOR\r" + Ext(48));  // Alt+B
  EXPECT_FALSE(Run([] { LoadTermSituation(); }));
  EXPECT_EQ(RowText(8), "         Fehlermeldung 2: Datei nicht gefunden!");
  Keys("FEHLT.KOR\r" + Ext(48) + "x");
  EXPECT_TRUE(Run([] { LoadTermSituation(); }));
}

// The matrix is worked out from the terms, so it must go when they are replaced, but hand edits in
// it must survive every load that comes to nothing. The scripts for the faulty files end in "x" to
// answer the message; without it the dialogue would not return.
TEST_F(TermFilesTest, OnlyALoadThatReplacesTheSituationDropsTheMatrix) {
  WriteBytes("GUT.KOR", kWorkedExample);
  WriteBytes("KAPUTT.KOR", "zwei\r\n" + kWorkedExample.substr(3));
  struct Case {
    const char* what;
    const char* script;
    bool replaced;
  } cases[] = {
      {"ESC in the name field", "\x1b", false},   {"a missing file", "FEHLT.KOR\rx", false},
      {"a damaged file", "KAPUTT.KOR\rx", false}, {"ESC in the picker", "\r\x1b", false},
      {"a file loaded", "GUT.KOR\r", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearTermSituation();
    AddTerm(gModel.terms, "A");
    AddTerm(gModel.terms, "B");
    AllocateMatrix();
    CellStore(1, 2, 2, 4 | 16);  // a hand edit
    // Set anew for each case, because the picker case presses Enter alone and needs a mask in the
    // field, whatever name an earlier case left there.
    gTermFiles.loadName = "*.KOR";
    gMatrix.absent = false;
    gMatrix.valid = true;
    gMatrix.hasVel = gMatrix.hasEt = gMatrix.hasVelAndEt = true;
    gMatrix.hasIndividual = gMatrix.hasNonIndividual = true;
    gMatrix.hasNegatIndividual = gMatrix.hasNonNegatIndividual = true;
    Keys(c.script);
    EXPECT_TRUE(RunFromMainMenu([] { LoadTermSituation(); }));
    // Adds up six of the flags, so 6 means all kept and 0 all cleared. hasVelAndEt is left out and
    // checked separately below, since it stays set even when the matrix is dropped.
    int kinds = gMatrix.hasVel + gMatrix.hasEt + gMatrix.hasIndividual + gMatrix.hasNonIndividual +
                gMatrix.hasNegatIndividual + gMatrix.hasNonNegatIndividual;
    if (c.replaced) {
      EXPECT_TRUE(gMatrix.absent);
      EXPECT_FALSE(gMatrix.valid);
      EXPECT_EQ(kinds, 0);
    } else {
      EXPECT_FALSE(gMatrix.absent);
      EXPECT_TRUE(gMatrix.valid);
      EXPECT_EQ(kinds, 6);
      // 4 | 16 is the value stored above: the cells themselves must still be there, not just the
      // flags that call them valid.
      EXPECT_EQ(CellValue(1, 2, 2), 4 | 16);
    }
    EXPECT_TRUE(gMatrix.hasVelAndEt);
    EXPECT_EQ(RowText(14), " L aden einer Begriffslage");
  }
}

// A file for n terms T1 .. Tn and a result list of m terms.
std::string ManyTerms(int n, int m = 0) {
  // max(..., 1) below follows the rule that an empty list still has one record.
  // kBlankTerm.substr(2) drops the CR LF of the empty name, so "T1" takes its place and the other
  // ten lines follow. ManyTerms(1, 1000) is thus complete and fails on its count alone.
  std::string file = Lines({std::to_string(n), std::to_string(m), "0", "0"});
  for (int i = 1; i <= std::max(n, 1); ++i)
    file += Lines({"T" + std::to_string(i)}) + kBlankTerm.substr(2);
  for (int i = 1; i <= std::max(m, 1); ++i) file += kBlankTerm;
  return file + kBlankJudgement + kBlankJudgement;
}

TEST_F(TermFilesTest, MoreThan999TermsNameTheLimit) {
  struct Case {
    const char* what;
    std::string bytes;
    bool limit;
  } cases[] = {
      {"1000 terms", ManyTerms(1000), true},
      {"1000 result terms", ManyTerms(1, 1000), true},
      {"a count that is no number", "zwei\r\n" + kWorkedExample.substr(3), false},
  };
  // All three cases give error 106, so the number cannot tell them apart; only the line on row 10
  // can. The limit holds for the result list just as for the terms.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes("VIELE.KOR", c.bytes);
    EXPECT_FALSE(Load("VIELE.KOR"));
    EXPECT_EQ(gDos.lastError, 106);
    EXPECT_EQ(RowText(8), "         Fehlermeldung 106: Ungültiges numerisches Format!");
    EXPECT_EQ(RowText(10), c.limit ? "          Höchstens 999 Begriffe !" : "");
    // Row 10 begins with ten blanks, so column 11 is the first letter of the text, which stands in
    // inverse.
    if (c.limit) {
      EXPECT_EQ(Background(11, 10), 7);
    }
    EXPECT_EQ(gModel.terms.count, 0);
  }
  // A failed save afterwards has nothing to do with the limit.
  WriteBytes("VIELE.KOR", ManyTerms(1000));
  EXPECT_FALSE(Load("VIELE.KOR"));
  std::filesystem::create_directory("ORDNER.KOR");
  EXPECT_FALSE(Save("ORDNER.KOR"));
  EXPECT_EQ(RowText(8), "         Fehlermeldung 5: Dateizugriff verweigert!");
  EXPECT_EQ(RowText(10), "");
  // 999 terms are the largest situation.
  WriteBytes("VIELE.KOR", ManyTerms(999));
  // The limit itself is still allowed: 999 loads and 1000 does not.
  EXPECT_TRUE(Load("VIELE.KOR"));
  EXPECT_EQ(gModel.terms.count, 999);
}

// A huge sparse file is refused from its first bytes, read in pieces: the
// memory it costs does not grow with its size.
TEST_F(TermFilesTest, HugeSparseFileIsRefusedWithoutBeingHeldInMemory) {
  // 256 MiB. Extending the file with truncate leaves a hole that reads as zero bytes and takes up
  // hardly any disk space, so the test stays quick.
  constexpr off_t kHuge = 256LL << 20;
  struct Case {
    const char* what;
    std::string start;
    int error;
  } cases[] = {
      {"zero bytes only", "", 106},
      {"counts, then a name line without end", Lines({"1", "0", "0", "0"}), 100},
  };
  EnterWorkedExample();
  const std::string before = TermSituationBytes();
  // Zero bytes are no number, so the first case fails on its first count with 106. In the second
  // the counts are good and the name line runs on without an end, which is reported as an
  // incomplete file.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes("RIESIG.KOR", c.start);
    ASSERT_EQ(truncate("RIESIG.KOR", kHuge), 0);
    struct rusage used;
    getrusage(RUSAGE_SELF, &used);
    long peakBefore = used.ru_maxrss;  // KiB
    EXPECT_FALSE(LoadTermSituationFile("RIESIG.KOR"));
    getrusage(RUSAGE_SELF, &used);
    // ru_maxrss is the highest memory use so far and does not fall again, so the difference is
    // what this load added to the peak. The bound is 64 MiB, a quarter of the file: reading it
    // whole would go far beyond.
    EXPECT_LT(used.ru_maxrss - peakBefore, 64L << 10);
    EXPECT_EQ(gDos.lastError, c.error);
    EXPECT_EQ(TermSituationBytes(), before);
    std::filesystem::remove("RIESIG.KOR");
  }
}

TEST_F(TermFilesTest, LoadDialogueAddsVenAndHandsTheNameToTheSaveDialogue) {
  // The two files differ in their number of terms, one here and two in TEST.KOR, so the count
  // after the load shows which was read.
  WriteBytes("TEST.VEN",
             Lines({"1", "0", "0", "0", "VEN", "0", "", "", "0", "", "", "0", "0", "0", "0"}) +
                 kBlankTerm + kBlankJudgement + kBlankJudgement);
  WriteBytes("TEST.KOR", kWorkedExample);
  EXPECT_FALSE(Run([] { LoadTermSituation(); }));
  EXPECT_EQ(RowText(1),
            "Benutzen Sie  *.KOR  , wenn Sie den Namen der Aufgabe nicht genau wissen.");
  EXPECT_EQ(RowText(3), "Dateiname: *.KOR");
  EXPECT_EQ(RowText(23), " ESC  Zurück");
  EXPECT_EQ(Background(2, 23), 7);
  EXPECT_TRUE(Load("TEST"));
  EXPECT_EQ(gModel.terms.count, 1);
  EXPECT_EQ(gModel.terms.first->name.view(), "VEN");
  EXPECT_EQ(gTermFiles.loadName, "TEST.VEN");
  EXPECT_EQ(gTermFiles.saveName, "TEST.VEN");
}

TEST_F(TermFilesTest, LoadThroughThePickerRemembersTheFullPath) {
  WriteBytes("BARBARA.KOR", kWorkedExample);
  WriteBytes("ANDERE.VEN", kWorkedExample);
  // Enter accepts the offered "*.KOR"; Enter in the picker takes the first file.
  Keys("\r\r");
  EXPECT_TRUE(Run([] { LoadTermSituation(); }));
  const std::string here = std::filesystem::current_path().string();
  EXPECT_EQ(gTermFiles.loadName, here + "/BARBARA.KOR");
  EXPECT_EQ(gTermFiles.saveName, here + "/BARBARA.KOR");
  EXPECT_EQ(gModel.terms.count, 2);
  // "*" becomes "*.VEN", which offers only the .VEN file.
  EXPECT_FALSE(Load("*"));
  EXPECT_NE(ScreenRow(10).find("ANDERE  .VEN"), std::string::npos);
  EXPECT_EQ(ScreenRow(10).find("BARBARA"), std::string::npos);
}

TEST_F(TermFilesTest, TypedUmlautsNameTheFileOnDiskInUtf8) {
  EnterWorkedExample();
  // Cp gives the bytes the program gets from the keyboard, one per character. Inside the program
  // names stay in this code page, as saveName shows at the end; they are turned into UTF-8 for the
  // disk.
  Keys(Cp("Bäume") + "\r");
  EXPECT_TRUE(Run([] { SaveTermSituation(); }));
  EXPECT_EQ(ReadBytes("Bäume.KOR"), kWorkedExample);
  ClearTermSituation();
  // The picker shows the name in the code page and hands it back whole.
  Keys("\r");
  // Just one Enter: it accepts the offered mask and opens the picker, which then waits, so that
  // the list can be looked at. The second run presses Enter twice and takes the file.
  EXPECT_FALSE(Run([] { LoadTermSituation(); }));
  EXPECT_NE(ScreenRow(10).find("Bäume   .KOR"), std::string::npos);
  Keys("\r\r");
  EXPECT_TRUE(Run([] { LoadTermSituation(); }));
  EXPECT_EQ(gModel.terms.count, 2);
  EXPECT_EQ(gTermFiles.saveName, Cp(std::filesystem::current_path().string() + "/Bäume.KOR"));
}

TEST_F(TermFilesTest, ShortageOfMemoryWhileLoadingKeepsTheOldSituation) {
  // Every list has at least two entries, so the load has to allocate for each of them and the
  // failure can strike in any part of the file.
  std::string file = Lines({"3", "2", "2", "2"});
  for (const char* name : {"A", "B", "C", "A", "B"}) file += Lines({name}) + kBlankTerm.substr(2);
  for (int i = 0; i < 4; ++i) file += Lines({"A", "B", "4"});
  WriteBytes("VOLL.KOR", file);
  EnterWorkedExample();
  const std::string before = TermSituationBytes();
  bool loaded = false;
  // Lets the first allocation fail, then the second, and so on, until a load needs fewer than k of
  // them and succeeds. The bound of 100 keeps the loop from running on if no load ever succeeds;
  // the assertion after it would report that.
  for (long k = 1; k < 100 && !loaded; ++k) {
    SCOPED_TRACE(k);
    // failAt is compared with a running number of allocations. Starting the count anew makes k
    // mean the k-th allocation of this one load.
    ResetHeapCounters();
    gHeap.failAt = k;
    bool outOfMemory = false;
    loaded = LoadTermSituationFile("VOLL.KOR", &outOfMemory);
    ExpectAllConsistent();
    if (!loaded) {
      EXPECT_TRUE(outOfMemory);
      EXPECT_EQ(gDos.lastError, 8);
      EXPECT_EQ(TermSituationBytes(), before);
    }
  }
  ResetHeapCounters();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(TermSituationBytes(), file);
  // The dialogue says so in the program's words.
  ClearTermSituation();
  // Here the count is not started anew, so the next allocation is the current number plus one.
  gHeap.failAt = gHeap.allocations + 1;
  EXPECT_FALSE(Load("VOLL.KOR"));
  EXPECT_EQ(RowText(1), "Nicht genug Speicherplatz !");
  EXPECT_EQ(gModel.terms.count, 0);
}

TEST_F(TermFilesTest, FailedSaveKeepsTheOldFile) {
  EnterWorkedExample();
  // A folder of that name: nothing may be written in its place.
  std::filesystem::create_directory("ORDNER.KOR");
  EXPECT_FALSE(Save("ORDNER.KOR"));
  EXPECT_EQ(RowText(8), "         Fehlermeldung 5: Dateizugriff verweigert!");
  EXPECT_TRUE(std::filesystem::is_directory("ORDNER.KOR"));

  // A full disk, made by a file size limit (which binds root as well).
  for (int i = 0; i < 20; ++i) AddTerm(gModel.terms, "Begriff" + std::to_string(i));
  WriteBytes("ALT.KOR", "alter Inhalt");
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // Writing past the limit raises SIGXFSZ, which would end the whole test program. With the signal
  // ignored, the write fails with an error instead, as it would on a full disk.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered. The hard limit stays, so an ordinary user can raise the soft
  // one again afterwards.
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool ok = SaveTermSituationFile("ALT.KOR");
  // Limit and signal are put back before any check: the limit holds for the whole process, and a
  // failing check writes its report, which may itself go to a file.
  int error = gDos.lastError;
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(ok);
  EXPECT_EQ(error, 101);
  EXPECT_EQ(ReadBytes("ALT.KOR"), "alter Inhalt");
  // No temporary file is left behind.
  EXPECT_EQ(FilesHere(), (std::vector<std::string>{"ALT.KOR", "ORDNER.KOR"}));
}

TEST_F(TermFilesTest, SaveIntoAReadOnlyFolderKeepsTheOldFile) {
  std::filesystem::create_directory("nurlesen");
  WriteBytes("nurlesen/ALT.KOR", "alter Inhalt");
  chmod("nurlesen/ALT.KOR", 0666);
  // The file may be written by anyone, but the folder takes no new entries. A save writes a
  // temporary file and puts it in place of the old one, so the folder's permission decides.
  chmod("nurlesen", 0555);
  AsOrdinaryUser(dir_, [this] {
    EXPECT_FALSE(Save("nurlesen/ALT.KOR"));
    EXPECT_EQ(RowText(8), "         Fehlermeldung 5: Dateizugriff verweigert!");
  });
  // Gives the folder its write permission back so that it can be cleared away. The check that
  // follows can run in the parent, because the child shares the disk with it, though not its
  // memory.
  chmod("nurlesen", 0755);
  EXPECT_EQ(ReadBytes("nurlesen/ALT.KOR"), "alter Inhalt");
}

// What a save may not replace: the target stays exactly as it was, and the
// answer is error 5. All write bits off means read-only for root as well.
TEST_F(TermFilesTest, SaveRefusesTargetsItMayNotReplace) {
  EnterWorkedExample();
  WriteBytes("NURLESEN.KOR", "alter Inhalt");
  chmod("NURLESEN.KOR", 0444);
  // Opening a pipe for writing waits until someone reads it. A save that opened its target without
  // looking at its kind first would therefore hang here.
  ASSERT_EQ(mkfifo("ROHR.KOR", 0644), 0);
  std::filesystem::create_symlink("NURLESEN.KOR", "ZEIGER.KOR");
  // Making a device takes special rights. Where that fails, the case is skipped and the name is
  // left out of the expected files.
  bool device = mknod("GERAET.KOR", S_IFCHR | 0666, makedev(1, 3)) == 0;  // a copy of /dev/null
  struct Case {
    const char* name;
    bool (*same)(const struct stat& st);
  } cases[] = {
      {"NURLESEN.KOR", [](const struct stat& st) { return S_ISREG(st.st_mode); }},
      {"ROHR.KOR", [](const struct stat& st) { return S_ISFIFO(st.st_mode); }},
      {"ZEIGER.KOR", [](const struct stat& st) { return S_ISLNK(st.st_mode); }},
      {"GERAET.KOR", [](const struct stat& st) { return S_ISCHR(st.st_mode); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) == "GERAET.KOR" && !device) continue;
    EXPECT_FALSE(Save(c.name));
    EXPECT_EQ(RowText(8), "         Fehlermeldung 5: Dateizugriff verweigert!");
    struct stat st;
    // lstat looks at the link itself. stat would follow ZEIGER.KOR to the regular file behind it
    // and miss that the link had been replaced.
    ASSERT_EQ(lstat(c.name, &st), 0);
    EXPECT_TRUE(c.same(st));
  }
  EXPECT_EQ(ReadBytes("NURLESEN.KOR"), "alter Inhalt");
  struct stat st;
  ASSERT_EQ(stat("NURLESEN.KOR", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  std::vector<std::string> left = {"NURLESEN.KOR", "ROHR.KOR", "ZEIGER.KOR"};
  // G sorts before N, so the front is the right place to match the sorted list.
  if (device) left.insert(left.begin(), "GERAET.KOR");
  EXPECT_EQ(FilesHere(), left);
}

TEST_F(TermFilesTest, SaveThroughALinkReplacesTheFileItNames) {
  EnterWorkedExample();
  std::filesystem::create_directory("ablage");
  WriteBytes("ablage/ECHT.KOR", "alt");
  // An unusual mode: a new file under the common umask 022 would get 0644, so finding 0604 at the
  // end shows that the mode was carried over.
  chmod("ablage/ECHT.KOR", 0604);
  struct Case {
    const char* link;
    std::string to;
    const char* file;
  } cases[] = {
      {"RELATIV.KOR", "ablage/ECHT.KOR", "ablage/ECHT.KOR"},
      {"ABSOLUT.KOR", dir_ + "/ablage/ECHT.KOR", "ablage/ECHT.KOR"},
      {"KETTE.KOR", "RELATIV.KOR", "ablage/ECHT.KOR"},
      {"ablage/OBEN.KOR", "../ablage/ECHT.KOR", "ablage/ECHT.KOR"},
      {"NEU.KOR", "ablage/NEU.KOR", "ablage/NEU.KOR"},  // a link to no file yet
  };
  // A relative link counts from the folder it lies in, not from the working folder:
  // ablage/OBEN.KOR goes up from "ablage" and in again. KETTE.KOR needs RELATIV.KOR, which the
  // first case has made.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    std::filesystem::create_symlink(c.to, c.link);
    // Puts other contents back each time, so the result of one case cannot pass for the work of
    // the next.
    WriteBytes("ablage/ECHT.KOR", "alt");
    EXPECT_TRUE(Save(c.link));
    struct stat st;
    ASSERT_EQ(lstat(c.link, &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadBytes(c.file), kWorkedExample);
  }
  // The replaced file kept its mode.
  struct stat st;
  ASSERT_EQ(stat("ablage/ECHT.KOR", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_EQ(FilesHere(), (std::vector<std::string>{"ABSOLUT.KOR", "KETTE.KOR", "NEU.KOR",
                                                   "RELATIV.KOR", "ablage"}));
}

TEST_F(TermFilesTest, NewFilesFollowTheUmaskAndLongNamesStillSave) {
  EnterWorkedExample();
  for (mode_t mask : {022, 027, 002, 077}) {
    SCOPED_TRACE(mask);
    mode_t old = umask(mask);
    bool saved = SaveTermSituationFile("MASKE.KOR");
    // The umask holds for the whole process. It is put back before ASSERT_TRUE, which would leave
    // the test at once on a failure and let the mask spill over into later tests.
    umask(old);
    ASSERT_TRUE(saved);
    struct stat st;
    ASSERT_EQ(stat("MASKE.KOR", &st), 0);
    // For 022 this is 0666 & ~022 = 0644, for 077 it is 0600. The file is removed afterwards
    // because one that exists keeps its mode, and the next mask would then have no effect.
    EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
    std::filesystem::remove("MASKE.KOR");
  }
  // Names up to the longest a folder allows, with no room for the
  // temporary name's frame around them.
  for (size_t length : {244u, 245u, 251u, 255u}) {
    SCOPED_TRACE(length);
    // Four characters go to ".KOR", so the whole name has the length asked for; 255 bytes is the
    // longest a usual Linux file system takes.
    std::string name = std::string(length - 4, 'L') + ".KOR";
    EXPECT_TRUE(SaveTermSituationFile(name));
    EXPECT_EQ(ReadBytes(name), kWorkedExample);
    EXPECT_EQ(FilesHere(), std::vector<std::string>{name});
    std::filesystem::remove(name);
  }
  // One in umlauts is cut at a character's start.
  std::string umlauts;
  // "ä" is two bytes in UTF-8, so this makes 125 * 2 + 4 = 254 bytes. Shortening such a name at an
  // arbitrary byte could split a letter in two.
  for (int i = 0; i < 125; ++i) umlauts += "ä";
  umlauts += ".KOR";
  EXPECT_TRUE(SaveTermSituationFile(umlauts));
  EXPECT_EQ(FilesHere(), std::vector<std::string>{umlauts});
}

TEST_F(TermFilesTest, AsAnOrdinaryUserAReadOnlyFileIsNotReplaced) {
  EnterWorkedExample();
  WriteBytes("PROT.KOR", "alter Inhalt");
  // AsOrdinaryUser opens the folder to everyone, so the child could put a new file in place of
  // either one. The refusal therefore has to come from looking at the permissions of the file
  // itself, not from the folder.
  chmod("PROT.KOR", 0444);
  WriteBytes("FREMD.KOR", "fremder Inhalt");  // root's, writable only by root
  chmod("FREMD.KOR", 0644);
  AsOrdinaryUser(dir_, [this] {
    for (const char* name : {"PROT.KOR", "FREMD.KOR"}) {
      SCOPED_TRACE(name);
      EXPECT_FALSE(Save(name));
      EXPECT_EQ(RowText(8), "         Fehlermeldung 5: Dateizugriff verweigert!");
    }
    // A file of one's own saves.
    EXPECT_TRUE(Save("EIGEN.KOR"));
  });
  EXPECT_EQ(ReadBytes("PROT.KOR"), "alter Inhalt");
  EXPECT_EQ(ReadBytes("EIGEN.KOR"), kWorkedExample);
  if (geteuid() == 0) {
    EXPECT_EQ(ReadBytes("FREMD.KOR"), "fremder Inhalt");
  }
  EXPECT_EQ(FilesHere(), (std::vector<std::string>{"EIGEN.KOR", "FREMD.KOR", "PROT.KOR"}));
}

// The end signals during a save: the handler's hook removes the temporary
// file, so nothing is left behind.
TEST_F(TermFilesTest, SignalDuringASaveLeavesNoTemporaryFile) {
  // Each signal gets a child of its own, because the handler ends the process. The exit code says
  // how far the child came: 4 if the save could not begin, 5 if there was no temporary file, 6 if
  // the signal did not end it, and 0 from the handler.
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(sig);
    std::fflush(stdout);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      signal(sig, [](int) {
        SafeWriterRemoveOnSignal();
        _exit(0);
      });
      SafeWriter w;
      if (!SafeWriterBegin(w, "ABBRUCH.KOR")) _exit(4);
      SafeWriterPut(w, "ein Teil");
      // Without this check the test would also pass if no temporary file had ever been made.
      if (access(w.temporary.c_str(), F_OK) != 0) _exit(5);
      kill(getpid(), sig);
      _exit(6);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // An empty folder means that ABBRUCH.KOR is missing too: the half-written text must not turn
    // up under its final name either.
    EXPECT_EQ(FilesHere(), std::vector<std::string>{});
  }
}

TEST_F(TermFilesTest, ShippedExamplesLoadAndHoldWhatTheirNamesPromise) {
  struct Case {
    const char* file;
    int terms, premises;
    bool vel, et, status;
  } cases[] = {
      {"BARBARA.KOR", 3, 2, false, false, false}, {"CELARENT.KOR", 3, 2, false, false, false},
      {"DARII.KOR", 3, 2, false, false, false},   {"FERIO.KOR", 3, 2, false, false, false},
      {"SORITES.KOR", 5, 4, false, false, false}, {"VELET.KOR", 6, 2, true, true, false},
      {"INDIVID.KOR", 3, 2, false, false, true},  {"WIDERSPR.KOR", 3, 3, false, false, false},
  };
  // No clearing between the files: each load replaces the one before completely, and the exact
  // counts would show anything left over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string path = std::string(KORVANTE_SOURCE_DIR) + "/examples/" + c.file;
    ASSERT_TRUE(LoadTermSituationFile(path));
    EXPECT_EQ(gModel.terms.count, c.terms);
    EXPECT_EQ(gModel.premises.count, c.premises);
    bool vel = false, et = false, status = false;
    for (TermNode* t = gModel.terms.first; t; t = t->next) {
      vel |= t->kind[kVel] == 1;
      et |= t->kind[kEt] == 1;
      for (int s = 1; s <= 4; ++s) status |= t->status[s] == 1;
      // Components name terms of the list.
      for (int k = 1; k <= 2; ++k) {
        // Components of a kind that is switched off may hold any old name, so only those in use
        // are looked up. A position no greater than the number of terms means that the name was
        // found.
        if (!t->kind[k]) continue;
        for (int i = 1; i <= 2; ++i)
          EXPECT_LE(FindTermPosition(t->component[k][i].view(), gModel.terms.first), c.terms);
      }
    }
    EXPECT_EQ(vel, c.vel);
    EXPECT_EQ(et, c.et);
    EXPECT_EQ(status, c.status);
    for (JudgementNode* j = gModel.premises.first; j; j = j->next) {
      EXPECT_LE(FindTermPosition(j->subject.view(), gModel.terms.first), c.terms);
      EXPECT_LE(FindTermPosition(j->predicate.view(), gModel.terms.first), c.terms);
      // A relation byte can carry several bits at once, but the premises in the examples each
      // state exactly one.
      EXPECT_EQ(__builtin_popcount(j->relation), 1);
    }
    // Written by the program itself: CR LF, nothing else.
    EXPECT_EQ(TermSituationBytes(), ReadBytes(path));
  }
}

}  // namespace
