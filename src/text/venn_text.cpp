// The circles are ellipses (a cell is twice as high as wide), each traced
// as a closed path of cells; a cell's glyph joins the directions its paths
// leave it in, so that crossings come out as the junction glyphs. A cell
// lies inside a circle when it stands between the circle's leftmost and
// rightmost path cells of its row: the regions follow the drawn lines, not
// the ideal ellipse.
#include "text/venn_text.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/crt.h"

namespace {

// One bit for each side a line can leave a cell by. DrawVenn ORs them per cell, so 0 means no line
// there and 15 a full crossing.
constexpr uint8_t kUp = 1, kDown = 2, kLeft = 4, kRight = 8;
// The frame around the universe.
constexpr int kFrameLeft = 1, kFrameRight = kVennColumns - 2;

// Centre and radii in cells, columns for x and rows for y. They need not be whole: Trace rounds
// each point to a cell.
struct Ellipse {
  double cx, cy, rx, ry;
};

// Where the circles stand for 1, 2 and 3 terms.
std::vector<Ellipse> Layout(size_t n) {
  // Any n other than 1 or 2 gets the three-circle layout. The numbers keep the lines off the
  // frame: 7 - 5.6 and 7 + 5.6 round to rows 1 and 13, between frame rows 0 and 14.
  if (n == 1) return {{39.5, 7, 17, 5.4}};
  if (n == 2) return {{31, 7, 15, 5.6}, {48, 7, 15, 5.6}};
  return {{31, 5, 15, 4.1}, {48, 5, 15, 4.1}, {39.5, 9, 15, 4.1}};
}

using Cell = std::pair<int, int>;  // column, row

// The closed path of cells around an ellipse: neighbours share a side.
std::vector<Cell> Trace(const Ellipse& e) {
  std::vector<Cell> path;
  constexpr int kSteps = 1440;
  const double pi = std::acos(-1.0);
  // The ellipse equation at a cell: 1 on the line, less inside, more outside. The distance from 1
  // therefore tells which of two corner cells lies nearer the line.
  auto value = [&e](int x, int y) {
    const double dx = (x - e.cx) / e.rx, dy = (y - e.cy) / e.ry;
    return dx * dx + dy * dy;
  };
  // With radii of at most 17 cells a step moves less than a tenth of a cell, so successive samples
  // differ by at most one column and one row. Step kSteps is included to bring the path back to
  // its start.
  for (int s = 0; s <= kSteps; ++s) {
    const double a = 2 * pi * s / kSteps;
    const Cell c{static_cast<int>(std::lround(e.cx + e.rx * std::cos(a))),
                 static_cast<int>(std::lround(e.cy + e.ry * std::sin(a)))};
    if (!path.empty() && path.back() == c) continue;
    if (!path.empty()) {
      const Cell p = path.back();
      if (p.first != c.first && p.second != c.second) {
        // A diagonal step goes round the corner nearer the line.
        const Cell a1{c.first, p.second}, a2{p.first, c.second};
        path.push_back(std::fabs(value(a1.first, a1.second) - 1) <
                               std::fabs(value(a2.first, a2.second) - 1)
                           ? a1
                           : a2);
      }
    }
    path.push_back(c);
  }
  // The start cell must not appear twice: Direction between two equal cells yields kUp and would
  // add a false branch to the line.
  if (path.size() > 1 && path.front() == path.back()) path.pop_back();
  // No step back and forth.
  for (bool changed = true; changed && path.size() > 3;) {
    changed = false;
    for (size_t i = 0; i < path.size() && path.size() > 3; ++i) {
      const size_t prev = (i + path.size() - 1) % path.size(), next = (i + 1) % path.size();
      // Equal neighbours on both sides mean that cell i is the tip of a spike. Dropping i and next
      // turns A B A into A. The larger index goes first so that the smaller stays valid, and the
      // scan restarts because a removal can expose another spike.
      if (path[prev] == path[next]) {
        path.erase(path.begin() + static_cast<std::ptrdiff_t>(std::max(i, next)));
        path.erase(path.begin() + static_cast<std::ptrdiff_t>(std::min(i, next)));
        changed = true;
        break;
      }
    }
  }
  return path;
}

// Meant for cells that share a side. A column difference decides before a row difference, and
// equal cells give kUp.
uint8_t Direction(Cell from, Cell to) {
  if (to.first > from.first) return kRight;
  if (to.first < from.first) return kLeft;
  return to.second > from.second ? kDown : kUp;
}

// A cell with a single direction gets the straight line of that axis. The default is the crossing
// of all four; 0 would land there too, so callers ask only for cells that hold a line.
char Glyph(uint8_t joins) {
  switch (joins) {
    case kLeft | kRight:
    case kLeft:
    case kRight:
      return '\xC4';
    case kUp | kDown:
    case kUp:
    case kDown:
      return '\xB3';
    case kDown | kRight:
      return '\xDA';
    case kDown | kLeft:
      return '\xBF';
    case kUp | kRight:
      return '\xC0';
    case kUp | kLeft:
      return '\xD9';
    case kUp | kDown | kRight:
      return '\xC3';
    case kUp | kDown | kLeft:
      return '\xB4';
    case kDown | kLeft | kRight:
      return '\xC2';
    case kUp | kLeft | kRight:
      return '\xC1';
    default:
      return '\xC5';
  }
}

// A term number outside the model counts as a term without elements; the range test must come
// before ElementIn is asked.
bool InTerm(const LogicModel& model, int32_t term, int32_t element) {
  return term >= 1 && term <= model.termCount && ElementIn(model, term, element);
}

// Terms count from 1, the vector from 0; an unknown term has an empty name. The view points into
// names and is valid only while that vector stays unchanged.
std::string_view NameOf(const std::vector<std::string>& names, int32_t term) {
  return term >= 1 && static_cast<size_t>(term) <= names.size()
             ? std::string_view(names[static_cast<size_t>(term - 1)])
             : std::string_view();
}

// The parts' terms: a premise's two, a definition's three, a status's one.
std::vector<int32_t> PartTerms(const LogicPart& part) {
  if (part.kind == kPartPremise) return {part.subject, part.predicate};
  if (part.kind == kPartDefinition) return {part.number, part.subject, part.predicate};
  return {part.number};
}

// With a equal to b this asks whether the part mentions that one term, which VennThirdTerm uses
// for its last choice.
bool Shares(const LogicPart& part, int32_t a, int32_t b) {
  const std::vector<int32_t> t = PartTerms(part);
  return std::find(t.begin(), t.end(), a) != t.end() && std::find(t.begin(), t.end(), b) != t.end();
}

}  // namespace

