// The JSON document of a korvante-analyse run (--json): the term situation,
// the final matrix, the conclusions and contradictions of the analysis, the
// answers to the questions and the completeness check. Names and sentences
// are converted from code page 437 to UTF-8 as the screen shows them.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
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
#include "text/left_out_parts.h"

namespace {

using Json = nlohmann::ordered_json;

std::string Utf8(std::string_view cp437Text) {
  return cp437::ToUtf8(cp437Text);
}

// The term names in UTF-8 by number, made once per document: the
// conclusions and derivations name terms by number, and the term list is a
// chain.
// Bytes that are no UTF-8 (a file name) are replaced, never thrown over.
std::string Dump(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

struct NameTable {
  std::vector<std::string> byNumber;
  std::vector<std::string> quoted;         // as JSON texts, quotes and escapes included
  std::vector<std::string_view> asStored;  // code page 437, by number
};
NameTable gNames;

void TakeNames() {
  gNames.byNumber.assign(1, std::string());
  gNames.quoted.assign(1, std::string());
  gNames.asStored.assign(1, std::string_view());
  const TermNode* t = gModel.terms.first;
  for (int32_t i = 1; i <= gModel.terms.count && t; ++i, t = t->next) {
    gNames.byNumber.push_back(Utf8(t->name.view()));
    gNames.quoted.push_back(Dump(Json(gNames.byNumber.back())));
    gNames.asStored.push_back(t->name.view());
  }
}

std::string NameAt(int32_t t) {
  if (t >= 1 && t < static_cast<int32_t>(gNames.byNumber.size()))
    return gNames.byNumber[static_cast<size_t>(t)];
  return Utf8(TermNameAt(gModel.terms.first, t));
}

// The sentence of a RelationSet, its codes joined by " und ".
// In code page 437, into s (emptied first).
void RelationSentenceCp437(std::string& s, std::string_view subject, std::string_view predicate,
                           uint8_t relation) {
  s.clear();
  for (int bit = 0; bit < 8; ++bit) {
    const uint8_t code = static_cast<uint8_t>(1u << bit);
    if (!(relation & code)) continue;
    if (!s.empty()) s += " und ";
    AppendJudgementSentence(s, subject, predicate, code);
  }
}

std::string RelationSentence(std::string_view subject, std::string_view predicate,
                             uint8_t relation) {
  std::string s;
  RelationSentenceCp437(s, subject, predicate, relation);
  return Utf8(s);
}

// The document's text as it is made, handed on in chunks: the large parts
// (matrix, conclusions) are written value by value, the small ones as
// trees dumped whole. The bytes are those the trees would dump.
class JsonOut {
 public:
  explicit JsonOut(const JsonSink& sink) : sink_(sink), buffer_(new char[kCapacity]) {}
  void Raw(std::string_view text) {
    if (text.size() > kCapacity - size_) {
      Flush();
      if (text.size() > kCapacity) {
        if (ok_) ok_ = sink_(text);
        return;
      }
    }
    std::memcpy(buffer_.get() + size_, text.data(), text.size());
    size_ += text.size();
  }
  // A literal: a copy of a size the compiler knows.
  template <size_t N>
  void Lit(const char (&text)[N]) {
    if (N - 1 > kCapacity - size_) Flush();
    std::memcpy(buffer_.get() + size_, text, N - 1);
    size_ += N - 1;
  }
  void Value(const Json& value) { Raw(Dump(value)); }
  void Int(long value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    Raw(std::string_view(digits, static_cast<size_t>(end - digits)));
  }
  // Text that is UTF-8 already (converted from code page 437), with the
  // escapes of the dump: quote, backslash and the control characters.
  void Text(std::string_view utf8) {
    // Each byte takes six at most ("\u00xx"), and the quotes two.
    const size_t most = 6 * utf8.size() + 2;
    if (most > kCapacity - size_) Flush();
    if (most > kCapacity) {
      std::string long_text;
      Escape(utf8, long_text);
      return Raw(long_text);
    }
    char* d = buffer_.get() + size_;
    *d++ = '"';
    for (char c : utf8) {
      const auto b = static_cast<unsigned char>(c);
      if (b >= 0x20 && c != '"' && c != '\\') {
        *d++ = c;
        continue;
      }
      *d++ = '\\';
      switch (c) {
        case '"':
        case '\\':
          *d++ = c;
          break;
        case '\b':
          *d++ = 'b';
          break;
        case '\f':
          *d++ = 'f';
          break;
        case '\n':
          *d++ = 'n';
          break;
        case '\r':
          *d++ = 'r';
          break;
        case '\t':
          *d++ = 't';
          break;
        default:
          *d++ = 'u';
          *d++ = '0';
          *d++ = '0';
          *d++ = kHex[b >> 4];
          *d++ = kHex[b & 15];
      }
    }
    *d++ = '"';
    size_ = static_cast<size_t>(d - buffer_.get());
  }
  // The sentence of one form in code page 437, as one text.
  void SentenceCp437(std::string_view subject, std::string_view predicate, uint8_t form) {
    std::string_view prefix, middle;
    if (!JudgementFormPieces(form, prefix, middle)) return Text("");
    for (std::string_view piece : {prefix, subject, middle, predicate})
      for (char c : piece)
        if (!Printable(std::string_view(&c, 1)) || c == '"' || c == '\\') {
          std::string s;
          AppendJudgementSentence(s, subject, predicate, form);
          return TextCp437(s);
        }
    const size_t length = prefix.size() + subject.size() + middle.size() + predicate.size() + 2;
    if (length > kCapacity - size_) Flush();
    if (length > kCapacity) return Text(Utf8(JudgementSentence(subject, predicate, form)));
    char* d = buffer_.get() + size_;
    *d++ = '"';
    for (std::string_view piece : {prefix, subject, middle, predicate}) {
      std::memcpy(d, piece.data(), piece.size());
      d += piece.size();
    }
    *d++ = '"';
    size_ = static_cast<size_t>(d - buffer_.get());
  }
  // Text in code page 437: as it is where every byte stands for itself in
  // UTF-8 (printable ASCII), else converted (the control bytes and 127 are
  // glyphs in code page 437).
  static bool Printable(std::string_view cp437Text) {
    for (char c : cp437Text) {
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x20 || b >= 0x7F) return false;
    }
    return true;
  }
  void TextCp437(std::string_view cp437Text) {
    if (Printable(cp437Text))
      Text(cp437Text);
    else
      Text(Utf8(cp437Text));
  }
  bool Flush() {
    if (size_ && ok_) ok_ = sink_(std::string_view(buffer_.get(), size_));
    size_ = 0;
    return ok_;
  }
  bool ok() const { return ok_; }

 private:
  static constexpr size_t kCapacity = 64 << 10;
  static constexpr char kHex[] = "0123456789abcdef";
  // The escaped text, for one too long for the buffer.
  static void Escape(std::string_view utf8, std::string& out) {
    out = Dump(Json(std::string(utf8)));
  }
  const JsonSink& sink_;
  std::unique_ptr<char[]> buffer_;
  size_t size_ = 0;
  bool ok_ = true;
};

// An array written element by element.
class ArrayOut {
 public:
  explicit ArrayOut(JsonOut& out) : out_(out) { out_.Lit("["); }
  ~ArrayOut() { out_.Lit("]"); }
  ArrayOut(const ArrayOut&) = delete;
  ArrayOut& operator=(const ArrayOut&) = delete;
  // Before each element.
  void Next() {
    if (!first_) out_.Lit(",");
    first_ = false;
  }
  void push_back(const Json& element) {
    Next();
    out_.Value(element);
  }

