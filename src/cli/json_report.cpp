// The JSON document of a korvante-analyse run (--json): the term situation,
// the final matrix, the conclusions and contradictions of the analysis, the
// answers to the questions and the completeness check. Names and sentences
// are converted from code page 437 to UTF-8 as the screen shows them.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/report.h"
#include "engine/conclusion_log.h"
#include "engine/derivations.h"
#include "engine/rule_table.h"
#include "engine/store.h"
#include "model/judgement.h"
#include "platform/cp437.h"
#include "platform/heap.h"

namespace {

using Json = nlohmann::ordered_json;

std::string Utf8(std::string_view cp437Text) {
  return cp437::ToUtf8(cp437Text);
}

// The term names in UTF-8 by number, made once per document: the
// conclusions and derivations name terms by number, and the term list is a
// chain.
struct NameTable {
  std::vector<std::string> byNumber;
};
NameTable gNames;

void TakeNames() {
  gNames.byNumber.assign(1, std::string());
  const TermNode* t = gModel.terms.first;
  for (int32_t i = 1; i <= gModel.terms.count && t; ++i, t = t->next)
    gNames.byNumber.push_back(Utf8(t->name.view()));
}

std::string NameAt(int32_t t) {
  if (t >= 1 && t < static_cast<int32_t>(gNames.byNumber.size()))
    return gNames.byNumber[static_cast<size_t>(t)];
  return Utf8(TermNameAt(gModel.terms.first, t));
}

// The sentence of a RelationSet, its codes joined by " und ".
std::string RelationSentence(std::string_view subject, std::string_view predicate,
                             uint8_t relation) {
  std::string s;
  for (int bit = 0; bit < 8; ++bit) {
    const uint8_t code = static_cast<uint8_t>(1u << bit);
    if (!(relation & code)) continue;
    if (!s.empty()) s += " und ";
    AppendJudgementSentence(s, subject, predicate, code);
  }
  return Utf8(s);
}

// Bytes that are no UTF-8 (a file name) are replaced, never thrown over.
std::string Dump(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// An array written as text element by element: the large ones (matrix,
// conclusions) would take many times their text as one tree.
struct ArrayText {
  std::string text = "[";
  void push_back(const Json& element) {
    if (text.size() > 1) text += ',';
    text += Dump(element);
  }
  std::string Close() {
    text += ']';
    return std::move(text);
  }
};

// Derivations in the document. A fact: {"subject", "predicate",
// "relation"}, {"status": term, "code"} or {"term", "kind": "VEL"|"ET"}.
// What the build entered ends a derivation: {"premise": number},
// {"definition": term, "kind"}, {"status": term, "code"}, {"diagonal": term}.
Json DerivedFactJson(const Fact& f) {
  switch (f.type) {
    case kFactCell:
      return {{"subject", NameAt(f.x)}, {"predicate", NameAt(f.y)}, {"relation", f.code}};
    case kFactStatus:
      return {{"status", NameAt(f.x)}, {"code", f.code}};
    default:
      return {{"term", NameAt(f.x)}, {"kind", gModel.kindNames[f.code == kEt ? kEt : kVel]}};
  }
}

Json RuleJson(const char* label) {
  return *label ? Json(label) : Json(nullptr);
}

// The entry of the build a step stands for; null for a rule's step.
Json EntryJson(uint8_t by, const Fact& entered, int32_t premise) {
  switch (by) {
    case kByPremise:
      return Json::array({{{"premise", premise}}});
    case kByDefinition:
      // A VEL term's definition enters 2 ("Alles an X ist an A"), an ET term's 4.
      return Json::array(
          {{{"definition", NameAt(entered.x)}, {"kind", entered.code == 2 ? "VEL" : "ET"}}});
    case kByStatusEntry:
      return Json::array({{{"status", NameAt(entered.x)}, {"code", entered.code == 128 ? 3 : 1}}});
    case kByTermStatus:
      return Json::array({{{"status", NameAt(entered.x)}, {"code", entered.code}}});
    case kByTermKind:
      return Json::array({{{"definition", NameAt(entered.x)},
                           {"kind", gModel.kindNames[entered.code == kEt ? kEt : kVel]}}});
    case kByDiagonalPremise:
      return Json::array({{{"diagonal", NameAt(entered.x)}}});
    default:
      return nullptr;
  }
}

// A conclusion's own step: its rule and the facts it used; for an entry
// of the build the entry; both null without a record.
struct JsonStep {
  Json rule, grounds;
};
JsonStep ConclusionStepJson(int32_t k) {
  DerivationStep step;
  if (!ConclusionStep(k, step) || step.by == kNotRecorded) return {nullptr, nullptr};
  if (step.by != kByRule && step.by != kByIdentity)
    return {RuleJson(step.label), EntryJson(step.by, step.entered, step.premise)};
  Json grounds = Json::array();
  for (int g = 0; g < step.groundCount; ++g)
    grounds.push_back(DerivedFactJson(step.grounds[g].fact));
  return {RuleJson(step.label), std::move(grounds)};
}

// The tree as nested nodes {"id", "fact", "rule", "grounds"}, "converse":
// true where the fact is the converse of the entry that made it, "as" where
// the step names the ground otherwise (a term "inhaltsleer" for a form of
// its diagonal). A node written once appears again as {"ref": id}. Its
// grounds are nodes, or the entry of the build that made it, or null when
// no record says (a hand edit).
Json NodeJson(const DerivationTree& t, int32_t k, std::vector<bool>& written) {
  written[static_cast<size_t>(k)] = true;
  const DerivationNode& node = t.nodes[k];
  Json out = {{"id", k}, {"fact", DerivedFactJson(node.fact)}, {"rule", RuleJson(node.label)}};
  if (node.converse) out["converse"] = true;
  if (node.by != kByRule && node.by != kByIdentity) {
    out["grounds"] = EntryJson(node.by, node.entered, node.premise);
    return out;
  }
  Json grounds = Json::array();
  for (int32_t g = 0; g < node.groundCount; ++g) {
    const DerivationGround& ground = t.grounds[node.firstGround + g];
    Json child = written[static_cast<size_t>(ground.node)] ? Json{{"ref", ground.node}}
                                                           : NodeJson(t, ground.node, written);
    if (!(ground.fact == t.nodes[ground.node].fact) && ground.fact.type != kFactCell)
      child["as"] = DerivedFactJson(ground.fact);
    grounds.push_back(std::move(child));
  }
  out["grounds"] = std::move(grounds);
  return out;
}

// The derivation tree of a fact the analysis derived; null when no record
// explains it.
Json DerivationOf(const LogicQuery& q) {
  const Fact fact = q.status ? Fact{kFactStatus, q.status, q.subject, 0}
                             : Fact{kFactCell, q.relation, q.subject, q.predicate};
  DerivationTree tree{};
  if (!BuildDerivation(fact, tree)) return nullptr;
  std::vector<bool> written(static_cast<size_t>(tree.nodeCount), false);
  Json out = NodeJson(tree, 0, written);
  FreeDerivation(tree);
  return out;
}

std::string TermsText() {
  ArrayText terms;
  const TermNode* t = gModel.terms.first;
  for (int32_t i = 1; i <= gModel.terms.count && t; ++i, t = t->next) {
    const int32_t r = FindTermPosition(t->name.view(), gModel.results.first);
    const TermNode* result = r <= gModel.results.count ? TermAt(gModel.results, r) : nullptr;
    Json kinds = Json::array();
    for (int kind = kVel; kind <= kEt; ++kind) {
      const bool given = t->kind[kind] == 1, derived = result && result->kind[kind] == 1;
      if (!given && !derived) continue;
      const TermNode* from = given ? t : result;
      kinds.push_back(
          {{"kind", gModel.kindNames[kind]},
           {"components",
            {Utf8(from->component[kind][1].view()), Utf8(from->component[kind][2].view())}},
           {"derived", !given}});
    }
    Json statuses = Json::array();
    for (int s = 1; s <= 4; ++s) {
      const bool given = t->status[s] == 1, derived = result && result->status[s] == 1;
      if (!given && !derived) continue;
      statuses.push_back({{"code", s}, {"name", Utf8(gModel.statusNames[s])}, {"derived", !given}});
    }
    terms.push_back({{"number", i},
                     {"name", Utf8(t->name.view())},
                     {"kinds", std::move(kinds)},
                     {"statuses", std::move(statuses)}});
  }
  return terms.Close();
}

std::string PremisesText(const LogicSituation& s) {
  ArrayText premises;
  const JudgementNode* p = gModel.premises.first;
  for (int32_t k = 1; k <= gModel.premises.count && p; ++k, p = p->next) {
    bool takesPart = false;
    for (const LogicPart& part : s.parts)
      takesPart |= part.kind == kPartPremise && part.number == k;
    premises.push_back(
        {{"number", k},
         {"subject", Utf8(p->subject.view())},
         {"predicate", Utf8(p->predicate.view())},
         {"relation", p->relation},
         {"sentence", RelationSentence(p->subject.view(), p->predicate.view(), p->relation)},
         {"takesPart", takesPart}});
  }
  return premises.Close();
}

std::string MatrixText(bool analysed) {
  const int32_t n = gModel.terms.count;
  if (!analysed || gMatrix.dimension != n) return "null";
  ArrayText rows;
  for (int32_t i = 1; i <= n; ++i) {
    Json row = Json::array();
    for (int32_t j = 1; j <= n; ++j) row.push_back(CellValue(i, j, n));
    rows.push_back(row);
  }
  return rows.Close();
}

std::string ConclusionsText() {
  ArrayText conclusions;
  for (int32_t k = 1; k <= ConclusionCount(); ++k) {
    const ConclusionView c = ConclusionAt(k);
    JsonStep d = ConclusionStepJson(k);
    conclusions.push_back({{"subject", Utf8(c.subject)},
                           {"predicate", Utf8(c.predicate)},
                           {"relation", c.relation},
                           {"sentence", RelationSentence(c.subject, c.predicate, c.relation)},
                           {"rule", std::move(d.rule)},
                           {"grounds", std::move(d.grounds)}});
  }
  return conclusions.Close();
}

// The cells the contradiction test reports: on and above the diagonal, a
// universal form together with the particular one that denies it.
std::string ContradictionsText(bool analysed) {
  ArrayText found;
  const int32_t n = gModel.terms.count;
  if (!analysed || !gRules.contradictionSwitch || gMatrix.dimension != n) return found.Close();
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = i; j <= n; ++j) {
      const uint8_t v = CellValue(i, j, n);
      for (int p = 1; p <= 4; ++p) {
        const uint8_t x = kRules.contradictoryPairs[p][0], y = kRules.contradictoryPairs[p][1];
        if (!(v & x) || !(v & y)) continue;
        const std::string_view a = TermNameAt(gModel.terms.first, i);
        const std::string_view b = TermNameAt(gModel.terms.first, j);
        found.push_back({{"row", i},
                         {"column", j},
                         {"code", x + y},
                         {"sentences", {RelationSentence(a, b, x), RelationSentence(a, b, y)}}});
      }
    }
  return found.Close();
}

Json ModelJson(const LogicModel& m) {
  Json universe = Json::array();
  for (int32_t e = 1; e <= m.universe; ++e) universe.push_back(e);
  // A later term of a name already given is referred to by nothing: the
  // first one of each name stands for it.
  Json extensions = Json::object();
  for (int32_t t = 1; t <= m.termCount; ++t) {
    const std::string name = NameAt(t);
    if (extensions.contains(name)) continue;
    Json elements = Json::array();
    for (int32_t e = 1; e <= m.universe; ++e)
      if (ElementIn(m, t, e)) elements.push_back(e);
    extensions[name] = std::move(elements);
  }
  return {{"universe", std::move(universe)}, {"extensions", std::move(extensions)}};
}

Json ConflictJson(const std::vector<LogicPart>& conflict) {
  Json parts = Json::array();
  for (const LogicPart& p : conflict) {
    switch (p.kind) {
      case kPartPremise:
        parts.push_back({{"premise", p.number}});
        break;
      case kPartDefinition:
        parts.push_back({{"definition", NameAt(p.number)}, {"kind", gModel.kindNames[p.code]}});
        break;
      case kPartStatus:
        parts.push_back({{"status", NameAt(p.number)}, {"code", p.code}});
        break;
    }
  }
  return parts;
}

const char* VerdictName(uint8_t verdict) {
  switch (verdict) {
    case kFollows:
      return "follows";
    case kDoesNotFollow:
      return "does-not-follow";
    case kPremisesConflict:
      return "premises-conflict";
    default:
      return "none";
  }
}

Json QueriesJson(const std::vector<QueryRun>& queries) {
  Json all = Json::array();
  for (const QueryRun& q : queries) {
    const LogicAnswer& a = q.answer;
    Json derivation = nullptr;
    if (q.derived) derivation = DerivationOf(q.query);
    all.push_back(
        {{"sentence", Utf8(QuerySentence(q.query, gModel.terms.first))},
         {"input", q.typed},
         {"verdict", VerdictName(a.verdict)},
         {"derived", q.derived},
         {"derivation", std::move(derivation)},
         {"countermodel", a.verdict == kDoesNotFollow ? ModelJson(a.model) : Json(nullptr)},
         {"conflict", a.verdict == kPremisesConflict ? ConflictJson(a.conflict) : Json(nullptr)}});
  }
  return all;
}

Json FactJson(const LogicQuery& q) {
  Json fact = {{"sentence", Utf8(QuerySentence(q, gModel.terms.first))}};
  if (q.status) {
    fact["term"] = NameAt(q.subject);
    fact["status"] = q.status;
  } else {
    fact["subject"] = NameAt(q.subject);
    fact["predicate"] = NameAt(q.predicate);
    fact["code"] = q.relation;
  }
  return fact;
}

Json CompletenessJson(const CompletenessReport& r) {
  const bool conflict = r.consistency.verdict == kPremisesConflict;
  Json notDerived = Json::array(), unsound = Json::array();
  for (const LogicQuery& q : r.notDerived) notDerived.push_back(FactJson(q));
  for (const UnsoundFact& u : r.unsound) {
    Json fact = FactJson(u.fact);
    fact["countermodel"] = ModelJson(u.countermodel);
    unsound.push_back(std::move(fact));
  }
  return {{"premisesConflict", conflict},
          {"conflict", conflict ? ConflictJson(r.consistency.conflict) : Json(nullptr)},
          {"facts", r.facts},
          {"follow", r.follow},
          {"derived", r.derived},
          {"notDerived", std::move(notDerived)},
          {"derivedNotFollowing", std::move(unsound)}};
}

}  // namespace

std::string JsonDocument(const RunReport& r) {
  const long failures = gHeap.failures;
  TakeNames();
  LogicSituation s{};
  ReadLogicSituation(s);
  std::string out = "{";
  auto member = [&out](const char* key, const std::string& text) {
    if (out.size() > 1) out += ',';
    out += Dump(key);
    out += ':';
    out += text;
  };
  member("program", Dump("korvante-analyse 1.3"));
  member("file", Dump(r.file));
  member("preset", Dump(std::string(1, r.preset)));
  member("analysed", Dump(r.analysed));
  member("contradictory", Dump(r.contradictory));
  member("terms", TermsText());
  member("premises", PremisesText(s));
  member("matrix", MatrixText(r.analysed));
  member("conclusions", ConclusionsText());
  member("contradictions", ContradictionsText(r.analysed));
  member("queries", Dump(QueriesJson(r.queries)));
  if (r.completeness.checked) member("completeness", Dump(CompletenessJson(r.completeness)));
  // A derivation without its tree or step for want of memory would read as
  // a fact without a record.
  gNames = NameTable{};
  if (gHeap.failures != failures) return {};
  out += "}\n";
  return out;
}
