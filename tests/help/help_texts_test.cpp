// The shipped help texts: the main menu's help leads to its pages and to
// the first steps, the worked examples say what is true, the protocol
// quoted is what the analysis writes, and a configuration made for the
// help file before these texts still finds every topic.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "help/help.h"
#include "model/settings.h"
#include "platform/crt.h"
#include "support/harness.h"

namespace {

// The source as the viewer shows it: topics of pages of rows, colour
// marks removed.
using Page = std::vector<std::string>;
using Topic = std::vector<Page>;

std::vector<Topic> ShippedTopics() {
  std::vector<std::string> sources;
  for (const auto& e :
       std::filesystem::directory_iterator(std::string(KORVANTE_SOURCE_DIR) + "/help"))
    if (e.path().extension() == ".txt") sources.push_back(e.path().string());
  std::sort(sources.begin(), sources.end());
  std::vector<Topic> topics;
  for (const std::string& path : sources) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line[0] == '#') continue;
      if (line.rfind("@topic", 0) == 0) {
        topics.push_back({{}});
        continue;
      }
      if (topics.empty()) continue;
      if (line == "@page") {
        topics.back().push_back({});
        continue;
      }
      std::string text;
      for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '{' && i + 1 < line.size() && line[i + 1] == '{') {
          text += '{';
          ++i;
        } else if (line[i] == '{') {
          i += 2;
        } else {
          text += line[i];
        }
      }
      while (!text.empty() && text.back() == ' ') text.pop_back();
      topics.back().back().push_back(text);
    }
  }
  return topics;
}

// The first text row of a page: its heading.
std::string Heading(const Page& page) {
  for (const std::string& row : page)
    if (!row.empty()) return row;
  return "";
}

// Row r of the viewer's text area, as UTF-8.
std::string WindowRow(int r) {
  std::string bytes;
  for (int x = 7; x <= 74; ++x) bytes += static_cast<char>(ScreenGlyph(x, 2 + r));
  std::string s = cp437::ToUtf8(bytes);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string Shipped(const char* name) {
  return ReadBytes(std::string(KORVANTE_BINARY_DIR) + "/" + name);
}

class HelpTextsTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteBytes(kHelpFileName, Shipped(kHelpFileName));
    WriteBytes("KORVANTE.CFG", Shipped("KORVANTE.CFG"));
    ASSERT_TRUE(Run([] { AnalyseHelpFile(); }));
  }
  // Opens a topic and pages on; the viewer's heading row afterwards.
  std::string ShowPage(int topic, int page) {
    std::string keys;
    for (int p = 1; p < page; ++p) keys += Ext(key::PgDn);
    Keys(keys);
    Run([topic] { ShowHelpTopic(topic); });
    return WindowRow(2);
  }
};

TEST_F(HelpTextsTest, TheMainMenusHelpLeadsToTheFirstSteps) {
  Keys(Ext(key::F1));
  EXPECT_FALSE(RunProgramScript());
  EXPECT_EQ(WindowRow(2), " Das Hauptmenü");
  bool named = false;
  for (int r = 3; r <= 19; ++r)
    named = named || WindowRow(r).find("Erste Schritte") != std::string::npos;
  EXPECT_TRUE(named);
  EXPECT_NE(WindowRow(20).find("PgDn"), std::string::npos);
  Keys(Ext(key::F1) + Ext(key::PgDn));
  EXPECT_FALSE(RunProgramScript());
  EXPECT_EQ(WindowRow(2), " Erste Schritte (1)");
}

// The first page of the main menu's topic lists its pages by number.
TEST_F(HelpTextsTest, TheContentsNameThePagesTheyLeadTo) {
  std::vector<Topic> topics = ShippedTopics();
  ASSERT_EQ(topics.size(), 20u);
  const std::regex entry(R"(^\s+Seite\s+(\d+)(?:\s+(?:bis|und)\s+(\d+))?\s+(\S.*)$)");
  int entries = 0;
  for (const std::string& row : topics[0][0]) {
    std::smatch m;
    if (!std::regex_match(row, m, entry)) continue;
    ++entries;
    SCOPED_TRACE(row);
    int first = std::stoi(m[1]), last = m[2].matched ? std::stoi(m[2]) : first;
    ASSERT_LE(last, static_cast<int>(topics[0].size()));
    // "die Tasten des Hauptmenüs" names "Die Tasten des Hauptmenüs", and so on.
    std::string title = m[3].str().substr(0, m[3].str().find_first_of(":("));
    while (!title.empty() && title.back() == ' ') title.pop_back();
    for (int p = first; p <= last; ++p) {
      std::string heading = Heading(topics[0][p - 1]);
      std::string lower = heading, wanted = title;
      lower[0] = static_cast<char>(std::tolower(lower[0]));
      wanted[0] = static_cast<char>(std::tolower(wanted[0]));
      EXPECT_EQ(lower.rfind(wanted, 0), 0u) << "page " << p << ": " << heading;
      EXPECT_EQ(ShowPage(1, p), " " + heading);
    }
  }
  EXPECT_EQ(entries, 5);
}