 private:
  JsonOut& out_;
  bool first_ = true;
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

// The derivation trees of the queries, kept until the list after the
// queries is written. A node's id is its place in that list: the nodes of
// each tree in turn, its root first.
struct DerivationList {
  std::vector<DerivationTree> trees;
  int32_t nodes = 0;  // in the trees so far: the first id of the next tree
  DerivationList() = default;
  DerivationList(const DerivationList&) = delete;
  DerivationList& operator=(const DerivationList&) = delete;
  ~DerivationList() {
    for (DerivationTree& t : trees) FreeDerivation(t);
  }
};

// The id of the root of a derived fact's tree, the tree kept in list; null
// when no record explains it.
Json DerivationOf(const LogicQuery& q, DerivationList& list) {
  const Fact fact = q.status ? Fact{kFactStatus, q.status, q.subject, 0}
                             : Fact{kFactCell, q.relation, q.subject, q.predicate};
  DerivationTree tree{};
  if (!BuildDerivation(fact, tree)) return nullptr;
  const int32_t root = list.nodes;
  list.nodes += tree.nodeCount;
  list.trees.push_back(tree);
  return root;
}

void WriteTerms(JsonOut& out) {
  ArrayOut terms(out);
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
}

void WritePremises(JsonOut& out, const LogicSituation& s) {
  ArrayOut premises(out);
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
}

// The parts that take no part, as the answers name them: {"kind":
// "premise"|"definition", "number", "definitionKind": "VEL"|"ET"|null,
// "reason": "unknown-term", "term": the name that is no term, "text"}.
Json LeftOutJson() {
  Json parts = Json::array();
  for (const LeftOutPart& p : FindLeftOutParts()) {
    const bool definition = p.kind == kPartDefinition;
    parts.push_back(
        {{"kind", definition ? "definition" : "premise"},
         {"number", p.number},
         {"definitionKind", definition ? Json(gModel.kindNames[p.definedKind]) : Json(nullptr)},
         {"reason", "unknown-term"},
         {"term", Utf8(p.unknown)},
         {"text", Utf8(p.text)}});
  }
  return parts;
}

void WriteMatrix(JsonOut& out, bool analysed) {
  const int32_t n = gModel.terms.count;
  if (!analysed || gMatrix.dimension != n) return out.Lit("null");
  ArrayOut rows(out);
  for (int32_t i = 1; i <= n; ++i) {
    rows.Next();
    ArrayOut row(out);
    for (int32_t j = 1; j <= n; ++j) {
      row.Next();
      out.Int(CellValue(i, j, n));
    }
  }
}

// A rule's grounds, the facts it used, as DerivedFactJson gives them.
void WriteName(JsonOut& out, int32_t t) {
  if (t >= 1 && t < static_cast<int32_t>(gNames.byNumber.size()))
    out.Raw(gNames.quoted[static_cast<size_t>(t)]);
  else
    out.Text(NameAt(t));
}

// {"key":name,"other":code}: the form of most facts and entries.
void WriteNamed(JsonOut& out, const char* key, int32_t t, const char* other, long code) {
  out.Lit("{\"");
  out.Raw(key);
  out.Lit("\":");
  WriteName(out, t);
  out.Lit(",\"");
  out.Raw(other);
  out.Lit("\":");
  out.Int(code);
  out.Lit("}");
}

void WriteFact(JsonOut& out, const Fact& f) {
  if (f.type == kFactStatus) return WriteNamed(out, "status", f.x, "code", f.code);
  if (f.type != kFactCell) return out.Value(DerivedFactJson(f));
  out.Lit("{\"subject\":");
  WriteName(out, f.x);
  out.Lit(",\"predicate\":");
  WriteName(out, f.y);
  out.Lit(",\"relation\":");
  out.Int(f.code);
  out.Lit("}");
}

// EntryJson, written.
void WriteEntry(JsonOut& out, uint8_t by, const Fact& entered, int32_t premise) {
  switch (by) {
    case kByPremise:
      out.Lit("[{\"premise\":");
      out.Int(premise);
      return out.Lit("}]");
    case kByStatusEntry:
      out.Lit("[");
      WriteNamed(out, "status", entered.x, "code", entered.code == 128 ? 3 : 1);
      return out.Lit("]");
    case kByTermStatus:
      out.Lit("[");
      WriteNamed(out, "status", entered.x, "code", entered.code);
      return out.Lit("]");
    case kByDiagonalPremise:
      out.Lit("[{\"diagonal\":");
      WriteName(out, entered.x);
      return out.Lit("}]");
    default:
      return out.Value(EntryJson(by, entered, premise));
  }
}

// The nodes of the queries' trees, one object each: {"id", "fact", "rule",
// "grounds"}, "converse": true where the fact is the converse of the entry
// that made it. A rule's grounds are the ids of their nodes, or {"node": id,
// "as": fact} where the step names the ground otherwise (a term
// "inhaltsleer" for a form of its diagonal); an entry's grounds are the
// entry of the build; null where no record says (a hand edit). A node
// shared within a tree is listed once, so the document nests equally deep
// however long the derivation.
void WriteDerivations(JsonOut& out, const DerivationList& list) {
  ArrayOut nodes(out);
  int32_t first = 0;  // the id of the tree's root
  for (const DerivationTree& t : list.trees) {
    for (int32_t k = 0; k < t.nodeCount; ++k) {
      const DerivationNode& node = t.nodes[k];
      nodes.Next();
      out.Lit("{\"id\":");
      out.Int(first + k);
      out.Lit(",\"fact\":");
      WriteFact(out, node.fact);
      out.Lit(",\"rule\":");
      if (*node.label)
        out.Text(node.label);
      else
        out.Lit("null");
      if (node.converse) out.Lit(",\"converse\":true");
      out.Lit(",\"grounds\":");
      if (node.by != kByRule && node.by != kByIdentity) {
        WriteEntry(out, node.by, node.entered, node.premise);
        out.Lit("}");
        continue;
      }
      {
        ArrayOut grounds(out);
        for (int32_t g = 0; g < node.groundCount; ++g) {
          const DerivationGround& ground = t.grounds[node.firstGround + g];
          grounds.Next();
          if (ground.fact == t.nodes[ground.node].fact || ground.fact.type == kFactCell) {
            out.Int(first + ground.node);
            continue;
          }
          out.Lit("{\"node\":");
          out.Int(first + ground.node);
          out.Lit(",\"as\":");
          WriteFact(out, ground.fact);
          out.Lit("}");
        }
      }
      out.Lit("}");
    }
    first += t.nodeCount;
  }
}

void WriteConclusions(JsonOut& out) {
  ArrayOut conclusions(out);
  std::string sentence;  // of each conclusion in turn, in code page 437
  ConclusionStepReader steps;
  DerivationStep step;
  for (int32_t k = 1; k <= ConclusionCount(); ++k) {
    const ConclusionView c = ConclusionAt(k);
    conclusions.Next();
    out.Lit("{\"subject\":");
    out.TextCp437(c.subject);
    out.Lit(",\"predicate\":");
    out.TextCp437(c.predicate);
    out.Lit(",\"relation\":");
    out.Int(c.relation);
    out.Lit(",\"sentence\":");
    if (__builtin_popcount(c.relation) == 1) {
      out.SentenceCp437(c.subject, c.predicate, c.relation);
    } else {
      RelationSentenceCp437(sentence, c.subject, c.predicate, c.relation);
      out.TextCp437(sentence);
    }
    out.Lit(",\"rule\":");
    if (!NextConclusionStep(steps, step) || step.by == kNotRecorded) {
      out.Lit("null,\"grounds\":null}");
      continue;
    }
    if (*step.label)
      out.Text(step.label);
    else
      out.Lit("null");
    out.Lit(",\"grounds\":");
    if (step.by != kByRule && step.by != kByIdentity) {
      WriteEntry(out, step.by, step.entered, step.premise);
    } else {
      ArrayOut grounds(out);
      for (int g = 0; g < step.groundCount; ++g) {
        grounds.Next();
        WriteFact(out, step.grounds[g].fact);
      }
    }
    out.Lit("}");
  }
}

// The cells the contradiction test reports: on and above the diagonal, a
// universal form together with the particular one that denies it.
void WriteContradictions(JsonOut& out, bool analysed) {
  ArrayOut found(out);
  const int32_t n = gModel.terms.count;
  if (!analysed || !gRules.contradictionSwitch || gMatrix.dimension != n) return;
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = i; j <= n; ++j) {
      const uint8_t v = CellValue(i, j, n);
      for (int p = 1; p <= 4; ++p) {
        const uint8_t x = kRules.contradictoryPairs[p][0], y = kRules.contradictoryPairs[p][1];
        if (!(v & x) || !(v & y)) continue;
        const std::string_view a = gNames.asStored[static_cast<size_t>(i)];
        const std::string_view b = gNames.asStored[static_cast<size_t>(j)];
        found.Next();
        out.Lit("{\"row\":");
        out.Int(i);
        out.Lit(",\"column\":");
        out.Int(j);
        out.Lit(",\"code\":");
        out.Int(x + y);
        out.Lit(",\"sentences\":[");
        out.Text(RelationSentence(a, b, x));
        out.Lit(",");
        out.Text(RelationSentence(a, b, y));
        out.Lit("]}");
      }
    }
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

Json KindsJson(const LogicModel& m) {
  Json kinds = Json::array();
  for (const ElementKind& k : ModelKinds(m)) {
    Json terms = Json::array();
    for (int32_t t : k.terms) terms.push_back(NameAt(t));
    kinds.push_back({{"terms", std::move(terms)}, {"count", k.count}});
  }
  return kinds;
}

Json SetsJson(const Explanations& e) {
  Json sets = Json::array();
  for (const std::vector<LogicPart>& set : e.sets) sets.push_back(ConflictJson(set));
  return sets;
}

const char* DetailName(uint8_t detail) {
  switch (detail) {
    case kDetailRefuted:
      return "refuted";
    case kDetailNeverTrue:
      return "never-true";
    case kDetailOpen:
      return "open";
    default:
      return nullptr;
  }
}

// {"figure", "mood", "fault", ...} or null where the answer names none.
Json SyllogismJson(const Syllogism& s) {
  if (!s.found) return nullptr;
  Json faults = Json::array();
  for (SyllogismFault f : s.faults) faults.push_back(std::string(FaultName(f)));
  return {{"figure", s.figure},
          {"mood", MoodText(s)},
          {"letters", std::string(s.letters)},
          {"fault", s.faults.empty() ? Json(nullptr) : faults[0]},
          {"faults", std::move(faults)},
          {"premises", Json::array({std::min(s.major, s.minor), std::max(s.major, s.minor)})},
          {"fromExplanation", s.fromExplanation}};
}

Json QueriesJson(const std::vector<QueryRun>& queries, DerivationList& derivations) {
  Json all = Json::array();
  for (const QueryRun& q : queries) {
    const LogicAnswer& a = q.answer;
    Json derivation = nullptr;
    if (q.derived) derivation = DerivationOf(q.query, derivations);
    all.push_back(
        {{"sentence", Utf8(QuerySentence(q.query, gModel.terms.first))},
         {"input", q.typed},
         {"verdict", VerdictName(a.verdict)},
         {"reading", q.existentialImport ? "traditional" : "modern"},
         {"derived", q.derived},
         {"derivation", std::move(derivation)},
         {"countermodel", a.verdict == kDoesNotFollow ? ModelJson(a.model) : Json(nullptr)},
         {"conflict", a.verdict == kPremisesConflict ? ConflictJson(a.conflict) : Json(nullptr)},
         {"detail", a.verdict == kDoesNotFollow && DetailName(a.detail) ? Json(DetailName(a.detail))
                                                                        : Json(nullptr)},
         {"derivable",
          a.verdict == kFollows && q.derivable >= 0 ? Json(q.derivable == 1) : Json(nullptr)},
         {"explanations", a.verdict == kFollows ? SetsJson(q.explanations) : Json(nullptr)},
         {"conflicts", a.verdict == kPremisesConflict ? SetsJson(q.explanations) : Json(nullptr)},
         {"complete", q.explanations.complete},
         {"kinds", a.verdict == kDoesNotFollow ? KindsJson(a.model) : Json(nullptr)},
         {"example", a.verdict == kDoesNotFollow && a.detail == kDetailOpen ? ModelJson(a.example)
                                                                            : Json(nullptr)},
         {"syllogism", SyllogismJson(q.syllogism)},
         {"stale", false}});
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

JsonOutcome WriteJsonDocument(const RunReport& r, const JsonSink& sink) {
  const long failures = gHeap.failures;
  TakeNames();
  LogicSituation s{};
  ReadLogicSituation(s);
  JsonOut out(sink);
  bool first = true;
  auto member = [&](const char* key) {
    out.Raw(first ? "{" : ",");
    first = false;
    out.Value(key);
    out.Lit(":");
  };
  member("format");
  out.Lit("2");
  member("program");
  out.Value("korvante-analyse 1.3");
  member("file");
  out.Value(r.file);
  member("preset");
  out.Value(std::string(1, r.preset));
  member("analysed");
  out.Value(r.analysed);
  member("contradictory");
  out.Value(r.contradictory);
  member("terms");
  WriteTerms(out);
  member("premises");
  WritePremises(out, s);
  member("leftOut");
  out.Value(LeftOutJson());
  member("matrix");
  WriteMatrix(out, r.analysed);
  member("conclusions");
  WriteConclusions(out);
  member("contradictions");
  WriteContradictions(out, r.analysed);
  member("queries");
  DerivationList derivations;
  out.Value(QueriesJson(r.queries, derivations));
  member("derivations");
  WriteDerivations(out, derivations);
  if (r.completeness.checked) {
    member("completeness");
    out.Value(CompletenessJson(r.completeness));
  }
  out.Lit("}\n");
  gNames = NameTable{};
  // A derivation without its tree or step for want of memory would read as
  // a fact without a record.
  if (gHeap.failures != failures) return JsonOutcome::kShortage;
  return out.Flush() ? JsonOutcome::kWritten : JsonOutcome::kSinkFailed;
}

std::string JsonDocument(const RunReport& r) {
  std::string document;
  const JsonSink collect = [&document](std::string_view text) {
    document += text;
    return true;
  };
  if (WriteJsonDocument(r, collect) != JsonOutcome::kWritten) return {};
  return document;
}
