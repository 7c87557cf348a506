// The rows of a derivation tree: each node's fact with its justification
// as the protocol names it ("Regel 1.3", "Prämisse 2", "Definition X = A
// VEL B", "Diagonale, Regel 1.0"), its grounds indented below it.
#include "text/derivation_text.h"

#include <string_view>

#include "model/judgement.h"
#include "model/lists.h"
#include "platform/cp437.h"
#include "text/rule_patterns.h"

namespace {

constexpr int kStep = 3;                  // columns per level
constexpr std::string_view kGap = "   ";  // between a sentence and its justification

// The names of the term list by number, looked up once for a whole tree.
struct Names {
  std::vector<std::string_view> byNumber{std::string_view()};
  Names() {
    const TermNode* t = gModel.terms.first;
    for (int32_t i = 1; i <= gModel.terms.count && t; ++i, t = t->next)
      byNumber.push_back(t->name.view());
  }
  std::string_view operator()(int32_t x) const {
    if (x >= 1 && x < static_cast<int32_t>(byNumber.size()))
      return byNumber[static_cast<size_t>(x)];
    return TermNameAt(gModel.terms.first, x);
  }
};

// The components of x as a VEL or ET term: the term list's, else those its
// result term got from a total identity.
const TermNode* CompoundNode(int32_t x, int kind) {
  const TermNode* term = x >= 1 && x <= gModel.terms.count ? TermAt(gModel.terms, x) : nullptr;
  if (term && term->kind[kind]) return term;
  const TermNode* result =
      x >= 1 && x <= gModel.results.count ? TermAt(gModel.results, x) : nullptr;
  return result && result->kind[kind] ? result : nullptr;
}

std::string Definition(int32_t x, int kind, const Names& name) {
  std::string s(name(x));
  s += " = ";
  const TermNode* node = CompoundNode(x, kind);
  s += node ? node->component[kind][1].view() : std::string_view("?");
  s += kind == kEt ? " ET " : " VEL ";
  s += node ? node->component[kind][2].view() : std::string_view("?");
  return s;
}

std::string StatusSentence(int32_t x, int status, const Names& name) {
  std::string s(name(x));
  s += status <= 4 ? " ist ein " : " ist ";
  if (status >= 1 && status <= 6) s += gModel.statusNames[status];
  return s;
}

// Every form of the relation, joined by " und ".
std::string RelationSentence(int32_t x, int32_t y, uint8_t relation, const Names& name) {
  std::string s;
  for (int bit = 0; bit < 8; ++bit) {
    const uint8_t form = static_cast<uint8_t>(1u << bit);
    if (!(relation & form)) continue;
    if (!s.empty()) s += " und ";
    AppendJudgementSentence(s, name(x), name(y), form);
  }
  return s;
}

std::string Sentence(const Fact& f, const Names& name) {
  switch (f.type) {
    case kFactCell:
      return RelationSentence(f.x, f.y, f.code, name);
    case kFactStatus:
      return StatusSentence(f.x, f.code, name);
    case kFactKind:
      return Definition(f.x, f.code, name);
    default:
      return {};
  }
}

// Why the node holds, as the protocol names the rule or the entry; mood
// follows a rule's label as it is given (", Barbara"), and converse says
// whether the row shows the converse of the entry.
std::string Justification(const DerivationNode& node, const Names& name, bool converse,
                          std::string_view mood = {}) {
  std::string s;
  const Fact& e = node.entered;
  switch (node.by) {
    case kByRule:
      s = "Regel ";
      s += node.label;
      s += mood;
      break;
    case kByIdentity:
      s = "totale Identität"_cp437;
      break;
    case kByDiagonalPremise:
      s = "Diagonale, Regel 1.0";
      break;
    case kByDefinition:
      // A VEL term's definition enters "Alles an X ist an A", an ET term's
      // "Alle X sind A".
      s = "Definition " + Definition(e.x, e.code == 2 ? kVel : kEt, name);
      break;
    case kByStatusEntry:
      s = "Status ";
      s += gModel.statusNames[e.code == 128 ? 3 : 1];
      s += ", Regel ";
      s += node.label;
      break;
    case kByPremise:
      s = std::string("Prämisse "_cp437) + std::to_string(node.premise);
      break;
    case kByTermStatus:
      s = "Status laut Begriffsliste";
      break;
    case kByTermKind:
      s = "Definition laut Begriffsliste";
      break;
    default:
      return node.fact.type == kFactCell ? "ohne Aufzeichnung, von Hand eingetragen"
                                         : "ohne Aufzeichnung";
  }
  if (converse) s += ", umgekehrt";
  return s;
}

// A premise is shown as it was written, wherever it is a ground.
bool ShownAsPremise(const DerivationNode& node) {
  return node.by == kByPremise && node.entered.type == kFactCell && node.entered.code;
}

// How a node reads where it stands (ground: the index into tree.grounds,
// -1 for the root): its sentence, the fact the sentence says, and whether
// that is the entry as made.
struct Shown {
  std::string text;
  Fact fact;
  bool asEntered;
};

Shown ShownNode(const DerivationTree& tree, int32_t k, int32_t ground, bool rootAsEntered,
                const Names& name) {
  const DerivationNode& node = tree.nodes[k];
  if (ground < 0 ? rootAsEntered : ShownAsPremise(node))
    return {Sentence(node.entered, name), node.entered, true};
  Shown shown{Sentence(node.fact, name), node.fact, false};
  // "inhaltsleer" and "widersprüchlich" as the protocol names them, with
  // the form of the diagonal that says it.
  const Fact& as = ground >= 0 ? tree.grounds[ground].fact : node.fact;
  if (as.type == kFactStatus && as.code >= 5)
    shown.text = StatusSentence(as.x, as.code, name) + ": " + shown.text;
  return shown;
}

// The mood of a syllogistic step as its rows read: the conclusion as shown
// and each ground as shown below it.
std::string_view StepMood(const DerivationTree& tree, const DerivationNode& node,
                          const Fact& shown) {
  if (node.by != kByRule || node.groundCount != 2 || !IsSyllogisticRule(node.label)) return {};
  Fact grounds[2];
  for (int g = 0; g < 2; ++g) {
    const DerivationGround& ground = tree.grounds[node.firstGround + g];
    const DerivationNode& child = tree.nodes[ground.node];
    grounds[g] = ShownAsPremise(child) ? child.entered : ground.fact;
  }
  return MoodName(shown, grounds[0], grounds[1]);
}

void AddRow(std::vector<AnswerLine>& lines, int depth, const std::string& text,
            const std::string& why, int width, uint8_t style) {
  const int levels = depth < kDerivationIndentLevels ? depth : kDerivationIndentLevels;
  std::string row(static_cast<size_t>(levels * kStep), ' ');
  if (depth > kDerivationIndentLevels) row += "(" + std::to_string(depth) + ") ";
  row += text;
  const std::string tail = "(" + why + ")";
  if (static_cast<int>(row.size() + kGap.size() + tail.size()) <= width) {
    lines.push_back({row + std::string(kGap) + tail, style});
    return;
  }
  // Too long for one row: the justification flush right on the next.
  lines.push_back({row, style});
  const int room = width - static_cast<int>(tail.size());
  const int at = room > levels * kStep + kStep ? room : levels * kStep + kStep;
  lines.push_back({std::string(static_cast<size_t>(at), ' ') + tail, style});
}

void TreeRows(const DerivationTree& tree, bool rootAsEntered, int width, uint8_t style,
              std::vector<AnswerLine>& lines) {
  if (tree.nodeCount <= 0) return;
  const Names name;
  std::vector<bool> shown(static_cast<size_t>(tree.nodeCount), false);
  // Depth first, the grounds in their order: a stack of (node, depth, ground).
  struct Item {
    int32_t node, depth, ground;  // ground: the index into tree.grounds, -1 for the root
  };
  std::vector<Item> stack{{0, 0, -1}};
  while (!stack.empty()) {
    const Item item = stack.back();
    stack.pop_back();
    const DerivationNode& node = tree.nodes[item.node];
    const Shown row = ShownNode(tree, item.node, item.ground, rootAsEntered, name);
    const bool repeated = shown[static_cast<size_t>(item.node)] && node.groundCount > 0;
    std::string why = "siehe oben";
    // The tree reads as the help quotes it; the numbered lines name moods.
    if (!repeated) why = Justification(node, name, node.converse && !row.asEntered);
    AddRow(lines, item.depth, row.text, why, width, style);
    if (repeated) continue;
    shown[static_cast<size_t>(item.node)] = true;
    for (int32_t g = node.groundCount - 1; g >= 0; --g) {
      const int32_t at = node.firstGround + g;
      stack.push_back({tree.grounds[at].node, item.depth + 1, at});
    }
  }
}

// The numbered lines: every node once, its grounds before it (depth first,
// in their order), the root last. A line's justification stands in one
// column where the sentences leave room, else flush right, else on a row
// of its own; the rule's patterns follow its first row, hidden.
void NumberedRows(const DerivationTree& tree, bool rootAsEntered, int width,
                  std::vector<AnswerLine>& lines) {
  if (tree.nodeCount <= 0) return;
  const Names name;
  const size_t count = static_cast<size_t>(tree.nodeCount);
  std::vector<int32_t> number(count, 0), order;
  std::vector<int32_t> via(count, -2);  // the ground it is shown as (-1 the root), -2 not reached
  struct Item {
    int32_t node, next;  // next: the ground to visit next
  };
  std::vector<Item> stack{{0, 0}};
  via[0] = -1;
  while (!stack.empty()) {
    Item& item = stack.back();
    const DerivationNode& node = tree.nodes[item.node];
    if (item.next < node.groundCount) {
      const int32_t at = node.firstGround + item.next++;
      const int32_t child = tree.grounds[at].node;
      if (via[static_cast<size_t>(child)] != -2) continue;  // on its way or numbered
      via[static_cast<size_t>(child)] = at;
      stack.push_back({child, 0});
      continue;
    }
    order.push_back(item.node);
    number[static_cast<size_t>(item.node)] = static_cast<int32_t>(order.size());
    stack.pop_back();
  }
  const int digits = static_cast<int>(std::to_string(order.size()).size());
  struct Line {
    std::string head, why;
    int32_t node;
  };
  std::vector<Line> rows;
  size_t column = 0;
  for (size_t n = 0; n < order.size(); ++n) {
    const int32_t k = order[n];
    const DerivationNode& node = tree.nodes[k];
    const Shown shown = ShownNode(tree, k, via[static_cast<size_t>(k)], rootAsEntered, name);
    std::string head = std::to_string(n + 1) + ". ";
    head.insert(0, static_cast<size_t>(digits + 2) - head.size(), ' ');
    head += shown.text;
    const std::string_view mood = StepMood(tree, node, shown.fact);
    std::string why = Justification(node, name, node.converse && !shown.asEntered,
                                    mood.empty() ? std::string() : " (" + std::string(mood) + ")");
    if (node.groundCount > 0) {
      std::string from = "aus ";
      for (int32_t g = 0; g < node.groundCount; ++g) {
        if (g) from += ", ";
        from +=
            std::to_string(number[static_cast<size_t>(tree.grounds[node.firstGround + g].node)]);
      }
      why = from + (node.by == kByRule ? " nach " : ": ") + why;
    }
    if (head.size() + kGap.size() <= static_cast<size_t>(width) * 2 / 3 && head.size() > column)
      column = head.size();
    rows.push_back({std::move(head), std::move(why), k});
  }
  column += kGap.size();
  for (const Line& row : rows) {
    const size_t at = column + row.why.size() <= static_cast<size_t>(width)
                          ? column
                          : static_cast<size_t>(width) - row.why.size();
    if (row.why.size() < static_cast<size_t>(width) && at >= row.head.size() + kGap.size()) {
      lines.push_back({row.head + std::string(at - row.head.size(), ' ') + row.why,
                       static_cast<uint8_t>(kLineNumberedView | kLineStepStart)});
    } else {
      // Too long for one row: the justification flush right on the next,
      // as the tree has it.
      lines.push_back({row.head, static_cast<uint8_t>(kLineNumberedView | kLineStepStart)});
      const int indent = digits + 2 + kStep;
      const int room = width - static_cast<int>(row.why.size());
      lines.push_back(
          {std::string(static_cast<size_t>(room > indent ? room : indent), ' ') + row.why,
           kLineNumberedView});
    }
    const DerivationNode& node = tree.nodes[row.node];
    if (node.by == kByRule)
      for (std::string& pattern : RulePatterns(node.label))
        lines.push_back({std::move(pattern), kLineRulePattern});
  }
}

}  // namespace

void AppendTreeRows(const DerivationTree& tree, bool rootAsEntered, int width,
                    std::vector<AnswerLine>& lines) {
  TreeRows(tree, rootAsEntered, width, kLinePlain, lines);
}

void AppendDerivationViews(const DerivationTree& tree, bool rootAsEntered, int width,
                           std::vector<AnswerLine>& lines) {
  TreeRows(tree, rootAsEntered, width, kLineTreeView, lines);
  NumberedRows(tree, rootAsEntered, width, lines);
}
