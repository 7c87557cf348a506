// Help texts: analysis and check of the topic index, the viewer's pages,
// byte codes and screen restore, damaged help files, the F1 protocol.
#include "help/help.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "model/settings.h"
#include "platform/crt.h"
#include "platform/heap.h"
#include "support/harness.h"
#include "ui/help_topics.h"
#include "ui/screen.h"
#include "ui/shell.h"

namespace {

const std::string T = "\x9E", P = "\x9D";

// Every part starts a record of its own (padded with ignored line feeds),
// so each part's leading marker is the first marker of its record.
std::string Records(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) {
    out += p;
    while (out.size() % 128 != 0) out += '\n';
  }
  return out;
}

std::vector<int> IndexRecords() {
  std::vector<int> r;
  for (const HelpIndexEntry* e = gSettings.helpFirst; e; e = e->next) r.push_back(e->record);
  return r;
}

// Row r of the viewer's text area (screen columns 7 to 74), as UTF-8.
std::string WindowRow(int r) {
  std::string bytes;
  for (int x = 7; x <= 74; ++x) bytes += static_cast<char>(ScreenGlyph(x, 2 + r));
  std::string s = cp437::ToUtf8(bytes);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

int WindowForeground(int c, int r) {
  return Foreground(6 + c, 2 + r);
}
int WindowBackground(int c, int r) {
  return Background(6 + c, 2 + r);
}

struct ScreenCopy {
  std::vector<std::string> text;                 // rows 1 to 25
  std::vector<std::vector<uint8_t>> attributes;  // per row
};

ScreenCopy CopyScreen() {
  ScreenCopy s;
  for (int y = 1; y <= 25; ++y) {
    s.text.push_back(ScreenRow(y));
    s.attributes.emplace_back();
    for (int x = 1; x <= 80; ++x) s.attributes.back().push_back(ScreenAttribute(x, y));
  }
  return s;
}

class HelpTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    FullWindow();
    NormalColours();
    ClrScr();
  }
  // Writes the file and analyses it; help is on afterwards.
  void Install(const std::string& bytes) {
    WriteBytes(kHelpFileName, bytes);
    ASSERT_TRUE(Run([] { AnalyseHelpFile(); }));
    FullWindow();
    ClrScr();
  }
};

std::string NineteenTopics(std::vector<int>& records) {
  std::vector<std::string> parts;
  records.clear();
  int record = 0;
  for (int t = 1; t <= 19; ++t) {
    records.push_back(record);
    parts.push_back(T + "\rThema " + std::to_string(t));
    ++record;
    // Some topics span several records.
    for (int extra = 0; extra < t % 3; ++extra, ++record) parts.push_back("\rmehr Text");
  }
  records.push_back(record);
  parts.push_back(T);
  return Records(parts);
}

TEST_F(HelpTest, AnalysisOfNineteenTopicsCountsMarkersMinusOne) {
  std::vector<int> records;
  WriteBytes(kHelpFileName, NineteenTopics(records));
  gSettings.helpOn = false;
  EXPECT_TRUE(Run([] { AnalyseHelpFile(); }));
  EXPECT_TRUE(gSettings.helpOn);
  EXPECT_EQ(gSettings.helpCount, 19);
  EXPECT_EQ(IndexRecords(), records);
  EXPECT_EQ(RowText(1), "Analyse der Hilfstexte ...");
  EXPECT_EQ(RowText(2), "");
  std::string progress;
  for (int i = 0; i < 20; ++i) progress += "∙";
  EXPECT_EQ(RowText(3), progress);
}

TEST_F(HelpTest, AnalysisWithoutMarkersGivesMinusOneAndF1ShowsNothing) {
  WriteBytes(kHelpFileName, "nur Text, keine Themen\r\n");
  EXPECT_TRUE(Run([] { AnalyseHelpFile(); }));
  EXPECT_TRUE(gSettings.helpOn);
  EXPECT_EQ(gSettings.helpCount, -1);
  EXPECT_TRUE(IndexRecords().empty());
  ClrScr();
  ScreenCopy before = CopyScreen();
  EXPECT_TRUE(Run([] { ShowHelpTopic(1); }));
  EXPECT_EQ(CopyScreen().text, before.text);
}

