// The picture of a model as SVG: the regions are drawn as the universe
// rectangle cut by clip paths (the shapes an element is in) and masks (the
// shapes it is not in), so every layout needs nothing but its shapes. The
// place of each count is found on a grid over the picture: the point of the
// region farthest from any other region.
#include "text/venn_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "platform/cp437.h"

namespace {

// Draws a finite model as an SVG picture, with the number of elements in each combination of terms
// and, on request, the regions that make a sentence false in red. AnswerSvg picks the model and
// the heading for a verdict, PictureTerms picks the terms, and VennSvg counts the elements by
// region and hands them to Diagram for one to four terms or to Table otherwise. A region is a bit
// set over the chosen terms, and counting, marking, drawing and labelling all rely on the same bit
// order. Head opens the svg element, so whoever calls it has to append the closing tag.
constexpr int kWidth = 760, kHeight = 540;
// The universe: the rectangle the shapes stand in.
constexpr double kLeft = 20, kTop = 80, kRight = 740, kBottom = 525;

// Coordinates are SVG units with y growing downwards. rx lies along the direction given by angle,
// ry across it. anchor is not owned; the layouts point it at string literals.
struct Shape {
  double cx, cy, rx, ry, angle;  // angle in degrees, clockwise on the screen
  double nameX, nameY;           // where the term's name stands
  const char* anchor;            // its text-anchor
};

// Circles for one to three terms; four: ellipses at +-45 degrees, the
// arrangement in which all sixteen regions are there and none is a sliver.
const std::vector<Shape>& Layout(size_t terms) {
  // The layouts are static and built once, so the returned reference stays valid. Shape k belongs
  // to the k-th chosen term.
  static const std::vector<Shape> one = {{380, 305, 160, 160, 0, 380, 128, "middle"}};
  static const std::vector<Shape> two = {{300, 305, 165, 165, 0, 168, 170, "end"},
                                         {460, 305, 165, 165, 0, 592, 170, "start"}};
  static const std::vector<Shape> three = {{310, 250, 135, 135, 0, 198, 140, "end"},
                                           {450, 250, 135, 135, 0, 562, 140, "start"},
                                           {380, 370, 135, 135, 0, 240, 480, "end"}};
  // In units of the square they were laid out in: centre, half axes, angle.
  static const std::vector<Shape> four = [] {
    const double unit[4][5] = {{0.35, 0.47, 0.35, 0.20, -45},
                               {0.50, 0.57, 0.35, 0.15, -45},
                               {0.50, 0.57, 0.35, 0.15, 45},
                               {0.65, 0.47, 0.35, 0.20, 45}};
    std::vector<Shape> shapes;
    // The unit square has y growing upwards, hence the 1 - u[1] below. The origin comes out at x0
    // = 80 and y0 = 7, so the first ellipse gets its centre at (290, 325) and half axes of 210 and
    // 120.
    const double scale = 600, x0 = 380 - 0.5 * scale, y0 = 520 - 0.855 * scale;
    for (const auto& u : unit) {
      Shape s{
          x0 + u[0] * scale, y0 + (1 - u[1]) * scale, u[2] * scale, u[3] * scale, u[4], 0, 0, ""};
      // The name beyond the end of the long axis that points away from the
      // middle of the picture.
      const double a = s.angle * M_PI / 180;
      // (dx, dy) points to one end of the long axis and is turned round when a unit step that way
      // comes nearer to the middle at (380, 295). For the first ellipse the step to the upper
      // right does, so its name goes to the lower left.
      double dx = std::cos(a), dy = std::sin(a);
      const double mx = x0 + 0.5 * scale, my = y0 + 0.48 * scale;
      if ((s.cx + dx - mx) * (s.cx + dx - mx) + (s.cy + dy - my) * (s.cy + dy - my) <
          (s.cx - dx - mx) * (s.cx - dx - mx) + (s.cy - dy - my) * (s.cy - dy - my)) {
        dx = -dx;
        dy = -dy;
      }
      s.nameX = s.cx + dx * (s.rx + 10);
      // y is the baseline of the text: below the shape it moves 14 further down so that the
      // letters clear the tip, above it 4 up.
      s.nameY = s.cy + dy * (s.rx + 10) + (dy > 0 ? 14 : -4);
      // The name grows away from its ellipse: to the left of the point at a left end, to the right
      // at a right end.
      s.anchor = dx < 0 ? "end" : "start";
      shapes.push_back(s);
    }
    return shapes;
  }();
  static const std::vector<Shape> none;
  switch (terms) {
    case 1:
      return one;
    case 2:
      return two;
    case 3:
      return three;
    case 4:
      return four;
    default:
      return none;
  }
}

bool Inside(const Shape& s, double x, double y) {
  // Turns the point into the ellipse's own axes, with the same sense of rotation as the SVG rotate
  // in EllipseElement; if the two differed, the counts would land in the wrong regions. The edge
  // itself counts as inside.
  const double a = s.angle * M_PI / 180, dx = x - s.cx, dy = y - s.cy;
  const double u = (dx * std::cos(a) + dy * std::sin(a)) / s.rx;
  const double v = (-dx * std::sin(a) + dy * std::cos(a)) / s.ry;
  return u * u + v * v <= 1;
}

// Region of a point: bit k for shape k.
uint32_t RegionAt(const std::vector<Shape>& shapes, double x, double y) {
  uint32_t r = 0;
  for (size_t k = 0; k < shapes.size(); ++k)
    if (Inside(shapes[k], x, y)) r |= 1u << k;
  return r;
}

struct Point {
  double x, y;
};

// For each region, the grid point farthest from the edge of its region
// (a chamfer distance over the grid).
std::vector<Point> LabelPoints(const std::vector<Shape>& shapes) {
  constexpr double kStep = 3;
  // The universe of 720 by 445 units gives 240 by 148 cells; the cast drops the remainder of one
  // unit at the bottom. A cell is judged by its centre, hence the 0.5.
  const int w = static_cast<int>((kRight - kLeft) / kStep),
            h = static_cast<int>((kBottom - kTop) / kStep);
  std::vector<uint32_t> region(static_cast<size_t>(w * h));
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      region[static_cast<size_t>(j * w + i)] =
          RegionAt(shapes, kLeft + (i + 0.5) * kStep, kTop + (j + 0.5) * kStep);
  constexpr double kFar = 1e9;
  std::vector<double> d(region.size(), kFar);
  auto at = [&](int i, int j) { return static_cast<size_t>(j * w + i); };
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const uint32_t r = region[at(i, j)];
      // The tests for the border of the grid come first, so that the neighbour lookups after them
      // stay within the vector. Counting that border as an edge also keeps the numbers away from
      // the frame of the universe.
      const bool edge = i == 0 || j == 0 || i == w - 1 || j == h - 1 || region[at(i - 1, j)] != r ||
                        region[at(i + 1, j)] != r || region[at(i, j - 1)] != r ||
                        region[at(i, j + 1)] != r;
      if (edge) d[at(i, j)] = 1;
    }
  constexpr double kDiagonal = 1.414;
  // The first sweep carries distances from the left and from above, the second from the right and
  // from below; both are needed for a cell to hear from edges on all sides. Regions need not be
  // compared here, since the cells on both sides of a boundary already start at 1.
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      double& v = d[at(i, j)];
      if (i > 0) v = std::min(v, d[at(i - 1, j)] + 1);
      if (j > 0) v = std::min(v, d[at(i, j - 1)] + 1);
      if (i > 0 && j > 0) v = std::min(v, d[at(i - 1, j - 1)] + kDiagonal);
      if (i < w - 1 && j > 0) v = std::min(v, d[at(i + 1, j - 1)] + kDiagonal);
    }
  for (int j = h - 1; j >= 0; --j)
    for (int i = w - 1; i >= 0; --i) {
      double& v = d[at(i, j)];
      if (i < w - 1) v = std::min(v, d[at(i + 1, j)] + 1);
      if (j < h - 1) v = std::min(v, d[at(i, j + 1)] + 1);
      if (i < w - 1 && j < h - 1) v = std::min(v, d[at(i + 1, j + 1)] + kDiagonal);
      if (i > 0 && j < h - 1) v = std::min(v, d[at(i - 1, j + 1)] + kDiagonal);
    }
  // The default point near the upper left corner of the universe serves a region that no cell
  // centre falls into, so that its count still has a place.
  std::vector<Point> best(size_t{1} << shapes.size(), Point{kLeft + 12, kTop + 18});
  std::vector<double> bestDistance(best.size(), -1);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const uint32_t r = region[at(i, j)];
      // Starting from -1, the first cell of a region is accepted whatever its distance. The strict
      // comparison keeps the earliest cell, row by row from the top, among equal ones.
      if (d[at(i, j)] > bestDistance[r]) {
        bestDistance[r] = d[at(i, j)];
        best[r] = {kLeft + (i + 0.5) * kStep, kTop + (j + 0.5) * kStep};
      }
    }
  return best;
}

