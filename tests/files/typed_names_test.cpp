// Names typed as on Linux or as on DOS: "~/" is the home folder, a name
// that does not exist as typed is found without regard to case (the first
// in name order), only a dot in the last part is an extension; names on
// disk that code page 437 cannot spell are listed and opened all the same.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "files/file_picker.h"
#include "files/term_files.h"
#include "model/lists.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

// Two terms and a premise, as a file: enough to tell which file was loaded.
std::string SituationNamed(const std::string& term) {
  std::string s =
      "1\r\n0\r\n0\r\n0\r\n" + term + "\r\n0\r\n\r\n\r\n0\r\n\r\n\r\n0\r\n0\r\n0\r\n0\r\n";
  std::string blankTerm = "\r\n0\r\n\r\n\r\n0\r\n\r\n\r\n0\r\n0\r\n0\r\n0\r\n";
  return s + blankTerm + "\r\n\r\n0\r\n\r\n\r\n0\r\n";
}

class TypedNamesTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    const char* home = std::getenv("HOME");
    oldHome_ = home ? home : "";
    hadHome_ = home != nullptr;
    fs::create_directories(dir_ + "/heim");
    setenv("HOME", (dir_ + "/heim").c_str(), 1);
  }
  void TearDown() override {
    FreeEntryList();
    if (hadHome_)
      setenv("HOME", oldHome_.c_str(), 1);
    else
      unsetenv("HOME");
    ProgramTest::TearDown();
  }
  bool Load(std::string_view typed) {
    Keys(std::string(typed) + "\r");
    return Run([] { LoadTermSituation(); });
  }
  bool Save(std::string_view typed) {
    Keys(std::string(typed) + "\r");
    return Run([] { SaveTermSituation(); });
  }
  std::string FirstTerm() { return std::string(gModel.terms.first->name.view()); }
  std::string oldHome_;
  bool hadHome_ = false;
};

TEST_F(TypedNamesTest, TheNameOnDiskForATypedName) {
  for (const char* f : {"WORKED.KOR", "wORKED.KOR", "a.kor", "A.KOR", "heim/X.KOR", "w6/NEU.KOR",
                        "ÜBUNG.KOR", "日本.KOR"}) {
    fs::create_directories(fs::path(f).parent_path().empty() ? "." : fs::path(f).parent_path());
    WriteBytes(f, "0");
  }
  const std::string home = dir_ + "/heim/";
  struct Case {
    const char* typed;  // readable; typed as code page 437
    std::string resolved;
  } cases[] = {
      {"worked.kor", "WORKED.KOR"},  // the first of WORKED.KOR and wORKED.KOR
      {"wORKED.KOR", "wORKED.KOR"},  // as typed, when it exists
      {"a.kor", "a.kor"},
      {"A.KOR", "A.KOR"},
      {"W6/neu.kor", "w6/NEU.KOR"},  // every part of the path
      {"./w6/../worked.kor", "./w6/../WORKED.KOR"},
      {"übung.kor", "ÜBUNG.KOR"},
      {"■■.kor", "日本.KOR"},  // as the picker shows it
      {"~/x.kor", home + "X.KOR"},
      {"~/neu.kor", home + "neu.kor"},  // a new file, in the home folder
      {"fehlt/x.kor", "fehlt/x.kor"},
      {"W6/fehlt/x.kor", "w6/fehlt/x.kor"},
      {"~x.kor", "~x.kor"},  // only "~/" is the home folder
      {"~//x.kor", home + "/X.KOR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(ResolveTypedName(Cp(c.typed)), c.resolved);
  }
  EXPECT_EQ(ResolveTypedName(Cp(dir_ + "/W6/neu.kor")), dir_ + "/w6/NEU.KOR");
}

TEST_F(TypedNamesTest, OnlyADotInTheLastPartIsAnExtension) {
  struct Case {
    const char* typed;
    bool extension;
  } cases[] = {{"NEU", false},   {"NEU.KOR", true}, {"../w6/NEU", false},
               {"./neu", false}, {"a.b/c", false},  {"a.b/c.d", true},
               {".neu", true},   {"", false},       {"~/Aufgaben", false}};
  for (const Case& c : cases) EXPECT_EQ(TypedNameHasExtension(c.typed), c.extension) << c.typed;
}

TEST_F(TypedNamesTest, LoadAndSaveAsOnDos) {
  WriteBytes("WORKED.KOR", SituationNamed("GROSS"));
  fs::create_directories("w6");
  WriteBytes("w6/NEU.VEN", SituationNamed("VEN"));
  WriteBytes("heim/AUFGABE.KOR", SituationNamed("HEIM"));
  // worked.kor opens WORKED.KOR, which was "Datei nicht gefunden!" before.
  EXPECT_TRUE(Load("worked.kor"));
  EXPECT_EQ(FirstTerm(), "GROSS");
  EXPECT_EQ(gTermFiles.saveName, "worked.kor");
  // A dot in "./" is no extension: ".VEN" is added, then found in any case.
  EXPECT_TRUE(Load("./W6/neu"));
  EXPECT_EQ(gTermFiles.loadName, "./W6/neu.VEN");
  EXPECT_EQ(FirstTerm(), "VEN");
  EXPECT_TRUE(Load("~/aufgabe.kor"));
  EXPECT_EQ(FirstTerm(), "HEIM");
  // A save under a name of another case replaces that file, as on DOS.
  EXPECT_TRUE(Save("Worked"));
  EXPECT_EQ(gTermFiles.saveName, "Worked.KOR");
  EXPECT_EQ(ReadBytes("WORKED.KOR"), SituationNamed("HEIM"));
  EXPECT_FALSE(fs::exists("Worked.KOR"));
  EXPECT_TRUE(Save("~/neu"));
  EXPECT_EQ(ReadBytes("heim/neu.KOR"), SituationNamed("HEIM"));
}

TEST_F(TypedNamesTest, PickerListsNamesOutsideTheCodePageAndOpensThem) {
  WriteBytes("日本.KOR", SituationNamed("JAPAN"));
  WriteBytes("Bäume.KOR", SituationNamed("BAUM"));
  fs::create_directories("Ω-Ordner");
  fs::create_directories("Ордер");
  WriteBytes("Ордер/EINS.KOR", SituationNamed("EINS"));
  // L, ENTER on "*.KOR": Bäume first (■ is FE, behind every letter).
  Keys("\r");
  EXPECT_FALSE(Run([] { LoadTermSituation(); }));
  EXPECT_NE(ScreenRow(10).find(" Bäume   .KOR"), std::string::npos) << ScreenRow(10);
  EXPECT_NE(ScreenRow(10).find("■■      .KOR"), std::string::npos) << ScreenRow(10);
  // The folders behind the files: "..", heim, Ω-Ordner, then the one of
  // five Cyrillic letters.
  EXPECT_NE(ScreenRow(11).find("Ω-Ordner/       ■■■■■/"), std::string::npos) << ScreenRow(11);
  // The second entry, chosen, is loaded through its spelling.
  Keys(std::string("\r") + Ext(77) + "\r");
  EXPECT_TRUE(Run([] { LoadTermSituation(); }));
  EXPECT_EQ(FirstTerm(), "JAPAN");
  // A folder with such a name can be entered and its files loaded.
  Keys(std::string("*.KOR\r") + Ext(80) + Ext(77) + "\r\r");
  EXPECT_TRUE(Run([] { LoadTermSituation(); }));
  EXPECT_EQ(FirstTerm(), "EINS");
}

}  // namespace
