// The pictures of models: which terms an answer's picture shows, and what
// the table beyond four terms and the regions of a diagram carry.
#include "text/venn_svg.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

LogicPart Premise(int32_t subject, uint8_t code, int32_t predicate) {
  return LogicPart{kPartPremise, code, 1, subject, predicate};
}

TEST(VennSvgTest, PictureTermsTakeAThirdTermLinkedToBothSentenceTerms) {
  const LogicSituation small{4, {Premise(1, 4, 2)}};
  // 1-2, 2-6, 6-1 and 3-1 only: 6 is the one term tied to both 1 and 2.
  const LogicSituation large{
      6,
      {Premise(3, 4, 1), Premise(1, 4, 2), Premise(2, 8, 6), Premise(6, 16, 1), Premise(4, 4, 5)}};
  struct Case {
    const char* what;
    const LogicSituation& situation;
    LogicQuery query;
    std::vector<int32_t> terms;
  } cases[] = {
      {"four terms: all", small, RelationQuery(3, 4, 1), {1, 2, 3, 4}},
      {"linked third", large, RelationQuery(1, 4, 2), {1, 2, 6}},
      {"predicate first", large, RelationQuery(2, 32, 1), {2, 1, 6}},
      {"no third", large, RelationQuery(4, 4, 1), {4, 1}},
      {"one term twice", large, RelationQuery(5, 4, 5), {5, 4}},
      {"status", large, StatusQuery(3, 1), {3}},
  };
  for (const Case& c : cases) EXPECT_EQ(PictureTerms(c.situation, c.query), c.terms) << c.what;
}

// The counts of the file by their data-region.
std::map<std::string, int> Counts(const std::string& svg) {
  std::map<std::string, int> counts;
  const std::regex count("class=\"count\" data-region=\"([01]+)\"[^>]*>([0-9]+)<");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), count); it != std::sregex_iterator();
       ++it)
    counts[(*it)[1]] = std::stoi((*it)[2]);
  return counts;
}

TEST(VennSvgTest, BeyondFourTermsATableOfTheKindsOverTheTermsShown) {
  // Six elements: 1, 2 in terms 1 and 3; 3 in 2 only; 4 in terms 1..5; 5, 6 in none.
  LogicModel m = EmptyModel(6, 6);
  for (int e : {1, 2}) {
    PutElement(m, 1, e);
    PutElement(m, 3, e);
  }
  PutElement(m, 2, 3);
  for (int t = 1; t <= 5; ++t) PutElement(m, t, 4);
  PutElement(m, 6, 1);  // a term not shown splits no kind
  const std::vector<std::string> names = {"A", "B", "C<&>", "D", "E", "F"};
  const LogicQuery sentence = RelationQuery(1, 8, 3);  // Alle A sind nicht C: 1, 2 and 4 refute
  const std::string svg = VennSvg(m, {1, 2, 3, 4, 5}, names, &sentence, {"Kopf"});
  EXPECT_EQ(Counts(svg),
            (std::map<std::string, int>{{"00000", 2}, {"10100", 2}, {"01000", 1}, {"11111", 1}}));
  EXPECT_NE(svg.find(">C&lt;&amp;&gt;</text>"), std::string::npos);
  EXPECT_EQ(svg.find("C<&>"), std::string::npos);
  EXPECT_NE(svg.find("class=\"region false\" data-region=\"10100\""), std::string::npos);
  EXPECT_NE(svg.find("class=\"region false\" data-region=\"11111\""), std::string::npos);
  EXPECT_EQ(svg.find("class=\"region false\" data-region=\"01000\""), std::string::npos);
}

TEST(VennSvgTest, EveryRegionOfADiagramIsCountedAndOnlyTheRefutingOnesAreRed) {
  // Alle A sind B refuted by element 1 in A alone; Einige B sind C false
  // since B and C share nothing: that (empty) region is red.
  LogicModel m = EmptyModel(3, 3);
  PutElement(m, 1, 1);
  PutElement(m, 2, 2);
  PutElement(m, 3, 3);
  const std::vector<std::string> names = {"A", "B", "C"};
  struct Case {
    LogicQuery sentence;
    std::vector<std::string> red;
  } cases[] = {
      {RelationQuery(1, 4, 2), {"100"}},
      {RelationQuery(2, 16, 3), {"011", "111"}},
      {RelationQuery(1, 4 | 16, 2), {"100", "110", "111"}},
      {StatusQuery(1, 2), {"100"}},
  };
  for (const Case& c : cases) {
    const std::string svg = VennSvg(m, {1, 2, 3}, names, &c.sentence, {});
    const std::map<std::string, int> counts = Counts(svg);
    EXPECT_EQ(counts.size(), 8u);
    EXPECT_EQ(counts.at("100") + counts.at("010") + counts.at("001"), 3);
    EXPECT_EQ(counts.at("000"), 0);
    std::vector<std::string> red;
    const std::regex false_region("class=\"region false\" data-region=\"([01]+)\"");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), false_region);
         it != std::sregex_iterator(); ++it)
      red.push_back((*it)[1]);
    EXPECT_EQ(red, c.red) << c.sentence.relation;
  }
}

}  // namespace