TEST_F(HelpTest, AnalysisOfMissingOrUnreadableFileSwitchesHelpOffAfterTheMessage) {
  for (bool unreadable : {false, true}) {
    SCOPED_TRACE(unreadable ? "a folder of that name" : "no such file");
    if (unreadable) std::filesystem::create_directory(kHelpFileName);
    AppendHelpIndexEntry(3);
    gSettings.helpCount = 1;
    gSettings.helpOn = true;
    EXPECT_FALSE(Run([] { AnalyseHelpFile(); }));  // waits for the key
    EXPECT_EQ(RowText(1), " Die Hilfstexte stehen nicht zur Verfügung !");
    EXPECT_EQ(Background(2, 1), 7);
    EXPECT_EQ(RowText(3), "< ENTER >");
    EXPECT_FALSE(gSettings.helpOn);
    EXPECT_TRUE(IndexRecords().empty());
    Keys("x");
    EXPECT_TRUE(Run([] { AnalyseHelpFile(); }));
    // The viewer on such a file shows nothing and switches help off.
    gSettings.helpOn = true;
    AppendHelpIndexEntry(0);
    if (unreadable) Keys("\x1b");
    EXPECT_TRUE(Run([] { ShowHelpTopic(1); }));
    EXPECT_EQ(gSettings.helpOn, unreadable);
    EXPECT_TRUE(HeadlessScriptEmpty());
  }
}

TEST_F(HelpTest, FailedIndexEntrySwitchesHelpOffAndScanningGoesOn) {
  std::vector<int> records;
  WriteBytes(kHelpFileName, NineteenTopics(records));
  gHeap.failAt = gHeap.allocations + 3;
  EXPECT_TRUE(Run([] { AnalyseHelpFile(); }));
  EXPECT_FALSE(gSettings.helpOn);
  EXPECT_EQ(gSettings.helpCount, 19);
  records.erase(records.begin() + 2);
  EXPECT_EQ(IndexRecords(), records);
}

// The index keeps 16-bit record numbers and a 16-bit count: markers beyond
// them are not indexed, instead of wrapping to wrong records.
TEST_F(HelpTest, AnalysisStopsWhereTheIndexCannotHoldMore) {
  std::string far = Records({T + "\ra", T});
  far.resize(32768L * 128, '\n');
  far += T + "\rzu weit" + T;
  WriteBytes(kHelpFileName, far);
  EXPECT_TRUE(Run([] { AnalyseHelpFile(); }));
  EXPECT_EQ(gSettings.helpCount, 1);
  EXPECT_EQ(IndexRecords(), (std::vector<int>{0, 1}));

  WriteBytes(kHelpFileName, std::string(40000, T[0]));
  EXPECT_TRUE(Run([] { AnalyseHelpFile(); }));
  EXPECT_EQ(gSettings.helpCount, 32767);
  EXPECT_EQ(IndexRecords().size(), 32768u);
  EXPECT_TRUE(gSettings.helpOn);
}

// Bytes this process has read so far (the kernel's count), or -1.
long long BytesRead() {
  std::FILE* f = std::fopen("/proc/self/io", "r");
  if (!f) return -1;
  long long n = -1;
  char key[32];
  long long value;
  while (std::fscanf(f, "%31s %lld", key, &value) == 2)
    if (std::string(key) == "rchar:") n = value;
  std::fclose(f);
  return n;
}

// A huge sparse help file: nothing beyond the last record an index entry
// can name is read, so the start-up does not wait for gigabytes of zeros.
TEST_F(HelpTest, AnalysisOfAHugeFileReadsOnlyWhatTheIndexCanName) {
  WriteBytes(kHelpFileName, Records({T + "\rThema", T}));
  ASSERT_EQ(truncate(kHelpFileName, 1LL << 30), 0);
  long long before = BytesRead();
  EXPECT_TRUE(Run([] { AnalyseHelpFile(); }));
  long long read = BytesRead() - before;
  EXPECT_TRUE(gSettings.helpOn);
  EXPECT_EQ(gSettings.helpCount, 1);
  EXPECT_EQ(IndexRecords(), (std::vector<int>{0, 1}));
  if (before >= 0) {
    EXPECT_LE(read, 32768LL * 128 + 65536);
  }
}

