// Protocol layouts of the analysis and the buffered writer under them.
#include "analysis/layout.h"

#include <cstddef>
#include <memory>
#include <new>
#include <string>

#include "model/judgement.h"
#include "protocol/channel.h"
#include "ui/screen.h"

namespace {

// The file gets the text in pieces of about this size, each with one write.
constexpr size_t kProtocolPiece = 1 << 20;
constexpr size_t kCapacity = 2 * kProtocolPiece;
// Room behind the capacity: a copy in 16-byte steps may write past its end.
constexpr size_t kTail = 64;
constexpr size_t kStep = 16;
char gFallbackRoom[(64 << 10) + kTail];

// A text that stays the same for a run, followed by zeros so that it can be
// read in whole 16-byte steps.
struct Piece {
  std::string bytes;
  size_t length;
};

void SetPiece(Piece& p, std::string_view text) {
  p.bytes.assign(text);
  p.bytes.append(kStep, '\0');
  p.length = text.size();
}

// The sentence of a form split at the subject, each part padded to one step.
struct FormParts {
  char prefix[kStep];
  char middle[kStep];
  uint8_t prefixLength, middleLength;
  bool fits;  // both parts shorter than a step
};

// By relation: the form index of a single form whose parts fit, kNoSentence
// for any other value but a single form, kLongSentence for a single form
// that does not fit.
constexpr int8_t kNoSentence = -1;
constexpr int8_t kLongSentence = -2;

struct LayoutState {
  // No colours to switch (file and printer): a pass block is gathered in one go.
  bool plain;
  FormParts forms[8];
  int8_t sentenceForm[256];
  // The names of the run's terms, one step each, the length in the last
  // byte; slot 0 holds the name of a term outside the run. Without them
  // (more terms than the static table holds and no memory) plain is off.
  char* names;
  std::unique_ptr<char[]> namesOnHeap;
  // Behind the label: margin, bold on and the indentation of the conclusion.
  const char* label;
  Piece ruleLine;
  Piece ruleHead;        // margin, 7 blanks, underline on, "Nach Regel "
  Piece ruleTail;        // ":", underline off, two line ends
  Piece conclusionHead;  // margin, bold on, 13 blanks
  Piece firstGround;     // bold off, two line ends, margin, "       weil: "
  Piece furtherGround;   // line end, margin, "        und: "
};
// Writes a run's protocol blocks by copying prepared pieces, padded to 16-byte steps, through a
// cursor into the channel's buffer. BeginProtocolText fills gLayout from the run's names, sentence
// forms, settings and control strings and must come before the writers; EndProtocolText lets the
// names go. A block writer renews stale pieces, adds up a bound, opens a Block with that room,
// copies and commits. Copies in whole steps can write up to 15 bytes past the new cursor, and the
// bounds have to cover this. gLayout also records the label, level and control string count its
// pieces were made for, so a change is noticed at the next block.
LayoutState gLayout;

// The judgement texts split once at their subject: the sentence of a one-letter
// subject and an empty predicate shows where the name goes.
void SplitForms() {
  for (int f = 0; f < 8; ++f) {
    FormParts& parts = gLayout.forms[f];
    parts = FormParts{};
    std::string s = JudgementSentence("\x01", "", static_cast<uint8_t>(1u << f));
    size_t at = s.find('\x01');
    if (at == std::string::npos || at >= kStep || s.size() - at - 1 >= kStep) continue;
    parts.prefixLength = static_cast<uint8_t>(at);
    parts.middleLength = static_cast<uint8_t>(s.size() - at - 1);
    std::memcpy(parts.prefix, s.data(), at);
    std::memcpy(parts.middle, s.data() + at + 1, parts.middleLength);
    parts.fits = true;
  }
  for (int r = 0; r < 256; ++r) {
    const uint8_t relation = static_cast<uint8_t>(r);
    const bool single = relation && !(relation & (relation - 1));
    gLayout.sentenceForm[r] = !single ? kNoSentence
                              : gLayout.forms[FormIndex(relation)].fits
                                  ? static_cast<int8_t>(FormIndex(relation))
                                  : kLongSentence;
  }
}

// The names of every term count the program allows need no allocation.
char gStaticNames[(kMaxTerms + 1) * kStep];

bool CollectNames() {
  const int32_t n = gAnalysis.n;
  const size_t bytes = (static_cast<size_t>(n) + 1) * kStep;
  gLayout.namesOnHeap.reset();
  if (bytes <= sizeof gStaticNames) {
    gLayout.names = gStaticNames;
    std::memset(gStaticNames, 0, bytes);
  } else {
    gLayout.namesOnHeap.reset(new (std::nothrow) char[bytes]());
    gLayout.names = gLayout.namesOnHeap.get();
    if (!gLayout.names) return false;
  }
  char* slot = gLayout.names;
  static_assert(kMissingName.size() < kStep && kNameLength < kStep);
  std::memcpy(slot, kMissingName.data(), kMissingName.size());
  slot[kStep - 1] = static_cast<char>(kMissingName.size());
  for (int32_t t = 1; t <= n; ++t) {
    slot += kStep;
    const TermName& name = gAnalysis.terms[t]->name;
    std::memcpy(slot, name.text, name.length);
    slot[kStep - 1] = static_cast<char>(name.length);
  }
  return true;
}

// Copies one step; the source must be readable for a whole step and the
// destination has the tail behind it.
__attribute__((always_inline)) inline char* CopyStep(char* d, const char* s, size_t length) {
  std::memcpy(d, s, kStep);
  return d + length;
}
__attribute__((always_inline)) inline char* CopyPiece(char* d, const Piece& p) {
  const char* s = p.bytes.data();
  for (size_t i = 0; i < p.length; i += kStep) std::memcpy(d + i, s + i, kStep);
  return d + p.length;
}
inline char* CopyText(char* d, std::string_view text) {
  if (!text.empty()) std::memcpy(d, text.data(), text.size());
  return d + text.size();
}

inline char* CopyName(char* d, int32_t t) {
  const char* slot = gLayout.names + (t >= 1 && t <= gAnalysis.n ? t : 0) * kStep;
  return CopyStep(d, slot, static_cast<uint8_t>(slot[kStep - 1]));
}
// The same for a term known to be one of the run.
__attribute__((always_inline)) inline char* CopyRunName(char* d, int32_t t) {
  const char* slot = gLayout.names + static_cast<size_t>(t) * kStep;
  return CopyStep(d, slot, static_cast<uint8_t>(slot[kStep - 1]));
}

// Room for at most bound bytes (a step beyond what is written included), or
// nullptr when even an empty buffer is too small.
char* Room(size_t bound) {
  PendingText& t = gAnalysis.text;
  if (bound > t.capacity - t.size) {
    FlushProtocolText();
    if (bound > t.capacity) return nullptr;
  }
  return t.data + t.size;
}

void Commit(char* end) {
  gAnalysis.text.size = static_cast<size_t>(end - gAnalysis.text.data);
}

constexpr size_t kSentenceBound = 4 * kStep;

// A single form as the judgement texts give it; nothing for any other value.
// The form must fit (FormsFit).
inline char* CopySentence(char* d, int32_t x, int32_t y, uint8_t relation) {
  const int8_t form = gLayout.sentenceForm[relation];
  if (form < 0) return d;
  const FormParts& f = gLayout.forms[form];
  d = CopyStep(d, f.prefix, f.prefixLength);
  d = CopyName(d, x);
  d = CopyStep(d, f.middle, f.middleLength);
  return CopyName(d, y);
}
// The same for two terms of the run.
__attribute__((always_inline)) inline char* CopyRunSentence(char* d, int32_t x, int32_t y,
                                                            uint8_t relation) {
  const int8_t form = gLayout.sentenceForm[relation];
  if (form < 0) return d;
  const FormParts& f = gLayout.forms[form];
  d = CopyStep(d, f.prefix, f.prefixLength);
  d = CopyRunName(d, x);
  d = CopyStep(d, f.middle, f.middleLength);
  return CopyRunName(d, y);
}

inline bool FormsFit(uint8_t relation) {
  return gLayout.sentenceForm[relation] != kLongSentence;
}

inline bool RunTerm(int32_t t) {  // 1 <= t <= n in one comparison
  return static_cast<uint32_t>(t) - 1u < static_cast<uint32_t>(gAnalysis.n);
}

void PrepareRuleLine(const char* label) {
  std::string s(gLayout.ruleHead.bytes.data(), gLayout.ruleHead.length);
  s += label;
  s.append(gLayout.ruleTail.bytes.data(), gLayout.ruleTail.length);
  s.append(gLayout.conclusionHead.bytes.data(), gLayout.conclusionHead.length);
  SetPiece(gLayout.ruleLine, s);
  gLayout.label = label;
}

}  // namespace