// Each element falls into exactly one region, so the counts add up to the universe. With terms {3,
// 5}, an element in 5 but not in 3 sets bit 1 and is counted in region 2.
std::vector<int32_t> VennRegionCounts(const LogicModel& model, const std::vector<int32_t>& terms) {
  std::vector<int32_t> counts(size_t{1} << terms.size(), 0);
  for (int32_t e = 1; e <= model.universe; ++e) {
    size_t region = 0;
    for (size_t i = 0; i < terms.size(); ++i)
      if (InTerm(model, terms[i], e)) region |= size_t{1} << i;
    ++counts[region];
  }
  return counts;
}

// Regions are picked by their position relative to the sentence's terms. The result has 32 bits,
// one per region, so terms may hold at most five entries.
uint32_t FalsifyingRegions(const LogicModel& model, const LogicQuery& query,
                           const std::vector<int32_t>& terms) {
  if (QueryHolds(model, query)) return 0;
  // Gives the mask of the term's bit, not its index, so that 0 can stand for a term the picture
  // does not show.
  const auto bitOf = [&terms](int32_t term) -> uint32_t {
    for (size_t i = 0; i < terms.size(); ++i)
      if (terms[i] == term) return 1u << i;
    return 0;
  };
  const uint32_t i = bitOf(query.subject), k = bitOf(query.predicate);
  if (!i || (!query.status && !k)) return 0;  // the picture lacks a term of the sentence
  uint32_t found = 0;
  for (uint32_t r = 0; r < (1u << terms.size()); ++r) {
    const bool inI = r & i, inK = r & k;
    bool falsifies = false;
    if (query.status) {
      // A status speaks of the term (1, 2) or of what lies outside it (3, 4).
      falsifies = query.status <= 2 ? inI : !inI;
    } else {
      // Each bit of relation is one form of the sentence; only the forms that fail in the model
      // mark regions. With terms {subject, predicate, third}, a failing form 4 picks regions 1 and
      // 5, inside the subject and outside the predicate, which gives 2 + 32 = 34.
      for (int bit = 0; bit < 8; ++bit) {
        const uint8_t code = static_cast<uint8_t>(1u << bit);
        if (!(query.relation & code) || FormHolds(model, code, query.subject, query.predicate))
          continue;
        switch (code) {
          case 1:
          case 128:
            falsifies = falsifies || (!inI && !inK);
            break;
          case 2:
          case 64:
            falsifies = falsifies || (inK && !inI);
            break;
          case 4:
          case 32:
            falsifies = falsifies || (inI && !inK);
            break;
          default:
            falsifies = falsifies || (inI && inK);
            break;
        }
      }
    }
    if (falsifies) found |= 1u << r;
  }
  return found;
}

