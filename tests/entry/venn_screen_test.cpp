// The picture of the "does it follow" screen: the counts in its regions are
// the countermodel table's, read off the screen; the region that makes the
// sentence false is highlighted, empty regions are shaded; V, T, M and F4.
#include "entry/venn_screen.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "entry/entry_fixture.h"
#include "entry/follows_screen.h"
#include "model/judgement.h"
#include "text/venn_text.h"

namespace {

const std::string kEnter = "\r", kEsc = "\x1b";
constexpr int kPictureTop = 6;  // the picture's first row below its heading

class VennScreenTest : public EntryTest {
 protected:
  // The screen from the start with these keys, until it waits.
  bool Screen(const std::string& keys) {
    Keys(keys);
    return Run([] { CheckConsequenceScreen(); });
  }
  static int RowWith(const std::string& text) {
    for (int r = 1; r <= 25; ++r)
      if (RowText(r).find(text) != std::string::npos) return r;
    return 0;
  }
  static std::vector<std::string> TermNames() {
    std::vector<std::string> names;
    const TermNode* n = gModel.terms.first;
    for (int32_t i = 1; i <= gModel.terms.count && n; ++i, n = n->next)
      names.emplace_back(n->name.view());
    return names;
  }
  static int Term(const std::string& name) {
    const std::vector<std::string> names = TermNames();
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<int>(i) + 1;
    return 0;
  }
  // The countermodel table on the screen: per kind (its column of marks),
  // the set of terms it is in as a region of `terms`, and its count.
  static std::map<int, int> TableCounts(const std::vector<int32_t>& terms) {
    std::map<int, int> counts;
    int header = 0;
    for (int r = 1; r <= 25 && !header; ++r)
      if (RowText(r).rfind("    Begriff", 0) == 0) header = r;
    EXPECT_GT(header, 0) << "no countermodel table";
    const std::string head = ScreenRow(header);
    for (int column = 18; column <= 80; ++column) {
      const uint8_t mark = ScreenGlyph(column, header + 1);
      if (mark != 'X' && mark != 0xFA) continue;  // X or the middle dot
      int from = column - 1;
      while (from > 0 && head[static_cast<size_t>(from - 1)] != ' ') --from;
      if (head[static_cast<size_t>(column - 1)] == 'x')  // "3 x": a count
        while (from > 1 && head[static_cast<size_t>(from - 2)] != ' ') --from;
      const std::string label = head.substr(static_cast<size_t>(from - 2), column - from + 2);
      const bool counted = label.find('x') != std::string::npos;
      int region = 0;
      for (size_t i = 0; i < terms.size(); ++i)
        if (ScreenGlyph(column, header + terms[i]) == 'X') region |= 1 << i;
      counts[region] += counted ? std::stoi(label) : 1;
    }
    return counts;
  }
  // The number written in each region of the picture on the screen.
  static std::map<int, int> PictureCounts(const VennPicture& geometry) {
    std::map<int, int> counts;
    for (int y = 0; y < kVennRows; ++y) {
      std::string digits;
      int region = -1;
      for (int x = 0; x <= kVennColumns; ++x) {
        const uint8_t g = x < kVennColumns ? ScreenGlyph(x + 1, kPictureTop + y) : ' ';
        if (g >= '0' && g <= '9') {
          digits += static_cast<char>(g);
          region = geometry.regions[static_cast<size_t>(y)][static_cast<size_t>(x)];
          continue;
        }
        if (!digits.empty() && region >= 0) {
          EXPECT_EQ(counts.count(region), 0u) << "two numbers in region " << region;
          counts[region] = std::stoi(digits);
        }
        digits.clear();
      }
    }
    return counts;
  }
  // The picture's regions as the screen lays them out (its geometry does
  // not depend on the model).
  static VennPicture Geometry(const std::vector<int32_t>& terms) {
    return DrawVenn(EmptyModel(3, gModel.terms.count), terms, TermNames());
  }
  static bool Inverse(int column, int row) {
    return Foreground(column, row) == 8 && Background(column, row) == 7;
  }
  // Every cell of the picture: highlighted exactly in the falsifying
  // regions, shaded exactly where a region is empty (but for its number).
  static void ExpectHighlightAndShade(const VennPicture& geometry, const std::map<int, int>& counts,
                                      uint32_t falsifying) {
    for (int y = 0; y < kVennRows; ++y)
      for (int x = 0; x < kVennColumns; ++x) {
        const int r = geometry.regions[static_cast<size_t>(y)][static_cast<size_t>(x)];
        if (r < 0) continue;
        const uint8_t g = ScreenGlyph(x + 1, kPictureTop + y);
        if (g >= '0' && g <= '9') continue;
        const auto at = counts.find(r);
        const bool empty = at == counts.end() || at->second == 0;
        ASSERT_EQ(g == 0xB0, empty) << "region " << r << " at " << x + 1 << "," << y;
        ASSERT_EQ(Inverse(x + 1, kPictureTop + y), ((falsifying >> r) & 1) != 0)
            << "region " << r << " at " << x + 1 << "," << y;
      }
  }
};

// Three terms: "Alle B sind C" does not follow; the picture is of B, C and
// A, which shares premises with both. Its numbers are the table's, the
// elements of B outside C are highlighted, the empty regions shaded.
TEST_F(VennScreenTest, ThreeTermsCountsAsTheTableWithTheFalseRegionHighlighted) {
  AddTerm("A");
  AddTerm("B");
  AddTerm("C");
  AddTerm("D");  // in no part: not the third term
  AddJudgement(gModel.premises, 16, "A", "B");
  AddJudgement(gModel.premises, 32, "A", "C");
  AddJudgement(gModel.premises, 4, "C", "B");
  const std::string ask = Cp("Alle B sind C") + kEnter;
  ASSERT_FALSE(Screen(ask));
  EXPECT_NE(RowText(23).find("< V > Bild"), std::string::npos) << RowText(23);
  const std::vector<int32_t> terms{Term("B"), Term("C"), Term("A")};
  const std::map<int, int> table = TableCounts(terms);
  ASSERT_FALSE(Screen(ask + "V"));
  EXPECT_EQ(RowText(3), "Satz: Alle B sind C");
  EXPECT_NE(RowText(kPictureTop).find("Ein Gegenmodell"), std::string::npos);
  const VennPicture geometry = Geometry(terms);
  std::map<int, int> picture = PictureCounts(geometry);
  ASSERT_EQ(picture.size(), 8u);  // every region carries its number
  for (const auto& [region, count] : table) EXPECT_EQ(picture[region], count) << region;
  int total = 0;
  for (const auto& [region, count] : picture) total += count;
  int tableTotal = 0;
  for (const auto& [region, count] : table) tableTotal += count;
  EXPECT_EQ(total, tableTotal);
  EXPECT_GT(picture[1] + picture[5], 0);  // B outside C: what refutes the sentence
  ExpectHighlightAndShade(geometry, picture, (1u << 1) | (1u << 5));
  // The term names stand at their circles.
  for (int y = 0; y < kVennRows; ++y) {
    const std::string row = RowText(kPictureTop + y);
    EXPECT_EQ(row.find(" D "), std::string::npos) << "D is no circle here";
  }
  // The fourth term is in the region table below the picture.
  EXPECT_GT(RowText(kPictureTop + kVennRows + 1).size(), 0u);
  // V goes back to the table, ESC leaves the screen.
  ASSERT_FALSE(Screen(ask + "VV"));
  EXPECT_EQ(RowText(5).rfind(" Der Satz folgt nicht", 0), 0u) << RowText(5);
  EXPECT_TRUE(Screen(ask + "v" + kEsc));
}

// Two terms: no third to choose; "Einige A sind B" is refuted by a premise,
// so the empty A-and-B region is what makes it false: shaded and
// highlighted.
TEST_F(VennScreenTest, TwoTermsTheEmptyFalsifyingRegionIsShadedAndHighlighted) {
  AddTerm("Alpha");
  AddTerm("Beta");
  AddJudgement(gModel.premises, 8, "Alpha", "Beta");
  AddJudgement(gModel.premises, 16, "Beta", "Beta");
  const std::string ask = "Einige Alpha sind Beta" + kEnter;
  ASSERT_FALSE(Screen(ask));
  const std::vector<int32_t> terms{1, 2};
  const std::map<int, int> table = TableCounts(terms);
  ASSERT_FALSE(Screen(ask + "V"));
  EXPECT_EQ(RowText(5).find("T:"), std::string::npos) << "no other term to step to";
  const VennPicture geometry = Geometry(terms);
  std::map<int, int> picture = PictureCounts(geometry);
  ASSERT_EQ(picture.size(), 4u);
  for (const auto& [region, count] : table) EXPECT_EQ(picture[region], count) << region;
  EXPECT_EQ(picture[3], 0);
  EXPECT_GT(picture[2], 0);
  ExpectHighlightAndShade(geometry, picture, 1u << 3);
  int names = 0;
  for (int y = 0; y < kVennRows; ++y) {
    const std::string row = RowText(kPictureTop + y);
    names += row.find(" Alpha ") != std::string::npos;
    names += row.find(" Beta ") != std::string::npos;
  }
  EXPECT_EQ(names, 2);
}

// T steps the third term (and to none); M shows the model in which an
// open sentence holds, with nothing highlighted; ENTER asks the next
// sentence.
TEST_F(VennScreenTest, TheThirdTermStepsAndTheModelWhereTheSentenceHolds) {
  AddTerm("Menschen");
  AddTerm("Sterblich");
  AddTerm("Griechen");
  AddJudgement(gModel.premises, 4, "Griechen", "Menschen");
  AddJudgement(gModel.premises, 4, "Menschen", "Sterblich");
  const std::string ask = "Einige Griechen sind Sterblich" + kEnter + "V";
  ASSERT_FALSE(Screen(ask));
  const auto namesShown = [] {
    std::string shown;
    for (int y = 0; y < kVennRows; ++y) {
      const std::string row = RowText(kPictureTop + y);
      for (const char* name : {"Menschen", "Sterblich", "Griechen"})
        if (row.find(std::string(" ") + name + " ") != std::string::npos) shown += name[0];
    }
    std::sort(shown.begin(), shown.end());
    return shown;
  };
  EXPECT_EQ(namesShown(), "GMS");  // the middle term is the third
  EXPECT_NE(RowText(5).find("T: anderer dritter Begriff"), std::string::npos);
  ASSERT_FALSE(Screen(ask + "T"));
  EXPECT_EQ(namesShown(), "GS");
  ASSERT_FALSE(Screen(ask + "TT"));
  EXPECT_EQ(namesShown(), "GMS");
  bool highlighted = false;
  for (int y = 0; y < kVennRows; ++y)
    for (int x = 1; x <= 80; ++x) highlighted = highlighted || Inverse(x, kPictureTop + y);
  EXPECT_TRUE(highlighted);
  ASSERT_FALSE(Screen(ask + "M"));
  EXPECT_NE(RowText(kPictureTop).find("Ein Modell, in dem der Satz wahr ist"), std::string::npos);
  highlighted = false;
  for (int y = 0; y < kVennRows; ++y)
    for (int x = 1; x <= 80; ++x) highlighted = highlighted || Inverse(x, kPictureTop + y);
  EXPECT_FALSE(highlighted);
  ASSERT_FALSE(Screen(ask + "M" + kEnter));
  EXPECT_EQ(RowText(3).substr(0, 36), "Satz: Einige Griechen sind Sterblich");
  EXPECT_EQ(RowText(5), "Ein Satz in einer der acht Formen, z. B.  Alle Griechen sind Sterblich");
}

// F4 in the question: a model of the situation as a picture; ESC brings
// the question back as it was. A situation without a model says so.
TEST_F(VennScreenTest, F4ShowsAModelOfTheSituation) {
  AddTerm("Menschen");
  AddTerm("Sterblich");
  AddJudgement(gModel.premises, 16, "Menschen", "Sterblich");
  ASSERT_FALSE(Screen("Alle" + Ext(62)));
  EXPECT_EQ(RowText(3), "Bild: ein Modell der Begriffslage");
  EXPECT_NE(RowText(kPictureTop).find("Ein Modell der Begriffslage"), std::string::npos);
  const VennPicture geometry = Geometry({1, 2});
  std::map<int, int> picture = PictureCounts(geometry);
  ASSERT_EQ(picture.size(), 4u);
  EXPECT_GT(picture[3], 0);  // some Menschen are Sterblich
  ExpectHighlightAndShade(geometry, picture, 0);
  ASSERT_FALSE(Screen("Alle" + Ext(62) + kEsc));
  EXPECT_EQ(RowText(3), "Satz: Alle" + std::string(59, '.'));
  EXPECT_EQ(RowText(23).find("< F4 > Bild") != std::string::npos, true) << RowText(23);

  AddJudgement(gModel.premises, 8, "Menschen", "Sterblich");
  ASSERT_FALSE(Screen(Ext(62)));
  EXPECT_NE(RowWith("Die Begriffslage ist widersprüchlich: sie hat kein Modell !"), 0);
  EXPECT_TRUE(Screen(Ext(62) + kEnter + kEsc));
}

}  // namespace
