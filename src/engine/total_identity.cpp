// Total identities: a pair with relations 2 and 4 is reported, and the two
// terms share their kinds (with components) and statuses.
#include "engine/layout.h"
#include "engine/rules.h"

static void WriteIdentityBlock(int32_t a, int32_t b) {
  ReserveProtocolLines(5);
  PutIndent();
  PutBlanks(6);
  PutBright();
  PutControl(kBoldOn);
  PutName(a);
  Put(" und ");
  PutName(b);
  Put(" sind total identisch");
  PutControl(kBoldOff);
  PutLine();
  PutNormal();
  PutLine();
  PutIndent();
  Put("weil: ");
  PutSentence(a, b, 2);
  PutLine();
  PutIndent();
  Put(" und: ");
  PutSentence(a, b, 4);
  PutLine();
  PutLine();
  PollRun();
}

static void WriteTransferBlock(int32_t a, int32_t b, int32_t target, std::string_view what,
                               std::string_view suffix) {
  ReserveProtocolLines(4);
  PutIndent();
  PutBlanks(6);
  PutBright();
  PutControl(kBoldOn);
  PutName(target);
  Put(" ist ein ");
  Put(what);
  Put(suffix);
  PutControl(kBoldOff);
  PutLine();
  PutNormal();
  PutLine();
  PutIndent();
  Put("weil: ");
  PutName(a);
  Put(" und ");
  PutName(b);
  Put(" total identisch sind");
  PutLine();
  PutLine();
  PollRun();
}

// A transfer's grounds: the identity as written (2 and 4 in cell (a, b)),
// and what the other term has, which the protocol does not write.
static Provenance Shared(int32_t a, int32_t b, uint32_t property) {
  return Recorded({kSourceIdentity, 3, {CellWord(a, b, 2), CellWord(a, b, 4), property}});
}

// The node with the kind, the term list node first.
static const TermNode* NodeWithKind(int32_t t, int kind) {
  if (gAnalysis.terms[t]->kind[kind]) return gAnalysis.terms[t];
  const TermNode* r = ResultNode(t);
  return r && r->kind[kind] ? r : nullptr;
}

void TotalIdentityCheck(int32_t a, int32_t b) {
  if (!gRules.totalIdentitySwitch) return;
  uint8_t v = Cell(a, b);
  if (!(v & 2) || !(v & 4)) return;
  WriteIdentityBlock(a, b);
  for (int kind = kVel; kind <= kEt; ++kind) {
    const TermNode* fromA = NodeWithKind(a, kind);
    const TermNode* fromB = NodeWithKind(b, kind);
    if (!fromA == !fromB) continue;
    const TermNode* source = fromA ? fromA : fromB;
    int32_t target = fromA ? b : a;
    // Without a result node the kind cannot be recorded; deriving it
    // anyway would repeat it in every pass.
    TermNode* r = ResultNode(target);
    if (!r) continue;
    r->kind[kind] = 1;
    r->component[kind][1] = source->component[kind][1];
    r->component[kind][2] = source->component[kind][2];
    gAnalysis.changed = 1;
    DeriveFact(kFactKind, target, 0, static_cast<uint8_t>(kind),
               Shared(a, b, KindWord(fromA ? a : b, kind)));
    WriteTransferBlock(a, b, target, gModel.kindNames[kind], "-Begriff");
  }
  for (int s = 1; s <= 4; ++s) {
    bool hasA = HasStatus(a, s), hasB = HasStatus(b, s);
    if (hasA == hasB) continue;
    int32_t target = hasA ? b : a;
    TermNode* r = ResultNode(target);
    if (!r) continue;
    r->status[s] = 1;
    gAnalysis.changed = 1;
    DeriveFact(kFactStatus, target, 0, static_cast<uint8_t>(s),
               Shared(a, b, StatusWord(hasA ? a : b, s) | kWordImplied));
    WriteTransferBlock(a, b, target, gModel.statusNames[s], "");
  }
}
