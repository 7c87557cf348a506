// A model as a picture: overlapping circles for two or three terms (one
// for a status), drawn with the line glyphs of code page 437 inside a frame
// that stands for the universe. Each region carries the number of the
// model's elements in it, an empty region is shaded, and the regions that
// make a sentence false are marked for highlighting. The drawing knows
// nothing of the screen: the "does it follow" screen puts the rows up.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "logic/semantics.h"
#include "text/answer_text.h"

// The picture's size: it fits the 16 answer rows with a heading above.
constexpr int kVennColumns = 80, kVennRows = 15;
// The glyph of an empty region.
constexpr char kVennShade = '\xB0';
// What a cell of the picture is, for its colour: a region's cell, the one
// that makes the sentence false (highlighted), a line or a name.
constexpr char kVennCellPlain = ' ', kVennCellFalse = 'F', kVennCellLine = '-', kVennCellName = 'N';

struct VennPicture {
  std::vector<int32_t> terms;                // the circles' terms, 1 to 3 of them
  std::vector<int32_t> counts;               // elements per region: bit i set = in terms[i]
  uint32_t falseRegions;                     // bit r: region r makes the sentence false
  std::vector<std::string> rows;             // kVennRows rows of kVennColumns glyphs
  std::vector<std::string> marks;            // the same shape: kVennCell... per cell
  std::vector<std::vector<int8_t>> regions;  // per cell: its region, -1 none
};

// The number of elements of the model in each region of the terms.
std::vector<int32_t> VennRegionCounts(const LogicModel& model, const std::vector<int32_t>& terms);
// The regions of the terms that make the query false in the model: a
// non-empty one where the sentence says it is empty, an empty one where it
// says it has elements; none where the query holds.
uint32_t FalsifyingRegions(const LogicModel& model, const LogicQuery& query,
                           const std::vector<int32_t>& terms);

// The picture of the model for the terms (1 to 3, different). names: the
// name of every term by number (names[t - 1], code page 437).
VennPicture DrawVenn(const LogicModel& model, const std::vector<int32_t>& terms,
                     const std::vector<std::string>& names, uint32_t falseRegions = 0);

// The terms of the sentence: subject and predicate, or the one of a status.
std::vector<int32_t> VennSentenceTerms(const LogicQuery& query);
// A third term that matters for the sentence: one other than its terms that
// shares parts of the situation (premises, definitions) with both, else
// one of firstExplanation's, else one that shares a part with either;
// 0 where none does.
int32_t VennThirdTerm(const LogicSituation& situation, const LogicQuery& query,
                      const std::vector<LogicPart>* firstExplanation = nullptr);

// For models of more terms than a picture shows: each kind of element with
// its terms and its count, as rows.
void AppendRegionTable(const LogicModel& model, const std::vector<std::string>& names,
                       std::vector<AnswerLine>& lines);
