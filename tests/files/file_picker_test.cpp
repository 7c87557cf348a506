// The file picker: DOS-style masks, the order and filter of the listing,
// the grid window with its keys, and the walk through folders.
#include "files/file_picker.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "files/ordinary_user.h"
#include "platform/crt.h"
#include "platform/heap.h"
#include "support/harness.h"
#include "ui/screen.h"
#include "ui/shell.h"

namespace {

class FilePickerTest : public ProgramTest {
 protected:
  // A script that ran out inside the picker leaves its entry list behind.
  void TearDown() override {
    FreeEntryList();
    ProgramTest::TearDown();
  }
  std::string Here() { return std::filesystem::current_path().string(); }
  // Runs the picker on a mask until it returns or the script runs out.
  // True when the picker returned; chosen_ is its answer.
  bool Pick(std::string& mask, std::string_view keys) {
    Keys(keys);
    chosen_ = false;
    return Run([&] { chosen_ = PickFile(mask); });
  }
  bool chosen_ = false;
  void MakeFiles(const std::string& folder, int count) {
    std::filesystem::create_directories(folder);
    for (int i = 1; i <= count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%02d.KOR", i);
      WriteBytes(folder + "/" + name, "0");
    }
  }
  std::vector<std::string> Listed() {
    std::vector<std::string> names;
    for (const DirectoryEntry* e = gPicker.first; e; e = e->next) names.emplace_back(e->view());
    return names;
  }
  // Text of grid cell (row 1-8, column 0-3) on the screen.
  // Inside the frame each row starts with seven blanks and the three bytes
  // of "║", so screen column x is byte x + 1.
  std::string CellText(int row, int column, size_t width = 14) {
    return ScreenRow(9 + row).substr(static_cast<size_t>(16 * column + 11), width);
  }
};

TEST_F(FilePickerTest, MasksMatchTheDosWayWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* mask;
    bool matches;
  } cases[] = {
      {"barbara.kor", "*.KOR", true}, {"BARBARA.KOR", "*.kor", true},
      {"AB.KOR", "A?.KOR", true},     {"A.KOR", "A?.KOR", true},
      {"ABC.KOR", "A?.KOR", false},   {"A.KOR", "A?B.KOR", false},
      {"README", "*.KOR", false},     {"x.kor.bak", "*.KOR", false},
      {"x.bak.kor", "*.KOR", true},   {"NOEXT", "*", true},
      {"a.ven", "*", false},          {"NOEXT", "*.*", true},
      {"a.ven", "*.*", true},         {"ABCDEF.KOR", "AB*X.KOR", true},
      {"Übung.kor", "ü*.KOR", true},  {"KOR", "*.KOR", false},
      {"a.KORX", "*.KOR", false},     {"a.KO", "*.KO?", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesFileMask(Cp(c.name), Cp(c.mask)), c.matches) << c.name << " " << c.mask;
}

TEST_F(FilePickerTest, NamesAlignOnTheDotAndLongNamesAreCut) {
  struct Case {
    const char* name;
    bool folder;
    const char* shown;
  } cases[] = {
      {"AB.KOR", false, "AB      .KOR"},
      {"NOEXT", false, "NOEXT"},
      {"ABCDEFGH.KOR", false, "ABCDEFGH.KOR"},
      {"ABCDEFGHI.KOR", false, "ABCDEFGHI.KOR"},
      {"A.B.KOR", false, "A.B     .KOR"},
      // Too long: the beginning, "~" and the end, where a series differs.
      {"Begriffslage-Menschen.KOR", false, "Begrif~hen.KOR"},
      {"Sehr lange Aufgabe 1.KOR", false, "Sehr l~e 1.KOR"},
      {"Sehr lange Aufgabe 2.KOR", false, "Sehr l~e 2.KOR"},
      {"ABCDEFGHIJKLMN", false, "ABCDEFGHIJKLMN"},
      {"ABCDEFGHIJKLMNO", false, "ABCDEF~IJKLMNO"},
      {"AB.EXTENSION1", false, "AB.EXTENSION1"},
      {"sub", true, "sub/"},
      {"..", true, "../"},
      {"Verzeichnis12", true, "Verzeichnis12/"},
      {"Verzeichnis-mit-Namen", true, "Verzei~-Namen/"},
  };
  for (const Case& c : cases) {
    DirectoryEntry e{};
    e.length = static_cast<uint16_t>(std::strlen(c.name));
    std::memcpy(e.name, c.name, e.length);
    e.attribute = c.folder ? kAttrDirectory : kAttrArchive;
    EXPECT_EQ(ShownEntryText(e), c.shown) << c.name;
  }
}

TEST_F(FilePickerTest, AttributeLettersTopOffsetAndPathExpansion) {
  EXPECT_EQ(AttributeMask("d"), 16);
  EXPECT_EQ(AttributeMask("shvd"), 30);
  EXPECT_EQ(AttributeMask("rA"), 33);
  EXPECT_EQ(AttributeMask("xyz"), 255);
  EXPECT_EQ(AttributeMask(""), 255);
  struct {
    int entries, topMax;
  } tops[] = {{0, 0}, {32, 0}, {33, 1}, {36, 1}, {37, 2}, {100, 17}};
  for (auto t : tops) EXPECT_EQ(PickerTopMax(t.entries), t.topMax) << t.entries;
  EXPECT_EQ(ExpandPath("/a/b/../c/*.KOR"), "/a/c/*.KOR");
  EXPECT_EQ(ExpandPath("/./a//b/./*.KOR"), "/a/b/*.KOR");
  EXPECT_EQ(ExpandPath("/../../*.KOR"), "/*.KOR");
  EXPECT_EQ(ExpandPath("*.KOR"), Here() + "/*.KOR");
  EXPECT_EQ(ExpandPath("sub/../x/A?.KOR"), Here() + "/x/A?.KOR");
}

TEST_F(FilePickerTest, FilesFirstThenFoldersHiddenFilesAndPipesNever) {
  for (const char* f : {"b.kor", "AB.KOR", "A.KOR", "ABC.KOR", ".versteckt.kor", "notiz.txt"})
    WriteBytes(f, "0");
  for (const char* d : {"sub", ".git", "Zeta", "ordner.kor"}) std::filesystem::create_directory(d);
  ASSERT_EQ(mkfifo("rohr.kor", 0644), 0);
  std::filesystem::create_symlink("fehlt.kor", "kaputt.kor");
  ASSERT_TRUE(BuildEntryList(Here() + "/", "*.KOR"));
  EXPECT_EQ(Listed(), (std::vector<std::string>{"A.KOR", "AB.KOR", "ABC.KOR", "b.kor", "..", ".git",
                                                "Zeta", "ordner.kor", "sub"}));
  EXPECT_EQ(gPicker.count, 9);
  // The root has no way further up.
  ASSERT_TRUE(BuildEntryList("/", "*.KOR"));
  for (const std::string& name : Listed()) EXPECT_NE(name, "..");
}

TEST_F(FilePickerTest, WindowLayoutAndChoosingAFile) {
  WriteBytes("AB.KOR", "0");
  std::filesystem::create_directory("sub");
  std::string mask = "*.KOR";
  EXPECT_FALSE(Pick(mask, ""));
  EXPECT_NE(ScreenRow(9).find(" " + Here() + "/*.KOR "), std::string::npos);
  EXPECT_EQ(ScreenGlyph(8, 9), 0xC9);    // ╔ at column 8, row 9
  EXPECT_EQ(ScreenGlyph(73, 20), 0xBC);  // ╝ after 64 columns and 10 rows
  // The highlight: a blank, the aligned name and a blank, in inverse.
  EXPECT_EQ(CellText(1, 0), " AB      .KOR ");
  EXPECT_EQ(Background(10, 10), 7);
  EXPECT_EQ(Background(23, 10), 7);
  EXPECT_EQ(CellText(1, 1), " ../          ");
  EXPECT_EQ(Background(27, 10), 0);
  EXPECT_EQ(CellText(1, 2), " sub/         ");
  EXPECT_NE(ScreenRow(19).find(" ESC  Zurück   ENTER  Auswahl   ↑↓←→  PgUp  PgDn  Home  End "),
            std::string::npos);
  EXPECT_EQ(Background(10, 19), 7);
  EXPECT_EQ(Background(15, 19), 0);
  EXPECT_EQ(mask, "*.KOR");

  EXPECT_TRUE(Pick(mask, "\r"));
  EXPECT_EQ(mask, Here() + "/AB.KOR");
  EXPECT_TRUE(chosen_);
  EXPECT_EQ(gShell.lastKey, ' ');
}

TEST_F(FilePickerTest, EscCancelsAndAnEmptyListShowsNoWindow) {
  WriteBytes("AB.KOR", "0");
  std::string mask = "*.KOR";
  EXPECT_TRUE(Pick(mask, Ext(key::Right) + "\x1b"));
  EXPECT_FALSE(chosen_);
  EXPECT_EQ(mask, "*.KOR");
  std::string before = ScreenText();
  mask = "nirgends/*.KOR";
  EXPECT_TRUE(Pick(mask, ""));
  EXPECT_FALSE(chosen_);
  EXPECT_EQ(mask, "nirgends/*.KOR");
  EXPECT_EQ(ScreenText(), before);
}

TEST_F(FilePickerTest, ThirtyThreeEntriesScrollOneRow) {
  // 32 files and ".." make 33 entries: Tmax 1.
  MakeFiles("viele", 32);
  std::string mask = "viele/*.KOR";
  std::string down7;
  for (int i = 0; i < 7; ++i) down7 += Ext(key::Down);
  EXPECT_FALSE(Pick(mask, down7));
  EXPECT_EQ(gPicker.topMax, 1);
  EXPECT_EQ(gPicker.row, 8);
  EXPECT_EQ(CellText(8, 0), " F29     .KOR ");
  EXPECT_FALSE(Pick(mask, down7 + Ext(key::Down)));
  EXPECT_EQ(gPicker.top, 1);
  EXPECT_EQ(CellText(1, 0), " F05     .KOR ");
  EXPECT_EQ(CellText(8, 0), " ../          ");
  // Down again stays: nothing further below.
  EXPECT_FALSE(Pick(mask, down7 + Ext(key::Down) + Ext(key::Down)));
  EXPECT_EQ(gPicker.top, 1);
  EXPECT_EQ(gPicker.row, 8);
}

TEST_F(FilePickerTest, PgDnShowsTheLastEntriesAloneAndEndBringsTopBack) {
  MakeFiles("viele", 32);
  std::string mask = "viele/*.KOR";
  EXPECT_FALSE(Pick(mask, Ext(key::Right) + Ext(key::PgDn)));
  EXPECT_EQ(gPicker.top, 8);
  EXPECT_EQ(gPicker.row, 1);
  EXPECT_EQ(gPicker.column, 0);
  EXPECT_EQ(CellText(1, 0), " ../          ");
  EXPECT_EQ(RowText(11), "       ║" + std::string(64, ' ') + "║");
  EXPECT_FALSE(Pick(mask, Ext(key::Right) + Ext(key::PgDn) + Ext(key::End)));
  EXPECT_EQ(gPicker.top, 1);
  EXPECT_EQ(gPicker.row, 8);
  EXPECT_EQ(gPicker.column, 0);
  EXPECT_EQ(CellText(1, 0), " F05     .KOR ");
}

TEST_F(FilePickerTest, DotDotLeadsUpWithTheSameMask) {
  std::filesystem::create_directories("A/B");
  WriteBytes("A/x.KOR", "0");
  WriteBytes("A/B/nein.txt", "0");
  std::string mask = "A/B/*.KOR";
  EXPECT_FALSE(Pick(mask, "\r"));
  EXPECT_NE(ScreenRow(9).find(" " + Here() + "/A/*.KOR "), std::string::npos);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"x.KOR", "..", "B"}));
  EXPECT_TRUE(Pick(mask, "\r\r"));
  EXPECT_EQ(mask, Here() + "/A/x.KOR");
  // Into a folder and out again.
  mask = "A/*.KOR";
  EXPECT_FALSE(Pick(mask, Ext(key::Right) + Ext(key::Right) + "\r"));
  EXPECT_NE(ScreenRow(9).find(" " + Here() + "/A/B/*.KOR "), std::string::npos);
}

