// The protocol layouts of the analysis: every block assembled from pieces
// prepared once per run (margin, indentations, control strings, the names
// of the terms, the sentence forms split at their subject) straight into
// the protocol channel's one buffer; colours only for the screen, page
// reservations only for the printer; the pass block, the check block and
// the section heading.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "engine/rules.h"
#include "engine/sink.h"
#include "model/settings.h"

// Pieces are copied in whole steps: the channel's buffer has room behind
// what is committed, and every piece is padded with zeros.
constexpr size_t kLayoutStep = 16;

// A text that stays the same for a run, padded to whole steps.
struct LayoutPiece {
  char bytes[512];
  uint16_t length;
};

// The sentence of a form split at the subject, each part padded to one step.
struct FormParts {
  char prefix[kLayoutStep];
  char middle[kLayoutStep];
  uint8_t prefixLength, middleLength;
};

// By relation: the form index of a single form whose parts fit in a step,
// kNoSentence for a value that is no single form, kLongSentence for a form
// with a longer part.
constexpr int8_t kNoSentence = -1;
constexpr int8_t kLongSentence = -2;

struct LayoutState {
  FormParts forms[8];
  int8_t sentenceForm[256];
  // The names of the run's terms, one step each, the length in the last
  // byte; slot 0 holds the name of a term outside the run. nullptr when
  // there are more terms than the static table holds and no memory.
  char* names;
  std::unique_ptr<char[]> namesOnHeap;
  int32_t n;
  // What the pieces were prepared for: the count of control string
  // changes of the channel and the level of the indentation.
  unsigned strings;
  int level;
  LayoutPiece margin;
  LayoutPiece indent;  // margin and level
  LayoutPiece control[kControlStrings];
  // The pass block: margin, 7 blanks, underline on | "Nach Regel " label
  // ":" underline off | two line ends, margin, bold on, 13 blanks | the
  // conclusion | bold off, two line ends, margin, "       weil: " | the
  // ground | line end, margin, "        und: " | ...
  LayoutPiece ruleHead, conclusionHead, firstGround, furtherGround;
  const char* label;  // the label ruleLabel was made for
  LayoutPiece ruleLabel;
  LayoutPiece
      ruleLine;  // ruleHead, ruleLabel and conclusionHead in one, where no colour comes between
};
extern LayoutState gLayout;

// The layout of a run, after the channel is open and before the first text.
void BeginProtocolText();
void EndProtocolText();

// Made again when the active control strings or the level changed.
void PrepareControlPieces();
void PrepareIndentPiece();
inline void CheckControlPieces() {
  if (gLayout.strings != SinkText().strings) PrepareControlPieces();
}

__attribute__((always_inline)) inline char* CopySteps(char* d, const char* s, size_t length) {
  for (size_t i = 0; i < length; i += kLayoutStep) std::memcpy(d + i, s + i, kLayoutStep);
  return d + length;
}
__attribute__((always_inline)) inline char* CopyPiece(char* d, const LayoutPiece& p) {
  return CopySteps(d, p.bytes, p.length);
}
// Room that a piece needs, its overshoot included.
inline size_t PieceBound(const LayoutPiece& p) {
  return p.length + kLayoutStep;
}

inline bool RunTerm(int32_t t) {  // 1 <= t <= n in one comparison
  return static_cast<uint32_t>(t) - 1u < static_cast<uint32_t>(gLayout.n);
}