// Works in layers whose order matters: lines fix the regions, names then take cells out of the
// outer region, counts look for room in what is left, and shading fills the remaining blanks.
// falseRegions must be built for the same terms in the same order, as its bits are region numbers.
VennPicture DrawVenn(const LogicModel& model, const std::vector<int32_t>& terms,
                     const std::vector<std::string>& names, uint32_t falseRegions) {
  VennPicture p;
  p.terms = terms;
  if (p.terms.size() > 3) p.terms.resize(3);
  if (p.terms.empty()) p.terms.push_back(1);
  p.counts = VennRegionCounts(model, p.terms);
  p.falseRegions = falseRegions;
  const size_t n = p.terms.size();
  const std::vector<Ellipse> circles = Layout(n);

  // joins collects the line directions of all circles and the frame. inside has bit c set for a
  // cell within circle c, the same coding as VennRegionCounts, so its value serves directly as an
  // index into counts.
  std::vector<std::vector<uint8_t>> joins(kVennRows, std::vector<uint8_t>(kVennColumns, 0));
  std::vector<std::vector<uint8_t>> inside(kVennRows, std::vector<uint8_t>(kVennColumns, 0));
  std::vector<std::vector<Cell>> paths;
  for (size_t c = 0; c < n; ++c) {
    std::vector<Cell> path = Trace(circles[c]);
    // These starting values make the fill loop below run zero times for a row the circle does not
    // reach.
    std::vector<int> left(kVennRows, kVennColumns), right(kVennRows, -1);
    for (size_t i = 0; i < path.size(); ++i) {
      // The modulo closes the path: the first cell's predecessor is the last one.
      const Cell at = path[i], prev = path[(i + path.size() - 1) % path.size()],
                 next = path[(i + 1) % path.size()];
      if (at.second < 0 || at.second >= kVennRows || at.first < 0 || at.first >= kVennColumns)
        continue;
      joins[static_cast<size_t>(at.second)][static_cast<size_t>(at.first)] |=
          static_cast<uint8_t>(Direction(at, prev) | Direction(at, next));
      left[static_cast<size_t>(at.second)] =
          std::min(left[static_cast<size_t>(at.second)], at.first);
      right[static_cast<size_t>(at.second)] =
          std::max(right[static_cast<size_t>(at.second)], at.first);
    }
    for (int y = 0; y < kVennRows; ++y)
      for (int x = left[static_cast<size_t>(y)] + 1; x < right[static_cast<size_t>(y)]; ++x)
        inside[static_cast<size_t>(y)][static_cast<size_t>(x)] |= static_cast<uint8_t>(1u << c);
    paths.push_back(std::move(path));
  }
  // The universe's frame.
  for (int x = kFrameLeft; x <= kFrameRight; ++x) {
    // The frame is ORed in like a circle. The end columns get one horizontal direction and the
    // vertical one, which Glyph turns into corners.
    joins[0][static_cast<size_t>(x)] |=
        static_cast<uint8_t>((x > kFrameLeft ? kLeft : 0) | (x < kFrameRight ? kRight : 0) |
                             (x == kFrameLeft || x == kFrameRight ? kDown : 0));
    joins[kVennRows - 1][static_cast<size_t>(x)] |=
        static_cast<uint8_t>((x > kFrameLeft ? kLeft : 0) | (x < kFrameRight ? kRight : 0) |
                             (x == kFrameLeft || x == kFrameRight ? kUp : 0));
  }
  for (int y = 1; y < kVennRows - 1; ++y) {
    joins[static_cast<size_t>(y)][kFrameLeft] |= kUp | kDown;
    joins[static_cast<size_t>(y)][kFrameRight] |= kUp | kDown;
  }

  p.rows.assign(kVennRows, std::string(kVennColumns, ' '));
  p.marks.assign(kVennRows, std::string(kVennColumns, kVennCellPlain));
  // Region numbers go up to 7 with three circles, so int8_t leaves room for -1, which stays on
  // lines, on names and outside the frame.
  p.regions.assign(kVennRows, std::vector<int8_t>(kVennColumns, -1));
  for (size_t y = 0; y < kVennRows; ++y)
    for (size_t x = 0; x < kVennColumns; ++x) {
      if (joins[y][x]) {
        p.rows[y][x] = Glyph(joins[y][x]);
        p.marks[y][x] = kVennCellLine;
      } else if (x > kFrameLeft && x < kFrameRight) {
        p.regions[y][x] = static_cast<int8_t>(inside[y][x]);
      }
    }

  // The names beside their circles, on the universe's side of the line.
  for (size_t c = 0; c < n; ++c) {
    const std::string_view name = NameOf(names, p.terms[c]);
    const Ellipse& e = circles[c];
    // The third circle's name goes below its middle, to row 11 (9 + 4.1 * 0.55 = 11.255), because
    // the upper two circles reach down to row 9.
    const int row = static_cast<int>(std::lround(c == 2 ? e.cy + e.ry * 0.55 : e.cy));
    const bool leftSide = c == 0;
    int edge = leftSide ? kVennColumns : -1;
    for (const Cell& at : paths[c])
      if (at.second == row) edge = leftSide ? std::min(edge, at.first) : std::max(edge, at.first);
    // A name of 5 letters left of an edge at column 16 starts at 16 - 2 - 5 = 9 and ends at 13.
    // The clamp below then keeps it inside the frame; if it is too long for that, the left limit
    // wins.
    int x = leftSide ? edge - 2 - static_cast<int>(name.size()) : edge + 2;
    x = std::max(kFrameLeft + 1, std::min(x, kFrameRight - static_cast<int>(name.size())));
    // A blank either side keeps a name clear of the shading.
    for (int k = -1; k <= static_cast<int>(name.size()); ++k) {
      const size_t col = static_cast<size_t>(x + k), r = static_cast<size_t>(row);
      // Only cells of the region outside all circles are written. Letters of a long name that
      // would hit a line or a circle's inside are dropped, and the drawing stays whole.
      if (col >= static_cast<size_t>(kFrameRight) || p.regions[r][col] != 0) continue;
      if (k >= 0 && k < static_cast<int>(name.size())) {
        p.rows[r][col] = name[static_cast<size_t>(k)];
        p.marks[r][col] = kVennCellName;
      }
      // Taking the cell out of its region keeps counts, shading and highlighting off the name and
      // its blanks.
      p.regions[r][col] = -1;
    }
  }

  // Each region's count where it has room, as near its middle as can be
  // (the universe's outside the circles in the upper left corner), with a
  // blank either side where the region is wide enough.
  for (size_t r = 0; r < p.counts.size(); ++r) {
    const std::string label = std::to_string(p.counts[r]);
    const int len = static_cast<int>(label.size());
    double mx = 0, my = 0;
    long cells = 0;
    for (size_t y = 0; y < kVennRows; ++y)
      for (size_t x = 0; x < kVennColumns; ++x)
        if (p.regions[y][x] == static_cast<int8_t>(r)) {
          mx += static_cast<double>(x);
          my += static_cast<double>(y);
          ++cells;
        }
    // A region without cells has no place for its number; the value is still in p.counts.
    if (!cells) continue;
    mx /= static_cast<double>(cells);
    my /= static_cast<double>(cells);
    if (r == 0) mx = kFrameLeft + 2, my = 1;
    // Checks the column but not the row, so y must come from a loop over the picture's rows.
    const auto in = [&p, r](int x, int y) {
      return x >= 0 && x < kVennColumns &&
             p.regions[static_cast<size_t>(y)][static_cast<size_t>(x)] == static_cast<int8_t>(r);
    };
    double best = 1e18;
    int bx = -1, by = -1;
    for (int y = 0; y < kVennRows; ++y)
      for (int x = 0; x + len <= kVennColumns; ++x) {
        bool fits = true;
        for (int k = 0; k < len && fits; ++k) fits = in(x + k, y);
        if (!fits) continue;
        const double dx = x + (len - 1) / 2.0 - mx, dy = 2 * (y - my);
        // Squared distance from the target, with rows doubled since a cell is twice as high as
        // wide. Three columns and one row off scores 9 + 4 = 13, or 1013 without a region cell on
        // either side, so a cramped place wins only when roomy ones are far off or lacking.
        const double score = dx * dx + dy * dy + (in(x - 1, y) && in(x + len, y) ? 0 : 1000);
        // The strict comparison keeps the first of equal places, the topmost and then the
        // leftmost.
        if (score < best) best = score, bx = x, by = y;
      }
    if (bx < 0) continue;
    for (int k = 0; k < len; ++k)
      p.rows[static_cast<size_t>(by)][static_cast<size_t>(bx + k)] = label[static_cast<size_t>(k)];
  }

  // Empty regions shaded, the falsifying ones marked.
  for (size_t y = 0; y < kVennRows; ++y)
    for (size_t x = 0; x < kVennColumns; ++x) {
      const int8_t r = p.regions[y][x];
      if (r < 0) continue;
      // Only blanks are shaded, so the 0 written into an empty region stays readable.
      if (p.counts[static_cast<size_t>(r)] == 0 && p.rows[y][x] == ' ') p.rows[y][x] = kVennShade;
      if (falseRegions & (1u << r)) p.marks[y][x] = kVennCellFalse;
    }
  return p;
}