void BeginProtocolText() {
  PendingText& t = gAnalysis.text;
  // Left unwritten: a short run touches only the pages it fills. Without
  // the memory the text goes out in the smaller pieces of a fixed buffer.
  t.room.reset(new (std::nothrow) char[kCapacity + kTail]);
  if (t.room) {
    t.data = t.room.get();
    t.capacity = kCapacity;
  } else {
    t.data = gFallbackRoom;
    t.capacity = sizeof gFallbackRoom - kTail;
  }
  t.size = 0;
  SplitForms();
  gLayout.plain = CollectNames() && !ProtocolToScreen();
  gLayout.label = nullptr;
  const std::string margin(static_cast<size_t>(gSettings.leftMargin > 0 ? gSettings.leftMargin : 0),
                           ' ');
  SetPiece(gLayout.ruleHead, margin + "       " + Ctl(kUnderlineOn) + "Nach Regel ");
  SetPiece(gLayout.ruleTail, ":" + Ctl(kUnderlineOff) + "\r\n\r\n");
  SetPiece(gLayout.conclusionHead, margin + Ctl(kBoldOn) + std::string(13, ' '));
  SetPiece(gLayout.firstGround, Ctl(kBoldOff) + "\r\n\r\n" + margin + "       weil: ");
  SetPiece(gLayout.furtherGround, "\r\n" + margin + "        und: ");
}

