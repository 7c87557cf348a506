// Building the initial matrix: a protocol run that enters what the term
// situation states directly (diagonal, VEL and ET definitions, statuses,
// premises) and, on the printer, prints the tiles at the end.
#include "engine/build.h"

#include <string_view>

#include "engine/sink.h"
#include "engine/store.h"
#include "engine/tile_text.h"
#include "model/judgement.h"
#include "model/lists.h"
#include "model/settings.h"
#include "model/term_index.h"
#include "platform/cp437.h"
#include "platform/heap.h"

namespace {

constexpr int kIndent = 15;

// The name index of the terms, made once per build: each lookup would
// otherwise walk the list. Without memory for it the build walks the list
// as before. Beside it, by first position: the name is in the result term
// list.
uint8_t* gInResults;

void FreeIndex() {
  FreeTermIndex(gTermIndex);
  FreeRecord(gInResults);
  gInResults = nullptr;
}

void MakeIndex(int32_t n) {
  FreeIndex();  // what a build stopped from outside (a test script) left behind
  if (!MakeTermIndex(gTermIndex, gModel.terms, n)) return;
  gInResults = static_cast<uint8_t*>(AllocateRecord(static_cast<size_t>(n) + 1));
}

// Position of the first term of that name, or N + 1.
int32_t TermPosition(std::string_view name) {
  if (!gTermIndex.n) return FindTermPosition(name, gModel.terms.first);
  return IndexedPosition(gTermIndex, name);
}

std::string_view NameAt(int32_t i) {
  if (gTermIndex.n && i >= 1 && i <= gTermIndex.n) return gTermIndex.nodes[i]->name.view();
  return TermNameAt(gModel.terms.first, i);
}

// Every entry says which of the build's sources it comes from.
void Enter(int32_t i, int32_t j, uint8_t relation, int32_t n, const Provenance& from) {
  EnterRelation(i, j, relation, kIndent, n, NameAt(i), NameAt(j), from);
}

Provenance From(uint8_t source) {
  return {source, 0, {}};
}

// A status or kind of the term list as the build met it, for the derivations.
void NoteTermFact(uint8_t type, int32_t t, uint8_t code) {
  RecordDerivedFact(type, t, 0, code,
                    From(type == kFactKind ? kSourceTermKind : kSourceTermStatus));
}

// The result term list fills up from empty in term order, so a name is in
// it when an earlier term of that name made it in.
void AddResultTerm(const TermNode* t, bool tracked) {
  if (!tracked) {
    AppendResultTerm(t->name.view());
    return;
  }
  const int32_t first = TermPosition(t->name.view());
  if (gInResults[first]) return;
  const int32_t before = gModel.results.count;
  AppendNewResultTerm(t->name.view());
  if (gModel.results.count > before) gInResults[first] = 1;
}

void Margin() {
  WriteMargin(gSettings.leftMargin);
}

void ReportBadName() {
  SoundProtocolAlarm();
  gMatrix.valid = false;
}

// Two line ends and a plain heading with its empty line.
void SectionHeading(std::string_view text) {
  ReserveLines(4);
  ProtocolWriteLn();
  ProtocolWriteLn();
  Margin();
  ProtocolWriteLn(text);
  ProtocolWriteLn();
}

// The label of a rule in blue and underlined, then its text in cyan.
void RuleHeading(std::string_view label, std::string_view text) {
  Margin();
  SetColour(TextColour::kBlue);
  ProtocolWrite(Ctl(kUnderlineOn));
  ProtocolWrite(label);
  ProtocolWrite(Ctl(kUnderlineOff));
  SetColour(TextColour::kNormal);
  ProtocolWriteLn(text);
  ProtocolWriteLn();
}

void WriteTermList(int32_t n) {
  // The heading and the lines of the terms, as far as a page holds them.
  LineBlock block = ReserveBlock(n + 2);
  ReserveInBlock(block, 2);
  Margin();
  ProtocolWrite(Ctl(kUnderlineOn));
  ProtocolWrite("Liste der Begriffe:");
  ProtocolWrite(Ctl(kUnderlineOff));
  ProtocolWriteLn();
  ProtocolWriteLn();
  const bool tracked = gTermIndex.n && gInResults && gModel.results.count == 0;
  const TermNode* t = gModel.terms.first;
  for (int32_t i = 1; i <= n && t; ++i, t = t->next) {
    ReserveInBlock(block, 1);
    AddResultTerm(t, tracked);
    Margin();
    ProtocolWriteInt(i, 3);
    ProtocolWrite(". Begriff: ");
    if (!t->name.empty()) {
      SetColour(TextColour::kBright);
      ProtocolWrite(Ctl(kBoldOn));
      ProtocolWrite(t->name.view());
      ProtocolWrite(Ctl(kBoldOff));
      ProtocolWriteLn();
      SetColour(TextColour::kNormal);
    } else {
      ProtocolWriteLn("Begriffsbezeichnung nicht korrekt eingegeben !");
      ReportBadName();
    }
    PollProtocolKeys(n);
  }
  EndBlock(block);
}

void EnterDiagonal(int32_t n) {
  ReserveLines(2);
  ProtocolWriteLn();
  ProtocolWriteLn();
  // The heading and two lines per term (each entry is new on a fresh matrix).
  LineBlock block = ReserveBlock(2 * n + 2);
  ReserveInBlock(block, 2);
  RuleHeading("Nach Regel 1.0:", " Eintragen der Diagonalprämissen:"_cp437);
  for (int32_t i = 1; i <= n && ProtocolGoesOn(); ++i) {
    ReserveInBlock(block, 2);
    Margin();
    ProtocolWrite(Ctl(kBoldOn));
    SetColour(TextColour::kBright);
    Enter(i, i, 4, n, From(kSourceDiagonalPremise));
    SetColour(TextColour::kNormal);
    ProtocolWrite(Ctl(kBoldOff));
    ProtocolWriteLn();
    PollProtocolKeys(n);
  }
  EndBlock(block);
}

// VEL (kind 1, form 2) and ET (kind 2, form 4) terms with their components.
void EnterComposites(int32_t n, int kind) {
  bool vel = kind == kVel;
  SectionHeading(vel ? "Eintragen der VEL - Begriffe:" : "Eintragen der ET - Begriffe:");
  uint8_t form = vel ? 2 : 4;
  const TermNode* t = gModel.terms.first;
  for (int32_t i = 1; i <= n && t && ProtocolGoesOn(); ++i, t = t->next) {
    if (t->kind[kind] != 1) continue;
    if (vel)
      gMatrix.hasVel = true;
    else
      gMatrix.hasEt = true;
    NoteTermFact(kFactKind, i, static_cast<uint8_t>(kind));
    int32_t a = TermPosition(t->component[kind][1].view());
    int32_t b = TermPosition(t->component[kind][2].view());
    ReserveLines(5);
    Margin();
    ProtocolWrite(vel ? "VEL-Begriff: " : "ET-Begriff: ");
    ProtocolWrite(t->name.view());
    ProtocolWrite("    ");
    ProtocolWrite(t->component[kind][1].view());
    ProtocolWrite(vel ? " VEL " : " ET ");
    ProtocolWrite(t->component[kind][2].view());
    ProtocolWriteLn();
    if (a <= n && b <= n) {
      ProtocolWrite(Ctl(kBoldOn));
      ProtocolWriteLn();
      Margin();
      SetColour(TextColour::kBright);
      const Provenance definition = From(vel ? kSourceVelDefinition : kSourceEtDefinition);
      Enter(i, a, form, n, definition);
      Margin();
      Enter(i, b, form, n, definition);
      SetColour(TextColour::kNormal);
    } else {
      ProtocolWriteLn();
      Margin();
      ProtocolWriteLn("Begriffsbezeichnungen nicht korrekt eingegeben !");
      ProtocolWriteLn();
      ReportBadName();
    }
    ProtocolWrite(Ctl(kBoldOff));
    ProtocolWriteLn();
    PollProtocolKeys(n);
  }
}

// Statuses that enter a diagonal form (Individualbegriff 16, Negat-Individualbegriff 128).
void EnterIndividuals(int32_t n, int status, uint8_t form, std::string_view label,
                      std::string_view heading, std::string_view lineText) {
  ReserveLines(4);
  ProtocolWriteLn();
  ProtocolWriteLn();
  RuleHeading(label, heading);
  const TermNode* t = gModel.terms.first;
  for (int32_t i = 1; i <= n && t && ProtocolGoesOn(); ++i, t = t->next) {
    if (t->status[status] != 1) continue;
    if (status == 1)
      gMatrix.hasIndividual = true;
    else
      gMatrix.hasNegatIndividual = true;
    NoteTermFact(kFactStatus, i, static_cast<uint8_t>(status));
    ReserveLines(4);
    Margin();
    ProtocolWrite(lineText);
    ProtocolWriteLn(t->name.view());
    ProtocolWrite(Ctl(kBoldOn));
    ProtocolWriteLn();
    Margin();
    SetColour(TextColour::kBright);
    Enter(i, i, form, n, From(status == 1 ? kSourceIndividual : kSourceNegatIndividual));
    SetColour(TextColour::kNormal);
    ProtocolWrite(Ctl(kBoldOff));
    ProtocolWriteLn();
    PollProtocolKeys(n);
  }
}

// Statuses that are only listed (Nicht-Individualbegriff, Nicht-Negat-Individualbegriff).
void ListStatus(int32_t n, int status, std::string_view heading, std::string_view lineText) {
  SectionHeading(heading);
  const TermNode* t = gModel.terms.first;
  for (int32_t i = 1; i <= n && t && ProtocolGoesOn(); ++i, t = t->next) {
    if (t->status[status] != 1) continue;
    if (status == 2)
      gMatrix.hasNonIndividual = true;
    else
      gMatrix.hasNonNegatIndividual = true;
    NoteTermFact(kFactStatus, i, static_cast<uint8_t>(status));
    ReserveLines(2);
    Margin();
    ProtocolWrite(lineText);
    ProtocolWriteLn(t->name.view());
    ProtocolWriteLn();
    PollProtocolKeys(n);
  }
}

void EnterPremises(int32_t n) {
  SectionHeading("Eintragen der Prämissen:"_cp437);
  const JudgementNode* p = gModel.premises.first;
  for (int32_t k = 1; k <= gModel.premises.count && p && ProtocolGoesOn(); ++k, p = p->next) {
    if (p->relation == 0) continue;
    int32_t s = TermPosition(p->subject.view());
    int32_t o = TermPosition(p->predicate.view());
    if (s > n || o > n) {
      // A premise may still name a term that was deleted since: it is
      // reported like a bad component and left out of the matrix.
      ReserveLines(3);
      Margin();
      ProtocolBlanks(kIndent - 1);
      WriteProtocolJudgement(p->subject.view(), p->predicate.view(), p->relation);
      ProtocolWriteLn();
      Margin();
      ProtocolWriteLn("Begriffsbezeichnungen nicht korrekt eingegeben !");
      ProtocolWriteLn();
      ReportBadName();
    } else {
      ReserveLines(2);
      ProtocolWrite(Ctl(kBoldOn));
      Margin();
      SetColour(TextColour::kBright);
      const Provenance premise = {kSourcePremise, 2, {kPremiseWord, static_cast<uint32_t>(k)}};
      Enter(s, o, p->relation, n, premise);
      SetColour(TextColour::kNormal);
      ProtocolWrite(Ctl(kBoldOff));
      ProtocolWriteLn();
    }
    PollProtocolKeys(n);
  }
}

void PrintMatrixTiles(int32_t n) {
  ReserveLines(3);
  ProtocolWriteLn();
  Margin();
  ProtocolWrite(Ctl(kBoldOn));
  ProtocolWrite("Die Matrix:");
  ProtocolWrite(Ctl(kBoldOff));
  ProtocolWriteLn();
  ProtocolWriteLn();
  // A printer that fails among the tiles was reported once and the run went
  // on on the screen: the remaining tiles must not open it again.
  for (int32_t r = 1; r <= n && SinkToPrinter(); r += 10) {
    for (int32_t c = 1; c <= n && SinkToPrinter(); c += 10) {
      ReserveLines(1);
      ProtocolWriteLn();
      ClearProtocolScreen();
      PrintMatrixTile(n, {r, c});
    }
  }
}

}  // namespace

