// Derivation trees: every fact the build and the analysis establish has one
// whose leaves are what the build entered, and every step is an instance of
// its rule as the rule table states it, on grounds established before it.
#include "matrix/derivations.h"

#include <cstring>
#include <random>
#include <string>

#include "analysis_fixture.h"
#include "files/term_files.h"
#include "matrix/matrix_menu.h"
#include "model/judgement.h"
#include "app/app.h"

namespace {

using namespace situation;

// Checks derivation trees by working out each step again from kRules and gModel. CheckTree walks
// the nodes and sends leaves to EntryFits, rule steps to RuleFits and identity steps to
// TransferFits; an empty string means the tree holds, otherwise the text names the first node that
// does not. The fixture builds and analyses a situation first, since the checks read the model it
// leaves, and then asks for one tree per fact. One test compares a small known tree in detail, the
// other runs through seeded random situations.
std::string Describe(const Fact& f) {
  std::string s = f.type == kFactCell ? "cell" : f.type == kFactStatus ? "status" : "kind";
  s += "(" + std::to_string(f.x);
  if (f.type == kFactCell) s += "," + std::to_string(f.y);
  return s + ":" + std::to_string(f.code) + ")";
}

// The components of a compound as the analysis sees them: the term list
// node's, else those a total identity gave the result node.
bool Components(int32_t t, int kind, int32_t& a, int32_t& b) {
  const TermNode* node = TermAt(gModel.terms, t);
  const TermNode* result = t <= gModel.results.count ? TermAt(gModel.results, t) : nullptr;
  // The term's own definition goes first; the result node counts only when the term list has no
  // compound of this kind.
  const TermNode* from = node && node->kind[kind]       ? node
                         : result && result->kind[kind] ? result
                                                        : nullptr;
  if (!from) return false;
  a = FindTermPosition(from->component[kind][1].view(), gModel.terms.first);
  b = FindTermPosition(from->component[kind][2].view(), gModel.terms.first);
  // A position beyond the term count means that the component is not in the list, so the compound
  // cannot be used.
  return a <= gModel.terms.count && b <= gModel.terms.count;
}

// The relation has to be equal, not just share a bit, so a ground that holds several relations at
// once does not pass.
bool IsCell(const DerivationGround& g, int32_t x, int32_t y, uint8_t relation) {
  return g.fact.type == kFactCell && g.fact.x == x && g.fact.y == y && g.fact.code == relation;
}
bool IsStatus(const DerivationGround& g, int32_t x, int status) {
  return g.fact.type == kFactStatus && g.fact.x == x && g.fact.code == status;
}
// A kind ground also has to carry the implied mark; a kind fact without it is refused.
bool IsKind(const DerivationGround& g, int32_t x, int kind) {
  return g.fact.type == kFactKind && g.fact.x == x && g.fact.code == kind && g.implied;
}

// Whether node k is an application of its rule: the rule table's premises
// and conclusion, instantiated by the node's terms.
bool RuleFits(const DerivationTree& t, int32_t k) {
  const DerivationNode& node = t.nodes[k];
  // The grounds of a node lie side by side in t.grounds, and their order matters: each branch
  // below expects a certain fact at g[0], g[1] and so on.
  const DerivationGround* g = t.grounds + node.firstGround;
  const int n = node.groundCount;
  // The rule is tested on the fact as entered. node.fact may be its converse, and CheckTree has
  // already compared the two.
  const Fact& c = node.entered;
  const RuleDefinitions& r = kRules;
  // The label picks the table entry, and the branch that knows the label gives the final answer: a
  // step that fails there is not tried against later tables.
  auto is = [&](const char* label) { return std::strcmp(node.label, label) == 0; };
  for (int i = 1; i <= kSyllogisticRules; ++i) {
    const SyllogisticRule& s = r.syllogistic[i];
    if (!is(s.label)) continue;
    // The column of the first ground is the middle term. In the Barbara test, cells (3,1) and
    // (1,2) give (3,2), with 1 in the middle.
    return n == 2 && c.type == kFactCell && c.code == s.p3 &&
           IsCell(g[0], c.x, g[0].fact.y, s.p1) && IsCell(g[1], g[0].fact.y, c.y, s.p2);
  }
  for (int kind = kVel; kind <= kEt; ++kind) {
    for (int i = 1; i <= kCompoundRules; ++i) {
      const CompoundRule& s = r.compound[kind][i];
      if (!is(s.label)) continue;
      int32_t a, b;
      // The third ground names the compound, so its components must be found before the two cell
      // premises can be tested.
      if (n != 3 || c.type != kFactCell || !IsKind(g[2], g[2].fact.x, kind) ||
          !Components(g[2].fact.x, kind, a, b) || c.code != s.b3)
        return false;
      // The order of the two components does not matter to the rule, so both are tried before the
      // step is refused.
      for (int swap = 0; swap < 2; ++swap) {
        // The table's w1, w2 and w3 are indices into v: 1 and 2 are the components, 3 is the
        // compound. The column c.y is the same in both premises and the conclusion.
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
    // The vel compound has to be the third ground and the et compound the fourth; v below depends
    // on which is which.
    if (n != 4 || !IsKind(g[2], g[2].fact.x, kVel) || !IsKind(g[3], g[3].fact.x, kEt) ||
        !Components(g[2].fact.x, kVel, a1, a2) || !Components(g[3].fact.x, kEt, b1, b2))
      return false;
    // Each row tests one way in which the two compounds can share a component, then holds the
    // remaining component of the vel and of the et compound. For vel (1,2) and et (2,5) the third
    // row applies and leaves 1 and 5.
    const int32_t shared[4][3] = {
        {a1 == b1, a2, b2}, {a1 == b2, a2, b1}, {a2 == b1, a1, b2}, {a2 == b2, a1, b1}};
    for (const auto& sh : shared) {
      // More than one row can apply, for instance when both components are shared, so a row that
      // does not lead to the conclusion must not end the search.
      if (!sh[0]) continue;
      // Note the order, which the table's row and column indices rely on: 1 is the rest of the et
      // compound, 2 the rest of the vel compound, 3 the et and 4 the vel compound itself.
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
    // An entry without a label has to be skipped before the comparison, as strcmp must not be
    // given a null pointer.
    if (!s.label || !is(s.label)) continue;
    return n == 2 && c.code == s.conclusion && IsCell(g[0], c.x, c.y, s.premise) &&
           IsStatus(g[1], c.x, s.status);
  }
  for (const MixedStatusRule& s : r.mixedStatus) {
    if (!s.label || !is(s.label)) continue;
    return n == 3 && c.code == s.conclusion && IsCell(g[0], c.x, c.y, s.premise) &&
           IsStatus(g[1], c.x, s.subjectStatus) && IsStatus(g[2], c.y, s.predicateStatus);
  }
  // The index e links the emptiness rules to a status: 1 goes with status 5, 2 with status 6.
  for (int e = 1; e <= 2; ++e) {
    const EmptinessDetectionRule& d = r.emptinessDetection[e];
    if (is(d.label))
      return n == 2 && c.x == c.y && c.code == d.conclusion &&
             IsCell(g[0], c.x, g[0].fact.y, d.premise1) &&
             IsCell(g[1], c.x, g[0].fact.y, d.premise2);
    // The status ground leads to the node of a diagonal cell, which must hold the conclusion of
    // the detection rule with the same e.
    const EmptinessConsequenceRule& q = r.emptinessConsequence[e];
    if (is(q.label))
      return n == 1 && IsStatus(g[0], c.x, 4 + e) && (c.code == q.first || c.code == q.second) &&
             t.nodes[g[0].node].fact == Fact{kFactCell, d.conclusion, c.x, c.x};
    // The conclusion is about the components, not the compound: it stands in cell (a,b), in that
    // order.
    const CompoundEmptinessRule& m = r.compoundEmptiness[e];
    int32_t a, b;
    if (is(m.label))
      return n == 2 && IsStatus(g[0], g[0].fact.x, 4 + e) && IsKind(g[1], g[0].fact.x, m.kind) &&
             Components(g[0].fact.x, m.kind, a, b) && c.x == a && c.y == b && c.code == m.relation;
  }
  // One label is tested for all four entries, so the premise and the conclusion decide which of
  // them was applied.
  if (is(r.diagonal[1].label)) {
    for (int i = 1; i <= 4; ++i)
      if (n == 1 && c.x == c.y && c.code == r.diagonal[i].conclusion &&
          IsCell(g[0], c.x, g[0].fact.y, r.diagonal[i].premise))
        return true;
    return false;
  }
  for (const CompoundStatusRule& s : r.compoundStatus) {
    if (!s.label || !is(s.label)) continue;
    int32_t a, b;
    // Both components need the same status, and the relation is read from cell (a,b) in that
    // order; the compound's kind comes last among the grounds.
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
    // The status passes from the row term to the column term, and the same cell has to supply both
    // relation 1 and relation 8.
    return n == 3 && c.type == kFactStatus && c.code == s.derivedStatus &&
           IsStatus(g[0], g[0].fact.x, s.subjectStatus) && IsCell(g[1], g[0].fact.x, c.x, 1) &&
           IsCell(g[2], g[0].fact.x, c.x, 8);
  }
  return false;
}

// A total identity passes on what one of the two has to the other.
bool TransferFits(const DerivationTree& t, int32_t k) {
  const DerivationNode& node = t.nodes[k];
  const DerivationGround* g = t.grounds + node.firstGround;
  if (node.groundCount != 3 || g[0].fact.type != kFactCell) return false;
  const int32_t a = g[0].fact.x, b = g[0].fact.y;
  // For an identity of 3 and 5 and a fact entered for 5, the third ground must be about 3. A fact
  // about neither term also gets a value here, but the test below refuses it.
  const int32_t other = node.entered.x == a ? b : a;
  // The identity takes two grounds on the same cell, relation 2 first and relation 4 second.
  return IsCell(g[1], a, b, 4) && g[0].fact.code == 2 &&
         (node.entered.x == a || node.entered.x == b) && g[2].implied &&
         g[2].fact.type == node.entered.type && g[2].fact.code == node.entered.code &&
         g[2].fact.x == other;
}

// What the build entered, from the source the node names.
bool EntryFits(const DerivationNode& node) {
  const Fact& c = node.entered;
  int32_t a, b;
  switch (node.by) {
    case kByDiagonalPremise:
      return c.x == c.y && c.code == 4 && std::strcmp(node.label, "1.0") == 0;
    case kByDefinition:
      // A term can be a compound of both kinds, so the second is tried when the first does not
      // explain the cell. Vel enters relation 2 from compound to component, et relation 4.
      for (int kind = kVel; kind <= kEt; ++kind)
        if (Components(c.x, kind, a, b) && (c.y == a || c.y == b) &&
            c.code == (kind == kVel ? 2 : 4))
          return true;
      return false;
    case kByStatusEntry: {
      const TermNode* term = TermAt(gModel.terms, c.x);
      // The label has to go with the bit: 16 comes from status 1 under 6.1a, 128 from status 3
      // under 6.1b.
      return c.x == c.y &&
             ((c.code == 16 && term->status[1] && std::strcmp(node.label, "6.1a") == 0) ||
              (c.code == 128 && term->status[3] && std::strcmp(node.label, "6.1b") == 0));
    }
    case kByPremise: {
      const JudgementNode* p = JudgementAt(gModel.premises, node.premise);
      // The names in the premise are looked up again, so the cell must match the premise in row,
      // column and relation; a premise number beyond the count is refused.
      return p && node.premise <= gModel.premises.count && p->relation == c.code &&
             FindTermPosition(p->subject.view(), gModel.terms.first) == c.x &&
             FindTermPosition(p->predicate.view(), gModel.terms.first) == c.y;
    }
    case kByTermStatus:
      // Read from the term list alone: a status that just the result node has is not an entry and
      // needs grounds.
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
std::string CheckTree(const DerivationTree& t) {
  for (int32_t k = 0; k < t.nodeCount; ++k) {
    const DerivationNode& node = t.nodes[k];
    const std::string where =
        Describe(node.fact) + " by " + std::to_string(node.by) + " " + node.label;
    if (node.fact.type == kFactCell) {
      const Fact& e = node.entered;
      // One shared bit is enough, because the entry may hold more relations than the one asked
      // for.
      const bool direct = e.x == node.fact.x && e.y == node.fact.y && (e.code & node.fact.code);
      // The converse swaps row and column and converts the relation. In the Barbara test the fact
      // (2,3) with relation 2 rests on the entry for (3,2).
      const bool converse =
          e.x == node.fact.y && e.y == node.fact.x && (Converse(e.code) & node.fact.code);
      if (!(node.converse ? converse : direct)) return where + ": not its entry";
    } else if (!(node.entered == node.fact)) {
      return where + ": not its entry";
    }
    for (int32_t i = 0; i < node.groundCount; ++i) {
      const DerivationGround& g = t.grounds[node.firstGround + i];
      // This must come before t.nodes is read with the index.
      if (g.node < 0 || g.node >= t.nodeCount) return where + ": ground without node";
      const DerivationNode& child = t.nodes[g.node];
      // The order has to fall strictly from a node to its grounds. No chain can therefore return
      // to itself, and each ends in a node without grounds, which EntryFits tests below.
      if (child.order >= node.order) return where + ": ground " + Describe(g.fact) + " not earlier";
      // Status 5 and above is not compared with the child's fact, because the child may be the
      // diagonal cell that shows it; RuleFits looks at that cell for the consequence rules.
      const bool empty = g.fact.type == kFactStatus && g.fact.code >= 5;
      if (!empty && !(child.fact == g.fact) &&
          !(g.fact.type == kFactCell && child.fact.x == g.fact.x && child.fact.y == g.fact.y &&
            (child.fact.code & g.fact.code)))
        return where + ": ground " + Describe(g.fact) + " is node " + Describe(child.fact);
    }
    // The number of grounds decides first, so a node without any must be an entry whatever its
    // source says, and a node with grounds must be a rule or an identity step.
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

class DerivationsTest : public AnalysisTest {
 protected:
  // A failed ASSERT leaves just this helper, not the test that called it. The analysis runs only
  // after the build has produced a valid matrix.
  void BuildAndAnalyse(char preset) {
    gSettings.analysisType = preset;
    gRules.manualChoice = 0;
    Keys("x");
    ASSERT_TRUE(Run([] { BuildInitialMatrix(); }));
    ASSERT_EQ(gMatrix.valid, 1);
    ASSERT_TRUE(Run([] { DeductiveAnalysis(); }));
  }
  // The rules and sources the trees went through.
  void Tally(const DerivationTree& t) {
    for (int32_t k = 0; k < t.nodeCount; ++k) {
      // Rules are kept by label and other sources as "by " and their number, so the last test can
      // ask for both in one set.
      seen_.insert(t.nodes[k].by == kByRule ? std::string(t.nodes[k].label)
                                            : "by " + std::to_string(t.nodes[k].by));
    }
  }
  std::set<std::string> seen_;
  // Returns text instead of asserting, so that a caller comparing it with "" sees the failing node
  // in the message. The caller keeps t and frees it.
  static std::string Tree(const Fact& f, DerivationTree& t) {
    if (!BuildDerivation(f, t)) return Describe(f) + ": no derivation";
    return CheckTree(t);
  }
};

TEST_F(DerivationsTest, BarbaraGivesRuleOneThreeFromTheTwoPremises) {
  ASSERT_TRUE(LoadTermSituationFile(std::string(KORVANTE_SOURCE_DIR) + "/examples/BARBARA.KOR"));
  BuildAndAnalyse('S');
  // Menschen 1, Sterblich 2, Griechen 3; premise 1 Menschen to Sterblich, 2 Griechen to Menschen.
  DerivationTree t{};
  // A fact is written as type, relation, row, column: relation 4 in cell (3,2).
  ASSERT_EQ(Tree({kFactCell, 4, 3, 2}, t), "");
  ASSERT_EQ(t.nodeCount, 3);
  EXPECT_STREQ(t.nodes[0].label, "1.3");
  EXPECT_EQ(t.nodes[0].by, kByRule);
  ASSERT_EQ(t.nodes[0].groundCount, 2);
  const DerivationGround* g = t.grounds + t.nodes[0].firstGround;
  // The ground with the conclusion's row comes first, so premise 2 stands before premise 1.
  EXPECT_TRUE(g[0].fact == (Fact{kFactCell, 4, 3, 1}));
  EXPECT_TRUE(g[1].fact == (Fact{kFactCell, 4, 1, 2}));
  EXPECT_EQ(t.nodes[g[0].node].by, kByPremise);
  EXPECT_EQ(t.nodes[g[0].node].premise, 2);
  EXPECT_EQ(t.nodes[g[1].node].by, kByPremise);
  EXPECT_EQ(t.nodes[g[1].node].premise, 1);
  // The converse, "Alles an Sterblich ist an Griechen", is the same step.
  ASSERT_EQ(Tree({kFactCell, 2, 2, 3}, t), "");
  EXPECT_TRUE(t.nodes[0].converse);
  EXPECT_STREQ(t.nodes[0].label, "1.3");
  // The diagonal premise of rule 1.0 and its converse form.
  ASSERT_EQ(Tree({kFactCell, 2, 1, 1}, t), "");
  EXPECT_EQ(t.nodes[0].by, kByDiagonalPremise);
  EXPECT_STREQ(t.nodes[0].label, "1.0");
  // A fact nothing established has no derivation.
  EXPECT_FALSE(BuildDerivation({kFactCell, 4, 2, 3}, t));
  EXPECT_EQ(t.nodeCount, 0);
  DerivationStep step;
  ASSERT_TRUE(ConclusionStep(ConclusionCount(), step));
  FreeDerivation(t);
}

TEST_F(DerivationsTest, EveryFactOfRandomSituationsHasASoundTreeDownToTheBuild) {
  long trees = 0;
  for (unsigned seed = 1; seed <= 30; ++seed) {
    for (char preset : {'N', 'S', 'M', 'J'}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " preset " << preset);
      // Each round starts from a fresh program, so nothing from the previous situation can count
      // as a ground.
      InitialiseProgram();
      ApplyDefaults();
      gSettings.helpOn = false;
      gProtocol.target = kTargetFile;
      std::remove(kProtocolFileName);
      std::mt19937 random(seed);
      // A plain remainder keeps the situations the same on every platform: mt19937 has a fixed
      // sequence, while the standard distributions may differ between libraries.
      auto below = [&](int k) { return static_cast<int>(random() % static_cast<unsigned>(k)); };
      const int n = 3 + below(7);
      for (int t = 1; t <= n; ++t) Term("T" + std::to_string(t));
      for (int t = 1; t <= n; ++t) {
        // Components are drawn from all terms, so a compound may contain itself, the same term
        // twice or a compound defined later.
        if (below(4) == 0) Compound(t, kVel, 1 + below(n), 1 + below(n));
        if (below(5) == 0) Compound(t, kEt, 1 + below(n), 1 + below(n));
        for (int s = 1; s <= 4; ++s)
          if (below(6) == 0) Status(t, s);
      }
      for (int p = below(2 * n + 1); p > 0; --p)
        Premise(1 + below(n), static_cast<uint8_t>(1u << below(8)), 1 + below(n));
      BuildAndAnalyse(preset);
      DerivationTree t{};
      for (int32_t i = 1; i <= n; ++i) {
        for (int32_t j = 1; j <= n; ++j)
          for (int b = 1; b <= 128; b *= 2) {
            // Each set bit is a fact of its own and gets its own tree: a cell holding 6 is checked
            // for 2 and for 4.
            if (!(Cell(i, j) & b)) continue;
            ASSERT_EQ(Tree({kFactCell, static_cast<uint8_t>(b), i, j}, t), "");
            Tally(t);
          }
        const TermNode* term = TermAt(gModel.terms, i);
        const TermNode* result = TermAt(gModel.results, i);
        for (int s = 1; s <= 4; ++s) {
          // Either list may hold the status, entered in one or derived in the other.
          if (!term->status[s] && !result->status[s]) continue;
          ASSERT_EQ(Tree({kFactStatus, static_cast<uint8_t>(s), i, 0}, t), "");
          Tally(t);
        }
        for (int kind = kVel; kind <= kEt; ++kind) {
          if (!term->kind[kind] && !result->kind[kind]) continue;
          ASSERT_EQ(Tree({kFactKind, static_cast<uint8_t>(kind), i, 0}, t), "");
          Tally(t);
        }
      }
      // Counts situations, not trees: at most one for each of the 30 * 4 = 120 rounds, judged by
      // the last tree built.
      trees += t.nodeCount > 0;
      FreeDerivation(t);
      // Every conclusion's own step names the source its tree starts from.
      DerivationStep step;
      for (int32_t k = 1; k <= ConclusionCount(); ++k) {
        ASSERT_TRUE(ConclusionStep(k, step));
        ASSERT_NE(step.by, kNotRecorded) << k;
      }
    }
  }
  EXPECT_GT(trees, 100);
  // Every family of rules and every source of the build took part.
  for (const char* label : {"1.3", "2.2aa", "1.4a", "1.4b", "2.8a", "4.0a", "4.1a", "4.6a",
                            "0.3 oder 3.2", "6.31a", "6.6a", "6.7a", "6.8a", "ZLI(4)a"})
    EXPECT_EQ(seen_.count(label), 1u) << label;
  for (int by : {kByIdentity, kByDiagonalPremise, kByDefinition, kByStatusEntry, kByPremise,
                 kByTermStatus, kByTermKind})
    EXPECT_EQ(seen_.count("by " + std::to_string(by)), 1u) << by;
}

}  // namespace