// The set reading of the eight forms: a term is the set of things of the
// universe it applies to.
bool Holds(const std::string& form, const std::set<int>& i, const std::set<int>& k,
           const std::set<int>& universe) {
  auto subset = [](const std::set<int>& a, const std::set<int>& b) {
    return std::includes(b.begin(), b.end(), a.begin(), a.end());
  };
  std::set<int> both, either = i;
  std::set_intersection(i.begin(), i.end(), k.begin(), k.end(), std::inserter(both, both.end()));
  either.insert(k.begin(), k.end());
  if (form == "Alles an _ ist nicht an _") return either == universe;
  if (form == "Alles an _ ist an _") return subset(k, i);
  if (form == "Alle _ sind _") return subset(i, k);
  if (form == "Alle _ sind nicht _") return both.empty();
  if (form == "Einige _ sind _") return !both.empty();
  if (form == "Einige _ sind nicht _") return !subset(i, k);
  if (form == "Etwas an _ ist nicht an _") return !subset(k, i);
  if (form == "Etwas an _ ist an _") return either != universe;
  ADD_FAILURE() << "no form: " << form;
  return false;
}

// "Alle Vier sind Gerade   wahr: ..." on the page of the die example.
TEST_F(HelpTextsTest, TheDieExampleSaysWhatIsTrue) {
  const std::vector<Topic> topics = ShippedTopics();
  const Page* die = nullptr;
  for (const Topic& t : topics)
    for (const Page& p : t)
      if (Heading(p).find("Würfel") != std::string::npos &&
          Heading(p).find("Beispiel") != std::string::npos)
        die = &p;
  ASSERT_NE(die, nullptr);
  std::map<std::string, std::set<int>> sets;
  const std::regex definition(R"(([A-Za-zäöüÄÖÜß]+) = ((?:\d ?)+))");
  const std::regex claim(
      R"(^ (Alles an|Alle|Einige|Etwas an) (\S+) (ist nicht an|ist an|sind nicht|sind) (\S+)\s+(wahr|falsch):.*)");
  int claims = 0;
  for (const std::string& row : *die) {
    std::smatch m;
    if (std::regex_match(row, m, claim)) {
      SCOPED_TRACE(row);
      ASSERT_TRUE(sets.count(m[2]) && sets.count(m[4]));
      std::string form = m[1].str() + " _ " + m[3].str() + " _";
      EXPECT_EQ(Holds(form, sets[m[2]], sets[m[4]], sets["U"]), m[5] == "wahr");
      ++claims;
      continue;
    }
    for (auto d = std::sregex_iterator(row.begin(), row.end(), definition);
         d != std::sregex_iterator(); ++d) {
      std::set<int> elements;
      for (char c : (*d)[2].str())
        if (c != ' ') elements.insert(c - '0');
      sets[(*d)[1]] = elements;
    }
  }
  EXPECT_EQ(sets["U"].size(), 6u);
  EXPECT_GE(claims, 8);
  // Every "an" form is shown both true and false.
  for (const char* form : {"Alles an", "Etwas an"}) {
    std::set<std::string> verdicts;
    for (const std::string& row : *die) {
      std::smatch m;
      if (std::regex_match(row, m, claim) && m[1] == form) verdicts.insert(m[5]);
    }
    EXPECT_EQ(verdicts.size(), 2u) << form;
  }
}

// The non-empty rows of a command's output (code page 437: the locale is
// C), without their indentation.
std::vector<std::string> Rows(const std::string& command) {
  std::vector<std::string> rows;
  FILE* p = popen(("LC_ALL=C " + command).c_str(), "r");
  if (!p) return rows;
  char buffer[4096];
  while (fgets(buffer, sizeof buffer, p)) {
    std::string row = buffer;
    while (!row.empty() && (row.back() == '\n' || row.back() == '\r' || row.back() == ' '))
      row.pop_back();
    row = cp437::ToUtf8(row);
    row.erase(0, row.find_first_not_of(' '));
    if (!row.empty()) rows.push_back(row);
  }
  pclose(p);
  return rows;
}

// The blocks the help quotes as an example of a protocol stand so in the
// protocols of the shipped examples.
TEST_F(HelpTextsTest, TheProtocolQuotedIsTheAnalysisOwn) {
  const std::vector<Topic> topics = ShippedTopics();
  auto quoted = [&](const std::string& first, size_t count) {
    for (const Topic& t : topics)
      for (const Page& p : t)
        for (size_t r = 0; r < p.size(); ++r) {
          std::string row = p[r];
          row.erase(0, row.find_first_not_of(' '));
          if (row != first) continue;
          std::vector<std::string> block;
          for (size_t k = r; k < p.size() && block.size() < count; ++k) {
            std::string b = p[k];
            b.erase(0, b.find_first_not_of(' '));
            if (!b.empty()) block.push_back(b);
          }
          return block;
        }
    return std::vector<std::string>{};
  };
  struct Case {
    const char* example;
    const char* first;
    size_t rows;
  } cases[] = {
      {"BARBARA", "Nach Regel 1.3:", 4},
      {"WIDERSPR", "Widerspruch 36 in Feld 1,2:", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.example);
    std::vector<std::string> block = quoted(c.first, c.rows);
    ASSERT_EQ(block.size(), c.rows);
    std::vector<std::string> protocol =
        Rows(std::string(KORVANTE_BINARY_DIR) + "/korvante-analyse " + KORVANTE_SOURCE_DIR +
             "/examples/" + c.example + ".KOR");
    auto at = std::search(protocol.begin(), protocol.end(), block.begin(), block.end());
    EXPECT_NE(at, protocol.end()) << block[0];
  }
}