TEST_F(HelpTest, CheckKeepsAMatchingIndexAndReanalysesAChangedFile) {
  std::vector<int> records;
  Install(NineteenTopics(records));
  // A saved configuration keeps only C entries.
  std::vector<int> saved(records.begin(), records.end() - 1);
  EmptyHelpIndex();
  for (int r : saved) AppendHelpIndexEntry(static_cast<int16_t>(r));
  gSettings.helpCount = 19;
  ScreenCopy before = CopyScreen();
  EXPECT_TRUE(Run([] { CheckHelpFile(); }));
  EXPECT_EQ(CopyScreen().text, before.text);
  EXPECT_EQ(IndexRecords(), saved);
  EXPECT_TRUE(gSettings.helpOn);

  // The file is exchanged: one record more in front of everything.
  WriteBytes(kHelpFileName, Records({"Vorspann"}) + NineteenTopics(records));
  EXPECT_TRUE(Run([] { CheckHelpFile(); }));
  EXPECT_EQ(RowText(1), " Die Hilfstexte sind nicht in Ordnung !");
  EXPECT_EQ(RowText(3), "Analyse der Hilfstexte ...");
  for (int& r : records) ++r;
  EXPECT_EQ(IndexRecords(), records);
  EXPECT_EQ(gSettings.helpCount, 19);
  EXPECT_TRUE(gSettings.helpOn);
}

