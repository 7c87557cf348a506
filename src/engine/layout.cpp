// Protocol layouts of the analysis: the pieces of a run and the blocks
// built from them in the channel's buffer.
#include "engine/layout.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <string>

#include "engine/sink.h"
#include "model/judgement.h"
#include "platform/cp437.h"

// Composes the German protocol text of a run. BeginProtocolText prepares the recurring parts in
// gLayout once: term names in fixed slots, sentence parts, margins and control strings. The block
// writers then ask the channel for room for the greatest possible length, copy the parts straight
// into its buffer and commit the end they reached. Copies go in whole steps of kLayoutStep and may
// overshoot the text, so each bound has to count that excess. The rule label, the indent and the
// control pieces are rebuilt when the label, the level or the sink's strings change.
LayoutState gLayout;

namespace {

// Pieces are put together in place: a shortage of memory cannot stop a run here.
void ClearPiece(LayoutPiece& p) {
  // The whole array is cleared, not just the used part, so that a copy in whole steps reads zeros
  // behind the text.
  std::memset(p.bytes, 0, sizeof p.bytes);
  p.length = 0;
}

// Longer than any margin (at most 255) and control strings allow: cut.
void AddToPiece(LayoutPiece& p, std::string_view text) {
  // One step at the end stays free, so a whole-step copy that starts inside the text does not read
  // past the array. Since additions are cut to this room, length cannot exceed the limit and the
  // subtraction cannot wrap.
  const size_t room = sizeof p.bytes - kLayoutStep - p.length;
  if (text.size() > room) text = text.substr(0, room);
  if (!text.empty()) std::memcpy(p.bytes + p.length, text.data(), text.size());
  p.length = static_cast<uint16_t>(p.length + text.size());
}

// Adds at most 64 blanks a turn: 150 become 64, 64 and 22. Zero or a negative count adds nothing.
void AddBlanks(LayoutPiece& p, int n) {
  static constexpr char kBlanks[64 + 1] =
      "                                                                ";
  for (; n > 0; n -= 64)
    AddToPiece(p, std::string_view(kBlanks, n < 64 ? static_cast<size_t>(n) : 64));
}

void AddMargin(LayoutPiece& p) {
  AddBlanks(p, gSettings.leftMargin);
}

void AddPiece(LayoutPiece& p, const LayoutPiece& q) {
  AddToPiece(p, std::string_view(q.bytes, q.length));
}

// The judgement texts split once at their subject: the sentence of a one-letter
// subject and an empty predicate shows where the name goes.
void SplitForms() {
  for (int f = 0; f < 8; ++f) {
    FormParts& parts = gLayout.forms[f];
    parts = FormParts{};
    std::string s = JudgementSentence("\x01", "", static_cast<uint8_t>(1u << f));
    // The marker's place divides the text: found at 5 in a string of 12 bytes, it gives a prefix
    // of 5 and a middle of 6, the marker itself being dropped.
    size_t at = s.find('\x01');
    // Each part must be shorter than one step. A form that is not gets 0xFF as its length, and its
    // sentences are written as text instead.
    if (at == std::string::npos || at >= kLayoutStep || s.size() - at - 1 >= kLayoutStep) {
      parts.prefixLength = parts.middleLength = 0xFF;  // does not fit
      continue;
    }
    parts.prefixLength = static_cast<uint8_t>(at);
    parts.middleLength = static_cast<uint8_t>(s.size() - at - 1);
    std::memcpy(parts.prefix, s.data(), at);
    std::memcpy(parts.middle, s.data() + at + 1, parts.middleLength);
  }
  for (int r = 0; r < 256; ++r) {
    const uint8_t relation = static_cast<uint8_t>(r);
    // Clearing the lowest bit leaves nothing of a single form: 4 & 3 is 0, while 6 & 5 is 4. The
    // table covers every byte value, so writing a sentence needs one lookup and no bit tests.
    const bool single = relation && !(relation & (relation - 1));
    gLayout.sentenceForm[r] = !single ? kNoSentence
                              : gLayout.forms[FormIndex(relation)].prefixLength != 0xFF
                                  ? static_cast<int8_t>(FormIndex(relation))
                                  : kLongSentence;
  }
}

// The names of every term count the program allows need no allocation.
char gStaticNames[(kMaxTerms + 1) * kLayoutStep];

// Gives each term a slot of kLayoutStep bytes at t * kLayoutStep, with the text in front and its
// length in the last byte. Slot 0 holds the text for a missing name. It reads gAnalysis.terms, so
// PrepareRun must have succeeded before.
void CollectNames() {
  const int32_t n = gAnalysis.n;
  const size_t bytes = (static_cast<size_t>(n) + 1) * kLayoutStep;
  gLayout.namesOnHeap.reset();
  if (bytes <= sizeof gStaticNames) {
    gLayout.names = gStaticNames;
    std::memset(gStaticNames, 0, bytes);
  } else {
    gLayout.namesOnHeap.reset(new (std::nothrow) char[bytes]());
    gLayout.names = gLayout.namesOnHeap.get();
    // With names null the writers fetch each name through NameOf and write it as text: slower, but
    // the run goes on.
    if (!gLayout.names) return;
  }
  char* slot = gLayout.names;
  // A text that filled the slot would be overwritten in its last byte by the length.
  static_assert(kMissingName.size() < kLayoutStep && kNameLength < kLayoutStep);
  std::memcpy(slot, kMissingName.data(), kMissingName.size());
  slot[kLayoutStep - 1] = static_cast<char>(kMissingName.size());
  for (int32_t t = 1; t <= n; ++t) {
    slot += kLayoutStep;
    const TermName& name = gAnalysis.terms[t]->name;
    std::memcpy(slot, name.text, name.length);
    slot[kLayoutStep - 1] = static_cast<char>(name.length);
  }
}

// A block of known greatest length, written into the channel's buffer in
// one go. A change of colour in the window hands the text so far on; the
// room of the rest is still there, since the buffer is then empty.
struct Block {
  // The next byte to write. It moves with each copy, and the channel learns of the new text only
  // at a commit.
  char* d;
};

bool BeginBlock(Block& b, size_t bound) {
  // The bound must cover everything up to EndBlock, overshoot included, as the copies do not check
  // for room. Without room the callers leave the block out.
  b.d = ProtocolRoom(bound);
  return b.d != nullptr;
}

void EndBlock(Block& b) {
  ProtocolCommit(b.d);
}

inline void BlockColour(Block& b, TextColour colour) {
  if (!SinkText().screen) return;
  // The text so far has to leave in the old colour, so it is committed before the switch. Without
  // a screen the block stays in one piece.
  ProtocolCommit(b.d);
  SwitchColour(colour);
  // The switch hands the buffer on, so the former position no longer marks the end of the text.
  b.d = SinkText().data + SinkText().size;
}

// A text of any length in the middle of a block: the block so far is
// committed and room for the rest (rest bytes) is taken anew.
void BlockText(Block& b, std::string_view text, size_t rest) {
  ProtocolCommit(b.d);
  ProtocolPut(text);
  // From here only rest bytes are assured; the bound given to BeginBlock no longer counts.
  b.d = ProtocolRoom(rest);
}

// A sentence that has no prepared parts (or no collected names): as text.
__attribute__((noinline)) void BlockSentenceAsText(Block& b, int32_t x, int32_t y, uint8_t relation,
                                                   size_t rest) {
  std::string s;
  AppendJudgementSentence(s, NameOf(x), NameOf(y), relation);
  BlockText(b, s, rest);
}

__attribute__((always_inline)) inline void BlockSentence(Block& b, int32_t x, int32_t y,
                                                         uint8_t relation, size_t rest) {
  // A relation with no form or several has no sentence and writes nothing; a form too long for its
  // parts, or a run without collected names, takes the path through text.
  const int8_t form = gLayout.sentenceForm[relation];
  if (form >= 0 && gLayout.names) {
    b.d = CopySentence(b.d, x, y, form);
  } else if (form == kLongSentence || (form >= 0 && !gLayout.names)) {
    BlockSentenceAsText(b, x, y, relation, rest);
  }
}

// What a ground may take, sentence or status clause, its overshoot included.
size_t gGroundBound = kSentenceBound;

void MeasureGrounds() {
  // Starts from the sentence bound again, so that a value from an earlier run does not linger.
  gGroundBound = kSentenceBound;
  for (int s = 1; s <= 6; ++s)
    gGroundBound = std::max(gGroundBound, 2 * kLayoutStep + 9 + gModel.statusNames[s].size());
}

inline size_t GroundBound(const Ground&) {
  return gGroundBound;
}

// rest: the bound of what follows the ground in the block.
inline void BlockGround(Block& b, const Ground& g, size_t rest) {
  // The relation tells the two sorts of ground apart: nonzero is a sentence about x and y, zero a
  // clause about the status of x alone.
  if (g.relation) return BlockSentence(b, g.x, g.y, g.relation, rest);
  if (gLayout.names) {
    // A number that is no term of the run falls back to slot 0, the missing name.
    const char* slot = gLayout.names + (RunTerm(g.x) ? g.x : 0) * kLayoutStep;
    b.d = CopySteps(b.d, slot, static_cast<uint8_t>(slot[kLayoutStep - 1]));
  } else {
    // The rest of this clause is still to come, so its bound is added to that of the text behind
    // the ground.
    BlockText(b, NameOf(g.x), GroundBound(g) + rest);
  }
  std::memcpy(b.d, " ein ", 5);
  b.d += 5;
  const std::string_view status = gModel.statusNames[g.status];
  std::memcpy(b.d, status.data(), status.size());
  b.d += status.size();
  std::memcpy(b.d, " ist", 4);
  b.d += 4;
}

// "Nach Regel " label ":" underline off: one piece per label, made when
// the label changes.
void PrepareRuleLabel(const char* label) {
  // Must come first: the rule line below copies pieces that contain control strings, and these may
  // belong to an earlier sink.
  CheckControlPieces();
  LayoutPiece& l = gLayout.ruleLabel;
  ClearPiece(l);
  AddToPiece(l, "Nach Regel ");
  AddToPiece(l, label);
  AddToPiece(l, ":");
  AddToPiece(l, Ctl(kUnderlineOff));
  LayoutPiece& line = gLayout.ruleLine;
  // Joins all that stands before the conclusion, so that output without colours needs a single
  // copy.
  ClearPiece(line);
  AddPiece(line, gLayout.ruleHead);
  AddPiece(line, l);
  AddPiece(line, gLayout.conclusionHead);
  // The callers compare this address, not the text. Equal text at another address only causes a
  // rebuild, but changed text at the same address would go unnoticed.
  gLayout.label = label;
}

}  // namespace