std::string Escaped(std::string_view text) {
  // Working byte by byte is fine for UTF-8, where the bytes of a multibyte character never equal
  // one of these ASCII characters.
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Number(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", v);
  return buffer;
}

std::string Utf8(std::string_view cp437Text) {
  return cp437::ToUtf8(cp437Text);
}

// Elements of the model by the terms (bit k: terms[k]) they are in.
std::map<uint64_t, int32_t> RegionCounts(const LogicModel& model,
                                         const std::vector<int32_t>& terms) {
  // An element falls into exactly one region, so the counts add up to the universe. Regions
  // without elements get no entry: Diagram reads that as 0, Table has no row for them.
  std::map<uint64_t, int32_t> counts;
  for (int32_t e = 1; e <= model.universe; ++e) {
    uint64_t r = 0;
    // The bound of 64 keeps the shift within the width of the region; terms beyond it would not be
    // told apart.
    for (size_t k = 0; k < terms.size() && k < 64; ++k)
      if (ElementIn(model, terms[k], e)) r |= uint64_t{1} << k;
    ++counts[r];
  }
  return counts;
}

std::string RegionBits(uint64_t region, size_t terms) {
  std::string bits;
  // The first term stands leftmost, the reverse of usual binary notation: region 1 of three terms
  // is "100".
  for (size_t k = 0; k < terms; ++k) bits += (region >> k) & 1 ? '1' : '0';
  return bits;
}

// Whether the elements of region (bit k: terms[k]) are what makes the
// sentence false in model: for a universal form those that should not be
// there, for a particular one the region that should have some and is empty.
bool Falsifies(const LogicModel& model, const LogicQuery& query, const std::vector<int32_t>& terms,
               uint64_t region, int32_t count) {
  // known tells a region outside the term from a term that is not in the picture at all; in the
  // second case nothing can be marked.
  auto in = [&](int32_t term, bool& known) {
    for (size_t k = 0; k < terms.size(); ++k)
      if (terms[k] == term) {
        known = true;
        return ((region >> k) & 1) != 0;
      }
    known = false;
    return false;
  };
  bool knownS = false, knownP = false;
  const bool s = in(query.subject, knownS);
  if (query.status) {
    if (!knownS || StatusHolds(model, query.status, query.subject)) return false;
    // Reached just when the status does not hold in the model. For 1 and 3 the region is marked
    // with or without elements, for the others when it has some.
    switch (query.status) {
      case 1:
        return s;
      case 2:
        return s && count > 0;
      case 3:
        return !s;
      default:
        return !s && count > 0;
    }
  }
  const bool p = in(query.predicate, knownP);
  if (!knownS || !knownP) return false;
  // The relation may combine several forms; one that is false in the model and concerns this
  // region is enough. With 12, the forms 4 and 8 are tested separately.
  for (int bit = 0; bit < 8; ++bit) {
    const uint8_t code = static_cast<uint8_t>(1u << bit);
    if (!(query.relation & code) || FormHolds(model, code, query.subject, query.predicate))
      continue;
    bool hit = false;
    // Codes that contradict each other share a region. For 4, "Alle S sind P", the elements in S
    // but outside P are the counterexamples; 32, "Einige S sind nicht P", is false because that
    // same region is empty, so its count is not asked for. With further terms in the picture
    // several regions can match.
    switch (code) {
      case 1:
      case 128:
        hit = !s && !p;
        break;
      case 2:
      case 64:
        hit = p && !s;
        break;
      case 4:
      case 32:
        hit = s && !p;
        break;
      default:
        hit = s && p;
    }
    // The universal forms (1, 2, 4, 8) are false for the elements there.
    if (hit && (code > 8 || count > 0)) return true;
  }
  return false;
}

constexpr const char* kEmptyFill = "url(#shade)";
constexpr const char* kFalseFill = "#f3a6a6";
constexpr const char* kFalseEmptyFill = "url(#shade-red)";

// The two patterns are defined here because the fill constants refer to them by id; renaming an id
// means changing both places.
std::string Head(const std::vector<std::string>& heading) {
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      std::to_string(kWidth) + "\" height=\"" + std::to_string(kHeight) + "\" viewBox=\"0 0 " +
      std::to_string(kWidth) + " " + std::to_string(kHeight) +
      "\" font-family=\"sans-serif\">\n"
      "<defs>\n"
      "<pattern id=\"shade\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\">"
      "<rect width=\"6\" height=\"6\" fill=\"#e4e4e4\"/>"
      "<path d=\"M0,6 L6,0\" stroke=\"#9a9a9a\" stroke-width=\"1\"/></pattern>\n"
      "<pattern id=\"shade-red\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\">"
      "<rect width=\"6\" height=\"6\" fill=\"#f3a6a6\"/>"
      "<path d=\"M0,6 L6,0\" stroke=\"#b03030\" stroke-width=\"1\"/></pattern>\n"
      "</defs>\n"
      "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  // Heading rows stand at 26, 48 and 70, so three fit above the universe, which begins at 80; a
  // fourth would stand at 92, inside it.
  int y = 26;
  for (const std::string& row : heading) {
    svg += "<text class=\"heading\" x=\"20\" y=\"" + std::to_string(y) + "\" font-size=\"16\">" +
           Escaped(row) + "</text>\n";
    y += 22;
  }
  return svg;
}

std::string EllipseElement(const Shape& s, const std::string& extra) {
  // extra is put inside the tag as it is, so it has to begin with a blank and must already be
  // valid markup. The rotation is about the ellipse's own centre, which therefore stays in place.
  return "<ellipse cx=\"" + Number(s.cx) + "\" cy=\"" + Number(s.cy) + "\" rx=\"" + Number(s.rx) +
         "\" ry=\"" + Number(s.ry) + "\" transform=\"rotate(" + Number(s.angle) + " " +
         Number(s.cx) + " " + Number(s.cy) + ")\"" + extra + "/>";
}

std::string Diagram(const std::map<uint64_t, int32_t>& counts, const LogicModel& model,
                    const std::vector<int32_t>& terms, const std::vector<std::string>& names,
                    const LogicQuery* falsified) {
  const std::vector<Shape>& shapes = Layout(terms.size());
  const std::vector<Point> labels = LabelPoints(shapes);
  const std::string universe = "x=\"" + Number(kLeft) + "\" y=\"" + Number(kTop) + "\" width=\"" +
                               Number(kRight - kLeft) + "\" height=\"" + Number(kBottom - kTop) +
                               "\"";
  std::string svg = "<defs>\n";
  for (size_t k = 0; k < shapes.size(); ++k)
    svg += "<clipPath id=\"in" + std::to_string(k) + "\">" + EllipseElement(shapes[k], "") +
           "</clipPath>\n";
  const uint32_t regions = 1u << shapes.size();
  // In a mask white shows and black hides, so the black ellipses cut away the shapes that the
  // region lies outside of. With two shapes, region 1 paints out the second and leaves the first
  // to its clip path.
  for (uint32_t r = 0; r < regions; ++r) {
    svg += "<mask id=\"out" + std::to_string(r) + "\"><rect " + universe + " fill=\"white\"/>";
    for (size_t k = 0; k < shapes.size(); ++k)
      if (!((r >> k) & 1)) svg += EllipseElement(shapes[k], " fill=\"black\"");
    svg += "</mask>\n";
  }
  svg += "</defs>\n";
  // Collected apart and appended at the very end: SVG paints in document order, so the numbers lie
  // above the fills and outlines.
  std::string texts;
  for (uint32_t r = 0; r < regions; ++r) {
    // Walks all the regions, not just those in counts, since an empty region has to be shaded and
    // labelled 0 as well.
    const auto found = counts.find(r);
    const int32_t count = found == counts.end() ? 0 : found->second;
    const bool wrong = falsified && Falsifies(model, *falsified, terms, r, count);
    // Red wins over the plain fills, and the hatched variant shows that the region is empty. A
    // region with elements that is not at fault stays unfilled.
    const char* fill = wrong ? (count ? kFalseFill : kFalseEmptyFill) : count ? "none" : kEmptyFill;
    std::string region = "<rect " + universe + " fill=\"" + fill + "\" mask=\"url(#out" +
                         std::to_string(r) + ")\"/>";
    // Nested groups intersect their clip paths. Region 3 becomes the rectangle clipped by in0 and
    // then by in1, which leaves the overlap of the first two shapes.
    for (size_t k = 0; k < shapes.size(); ++k)
      if ((r >> k) & 1)
        region = "<g clip-path=\"url(#in" + std::to_string(k) + ")\">" + region + "</g>";
    svg += std::string("<g class=\"region") + (wrong ? " false" : "") + "\" data-region=\"" +
           RegionBits(r, terms.size()) + "\">" + region + "</g>\n";
    texts += "<text class=\"count\" data-region=\"" + RegionBits(r, terms.size()) + "\" x=\"" +
             Number(labels[r].x) + "\" y=\"" + Number(labels[r].y) +
             "\" dy=\"0.35em\" text-anchor=\"middle\" font-size=\"17\" font-weight=\"bold\"" +
             (wrong ? " fill=\"#a00000\"" : "") + ">" + std::to_string(count) + "</text>\n";
  }
  svg += "<rect " + universe + " fill=\"none\" stroke=\"black\" stroke-width=\"1.5\"/>\n";
  svg += "<text class=\"universe\" x=\"" + Number(kRight - 8) + "\" y=\"" + Number(kTop + 20) +
         "\" text-anchor=\"end\" font-size=\"16\" font-style=\"italic\">U</text>\n";
  for (size_t k = 0; k < shapes.size(); ++k) {
    svg += EllipseElement(shapes[k], " fill=\"none\" stroke=\"black\" stroke-width=\"2\"") + "\n";
    // names covers all terms of the list, not just those pictured, and is indexed by term number
    // less one; k is merely the position in the picture.
    svg += "<text class=\"term\" data-index=\"" + std::to_string(k) + "\" x=\"" +
           Number(shapes[k].nameX) + "\" y=\"" + Number(shapes[k].nameY) + "\" text-anchor=\"" +
           shapes[k].anchor + "\" font-size=\"17\">" +
           Escaped(names[static_cast<size_t>(terms[k] - 1)]) + "</text>\n";
  }
  return svg + texts;
}

// Beyond four terms: one row per kind of element, a column per term.
std::string Table(const std::map<uint64_t, int32_t>& counts, const LogicModel& model,
                  const std::vector<int32_t>& terms, const std::vector<std::string>& names,
                  const LogicQuery* falsified) {
  constexpr double kRow = 24, kCountColumn = 70, kColumn = 110;
  std::string svg;
  // The header row stands at y = 90 and the rows follow 24 apart. Term column k begins at x = 90 +
  // 110 * k, so the fifth begins at 530.
  double y = kTop + 10;
  svg += "<text x=\"20\" y=\"" + Number(y) + "\" font-size=\"14\">" +
         Escaped(Utf8("Elemente"_cp437)) + "</text>\n";
  for (size_t k = 0; k < terms.size(); ++k)
    svg += "<text class=\"term\" data-index=\"" + std::to_string(k) + "\" x=\"" +
           Number(20 + kCountColumn + kColumn * static_cast<double>(k)) + "\" y=\"" + Number(y) +
           "\" font-size=\"14\">" + Escaped(names[static_cast<size_t>(terms[k] - 1)]) + "</text>\n";
  for (const auto& [region, count] : counts) {
    y += kRow;
    const std::string bits = RegionBits(region, terms.size());
    // Written before the texts of its row so that it is painted beneath them. Its height of 22
    // leaves a gap of 2 between neighbouring marked rows.
    if (falsified && Falsifies(model, *falsified, terms, region, count))
      svg += "<rect class=\"region false\" data-region=\"" + bits + "\" x=\"16\" y=\"" +
             Number(y - 17) + "\" width=\"" +
             Number(kCountColumn + kColumn * static_cast<double>(terms.size())) +
             "\" height=\"22\" fill=\"" + kFalseFill + "\"/>\n";
    svg += "<text class=\"count\" data-region=\"" + bits + "\" x=\"20\" y=\"" + Number(y) +
           "\" font-size=\"14\" font-weight=\"bold\">" + std::to_string(count) + "</text>\n";
    for (size_t k = 0; k < terms.size(); ++k)
      svg += "<text x=\"" + Number(20 + kCountColumn + kColumn * static_cast<double>(k)) +
             "\" y=\"" + Number(y) + "\" font-size=\"14\">" +
             (bits[k] == '1' ? Utf8("■"_cp437) : Utf8("·"_cp437)) + "</text>\n";
  }
  return svg;
}

}  // namespace