// A sentence with the same subject and predicate yields one term, as a picture needs different
// ones.
std::vector<int32_t> VennSentenceTerms(const LogicQuery& query) {
  std::vector<int32_t> terms{query.subject};
  if (!query.status && query.predicate != query.subject) terms.push_back(query.predicate);
  return terms;
}

int32_t VennThirdTerm(const LogicSituation& situation, const LogicQuery& query,
                      const std::vector<LogicPart>* firstExplanation) {
  const std::vector<int32_t> own = VennSentenceTerms(query);
  // With a single term s and p are the same, and any part that joins it to another term satisfies
  // both tests below.
  const int32_t s = own.front(), p = own.back();
  const auto other = [&own](int32_t t) {
    return t >= 1 && std::find(own.begin(), own.end(), t) == own.end();
  };
  for (int32_t t = 1; t <= situation.termCount; ++t) {
    if (!other(t)) continue;
    // The two links may come from different parts: for a sentence on 1 and 3, premises on (1, 2)
    // and (2, 3) make 2 the third term. The lowest such number wins.
    bool withS = false, withP = false;
    for (const LogicPart& part : situation.parts) {
      withS = withS || Shares(part, t, s);
      withP = withP || Shares(part, t, p);
    }
    if (withS && withP) return t;
  }
  // The later choices take the first suitable term in the order of the parts, not the lowest
  // number.
  if (firstExplanation)
    for (const LogicPart& part : *firstExplanation)
      for (int32_t t : PartTerms(part))
        if (other(t) && t <= situation.termCount) return t;
  for (const LogicPart& part : situation.parts)
    if (Shares(part, s, s) || Shares(part, p, p))
      for (int32_t t : PartTerms(part))
        if (other(t) && t <= situation.termCount) return t;
  return 0;
}