TEST_F(FilePickerTest, LongNameShownCutAndChosenWhole) {
  WriteBytes("Begriffslage-Menschen.KOR", "0");
  std::string mask = "*.KOR";
  EXPECT_FALSE(Pick(mask, ""));
  EXPECT_EQ(CellText(1, 0, 16), " Begrif~hen.KOR ");
  EXPECT_TRUE(Pick(mask, "\r"));
  EXPECT_EQ(mask, Here() + "/Begriffslage-Menschen.KOR");
  // In the last column a long name ends at the frame.
  std::filesystem::create_directory("lang");
  for (const char* f : {"a.KOR", "b.KOR", "c.KOR", "zz-Begriffslage.KOR"})
    WriteBytes(std::string("lang/") + f, "0");
  mask = "lang/*.KOR";
  EXPECT_FALSE(Pick(mask, Ext(key::Right) + Ext(key::Right) + Ext(key::Right)));
  EXPECT_EQ(ScreenRow(10).substr(16 * 3 + 11, 18), " zz-Beg~age.KOR║");
  EXPECT_EQ(gPicker.column, 3);
  EXPECT_EQ(ScreenGlyph(73, 10), 0xBA);
  EXPECT_EQ(Background(72, 10), 7);
}

TEST_F(FilePickerTest, HighlightNeverStandsOnAnEmptyCell) {
  // 37 files and "..": three grid rows beyond the page, the last one short.
  MakeFiles("viele", 37);
  const uint8_t moves[] = {key::Up,   key::Down, key::Left, key::Right,
                           key::PgUp, key::PgDn, key::Home, key::End};
  std::mt19937 random(1994);
  for (int run = 0; run < 150; ++run) {
    std::string keys, shown;
    int length = 1 + static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) {
      uint8_t k = moves[random() % 8];
      keys += Ext(k);
      shown += std::to_string(k) + " ";
    }
    std::string mask = "viele/*.KOR";
    FullWindow();
    ASSERT_FALSE(Pick(mask, keys));
    SCOPED_TRACE(shown);
    ASSERT_GE(gPicker.row, 1);
    ASSERT_LE(gPicker.row, 8);
    ASSERT_GE(gPicker.column, 0);
    ASSERT_LE(gPicker.column, 3);
    int index = 4 * gPicker.top + 4 * (gPicker.row - 1) + gPicker.column;
    ASSERT_LT(index, gPicker.count);
    ASSERT_NE(gPicker.cell[gPicker.row][gPicker.column], nullptr);
    EXPECT_EQ(Background(8 + 16 * gPicker.column + 3, 9 + gPicker.row), 7);
  }
}

