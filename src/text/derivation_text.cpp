// The rows of a derivation tree: each node's fact with its justification
// as the protocol names it ("Regel 1.3", "Prämisse 2", "Definition X = A
// VEL B", "Diagonale, Regel 1.0"), its grounds indented below it.
#include "text/derivation_text.h"

#include <string_view>

#include "model/judgement.h"
#include "model/lists.h"
#include "platform/cp437.h"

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

// Why the node holds, as the protocol names the rule or the entry.
std::string Justification(const DerivationNode& node, const Names& name) {
  std::string s;
  const Fact& e = node.entered;
  switch (node.by) {
    case kByRule:
      s = "Regel ";
      s += node.label;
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
  if (node.converse) s += ", umgekehrt";
  return s;
}

void AddRow(std::vector<AnswerLine>& lines, int depth, const std::string& text,
            const std::string& why, int width) {
  const int levels = depth < kDerivationIndentLevels ? depth : kDerivationIndentLevels;
  std::string row(static_cast<size_t>(levels * kStep), ' ');
  if (depth > kDerivationIndentLevels) row += "(" + std::to_string(depth) + ") ";
  row += text;
  const std::string tail = "(" + why + ")";
  if (static_cast<int>(row.size() + kGap.size() + tail.size()) <= width) {
    lines.push_back({row + std::string(kGap) + tail, kLinePlain});
    return;
  }
  // Too long for one row: the justification flush right on the next.
  lines.push_back({row, kLinePlain});
  const int room = width - static_cast<int>(tail.size());
  const int at = room > levels * kStep + kStep ? room : levels * kStep + kStep;
  lines.push_back({std::string(static_cast<size_t>(at), ' ') + tail, kLinePlain});
}

}  // namespace

void AppendTreeRows(const DerivationTree& tree, bool rootAsEntered, int width,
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
    std::string text;
    if (item.ground < 0 && rootAsEntered) {
      text = Sentence(node.entered, name);
    } else {
      text = Sentence(node.fact, name);
      // "inhaltsleer" and "widersprüchlich" as the protocol names them,
      // with the form of the diagonal that says it.
      const Fact& as = item.ground >= 0 ? tree.grounds[item.ground].fact : node.fact;
      if (as.type == kFactStatus && as.code >= 5)
        text = StatusSentence(as.x, as.code, name) + ": " + text;
    }
    const bool repeated = shown[static_cast<size_t>(item.node)] && node.groundCount > 0;
    AddRow(lines, item.depth, text, repeated ? "siehe oben" : Justification(node, name), width);
    if (repeated) continue;
    shown[static_cast<size_t>(item.node)] = true;
    for (int32_t g = node.groundCount - 1; g >= 0; --g) {
      const int32_t at = node.firstGround + g;
      stack.push_back({tree.grounds[at].node, item.depth + 1, at});
    }
  }
}