inline void Put(std::string_view text) {
  ProtocolPut(text);
}
inline void PutLine() {  // end of line
  Put("\r\n");
}
inline void PutPiece(const LayoutPiece& p) {
  char* d = ProtocolRoom(sizeof p.bytes);
  if (!d) return ProtocolPut(std::string_view(p.bytes, p.length));
  ProtocolCommit(CopyPiece(d, p));
}
inline void PutBlanks(int n) {
  static constexpr char kBlanks[64 + 1] =
      "                                                                ";
  while (n > 0) {
    const int k = n < 64 ? n : 64;
    char* d = ProtocolRoom(64);
    if (!d) {
      ProtocolPut(std::string_view(kBlanks, static_cast<size_t>(k)));
    } else {
      std::memcpy(d, kBlanks, 64);
      ProtocolCommit(d + k);
    }
    n -= k;
  }
}
void PutIntAsText(long value, int width);
// Term numbers and counts: up to three digits without a division loop.
inline void PutInt(long value, int width = 0) {
  char* d = ProtocolRoom(kLayoutStep);
  if (!d || value < 0 || value > 999 || width > 3) return PutIntAsText(value, width);
  const unsigned v = static_cast<unsigned>(value);
  const int digits = v >= 100 ? 3 : v >= 10 ? 2 : 1;
  std::memcpy(d, "   ", 4);
  d += width > digits ? width - digits : 0;
  if (digits == 3) *d++ = static_cast<char>('0' + v / 100);
  if (digits >= 2) *d++ = static_cast<char>('0' + v / 10 % 10);
  *d++ = static_cast<char>('0' + v % 10);
  ProtocolCommit(d);
}
inline void PutName(int32_t t) {
  char* d = ProtocolRoom(2 * kLayoutStep);
  if (!d || !gLayout.names) return ProtocolPut(NameOf(t));
  const char* slot = gLayout.names + (RunTerm(t) ? t : 0) * kLayoutStep;
  std::memcpy(d, slot, kLayoutStep);
  ProtocolCommit(d + static_cast<uint8_t>(slot[kLayoutStep - 1]));
}
// A single form's sentence into d (room for 5 steps); no names: nullptr.
__attribute__((always_inline)) inline char* CopySentence(char* d, int32_t x, int32_t y,
                                                         int8_t form) {
  const FormParts& f = gLayout.forms[form];
  const char* names = gLayout.names;
  const char* sx = names + (RunTerm(x) ? x : 0) * kLayoutStep;
  const char* sy = names + (RunTerm(y) ? y : 0) * kLayoutStep;
  d = CopySteps(d, f.prefix, f.prefixLength);
  d = CopySteps(d, sx, static_cast<uint8_t>(sx[kLayoutStep - 1]));
  d = CopySteps(d, f.middle, f.middleLength);
  return CopySteps(d, sy, static_cast<uint8_t>(sy[kLayoutStep - 1]));
}
constexpr size_t kSentenceBound = 5 * kLayoutStep;
void PutSentenceAsText(int32_t x, int32_t y, uint8_t relation);
inline void PutSentence(int32_t x, int32_t y, uint8_t relation) {
  const int8_t form = gLayout.sentenceForm[relation];
  if (form == kNoSentence) return;
  char* d = ProtocolRoom(kSentenceBound);
  if (form == kLongSentence || !d || !gLayout.names) return PutSentenceAsText(x, y, relation);
  ProtocolCommit(CopySentence(d, x, y, form));
}
inline void PutControl(ControlString slot) {
  CheckControlPieces();
  const LayoutPiece& p = gLayout.control[slot];
  if (p.length) PutPiece(p);
}
inline void PutMargin() {
  PutPiece(gLayout.margin);
}
inline void PutIndent() {  // margin and level: the indentation of the check blocks
  if (gLayout.level != gAnalysis.level) PrepareIndentPiece();
  PutPiece(gLayout.indent);
}
// Colours of the protocol window (the text so far goes out in the colour
// it was written in); nothing for the file and the printer.
void PutBright();
void PutBlue();
void PutNormal();
// "x ein <status> ist", the ground of a status.
void PutStatusClause(int32_t x, int status);

void FlushProtocolText();
inline void ReserveProtocolLines(int n) {
  if (SinkToPrinter()) ReserveLines(n);
}
inline void PollRun() {
  PollProtocolKeys(gAnalysis.n);
}

// A ground of a pass block: a sentence, or a status clause when relation is 0.
struct Ground {
  int32_t x, y;
  uint8_t relation;
  int status;
};
inline Ground SentenceGround(int32_t x, int32_t y, uint8_t relation) {
  return {x, y, relation, 0};
}
inline Ground StatusGround(int32_t x, int status) {
  return {x, 0, 0, status};
}

// "Nach Regel <label>:" of the pass blocks, with or without the blue.
void WritePassRuleLine(const char* label, bool blue);
// "weil:" and "und:" lines, the empty line and the poll.
void WritePassGrounds(const Ground* grounds, int count);
// The whole pass block for a derived relation.
void WritePassBlock(int reserve, const char* label, int32_t x, int32_t y, uint8_t relation,
                    const Ground* grounds, int count);
// "Nach Regel <label>:" of the check blocks.
void WriteCheckRuleLine(const char* label);
// A check block for a relation that follows from a status of a: its rule
// line, the relation in bold and "weil: a <status> ist".
void WriteStatusConsequenceBlock(const char* label, int32_t x, int32_t y, uint8_t relation,
                                 int32_t a, std::string_view status);
// "Widerspruch <x + y> in Feld i,j:", both sentences of cell (i, j) and the verdict.
void WriteContradictionBlock(int32_t i, int32_t j, uint8_t x, uint8_t y);
// A heading in wide print, framed by the given pair of control strings.
void WriteSectionHeading(std::string_view text, ControlString on, ControlString off, bool poll);