TEST_F(FilePickerTest, ShortageOfMemoryStopsTheListingAndKeepsWhatItHas) {
  MakeFiles("viele", 5);
  std::string mask = "viele/*.KOR";
  gHeap.failAt = gHeap.allocations + 3;
  EXPECT_FALSE(Pick(mask, ""));
  EXPECT_EQ(RowText(1), "Nicht genug Speicherplatz !");
  gHeap.failAt = gHeap.allocations + 3;
  EXPECT_FALSE(Pick(mask, "x"));
  EXPECT_EQ(gPicker.count, 2);
  EXPECT_EQ(RowText(1), "Nicht genug Speicherplatz !");  // beneath the window
  EXPECT_EQ(Background(10, 10), 7);
}

// A folder the user may not read (permission bits do not stop root, so
// this runs as an ordinary user): the DOS error message, one key, and the
// picker again on the folder the user was in, the highlight where it was.
TEST_F(FilePickerTest, UnreadableFolderShowsTheErrorAndStaysInThePicker) {
  WriteBytes("A.KOR", "0");
  std::filesystem::create_directory("geheim");
  WriteBytes("geheim/X.KOR", "0");
  chmod("geheim", 0);
  std::filesystem::create_directory("offen");
  WriteBytes("offen/B.KOR", "0");
  chmod("offen", 0755);
  AsOrdinaryUser(dir_, [this] {
    const std::string toGeheim = Ext(key::Right) + Ext(key::Right) + "\r";
    std::string mask = "*.KOR";
    EXPECT_FALSE(Pick(mask, toGeheim));
    EXPECT_EQ(RowText(8), "         Fehlermeldung 5: Dateizugriff verweigert!");
    EXPECT_EQ(Background(27, 8), 7);

    EXPECT_FALSE(Pick(mask, toGeheim + "x"));
    EXPECT_EQ(RowText(8), "");
    EXPECT_NE(ScreenRow(9).find(" " + Here() + "/*.KOR "), std::string::npos);
    EXPECT_EQ(gPicker.row, 1);
    EXPECT_EQ(gPicker.column, 2);
    EXPECT_EQ(CellText(1, 2), " geheim/      ");
    EXPECT_EQ(Background(43, 10), 7);

    // On from there: the next folder and a file in it.
    EXPECT_TRUE(Pick(mask, toGeheim + "x" + Ext(key::Right) + "\r\r"));
    EXPECT_TRUE(chosen_);
    EXPECT_EQ(mask, Here() + "/offen/B.KOR");
  });
  chmod("geheim", 0755);
}

// A folder typed with the mask that exists but cannot be read: the DOS
// error message and one key, then the load is cancelled. (A missing folder
// lists nothing and cancels silently, as before.)
TEST_F(FilePickerTest, TypedFolderThatCannotBeReadShowsTheError) {
  std::filesystem::create_directory("geheim");
  WriteBytes("geheim/X.KOR", "0");
  chmod("geheim", 0);
  AsOrdinaryUser(dir_, [this] {
    std::string mask = "geheim/*.KOR";
    EXPECT_FALSE(Pick(mask, "")) << "no key was awaited";
    EXPECT_EQ(RowText(8), "         Fehlermeldung 5: Dateizugriff verweigert!");
    ClrScr();
    EXPECT_TRUE(Pick(mask, "x"));
    EXPECT_FALSE(chosen_);
    EXPECT_EQ(mask, "geheim/*.KOR");
    EXPECT_EQ(RowText(8), "");
  });
  chmod("geheim", 0755);
}

}  // namespace