void PrepareControlPieces() {
  // Remembers which strings the pieces were made from; a writer that finds others in the sink has
  // them rebuilt.
  gLayout.strings = SinkText().strings;
  for (int i = kBoldOn; i <= kCondensedOff; ++i) {
    ClearPiece(gLayout.control[i]);
    AddToPiece(gLayout.control[i], Ctl(static_cast<ControlString>(i)));
  }
  LayoutPiece& head = gLayout.ruleHead;
  ClearPiece(head);
  AddMargin(head);
  AddToPiece(head, "       ");
  AddToPiece(head, Ctl(kUnderlineOn));
  LayoutPiece& conclusion = gLayout.conclusionHead;
  ClearPiece(conclusion);
  AddToPiece(conclusion, "\r\n\r\n");
  AddMargin(conclusion);
  AddToPiece(conclusion, Ctl(kBoldOn));
  AddBlanks(conclusion, 13);
  LayoutPiece& first = gLayout.firstGround;
  ClearPiece(first);
  // Ends the bold type that the conclusion head switched on, so the two pieces belong on either
  // side of one sentence.
  AddToPiece(first, Ctl(kBoldOff));
  AddToPiece(first, "\r\n\r\n");
  AddMargin(first);
  AddToPiece(first, "       weil: ");
  LayoutPiece& further = gLayout.furtherGround;
  ClearPiece(further);
  AddToPiece(further, "\r\n");
  AddMargin(further);
  AddToPiece(further, "        und: ");
  // The joined rule line still contains the old heads, so the next block must build it anew.
  gLayout.label = nullptr;
}

