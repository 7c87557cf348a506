// Help texts: the topic index of KORVANTE.HLP and the F1 viewer.
// The byte codes and limits of the help file are here too, header-only, so
// that the tool which builds the file (help/tool) shares them.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

inline constexpr const char* kHelpFileName = "KORVANTE.HLP";

namespace helpfile {
// Byte codes of the help file.
constexpr uint8_t kTopicMarker = 158;  // opens topic n (the n-th one), ends the last page of n - 1
constexpr uint8_t kPageMarker = 157;   // ends a page that has a following page
constexpr uint8_t kLineEnd = 13;       // column 2 of the next row
constexpr uint8_t kIgnored = 10;
constexpr uint8_t kInverse = 254;
constexpr uint8_t kNormal = 236;
constexpr uint8_t kWhite = 176;
constexpr uint8_t kLightBlue = 177;
constexpr uint8_t kBlue = 168;

constexpr int kRecordBytes = 128;
constexpr int kPageRecords = 14;  // a page, from its opening marker's record to its closing marker
constexpr int kPageBytes = kRecordBytes * kPageRecords;
constexpr int kMaxPages = 55;    // pages of one topic
constexpr int kFirstColumn = 2;  // text area of a page inside the viewer window
constexpr int kLastColumn = 68;
constexpr int kLastRow = 19;
constexpr int kMaxRecord = 32767;  // the index keeps record numbers as 16-bit integers

constexpr bool IsMarker(uint8_t b) {
  return b == kTopicMarker || b == kPageMarker;
}
// A byte that the viewer does not show as a character.
constexpr bool IsCode(uint8_t b) {
  return IsMarker(b) || b == kLineEnd || b == kIgnored || b == kInverse || b == kNormal ||
         b == kWhite || b == kLightBlue || b == kBlue;
}
}  // namespace helpfile

struct HelpState {
  bool found;      // the last LookUpTopic found its entry
  int16_t record;  // and this is the entry's record number
  int page;        // page number the viewer shows (0 while closed)
};
extern HelpState gHelp;

// Start-up: no topic index, the viewer closed.
void ResetHelp();
// Rebuilds the topic index from KORVANTE.HLP; help on when the file could be
// read completely.
void AnalyseHelpFile();
// Verifies the index against the file and analyses it again when they differ.
void CheckHelpFile();
// Entry n of the index (walking n - 1 links); false when there is none.
bool LookUpTopic(int n, int16_t& record);
// The viewer on the topic that starts in this record.
void ShowHelp(int16_t record);
// The viewer on a topic held in memory, in the bytes of the help file: a
// topic marker, its pages (each after the first opened by a page marker,
// each marker the first of its record) and a closing topic marker.
void ShowHelpText(std::string_view topic);
// The F1 protocol of every screen: with help on, show the screen's topic,
// from the help file or, for the topics held in the program, from there.
void ShowHelpTopic(int topic);
// The topics held in the program (ui/help_topics.h): shown at once, help on
// or not; false for any other topic.
bool ShowBuiltInHelp(int topic);
// Their pages as written (rows with the colour marks of help/hilfe.txt);
// none for any other topic.
std::span<const std::string_view> BuiltInHelpPages(int topic);
// F1 in the menus of the layers below help opens ShowHelpTopic.
void InstallHelpHook();
