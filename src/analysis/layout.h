// The protocol layouts of the analysis: text gathered in one buffer and
// handed to the channel at every poll, colours only for the screen, page
// reservations only for the printer; the pass block, the check block and
// the section heading.
#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>

#include "analysis/engine.h"
#include "model/settings.h"

// The buffer of a run and the texts that stay the same for it (margin,
// control strings); after the channel is open, before the first text.
void BeginProtocolText();
void EndProtocolText();  // gives the buffer back

void PutLarge(std::string_view text);  // a text with no room left for it
inline void Put(std::string_view text) {
  PendingText& t = gAnalysis.text;
  if (text.size() > t.capacity - t.size) return PutLarge(text);
  if (!text.empty()) std::memcpy(t.data + t.size, text.data(), text.size());
  t.size += text.size();
}
inline void PutLine() {  // end of line
  Put("\r\n");
}
void PutBlanks(int n);
void PutInt(long value, int width = 0);
inline void PutName(int32_t t) {
  Put(NameOf(t));
}
void PutSentence(int32_t x, int32_t y, uint8_t relation);
inline void PutControl(ControlString slot) {
  Put(Ctl(slot));
}
void PutMargin();
void PutIndent();  // margin and level: the indentation of the check blocks
// Colours of the protocol window; nothing for the file and the printer.
void PutBright();
void PutBlue();
void PutNormal();
// "x ein <status> ist", the ground of a status.
void PutStatusClause(int32_t x, int status);

void FlushProtocolText();
void ReserveProtocolLines(int n);
void PollRun();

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
// A heading in wide print, framed by the given pair of control strings.
void WriteSectionHeading(std::string_view text, ControlString on, ControlString off, bool poll);