void PrepareIndentPiece() {
  // Noted so that WriteCheckRuleLine can see when the level has moved. A margin of 5 and level 13
  // give 18 blanks.
  gLayout.level = gAnalysis.level;
  ClearPiece(gLayout.indent);
  AddMargin(gLayout.indent);
  AddBlanks(gLayout.indent, gLayout.level);
}

// Needs gAnalysis.n and the term nodes, and must run before the first block of a run. The margin
// setting is read here into the pieces.
void BeginProtocolText() {
  gLayout.n = gAnalysis.n;
  SplitForms();
  CollectNames();
  MeasureGrounds();
  ClearPiece(gLayout.margin);
  AddMargin(gLayout.margin);
  PrepareControlPieces();
  PrepareIndentPiece();
}

// Also called before a run and after a failed preparation, so it has to work when nothing was
// prepared. The pointer to the names is cleared before the heap block it may lead to is freed.
void EndProtocolText() {
  gLayout.label = nullptr;
  gLayout.names = nullptr;
  gLayout.namesOnHeap.reset();
  gLayout.n = 0;
}

void PutIntAsText(long value, int width) {
  char digits[24];
  int k = 0;
  bool negative = value < 0;
  // Negated as unsigned, since the smallest long has no positive counterpart of its own type.
  unsigned long v =
      negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  // Digits come out last first and are turned round below: -42 at width 5 collects 2, 4 and the
  // sign, then puts two blanks and "-42". Running at least once gives zero its digit.
  do {
    digits[k++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  if (negative) digits[k++] = '-';
  PutBlanks(width - k);
  char text[24];
  for (int i = 0; i < k; ++i) text[i] = digits[k - 1 - i];
  Put(std::string_view(text, static_cast<size_t>(k)));
}

void PutSentenceAsText(int32_t x, int32_t y, uint8_t relation) {
  std::string s;
  AppendJudgementSentence(s, NameOf(x), NameOf(y), relation);
  Put(s);
}

void FlushProtocolText() {
  ProtocolHandOn();
}

void PutBright() {
  if (SinkText().screen) SwitchColour(TextColour::kBright);
}
void PutBlue() {
  if (SinkText().screen) SwitchColour(TextColour::kBlue);
}
void PutNormal() {
  if (SinkText().screen) SwitchColour(TextColour::kNormal);
}

// Yields the same clause as BlockGround, for callers that write piece by piece.
void PutStatusClause(int32_t x, int status) {
  PutName(x);
  Put(" ein ");
  Put(gModel.statusNames[status]);
  Put(" ist");
}

void WritePassRuleLine(const char* label, bool blue) {
  // The prepared label holds only for the same label and the same control strings; either change
  // rebuilds it.
  if (label != gLayout.label || gLayout.strings != SinkText().strings) PrepareRuleLabel(label);
  Block b;
  if (!BeginBlock(b,
                  PieceBound(gLayout.ruleHead) + PieceBound(gLayout.ruleLabel) + 2 * kLayoutStep))
    return;
  b.d = CopyPiece(b.d, gLayout.ruleHead);
  if (blue) BlockColour(b, TextColour::kBlue);
  b.d = CopyPiece(b.d, gLayout.ruleLabel);
  BlockColour(b, TextColour::kNormal);
  std::memcpy(b.d, "\r\n\r\n", 4);
  b.d += 4;
  EndBlock(b);
}

// The grounds and the empty line after them, their overshoot included.
static inline size_t GroundsBound(int count) {
  // Counts a connecting piece for each ground, although the first has none, and two steps for the
  // closing line ends.
  return 2 * kLayoutStep +
         static_cast<size_t>(count) * (gGroundBound + PieceBound(gLayout.furtherGround));
}

// From the first ground on; the block is open with room for all of it.
__attribute__((always_inline)) static inline void BlockGrounds(Block& b, const Ground* grounds,
                                                               int count) {
  for (int i = 0; i < count; ++i) {
    if (i) b.d = CopyPiece(b.d, gLayout.furtherGround);
    // Of three grounds the first leaves room for two more, the last only for the line ends.
    BlockGround(b, grounds[i], GroundsBound(count - i - 1));
  }
  std::memcpy(b.d, "\r\n\r\n", 4);
  b.d += 4;
}

void WritePassGrounds(const Ground* grounds, int count) {
  CheckControlPieces();
  Block b;
  if (!BeginBlock(b, GroundsBound(count) + PieceBound(gLayout.firstGround))) return;
  // margin, "       weil: " is the end of the piece after a conclusion.
  const LayoutPiece& first = gLayout.firstGround;
  // WriteStatusConclusion has already ended bold type and put the empty line, so both are passed
  // over: with a bold-off string of 2 bytes the copy starts at byte 6, the margin.
  const size_t skip = Ctl(kBoldOff).size() + 4;
  b.d = CopySteps(b.d, first.bytes + skip, first.length - skip);
  BlockGrounds(b, grounds, count);
  EndBlock(b);
  PollRun();
}

void WritePassBlock(int reserve, const char* label, int32_t x, int32_t y, uint8_t relation,
                    const Ground* grounds, int count) {
  // The bulk of a protocol: not laid out where nobody reads it.
  if (SinkText().unread) return PollRun();
  ReserveProtocolLines(reserve);
  if (label != gLayout.label || gLayout.strings != SinkText().strings) PrepareRuleLabel(label);
  const size_t rest = GroundsBound(count);
  const size_t bound = PieceBound(gLayout.ruleHead) + PieceBound(gLayout.ruleLabel) +
                       PieceBound(gLayout.conclusionHead) + kSentenceBound +
                       PieceBound(gLayout.firstGround) + rest;
  Block b;
  if (!BeginBlock(b, bound)) return;
  // Colour changes fall between the pieces on a screen, so they are copied singly; otherwise the
  // joined line has the same bytes.
  if (SinkText().screen) {
    b.d = CopyPiece(b.d, gLayout.ruleHead);
    BlockColour(b, TextColour::kBlue);
    b.d = CopyPiece(b.d, gLayout.ruleLabel);
    BlockColour(b, TextColour::kNormal);
    b.d = CopyPiece(b.d, gLayout.conclusionHead);
    BlockColour(b, TextColour::kBright);
  } else {
    b.d = CopyPiece(b.d, gLayout.ruleLine);
  }
  // The rest handed over covers the grounds too, in case the sentence has to go out as text.
  BlockSentence(b, x, y, relation, PieceBound(gLayout.firstGround) + rest);
  BlockColour(b, TextColour::kNormal);
  b.d = CopyPiece(b.d, gLayout.firstGround);
  BlockGrounds(b, grounds, count);
  EndBlock(b);
  PollRun();
}

void WriteCheckRuleLine(const char* label) {
  // The level differs between the initial phase and the passes, so the indent is checked before
  // use.
  if (gLayout.level != gAnalysis.level) PrepareIndentPiece();
  if (label != gLayout.label || gLayout.strings != SinkText().strings) PrepareRuleLabel(label);
  Block b;
  if (!BeginBlock(b, PieceBound(gLayout.indent) + PieceBound(gLayout.control[kUnderlineOn]) +
                         PieceBound(gLayout.ruleLabel) + 2 * kLayoutStep))
    return;
  b.d = CopyPiece(b.d, gLayout.indent);
  BlockColour(b, TextColour::kBlue);
  b.d = CopyPiece(b.d, gLayout.control[kUnderlineOn]);
  b.d = CopyPiece(b.d, gLayout.ruleLabel);
  BlockColour(b, TextColour::kNormal);
  std::memcpy(b.d, "\r\n\r\n", 4);
  b.d += 4;
  EndBlock(b);
}

namespace {

// Fixed texts of the check blocks, copied in whole steps from padded copies.
struct StepText {
  // The unused tail is zero and belongs to the array, so whole-step copies of a short text read
  // only defined bytes.
  char bytes[3 * kLayoutStep];
  uint8_t length;
};
constexpr StepText Padded(std::string_view text) {
  StepText t{};
  // For the constexpr texts a string longer than the array does not compile.
  for (size_t i = 0; i < text.size(); ++i) t.bytes[i] = text[i];
  t.length = static_cast<uint8_t>(text.size());
  return t;
}
inline char* CopyText(char* d, const StepText& t) {
  return CopySteps(d, t.bytes, t.length);
}
constexpr StepText kBlanks6 = Padded("      ");
constexpr StepText kWeil = Padded("weil: ");
constexpr StepText kTwoLineEnds = Padded("\r\n\r\n");

inline char* CopyNumber(char* d, uint32_t v) {
  // Ten digits hold the largest 32-bit value. For 307 they are stored as 7, 0, 3 and copied
  // backwards, without overshoot.
  char digits[10];
  int k = 0;
  do {
    digits[k++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  while (k) *d++ = digits[--k];
  return d;
}

// A term's name; the text itself where the names could not be collected.
inline void BlockName(Block& b, int32_t t, size_t rest) {
  if (!gLayout.names) return BlockText(b, NameOf(t), rest);
  const char* slot = gLayout.names + (RunTerm(t) ? t : 0) * kLayoutStep;
  b.d = CopySteps(b.d, slot, static_cast<uint8_t>(slot[kLayoutStep - 1]));
}

}  // namespace

void WriteStatusConsequenceBlock(const char* label, int32_t x, int32_t y, uint8_t relation,
                                 int32_t a, std::string_view status) {
  // Comes first because it commits its own block and brings the indent piece, used again below, to
  // the current level.
  WriteCheckRuleLine(label);
  CheckControlPieces();
  // Behind the sentence: bold off, the empty line, "weil: " and the status line.
  const size_t tail = PieceBound(gLayout.control[kBoldOff]) + 2 * kLayoutStep +
                      PieceBound(gLayout.indent) + 4 * kLayoutStep + status.size() +
                      2 * kLayoutStep;
  Block b;
  if (!BeginBlock(b, PieceBound(gLayout.indent) + PieceBound(gLayout.control[kBoldOn]) +
                         kLayoutStep + kSentenceBound + tail))
    return;
  b.d = CopyPiece(b.d, gLayout.indent);
  b.d = CopyPiece(b.d, gLayout.control[kBoldOn]);
  b.d = CopyText(b.d, kBlanks6);
  BlockColour(b, TextColour::kBright);
  BlockSentence(b, x, y, relation, tail);
  BlockColour(b, TextColour::kNormal);
  b.d = CopyPiece(b.d, gLayout.control[kBoldOff]);
  b.d = CopyText(b.d, kTwoLineEnds);
  b.d = CopyPiece(b.d, gLayout.indent);
  b.d = CopyText(b.d, kWeil);
  BlockName(b, a, 3 * kLayoutStep + status.size());
  *b.d++ = ' ';
  std::memcpy(b.d, status.data(), status.size());
  b.d += status.size();
  std::memcpy(b.d, " ist\r\n\r\n", 8);
  b.d += 8;
  EndBlock(b);
}

// Names the cell and the two forms that clash in it, then gives both as sentences. With x = 1, y =
// 4, i = 3 and j = 5 the first line reads "Widerspruch 5 in Feld 3,5:".
void WriteContradictionBlock(int32_t i, int32_t j, uint8_t x, uint8_t y) {
  CheckControlPieces();
  static constexpr StepText kContradiction = Padded("Widerspruch ");
  static constexpr StepText kInField = Padded(" in Feld ");
  static constexpr StepText kContradictory = Padded("Die Begriffslage ist widersprüchlich !"_cp437);
  const LayoutPiece& on = gLayout.control[kBoldOn];
  const LayoutPiece& off = gLayout.control[kBoldOff];
  // A sentence line, and what follows the last one: the empty line and the verdict.
  const size_t line = PieceBound(gLayout.margin) + kLayoutStep + kSentenceBound + kLayoutStep;
  const size_t tail = 2 * kLayoutStep + PieceBound(gLayout.margin) + PieceBound(on) +
                      3 * kLayoutStep + PieceBound(off) + kLayoutStep;
  Block b;
  if (!BeginBlock(b, PieceBound(gLayout.margin) + PieceBound(on) + 6 * kLayoutStep +
                         PieceBound(off) + kLayoutStep + 2 * line + tail))
    return;
  b.d = CopyPiece(b.d, gLayout.margin);
  b.d = CopyPiece(b.d, on);
  b.d = CopyText(b.d, kContradiction);
  b.d = CopyNumber(b.d, static_cast<uint32_t>(x + y));
  b.d = CopyText(b.d, kInField);
  b.d = CopyNumber(b.d, static_cast<uint32_t>(i));
  *b.d++ = ',';
  b.d = CopyNumber(b.d, static_cast<uint32_t>(j));
  *b.d++ = ':';
  b.d = CopyPiece(b.d, off);
  b.d = CopyText(b.d, kTwoLineEnds);
  for (int s = 0; s < 2; ++s) {
    b.d = CopyPiece(b.d, gLayout.margin);
    b.d = CopyText(b.d, kBlanks6);
    // After the first sentence its line end, a whole second line and the verdict are still to
    // come; after the second, only its line end and the verdict.
    BlockSentence(b, i, j, s ? y : x, kLayoutStep + (s ? 0 : line) + tail);
    std::memcpy(b.d, "\r\n", 2);
    b.d += 2;
  }
  std::memcpy(b.d, "\r\n", 2);
  b.d += 2;
  b.d = CopyPiece(b.d, gLayout.margin);
  b.d = CopyPiece(b.d, on);
  b.d = CopyText(b.d, kContradictory);
  b.d = CopyPiece(b.d, off);
  b.d = CopyText(b.d, kTwoLineEnds);
  EndBlock(b);
}

// The control strings are nested: wide type ends before the outer one that was switched on first.
void WriteSectionHeading(std::string_view text, ControlString on, ControlString off, bool poll) {
  ReserveProtocolLines(2);
  PutMargin();
  PutBright();
  PutControl(on);
  PutControl(kWideOn);
  Put(text);
  PutControl(kWideOff);
  PutControl(off);
  PutLine();
  PutNormal();
  PutLine();
  // Passes turns this off for the pass number, since a group heading that polls follows directly.
  if (poll) PollRun();
}
