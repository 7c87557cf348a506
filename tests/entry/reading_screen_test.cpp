// The reading switch of the "does it follow" screen: F3 on the question
// switches between the modern and the traditional reading, the title row
// names the one in force, and the check takes it; the term situation stays.
#include <string>

#include "entry/entry_fixture.h"
#include "entry/follows_screen.h"
#include "logic/semantics.h"

namespace {

const std::string kEnter = "\r", kTitle = "Folgerung prüfen ( Herleitung / Gegenmodell )";

class ReadingScreenTest : public EntryTest {
 protected:
  static std::string TitleRow(const std::string& reading) {
    return kTitle + std::string(80 - 45 - reading.size(), ' ') + reading;
  }
};

TEST_F(ReadingScreenTest, F3SwitchesTheReadingOfTheCheck) {
  Barbara();
  // Each row of cases goes on from the reading the one before left.
  struct Case {
    std::string keys;
    std::string titleRow;
    std::string answer;  // row 5
  };
  const Case cases[] = {
      {"Einige Griechen sind Sterblich" + kEnter, TitleRow("Lesart: modern"),
       " Der Satz folgt nicht, sein Gegenteil auch nicht: er ist offen !"},
      {Ext(key::F3) + "Einige Griechen sind Sterblich" + kEnter, TitleRow("Lesart: traditionell"),
       " Der Satz folgt aus der Begriffslage !"},
      // Typing goes on after the switch; the shorter name covers the longer.
      {"Einige Griechen" + Ext(key::F3) + " sind Sterblich" + kEnter, TitleRow("Lesart: modern"),
       " Der Satz folgt nicht, sein Gegenteil auch nicht: er ist offen !"},
      {Ext(key::F3), TitleRow("Lesart: traditionell"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Keys(Cp(c.keys));
    EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
    EXPECT_EQ(RowText(1), c.titleRow);
    if (!c.answer.empty()) {
      EXPECT_EQ(RowText(5), c.answer);
    }
  }
  EXPECT_TRUE(gExistentialImport);
  // The premises of Barbara conflict with Alle Griechen sind nicht
  // Sterblich only where there are Greeks.
  AddJudgement(gModel.premises, 8, "Griechen", "Sterblich");
  Keys(Cp("Alle Menschen sind Sterblich" + kEnter));
  EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
  EXPECT_EQ(RowText(5), " Die Begriffslage ist widersprüchlich: aus ihr folgt jeder Satz !");
  gExistentialImport = false;
  Keys(Cp("Alle Menschen sind Sterblich" + kEnter));
  EXPECT_FALSE(Run([] { CheckConsequenceScreen(); }));
  EXPECT_EQ(RowText(5), " Der Satz folgt aus der Begriffslage !");
  EXPECT_EQ(Judgements(gModel.premises),
            "4:Griechen/Menschen,4:Menschen/Sterblich,8:Griechen/Sterblich,");
}

}  // namespace