void AppendRegionTable(const LogicModel& model, const std::vector<std::string>& names,
                       std::vector<AnswerLine>& lines) {
  AddAnswerLine(lines, "Die Arten von Elementen, jede mit ihren Begriffen:", kLineHeading);
  for (const ElementKind& kind : ModelKinds(model)) {
    std::string row = std::to_string(kind.count) + " x";
    // Pads the count to six characters, so "3 x" gets three blanks in front. The test keeps the
    // unsigned difference from wrapping for longer counts.
    row.insert(0, row.size() < 6 ? 6 - row.size() : 0, ' ');
    row += "  ";
    if (kind.terms.empty()) row += "in keinem Begriff";
    for (size_t i = 0; i < kind.terms.size(); ++i) {
      std::string name(NameOf(names, kind.terms[i]));
      // The 2 reserves room for the comma and blank, so a broken row can still end with them. A
      // name is never split, and continuation rows are indented by 10.
      if (row.size() + name.size() + 2 > kScreenColumns) {
        AddAnswerLine(lines, row);
        row = std::string(10, ' ');
      }
      row += name;
      if (i + 1 < kind.terms.size()) row += ", ";
    }
    // Puts out the last row of the kind, or its only one; the loop adds just the full rows before
    // it.
    AddAnswerLine(lines, row);
  }
}
