// Key S of the answer screen: the answer's rows as UTF-8 text and its
// picture as SVG beside the term situation file, numbered on.
#include "entry/answer_files.h"

#include <sys/stat.h>

#include <string>

#include "engine/situation_file.h"
#include "entry/entry_fixture.h"
#include "entry/follows_screen.h"

namespace {

class AnswerFilesTest : public EntryTest {
 protected:
  static bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
  }
  static int RowWith(const std::string& text) {
    for (int r = 1; r <= 25; ++r)
      if (RowText(r).find(text) != std::string::npos) return r;
    return 0;
  }
};

TEST_F(AnswerFilesTest, SSavesTheRowsAndThePictureBesideTheSituation) {
  Barbara();
  ASSERT_EQ(::mkdir("lage", 0777), 0);
  gSituationPath = "lage/BARBARA.KOR";
  // Twice S on one answer, then a sentence that follows: three numbers.
  Keys(Cp("Einige Griechen sind Sterblich") + "\r");
  EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
  EXPECT_EQ(RowWith("S > Text und Bild speichern"), 21);
  Keys(Cp("Einige Griechen sind Sterblich") + "\rS");
  EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
  EXPECT_EQ(RowText(21).rfind(" Gespeichert: lage/BARBARA-F1.TXT und .SVG ", 0), 0u);
  const std::string text = ReadBytes("lage/BARBARA-F1.TXT");
  EXPECT_EQ(text.rfind("Satz: Einige Griechen sind Sterblich\n\n", 0), 0u) << text;
  // UTF-8, the table's marks and umlauts as the screen shows them.
  EXPECT_NE(text.find("wahr      1. Prämisse: Alle Griechen sind Menschen\n"), std::string::npos);
  EXPECT_NE(text.find("  1 Menschen         ·\n"), std::string::npos);
  const std::string svg = ReadBytes("lage/BARBARA-F1.SVG");
  EXPECT_NE(svg.find("<text class=\"count\" data-region=\"000\""), std::string::npos);
  EXPECT_NE(svg.find("class=\"region false\""), std::string::npos);
  EXPECT_NE(svg.find(">Griechen</text>"), std::string::npos) << svg;
  Keys(Cp("Einige Griechen sind Sterblich") + "\rs");
  EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
  EXPECT_TRUE(Exists("lage/BARBARA-F2.TXT") && Exists("lage/BARBARA-F2.SVG"));
  // Another sentence: a model of the situation, nothing red.
  Keys(Cp("Alle Griechen sind Sterblich") + "\rS");
  EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
  const std::string follows = ReadBytes("lage/BARBARA-F3.SVG");
  EXPECT_NE(follows.find("folgt aus der Begriffslage"), std::string::npos);
  EXPECT_EQ(follows.find("class=\"region false\""), std::string::npos);
}

TEST_F(AnswerFilesTest, WithoutAFileInTheWorkingDirectoryAndAFolderThatIsGone) {
  Barbara();
  Keys(Cp("Alle Sterblich sind Griechen") + "\rS");
  EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
  EXPECT_TRUE(Exists("KORVANTE-F1.TXT") && Exists("KORVANTE-F1.SVG"));
  // The folder of the situation file no longer exists: the DOS message.
  gSituationPath = "weg/BARBARA.KOR";
  Keys(Cp("Alle Sterblich sind Griechen") + "\rS");
  EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
  EXPECT_EQ(RowText(21).rfind(" weg/BARBARA-F1: ", 0), 0u) << RowText(21);
  EXPECT_FALSE(Exists("weg"));
}

}  // namespace