// The derivation the help shows for BARBARA is the one the program gives.
TEST_F(HelpTextsTest, TheDerivationQuotedIsTheProgramsOwn) {
  const std::string root = "Alle Griechen sind Sterblich   (Regel 1.3)";
  std::vector<std::string> block;
  for (const Topic& t : ShippedTopics())
    for (const Page& p : t)
      for (size_t r = 0; r < p.size() && block.empty(); ++r)
        if (p[r] == " " + root)
          for (size_t k = r; k < p.size() && !p[k].empty(); ++k)
            block.push_back(p[k].substr(p[k].find_first_not_of(' ')));
  ASSERT_EQ(block.size(), 3u);
  const std::vector<std::string> answer =
      Rows(std::string(KORVANTE_BINARY_DIR) +
           "/korvante-analyse -q --margin 0 --query 'Alle Griechen sind Sterblich' " +
           KORVANTE_SOURCE_DIR + "/examples/BARBARA.KOR");
  auto at = std::find(answer.begin(), answer.end(), root);
  ASSERT_NE(at, answer.end());
  for (size_t k = 1; k < block.size(); ++k) {
    ASSERT_NE(at + static_cast<long>(k), answer.end());
    EXPECT_EQ(at[static_cast<long>(k)], block[k]);
  }
}

// The shipped configuration with another help topic index in front of its
// other settings.
std::string ConfigurationWithIndex(const std::vector<int>& records) {
  std::string shipped = Shipped("KORVANTE.CFG");
  std::string index = "1\r\n" + std::to_string(records.size()) + "\r\n";
  for (int r : records) index += std::to_string(r) + "\r\n";
  const size_t second = shipped.find("\r\n") + 2;
  const int count = std::stoi(shipped.substr(second));
  size_t rest = 0;
  for (int line = 0; line < 2 + count; ++line) rest = shipped.find("\r\n", rest) + 2;
  return index + shipped.substr(rest);
}

// The help file before these texts had its topics in these records; the
// configuration made for it holds them. Its index no longer matches, so the
// check at start-up analyses the file again and every topic opens at its
// own heading.
TEST_F(HelpTextsTest, AConfigurationOfTheEarlierHelpFileStillFindsEveryTopic) {
  WriteBytes("KORVANTE.CFG", ConfigurationWithIndex({0, 15, 27, 48, 60, 78, 89, 100, 111, 120, 131,
                                                     143, 153, 163, 170, 186, 196, 207, 211}));
  EXPECT_FALSE(RunProgramScript());
  EXPECT_TRUE(gSettings.helpOn);
  std::vector<Topic> topics = ShippedTopics();
  for (int t = 1; t <= static_cast<int>(topics.size()); ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(ShowPage(t, 1), " " + Heading(topics[t - 1][0]));
  }
}

std::vector<int> IndexRecords() {
  std::vector<int> records;
  for (const HelpIndexEntry* e = gSettings.helpFirst; e; e = e->next) records.push_back(e->record);
  return records;
}

// A configuration saved before the last topic was added: its records still
// hold topic markers, but the index ends a topic early. The check notices
// the topic beyond it and analyses the file again (the analysis keeps one
// entry per marker, the configuration one fewer).
TEST_F(HelpTextsTest, AConfigurationOfFewerTopicsFindsTheTopicsAddedSince) {
  const std::vector<Topic> topics = ShippedTopics();
  std::vector<int> records = IndexRecords();
  ASSERT_EQ(records.size(), topics.size() + 1);
  WriteBytes("KORVANTE.CFG", ConfigurationWithIndex({records.begin(), records.end() - 2}));
  EXPECT_FALSE(RunProgramScript());
  EXPECT_TRUE(gSettings.helpOn);
  EXPECT_EQ(gSettings.helpCount, static_cast<int>(topics.size()));
  EXPECT_EQ(IndexRecords(), records);
  EXPECT_EQ(ShowPage(static_cast<int>(topics.size()), 1), " " + Heading(topics.back()[0]));
  // The shipped configuration passes the check as it is.
  WriteBytes("KORVANTE.CFG", Shipped("KORVANTE.CFG"));
  EXPECT_FALSE(RunProgramScript());
  EXPECT_EQ(IndexRecords(), std::vector<int>(records.begin(), records.end() - 1));
}

}  // namespace