BuildStatus RunInitialMatrixBuild(ProtocolSink& sink) {
  const SinkScope scope(sink);
  FreeMatrix();
  const bool allocated = AllocateMatrix();
  // The build reads the lists only; what it enters speaks of this generation.
  gMatrix.builtFrom = gModel.generation;
  gMatrix.hasVel = gMatrix.hasEt = gMatrix.hasVelAndEt = false;
  gMatrix.hasIndividual = gMatrix.hasNonIndividual = false;
  gMatrix.hasNegatIndividual = gMatrix.hasNonNegatIndividual = false;
  if (!allocated) {
    // Nothing can be entered, so the run is not started and the matrix
    // stays absent.
    gMatrix.valid = false;
    return BuildStatus::kNoMemory;
  }
  gMatrix.valid = true;
  int32_t n = gModel.terms.count;
  MakeIndex(n);
  BeginConclusionEntries();
  ProtocolRunBegin();
  if (SinkTarget() == ProtocolTarget::kFile) {
    Margin();
    ProtocolWriteLn("Erstellen der Anfangsmatrix:");
    ProtocolWriteLn();
  }
  if (ProtocolGoesOn()) WriteTermList(n);
  if (ProtocolGoesOn()) EnterDiagonal(n);
  if (ProtocolGoesOn()) EnterComposites(n, kVel);
  if (ProtocolGoesOn()) EnterComposites(n, kEt);
  if (ProtocolGoesOn()) {
    EnterIndividuals(
        n, 1, 16, "Nach Regel 6.1a:", " Eintragen der Individualbegriffe:", "Individualbegriff: ");
  }
  if (ProtocolGoesOn()) {
    ListStatus(n, 2, "Eintragen der Nicht-Individualbegriffe:", "Nicht-Individualbegriff: ");
  }
  if (ProtocolGoesOn()) {
    EnterIndividuals(n, 3, 128, "Nach Regel 6.1b:", " Eintragen der Negat-Individualbegriffe:",
                     "Negat-Individualbegriff: ");
  }
  if (ProtocolGoesOn()) {
    ListStatus(n, 4,
               "Eintragen der Nicht-Negat-Individualbegriffe:", "Nicht-Negat-Individualbegriff: ");
  }
  if (ProtocolGoesOn()) EnterPremises(n);
  gModel.terms.current = gModel.terms.first;
  gModel.terms.position = 1;
  gModel.premises.current = gModel.premises.first;
  gModel.premises.position = 1;
  if (!ProtocolGoesOn()) gMatrix.valid = false;
  if (gMatrix.hasVel && gMatrix.hasEt) gMatrix.hasVelAndEt = true;
  if (SinkTarget() == ProtocolTarget::kPrinter) PrintMatrixTiles(n);
  ProtocolRunEnd("Ende der Matrixerstellung !");
  EndConclusionEntries();
  FreeIndex();
  return gMatrix.valid ? BuildStatus::kValid : BuildStatus::kInvalid;
}
