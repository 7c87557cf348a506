// The checks of a derivation tree shared by the analysis and the
// korvante-analyse tests: every node's fact is its entry (or the entry's
// converse), its grounds came earlier and are the facts their nodes
// establish, each step is an instance of its rule as the rule table states
// it, and the leaves are what the build entered.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/derivations.h"
#include "engine/rule_table.h"
#include "model/judgement.h"
#include "model/lists.h"

namespace derivation_checks {

// Checks a finished derivation tree node by node. CheckTree first compares a node's fact with its
// entry, then each ground with the node it points at, and last the step itself. Nodes without
// grounds go to EntryFits, rule steps to RuleFits and identity steps to TransferFits. The first
// mismatch comes back as text built with Describe; an empty string means that everything fits.
// Terms are looked up in gModel and rules in kRules, so the model must still be the one the tree
// was built from.
inline std::string Describe(const Fact& f) {
  std::string s = f.type == kFactCell ? "cell" : f.type == kFactStatus ? "status" : "kind";
  s += "(" + std::to_string(f.x);
  if (f.type == kFactCell) s += "," + std::to_string(f.y);
  return s + ":" + std::to_string(f.code) + ")";
}

// The components of a compound as the analysis sees them: the term list
// node's, else those a total identity gave the result node.
inline bool Components(int32_t t, int kind, int32_t& a, int32_t& b) {
  const TermNode* node = TermAt(gModel.terms, t);
  const TermNode* result = t <= gModel.results.count ? TermAt(gModel.results, t) : nullptr;
  // The term list's node wins if it has this kind; the result node at the same position is only
  // the fallback.
  const TermNode* from = node && node->kind[kind]       ? node
                         : result && result->kind[kind] ? result
                                                        : nullptr;
  if (!from) return false;
  a = FindTermPosition(from->component[kind][1].view(), gModel.terms.first);
  b = FindTermPosition(from->component[kind][2].view(), gModel.terms.first);
  // A position beyond the counted terms means the component is not usable; a and b are already
  // overwritten then.
  return a <= gModel.terms.count && b <= gModel.terms.count;
}

// The relation must match exactly here, while CheckTree accepts a ground whose node merely shares
// a bit with it.
inline bool IsCell(const DerivationGround& g, int32_t x, int32_t y, uint8_t relation) {
  return g.fact.type == kFactCell && g.fact.x == x && g.fact.y == y && g.fact.code == relation;
}
inline bool IsStatus(const DerivationGround& g, int32_t x, int status) {
  return g.fact.type == kFactStatus && g.fact.x == x && g.fact.code == status;
}
// A kind ground must also be marked as implied, or no rule accepts it.
inline bool IsKind(const DerivationGround& g, int32_t x, int kind) {
  return g.fact.type == kFactKind && g.fact.x == x && g.fact.code == kind && g.implied;
}

// Whether node k is an application of its rule: the rule table's premises
// and conclusion, instantiated by the node's terms.
inline bool RuleFits(const DerivationTree& t, int32_t k) {
  const DerivationNode& node = t.nodes[k];
  const DerivationGround* g = t.grounds + node.firstGround;
  const int n = node.groundCount;
  // Rules are matched against the entry, not the fact, because the fact may be the entry's
  // converse.
  const Fact& c = node.entered;
  const RuleDefinitions& r = kRules;
  auto is = [&](const char* label) { return std::strcmp(node.label, label) == 0; };
  for (int i = 1; i <= kSyllogisticRules; ++i) {
    const SyllogisticRule& s = r.syllogistic[i];
    if (!is(s.label)) continue;
    // The middle term is read from the first ground: for a conclusion in cell (2,5) and a first
    // ground (2,7), the second must be (7,5).
    return n == 2 && c.type == kFactCell && c.code == s.p3 &&
           IsCell(g[0], c.x, g[0].fact.y, s.p1) && IsCell(g[1], g[0].fact.y, c.y, s.p2);
  }
  for (int kind = kVel; kind <= kEt; ++kind) {
    for (int i = 1; i <= kCompoundRules; ++i) {
      const CompoundRule& s = r.compound[kind][i];
      if (!is(s.label)) continue;
      int32_t a, b;
      // The count is tested first, so that g[2], which names the compound, is read only when it
      // exists.
      if (n != 3 || c.type != kFactCell || !IsKind(g[2], g[2].fact.x, kind) ||
          !Components(g[2].fact.x, kind, a, b) || c.code != s.b3)
        return false;
      // The rule may take the components in either order. With components 3 and 5 of compound 9, v
      // is {0,3,5,9} and then {0,5,3,9}; w1 to w3 index into it, and both premises share the
      // conclusion's column.
      for (int swap = 0; swap < 2; ++swap) {
        const int32_t v[4] = {0, swap ? b : a, swap ? a : b, g[2].fact.x};
        if (IsCell(g[0], v[s.w1], c.y, s.b1) && IsCell(g[1], v[s.w2], c.y, s.b2) && v[s.w3] == c.x)
          return true;
      }
      return false;
    }
  }
  for (int i = 1; i <= kCutRules; ++i) {
    const CutRule& s = r.cut[i];
    if (!is(s.label)) continue;
    int32_t a1, a2, b1, b2;
    if (n != 4 || !IsKind(g[2], g[2].fact.x, kVel) || !IsKind(g[3], g[3].fact.x, kEt) ||
        !Components(g[2].fact.x, kVel, a1, a2) || !Components(g[3].fact.x, kEt, b1, b2))
      return false;
    // Each row holds whether two components coincide, then what is left of the VEL and of the ET
    // compound. For VEL 8 = (3,4) and ET 9 = (4,6) the third row is {1,3,6}, which makes v
    // {0,6,3,9,8}.
    const int32_t shared[4][3] = {
        {a1 == b1, a2, b2}, {a1 == b2, a2, b1}, {a2 == b1, a1, b2}, {a2 == b2, a1, b1}};
    for (const auto& sh : shared) {
      // More than one pair can coincide, so a pair that does not fit the rule leaves the later
      // ones to be tried.
      if (!sh[0]) continue;
      const int32_t v[5] = {0, sh[2], sh[1], g[3].fact.x, g[2].fact.x};
      if (IsCell(g[0], v[s.premise1.row], v[s.premise1.column], s.premise1.relation) &&
          IsCell(g[1], v[s.premise2.row], v[s.premise2.column], s.premise2.relation) &&
          c.x == v[s.conclusion.row] && c.y == v[s.conclusion.column] &&
          c.code == s.conclusion.relation)
        return true;
    }
    return false;
  }
  for (const IndividualExtensionRule& s : r.individualExtension) {
    // Slots without a label are skipped before the comparison, since strcmp must not get a null
    // pointer.
    if (!s.label || !is(s.label)) continue;
    return n == 2 && c.code == s.conclusion && IsCell(g[0], c.x, c.y, s.premise) &&
           IsStatus(g[1], c.x, s.status);
  }
  for (const MixedStatusRule& s : r.mixedStatus) {
    if (!s.label || !is(s.label)) continue;
    return n == 3 && c.code == s.conclusion && IsCell(g[0], c.x, c.y, s.premise) &&
           IsStatus(g[1], c.x, s.subjectStatus) && IsStatus(g[2], c.y, s.predicateStatus);
  }
  for (int e = 1; e <= 2; ++e) {
    const EmptinessDetectionRule& d = r.emptinessDetection[e];
    // Both premises speak of the same subject and predicate; the conclusion lands in the subject's
    // diagonal cell.
    if (is(d.label))
      return n == 2 && c.x == c.y && c.code == d.conclusion &&
             IsCell(g[0], c.x, g[0].fact.y, d.premise1) &&
             IsCell(g[1], c.x, g[0].fact.y, d.premise2);
    const EmptinessConsequenceRule& q = r.emptinessConsequence[e];
    // The ground is status 5 or 6, but the node behind it must be the diagonal cell that the
    // detection rule with the same e concludes. CheckTree has already tested that node's index.
    if (is(q.label))
      return n == 1 && IsStatus(g[0], c.x, 4 + e) && (c.code == q.first || c.code == q.second) &&
             t.nodes[g[0].node].fact == Fact{kFactCell, d.conclusion, c.x, c.x};
    const CompoundEmptinessRule& m = r.compoundEmptiness[e];
    int32_t a, b;
    // The compound's emptiness gives a relation between its components, accepted only in their
    // stored order.
    if (is(m.label))
      return n == 2 && IsStatus(g[0], g[0].fact.x, 4 + e) && IsKind(g[1], g[0].fact.x, m.kind) &&
             Components(g[0].fact.x, m.kind, a, b) && c.x == a && c.y == b && c.code == m.relation;
  }
  if (is(r.diagonal[1].label)) {
    // Only the first entry's label is compared; a node bearing it may fit any of the four entries.
    for (int i = 1; i <= 4; ++i)
      if (n == 1 && c.x == c.y && c.code == r.diagonal[i].conclusion &&
          IsCell(g[0], c.x, g[0].fact.y, r.diagonal[i].premise))
        return true;
    return false;
  }
  for (const CompoundStatusRule& s : r.compoundStatus) {
    if (!s.label || !is(s.label)) continue;
    int32_t a, b;
    // The compound gets its status from the relation between its components and from one status
    // that both must have.
    return n == 4 && c.type == kFactStatus && c.code == s.derivedStatus &&
           IsKind(g[3], c.x, s.kind) && Components(c.x, s.kind, a, b) &&
           IsCell(g[0], a, b, s.relation) && IsStatus(g[1], a, s.componentStatus) &&
           IsStatus(g[2], b, s.componentStatus);
  }
  for (const StatusImplicationRule& s : r.statusImplication) {
    if (!s.label || !is(s.label)) continue;
    return n == 1 && c.type == kFactStatus && c.code == s.derived && IsStatus(g[0], c.x, s.has);
  }
  for (const ExclusionStatusRule& s : r.exclusionStatus) {
    if (!s.label || !is(s.label)) continue;
    // The term that gets the status is the predicate of two cells, relations 1 and 8, under the
    // same subject.
    return n == 3 && c.type == kFactStatus && c.code == s.derivedStatus &&
           IsStatus(g[0], g[0].fact.x, s.subjectStatus) && IsCell(g[1], g[0].fact.x, c.x, 1) &&
           IsCell(g[2], g[0].fact.x, c.x, 8);
  }
  // A label found in none of the tables fits no rule.
  return false;
}

// A total identity passes on what one of the two has to the other.
inline bool TransferFits(const DerivationTree& t, int32_t k) {
  const DerivationNode& node = t.nodes[k];
  const DerivationGround* g = t.grounds + node.firstGround;
  if (node.groundCount != 3 || g[0].fact.type != kFactCell) return false;
  const int32_t a = g[0].fact.x, b = g[0].fact.y;
  // If 3 and 7 are identical and the entry is about 7, the implied ground must state the same type
  // and code of 3. An entry about neither term is rejected below.
  const int32_t other = node.entered.x == a ? b : a;
  return IsCell(g[1], a, b, 4) && g[0].fact.code == 2 &&
         (node.entered.x == a || node.entered.x == b) && g[2].implied &&
         g[2].fact.type == node.entered.type && g[2].fact.code == node.entered.code &&
         g[2].fact.x == other;
}

// What the build entered, from the source the node names.
inline bool EntryFits(const DerivationNode& node) {
  const Fact& c = node.entered;
  int32_t a, b;
  switch (node.by) {
    case kByDiagonalPremise:
      return c.x == c.y && c.code == 4 && std::strcmp(node.label, "1.0") == 0;
    case kByDefinition:
      // The entry runs from the compound to one of its components, with relation 2 for VEL and 4
      // for ET.
      for (int kind = kVel; kind <= kEt; ++kind)
        if (Components(c.x, kind, a, b) && (c.y == a || c.y == b) &&
            c.code == (kind == kVel ? 2 : 4))
          return true;
      return false;
    case kByStatusEntry: {
      const TermNode* term = TermAt(gModel.terms, c.x);
      return c.x == c.y &&
             ((c.code == 16 && term->status[1] && std::strcmp(node.label, "6.1a") == 0) ||
              (c.code == 128 && term->status[3] && std::strcmp(node.label, "6.1b") == 0));
    }
    case kByPremise: {
      const JudgementNode* p = JudgementAt(gModel.premises, node.premise);
      // The premise must lie within the counted ones, and its names must lead to the entry's row
      // and column.
      return p && node.premise <= gModel.premises.count && p->relation == c.code &&
             FindTermPosition(p->subject.view(), gModel.terms.first) == c.x &&
             FindTermPosition(p->predicate.view(), gModel.terms.first) == c.y;
    }
    case kByTermStatus:
      // The fact's code is itself the index into the term's status flags.
      return c.type == kFactStatus && TermAt(gModel.terms, c.x)->status[c.code];
    case kByTermKind:
      return c.type == kFactKind && TermAt(gModel.terms, c.x)->kind[c.code];
    default:
      return false;
  }
}

// Every node of the tree: its fact is its entry (or the entry's converse),
// its grounds came earlier and are the facts their nodes establish, its
// step fits its rule, and it ends in what the build entered.
inline std::string CheckTree(const DerivationTree& t) {
  for (int32_t k = 0; k < t.nodeCount; ++k) {
    const DerivationNode& node = t.nodes[k];
    const std::string where =
        Describe(node.fact) + " by " + std::to_string(node.by) + " " + node.label;
    if (node.fact.type == kFactCell) {
      const Fact& e = node.entered;
      // Relation codes are compared by bits, so an entry may hold more than the fact takes from
      // it.
      const bool direct = e.x == node.fact.x && e.y == node.fact.y && (e.code & node.fact.code);
      const bool converse =
          e.x == node.fact.y && e.y == node.fact.x && (Converse(e.code) & node.fact.code);
      // On the diagonal the converse form stands in the entry's own cell:
      // no other sentence, so not marked as a converse.
      const bool diagonal = node.fact.x == node.fact.y;
      // The converse mark must agree with the cells: entry (2,5) behind fact (5,2) needs it, while
      // a diagonal fact must not carry it.
      if (!(node.converse ? converse && !diagonal : direct || (diagonal && converse)))
        return where + ": not its entry";
    } else if (!(node.entered == node.fact)) {
      return where + ": not its entry";
    }
    for (int32_t i = 0; i < node.groundCount; ++i) {
      const DerivationGround& g = t.grounds[node.firstGround + i];
      // This must come before any use of the index, here and in RuleFits.
      if (g.node < 0 || g.node >= t.nodeCount) return where + ": ground without node";
      const DerivationNode& child = t.nodes[g.node];
      // Strictly earlier grounds rule out cycles and a node resting on itself.
      if (child.order >= node.order) return where + ": ground " + Describe(g.fact) + " not earlier";
      // Status 5 and above is exempt from the comparison, as such a ground can point at a cell
      // instead of a status node.
      const bool empty = g.fact.type == kFactStatus && g.fact.code >= 5;
      if (!empty && !(child.fact == g.fact) &&
          !(g.fact.type == kFactCell && child.fact.x == g.fact.x && child.fact.y == g.fact.y &&
            (child.fact.code & g.fact.code)))
        return where + ": ground " + Describe(g.fact) + " is node " + Describe(child.fact);
    }
    // A rule or identity step without grounds also ends up here and is refused by EntryFits.
    if (node.groundCount == 0) {
      if (!EntryFits(node)) return where + ": no entry of the build";
    } else if (node.by == kByRule) {
      if (!RuleFits(t, k)) return where + ": does not fit its rule";
    } else if (node.by == kByIdentity) {
      if (!TransferFits(t, k)) return where + ": not a transfer of an identity";
    } else {
      return where + ": grounds where none belong";
    }
  }
  return "";
}

}  // namespace derivation_checks