std::vector<int32_t> PictureTerms(const LogicSituation& situation, const LogicQuery& query) {
  std::vector<int32_t> terms;
  // Up to four terms are shown in the order of their numbers. Beyond that the result has one to
  // three terms, so AnswerSvg does not reach the table through a large situation.
  if (situation.termCount <= 4) {
    for (int32_t t = 1; t <= situation.termCount; ++t) terms.push_back(t);
    return terms;
  }
  terms.push_back(query.subject);
  if (query.status) return terms;
  // A sentence about one term twice must not draw two shapes for the same term.
  if (query.predicate != query.subject) terms.push_back(query.predicate);
  // A premise between t and term.
  auto linked = [&](int32_t t, int32_t term) {
    for (const LogicPart& p : situation.parts)
      if (p.kind == kPartPremise &&
          ((p.subject == t && p.predicate == term) || (p.subject == term && p.predicate == t)))
        return true;
    return false;
  };
  // Takes the lowest-numbered term that premises link to both ends. For a sentence about 2 and 5
  // with premises between 2 and 7 and between 7 and 5, the picture shows 2, 5 and 7.
  for (int32_t t = 1; t <= situation.termCount; ++t)
    if (t != query.subject && t != query.predicate && linked(t, query.subject) &&
        linked(t, query.predicate)) {
      terms.push_back(t);
      break;
    }
  return terms;
}