TEST_F(HelpTest, CheckFindsFaultsAndAnalyses) {
  std::vector<int> records;
  const std::string file = NineteenTopics(records);
  struct Case {
    const char* name;
    std::vector<int> index;
    int count;
  } cases[] = {
      {"count 0 always analyses", {}, 0},
      {"count -1 (no topics) with help on", {}, -1},
      {"fewer entries than the count", {0, 2}, 5},
      {"record beyond the end of the file", {0, 5000}, 2},
      {"negative record", {-3}, 1},
      {"record without a topic marker", {0, 1}, 2},
      {"an index that ends before the file's last topic",
       std::vector<int>(records.begin(), records.end() - 2), 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(kHelpFileName, file);
    EmptyHelpIndex();
    for (int r : c.index) AppendHelpIndexEntry(static_cast<int16_t>(r));
    gSettings.helpCount = static_cast<int16_t>(c.count);
    FullWindow();
    ClrScr();
    EXPECT_TRUE(Run([] { CheckHelpFile(); }));
    EXPECT_EQ(RowText(1), " Die Hilfstexte sind nicht in Ordnung !");
    EXPECT_EQ(IndexRecords(), records);
    EXPECT_EQ(gSettings.helpCount, 19);
  }
}

// Topics small enough to share a record: an index naming the record once
// per topic in it matches; one topic fewer does not.
TEST_F(HelpTest, CheckCountsTheTopicsOfARecordThatHoldsSeveral) {
  const std::string file = Records({T + "\ra" + T + "\rb" + T + "\rc", T});
  for (int count : {3, 2}) {
    SCOPED_TRACE(count);
    Install(file);
    ASSERT_EQ(gSettings.helpCount, 3);
    EmptyHelpIndex();
    for (int n = 1; n <= count; ++n) AppendHelpIndexEntry(0);
    gSettings.helpCount = static_cast<int16_t>(count);
    EXPECT_TRUE(Run([] { CheckHelpFile(); }));
    EXPECT_EQ(RowText(1).find("nicht in Ordnung") != std::string::npos, count == 2);
    EXPECT_EQ(IndexRecords().size(), count == 2 ? 4u : 3u);
  }
}

TEST_F(HelpTest, CheckOfMissingFileSwitchesHelpOff) {
  AppendHelpIndexEntry(0);
  gSettings.helpCount = 1;
  gShell.lastKey = 'k';
  Keys("\r");
  EXPECT_TRUE(Run([] { CheckHelpFile(); }));
  EXPECT_EQ(RowText(1), " Die Hilfstexte stehen nicht zur Verfügung !");
  EXPECT_FALSE(gSettings.helpOn);
  EXPECT_EQ(gShell.lastKey, ' ');
}

TEST_F(HelpTest, ThreePagesOfferPgDnAndPgUpAsTheyExist) {
  Install(Records({T + "\rerste Seite", P + "\rzweite Seite", P + "\rdritte Seite", T}));
  const std::string esc = "< ESC > Zurück";
  const std::string down = "  < PgDn > nächste Seite";
  const std::string up = "  < PgUp > vorherige Seite";
  const std::string pgDn = Ext(key::PgDn), pgUp = Ext(key::PgUp);
  struct Case {
    std::string keys;
    int page;
    std::string text, captions;
  } cases[] = {
      {"", 1, "erste Seite", " " + esc + down},
      {pgUp + "x" + Ext(key::Down), 1, "erste Seite", " " + esc + down},
      {pgDn, 2, "zweite Seite", " " + esc + down + up},
      {pgDn + pgDn, 3, "dritte Seite", " " + esc + up},
      {pgDn + pgDn + pgDn, 3, "dritte Seite", " " + esc + up},
      {pgDn + pgDn + pgUp, 2, "zweite Seite", " " + esc + down + up},
      {pgDn + pgUp + pgUp, 1, "erste Seite", " " + esc + down},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    Keys(c.keys);
    EXPECT_FALSE(Run([] { ShowHelpTopic(1); }));
    EXPECT_EQ(gHelp.page, c.page);
    EXPECT_EQ(WindowRow(1), " Hilfstexte                                             Seite: " +
                                std::to_string(c.page));
    EXPECT_EQ(WindowRow(2), " " + c.text);
    EXPECT_EQ(WindowRow(20), c.captions);
  }
  // Title white; caption key names inverse, their texts white.
  EXPECT_EQ(WindowForeground(2, 1), 15);
  EXPECT_EQ(WindowBackground(4, 20), 7);
  EXPECT_EQ(WindowForeground(10, 20), 15);
  EXPECT_EQ(WindowForeground(2, 20), 3);
  // The frame around the 68 x 20 text area.
  EXPECT_EQ(ScreenGlyph(6, 2), 0xC9);
  EXPECT_EQ(ScreenGlyph(75, 23), 0xBC);
}

TEST_F(HelpTest, ByteCodesOfAPage) {
  Install(Records({T + "X\rAB\n\nCD\rEF\xFEG\xECH\xB0I\xB1J\xA8K\x07\x08L\rM", T}));
  long bells = gCrt.bells;
  EXPECT_FALSE(Run([] { ShowHelpTopic(1); }));
  // A page without a leading line end starts in the title row, column 2.
  EXPECT_EQ(WindowRow(1).substr(0, 3), " Xi");
  EXPECT_EQ(WindowRow(2), " ABCD");
  EXPECT_EQ(WindowRow(3), " EFGHIJK•◘L");
  EXPECT_EQ(WindowRow(4), " M");
  EXPECT_EQ(gCrt.bells, bells);
  struct Colour {
    int column, foreground, background;
  } colours[] = {{2, 3, 0}, {4, 8, 7}, {5, 3, 0}, {6, 15, 0}, {7, 9, 0}, {8, 1, 0}};
  for (const Colour& c : colours) {
    SCOPED_TRACE(c.column);
    EXPECT_EQ(WindowForeground(c.column, 3), c.foreground);
    EXPECT_EQ(WindowBackground(c.column, 3), c.background);
  }
  // A colour lasts over line ends up to the page's end.
  EXPECT_EQ(WindowForeground(2, 4), 1);
}

TEST_F(HelpTest, EscRestoresTheScreenExactly) {
  Install(Records({T + "\rText", T}));
  for (int y = 1; y <= 25; ++y) {
    SetForeground(y % 16);
    SetBackground(y % 8);
    GotoXY(1, y);
    Write("Zeile " + std::to_string(y) + " mit Text bis zum Rand");
  }
  Window(10, 5, 40, 12);
  GotoXY(3, 4);
  SetForeground(14);
  SetBackground(2);
  ScreenCopy before = CopyScreen();
  uint8_t attribute = gCrt.attribute;
  Keys(Ext(key::PgDn) + "\x1b");
  EXPECT_TRUE(Run([] { ShowHelpTopic(1); }));
  ScreenCopy after = CopyScreen();
  EXPECT_EQ(after.text, before.text);
  EXPECT_EQ(after.attributes, before.attributes);
  EXPECT_EQ(WhereX(), 3);
  EXPECT_EQ(WhereY(), 4);
  EXPECT_EQ(gCrt.windowLeft, 10);
  EXPECT_EQ(gCrt.windowBottom, 12);
  EXPECT_EQ(gCrt.attribute, attribute);
  EXPECT_FALSE(gCrt.cursorHidden);
  EXPECT_EQ(gHelp.page, 0);
}

TEST_F(HelpTest, F1ProtocolDoesNothingWithoutHelpOrTopic) {
  Install(Records({T + "\rText", T}));
  ScreenCopy before = CopyScreen();
  gSettings.helpOn = false;
  EXPECT_TRUE(Run([] { ShowHelpTopic(1); }));  // reads no key
  gSettings.helpOn = true;
  EXPECT_TRUE(Run([] { ShowHelpTopic(3); }));  // the index has 2 entries
  EXPECT_TRUE(Run([] { ShowHelpTopic(0); }));
  EXPECT_EQ(CopyScreen().text, before.text);
  int16_t record = -1;
  EXPECT_TRUE(LookUpTopic(2, record));
  EXPECT_EQ(record, 1);
  EXPECT_FALSE(LookUpTopic(3, record));
  // The file vanished: help goes off silently.
  std::remove(kHelpFileName);
  EXPECT_TRUE(Run([] { ShowHelpTopic(1); }));
  EXPECT_FALSE(gSettings.helpOn);
  EXPECT_EQ(CopyScreen().text, before.text);
}

TEST_F(HelpTest, F1InTheMainMenuShowsTopicOneAndRestoresTheMenu) {
  Install(Records({T + "\r" + Cp("Das Hauptmenü"), T + "\rzwei", T}));
  EXPECT_FALSE(Run([] { MainLoop(); }));
  ScreenCopy menu = CopyScreen();
  Keys(Ext(key::F1));
  EXPECT_FALSE(Run([] { MainLoop(); }));
  EXPECT_EQ(WindowRow(2), " Das Hauptmenü");
  Keys(Ext(key::F1) + "\x1b");
  EXPECT_FALSE(Run([] { MainLoop(); }));
  ScreenCopy after = CopyScreen();
  // Row 4 holds the free memory, which may differ from one drawing to the next.
  for (ScreenCopy* s : {&menu, &after}) s->text[3].clear();
  EXPECT_EQ(after.text, menu.text);
  EXPECT_EQ(after.attributes, menu.attributes);
}

// Files from elsewhere may break every rule: the viewer shows what it can,
// draws only inside its window and always leaves with ESC.
TEST_F(HelpTest, DamagedHelpFilesDoNotBreakTheViewer) {
  std::string allBytes;
  for (int i = 0; i < 4 * 256; ++i) allBytes += static_cast<char>(i % 256);
  std::string manyPages = T;
  for (int i = 0; i < 70; ++i) manyPages += "\rp" + P;
  std::string wide = T + std::string(300, 'w') + std::string(60, '\r') + "unten" + T;
  struct Case {
    const char* name;
    std::string file;
    std::vector<int> index;
    int lastPage;
  } cases[] = {
      {"empty file", "", {0}, 1},
      {"a lone topic marker", T, {0}, 1},
      {"page without closing marker", T + std::string(5000, 'x'), {0}, 1},
      {"record beyond the end of the file", Records({T + "\ra", T}), {500}, 1},
      {"negative record", Records({T + "\ra", T}), {-7}, 1},
      {"more pages than a topic may have", manyPages, {0}, 55},
      {"text beyond the window", wide, {0}, 1},
      {"text in the caption row",
       T + std::string(19, '\r') + std::string(40, ' ') + "X" + T,
       {0},
       1},
      {"every byte value", allBytes, {0}, 1},
      {"page marker ahead of the topic marker", P + "\rvorher" + T + "\rThema" + T, {0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(kHelpFileName, c.file);
    EmptyHelpIndex();
    for (int r : c.index) AppendHelpIndexEntry(static_cast<int16_t>(r));
    gSettings.helpCount = static_cast<int16_t>(c.index.size());
    gSettings.helpOn = true;
    FullWindow();
    NormalColours();
    ClrScr();
    ScreenCopy before = CopyScreen();
    std::string pgDn;
    for (int i = 0; i < 80; ++i) pgDn += Ext(key::PgDn);
    Keys(pgDn);
    EXPECT_FALSE(Run([] { ShowHelpTopic(1); }));
    EXPECT_EQ(gHelp.page, c.lastPage);
    // Nothing outside the frame changed; the frame is whole.
    for (int y = 1; y <= 25; ++y)
      for (int x = 1; x <= 80; ++x) {
        bool inside = x >= 6 && x <= 75 && y >= 2 && y <= 23;
        if (!inside) {
          EXPECT_EQ(ScreenGlyph(x, y), ' ') << x << "," << y;
        }
      }
    for (int y = 3; y <= 22; ++y) {
      EXPECT_EQ(ScreenGlyph(6, y), 0xBA);
      EXPECT_EQ(ScreenGlyph(75, y), 0xBA);
    }
    // Row 20 holds the captions and nothing else.
    std::string captions = " < ESC > Zurück";
    if (c.lastPage > 1) captions += "  < PgUp > vorherige Seite";
    EXPECT_EQ(WindowRow(20), captions);
    // Column 1 of the text rows stays empty: text starts in column 2.
    for (int r = 2; r <= 20; ++r) EXPECT_EQ(ScreenGlyph(7, 2 + r), ' ');
    // Once more to the end, back and out: the screen underneath returns.
    FullWindow();
    ClrScr();
    Keys(pgDn + Ext(key::PgUp) + Ext(key::PgUp) + "\x1b");
    EXPECT_TRUE(Run([] { ShowHelpTopic(1); }));
    EXPECT_EQ(CopyScreen().text, before.text);
  }
}

// Row r of a page of a topic held in the program as the viewer must show
// it: the marks gone, code page 437 as UTF-8.
std::vector<std::string> ShownRows(std::string_view page) {
  if (!page.empty() && page.front() == '\n') page.remove_prefix(1);
  std::vector<std::string> rows(1);
  for (size_t i = 0; i < page.size(); ++i) {
    if (page[i] == '\n') {
      rows.emplace_back();
    } else if (page[i] == '{' && i + 2 < page.size() && page[i + 2] == '}') {
      i += 2;
    } else {
      rows.back() += page[i];
    }
  }
  for (std::string& row : rows) row = cp437::ToUtf8(row);
  return rows;
}

// The topics held in the program, beside the program's help file (which
// has no such topics): every row of every page is shown whole, none cut at
// the window's right edge or below its last row, and nothing else; PgDn
// is offered up to the last page; key names are inverse.
TEST_F(HelpTest, TopicsHeldInTheProgramFitTheWindow) {
  Install(ReadBytes(std::string(KORVANTE_BINARY_DIR) + "/" + kHelpFileName));
  ASSERT_TRUE(gSettings.helpOn);
  ASSERT_LT(gSettings.helpCount, kHelpProtocolViewer);
  for (int topic : {kHelpProtocolViewer, kHelpDerivationView}) {
    const std::span<const std::string_view> pages = BuiltInHelpPages(topic);
    ASSERT_FALSE(pages.empty());
    std::string keys;
    for (size_t p = 0; p < pages.size(); ++p, keys += Ext(key::PgDn)) {
      SCOPED_TRACE("topic " + std::to_string(topic) + ", page " + std::to_string(p + 1));
      Keys(keys);
      EXPECT_FALSE(Run([topic] { ShowHelpTopic(topic); }));
      EXPECT_EQ(gHelp.page, static_cast<int>(p) + 1);
      const std::vector<std::string> rows = ShownRows(pages[p]);
      ASSERT_LE(rows.size(), 18u);
      for (int r = 2; r <= 19; ++r) {
        const size_t k = static_cast<size_t>(r - 2);
        std::string want = k < rows.size() && !rows[k].empty() ? " " + rows[k] : "";
        while (!want.empty() && want.back() == ' ') want.pop_back();
        EXPECT_EQ(WindowRow(r), want) << "row " << r;
      }
      EXPECT_EQ(WindowRow(20).find("PgDn") != std::string::npos, p + 1 < pages.size());
    }
  }
  // The first page of the protocol viewer's topic names the key O inverse.
  Keys("");
  EXPECT_FALSE(Run([] { ShowHelpTopic(kHelpProtocolViewer); }));
  const std::string title = WindowRow(2);
  const int o = static_cast<int>(cp437::FromUtf8(title.substr(0, title.find(" O "))).size()) + 2;
  EXPECT_EQ(WindowBackground(o, 2), 7);
  EXPECT_EQ(WindowBackground(o - 2, 2), 0);
}

}  // namespace