void EndProtocolText() {
  PendingText& t = gAnalysis.text;
  t.room.reset();
  t.data = nullptr;
  t.size = t.capacity = 0;
  gLayout.label = nullptr;
  gLayout.names = nullptr;
  gLayout.namesOnHeap.reset();
}

void PutLarge(std::string_view text) {
  FlushProtocolText();
  PendingText& t = gAnalysis.text;
  if (text.size() > t.capacity) {
    ProtocolWrite(text);
    return;
  }
  std::memcpy(t.data, text.data(), text.size());
  t.size = text.size();
}

void PutBlanks(int n) {
  static constexpr char kBlanks[64] = {
      ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
      ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
      ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
      ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  for (; n > 0; n -= 64) Put(std::string_view(kBlanks, n < 64 ? static_cast<size_t>(n) : 64));
}

void PutInt(long value, int width) {
  char digits[24];
  int k = 0;
  bool negative = value < 0;
  unsigned long v =
      negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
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

void PutSentence(int32_t x, int32_t y, uint8_t relation) {
  if (!IsSingleForm(relation)) return;
  const FormParts& f = gLayout.forms[FormIndex(relation)];
  if (!f.fits) {
    std::string s;
    AppendJudgementSentence(s, NameOf(x), NameOf(y), relation);
    Put(s);
    return;
  }
  Put(std::string_view(f.prefix, f.prefixLength));
  Put(NameOf(x));
  Put(std::string_view(f.middle, f.middleLength));
  Put(NameOf(y));
}
void PutMargin() {
  PutBlanks(gSettings.leftMargin);
}
void PutIndent() {
  PutMargin();
  PutBlanks(gAnalysis.level);
}

void FlushProtocolText() {
  PendingText& t = gAnalysis.text;
  if (!t.size) return;
  ProtocolWrite(std::string_view(t.data, t.size));
  t.size = 0;
}

// Colours only matter in the protocol window; text written so far keeps
// the colour it was gathered in.
static void SwitchColour(void (*colour)()) {
  if (!ProtocolToScreen()) return;
  FlushProtocolText();
  colour();
}
void PutBright() {
  SwitchColour(WhiteText);
}
void PutBlue() {
  SwitchColour(BlueText);
}
void PutNormal() {
  SwitchColour(CyanText);
}

// Uses the same words as the status clause in BlockGround, so a change of wording concerns both.
// It goes through the channel part by part and needs no bound.
void PutStatusClause(int32_t x, int status) {
  PutName(x);
  Put(" ein ");
  Put(gModel.statusNames[status]);
  Put(" ist");
}

void ReserveProtocolLines(int n) {
  if (!ProtocolToPrinter()) return;
  FlushProtocolText();
  ReserveLines(n);
}

// The window and the printer get every step as it is made; the file gets
// the text in large pieces.
void PollRun() {
  if (gProtocol.channelDevice != kTargetFile || gAnalysis.text.size >= kProtocolPiece)
    FlushProtocolText();
  PollProtocolKeys(gAnalysis.n);
}

void WritePassRuleLine(const char* label, bool blue) {
  PutMargin();
  PutBlanks(7);
  PutControl(kUnderlineOn);
  if (blue) PutBlue();
  Put("Nach Regel ");
  Put(label);
  Put(":");
  PutControl(kUnderlineOff);
  PutNormal();
  PutLine();
  PutLine();
}

static void PutGround(const Ground& g) {
  if (g.relation)
    PutSentence(g.x, g.y, g.relation);
  else
    PutStatusClause(g.x, g.status);
}

void WritePassGrounds(const Ground* grounds, int count) {
  for (int i = 0; i < count; ++i) {
    PutMargin();
    Put(i == 0 ? "       weil: " : "        und: ");
    PutGround(grounds[i]);
    PutLine();
  }
  PutLine();
  PollRun();
}

// The common block of the rules on two relations: two sentences as grounds,
// every term one of the run.
static bool GatherTwoSentenceBlock(int32_t x, int32_t y, uint8_t relation, const Ground* grounds) {
  const Ground& a = grounds[0];
  const Ground& b = grounds[1];
  if (!a.relation || !b.relation || !FormsFit(a.relation) || !FormsFit(b.relation) || !RunTerm(x) ||
      !RunTerm(y) || !RunTerm(a.x) || !RunTerm(a.y) || !RunTerm(b.x) || !RunTerm(b.y))
    return false;
  const size_t bound = gLayout.ruleLine.length + gLayout.firstGround.length +
                       gLayout.furtherGround.length + 3 * kSentenceBound + 2 * kStep;
  char* d = Room(bound);
  if (!d) return false;
  d = CopyPiece(d, gLayout.ruleLine);
  d = CopyRunSentence(d, x, y, relation);
  d = CopyPiece(d, gLayout.firstGround);
  d = CopyRunSentence(d, a.x, a.y, a.relation);
  d = CopyPiece(d, gLayout.furtherGround);
  d = CopyRunSentence(d, b.x, b.y, b.relation);
  std::memcpy(d, "\r\n\r\n", 4);
  Commit(d + 4);
  return true;
}

// The pass block without colours, copied piece by piece into the buffer.
static bool GatherPassBlock(const char* label, int32_t x, int32_t y, uint8_t relation,
                            const Ground* grounds, int count) {
  if (!FormsFit(relation)) return false;
  if (label != gLayout.label) PrepareRuleLine(label);
  if (count == 2 && GatherTwoSentenceBlock(x, y, relation, grounds)) return true;
  size_t bound = gLayout.ruleLine.length + kSentenceBound + gLayout.firstGround.length +
                 static_cast<size_t>(count) * (gLayout.furtherGround.length + kStep) + 2 * kStep;
  for (int i = 0; i < count; ++i) {
    const Ground& g = grounds[i];
    if (g.relation ? !FormsFit(g.relation) : g.status < 1 || g.status > 6) return false;
    bound += g.relation ? kSentenceBound : kStep + gModel.statusNames[g.status].size() + 16;
  }
  char* d = Room(bound);
  if (!d) return false;
  d = CopyPiece(d, gLayout.ruleLine);
  d = CopySentence(d, x, y, relation);
  d = CopyPiece(d, gLayout.firstGround);
  for (int i = 0; i < count; ++i) {
    const Ground& g = grounds[i];
    if (i) d = CopyPiece(d, gLayout.furtherGround);
    if (g.relation) {
      d = CopySentence(d, g.x, g.y, g.relation);
    } else {
      d = CopyName(d, g.x);
      d = CopyText(d, " ein ");
      d = CopyText(d, gModel.statusNames[g.status]);
      d = CopyText(d, " ist");
    }
  }
  d = CopyText(d, "\r\n\r\n");
  Commit(d);
  return true;
}

void WritePassBlock(int reserve, const char* label, int32_t x, int32_t y, uint8_t relation,
                    const Ground* grounds, int count) {
  ReserveProtocolLines(reserve);
  if (gLayout.plain && GatherPassBlock(label, x, y, relation, grounds, count)) {
    PollRun();
    return;
  }
  WritePassRuleLine(label, true);
  PutMargin();
  PutControl(kBoldOn);
  PutBlanks(13);
  PutBright();
  PutSentence(x, y, relation);
  PutNormal();
  PutControl(kBoldOff);
  PutLine();
  PutLine();
  WritePassGrounds(grounds, count);
}

void WriteCheckRuleLine(const char* label) {
  PutIndent();
  PutBlue();
  PutControl(kUnderlineOn);
  Put("Nach Regel ");
  Put(label);
  Put(":");
  PutControl(kUnderlineOff);
  PutNormal();
  PutLine();
  PutLine();
}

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
  // The colour goes back after the heading's line end. Wide print was closed before the outer
  // pair, the reverse of the order in which they were opened.
  PutNormal();
  PutLine();
  if (poll) PollRun();
}