std::vector<std::string> Utf8TermNames(const TermList& terms) {
  std::vector<std::string> names;
  // Term numbers start at 1, so the name of term t ends up at index t - 1, as the drawing code
  // expects.
  for (int32_t t = 1; t <= terms.count; ++t) names.push_back(Utf8(TermNameAt(terms.first, t)));
  return names;
}

std::string VennSvg(const LogicModel& model, const std::vector<int32_t>& terms,
                    const std::vector<std::string>& names, const LogicQuery* falsified,
                    const std::vector<std::string>& heading) {
  // Counted over the chosen terms alone: elements that differ just in a term left out fall into
  // the same region. A null falsified marks nothing.
  const std::map<uint64_t, int32_t> counts = RegionCounts(model, terms);
  std::string svg = Head(heading);
  if (!terms.empty() && terms.size() <= 4)
    svg += Diagram(counts, model, terms, names, falsified);
  else
    svg += Table(counts, model, terms, names, falsified);
  return svg + "</svg>\n";
}

// Returns false, with svg untouched, when there is no verdict to draw. Conflicting premises still
// count as success and give a picture that consists of the heading.
bool AnswerSvg(const LogicSituation& situation, const LogicQuery& query, const LogicAnswer& answer,
               const TermList& terms, std::string& svg) {
  const std::vector<std::string> names = Utf8TermNames(terms);
  // The sentence in guillemets, made in UTF-8 directly: clang 14 at -O3
  // fails on the code page 437 literals inside this initialiser.
  std::vector<std::string> heading;
  heading.push_back("\u00BB" + Utf8(QuerySentence(query, terms.first)) + "\u00AB");
  auto elements = [](const LogicModel& m) {
    return std::to_string(m.universe) + (m.universe == 1 ? " Element" : " Elementen");
  };
  switch (answer.verdict) {
    case kDoesNotFollow:
      heading.push_back(Utf8("folgt nicht: ein Gegenmodell mit "_cp437) + elements(answer.model) +
                        Utf8(", rot der Bereich, der den Satz falsch macht"_cp437));
      svg = VennSvg(answer.model, PictureTerms(situation, query), names, &query, heading);
      return true;
    case kFollows: {
      // The model drawn here comes from a fresh check of the situation without the query. That
      // check has its own verdict: a conflict goes on to the shared text at the end, any other
      // result but kFollows gives up.
      const LogicAnswer model = CheckSituation(situation);
      if (model.verdict != kFollows) {
        if (model.verdict == kPremisesConflict) break;
        return false;
      }
      heading.push_back(Utf8("folgt aus der Begriffslage; ein Modell von ihr mit "_cp437) +
                        elements(model.model) + ":");
      // The sentence follows, so there is no region to mark and null is passed for the falsified
      // query.
      svg = VennSvg(model.model, PictureTerms(situation, query), names, nullptr, heading);
      return true;
    }
    case kPremisesConflict:
      break;
    default:
      return false;
  }
  heading.push_back(
      Utf8("Die Prämissen widersprechen sich: die Begriffslage hat kein Modell."_cp437));
  // There is no model to count, so VennSvg is bypassed and the element that Head opened is closed
  // here.
  svg = Head(heading) + "</svg>\n";
  return true;
}
