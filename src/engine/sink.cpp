// The writers every protocol shares, and the sink that drops everything
// until the channel installs itself.
#include "engine/sink.h"

#include <string>

#include "model/judgement.h"

namespace {

// Nothing is kept: the buffer is handed on (emptied) whenever it is full.
char gDropped[4096 + kProtocolTextTail];
// The chunk equals the capacity and the text is not for the window, so ProtocolStep hands on only
// when exactly 4096 bytes are gathered; a text that no longer fits reaches Drop through putLarge.
ProtocolText gDroppedText = {gDropped, 0, 4096, 4096, false, true, 0, {}, 0};
const std::string gNoControl[kControlStrings];
const bool kGoesOn = true;

void Drop() {
  gDroppedText.size = 0;
}

// Every hook is set, because the inline wrappers call them without a null test. The run flag is
// constantly true, so this sink never stops a run.
ProtocolSink gDropSink = {
    .text = &gDroppedText,
    .control = gNoControl,
    .goesOn = &kGoesOn,
    .target = [] { return ProtocolTarget::kFile; },
    .toPrinter = [] { return false; },
    .handOn = Drop,
    .putLarge = [](std::string_view) { Drop(); },
    .switchColour = [](TextColour) {},
    .setColour = [](TextColour) {},
    .reserveLines = [](int) {},
    .reserveBlock = [](int) { return LineBlock{0}; },
    .reserveInBlock = [](LineBlock&, int) {},
    .endBlock = [](LineBlock& block) { block.reserved = 0; },
    .poll = [](int) { Drop(); },
    .runBegin = [] {},
    .runEnd = [](std::string_view) { Drop(); },
    .clearScreen = [] {},
    .alarm = [] {},
    .listsShort = [] {},
};

// Pads on the left and never cuts: -42 at width 6 gets three blanks, since the sign counts as a
// digit here, and width 0 adds none.
void AppendInt(std::string& s, long v, int width) {
  std::string digits = std::to_string(v);
  if (static_cast<int>(digits.size()) < width)
    s.append(static_cast<size_t>(width) - digits.size(), ' ');
  s += digits;
}

}  // namespace

ProtocolSink* gSink = &gDropSink;

ProtocolSink& DroppingSink() {
  return gDropSink;
}

// Only the pointer is kept, so the sink must outlive its installation. nullptr brings the dropping
// sink back, which keeps gSink usable without a test.
void InstallProtocolSink(ProtocolSink* sink) {
  gSink = sink ? sink : &gDropSink;
}

void ProtocolWrite(std::string_view bytes) {
  ProtocolPut(bytes);
  ProtocolStep();
}

void ProtocolWriteLn(std::string_view bytes) {
  ProtocolPut(bytes);
  ProtocolPut("\r\n");
  ProtocolStep();
}

void ProtocolWriteInt(long value, int width) {
  std::string s;
  AppendInt(s, value, width);
  ProtocolWrite(s);
}

// Goes out in pieces of at most 256, so 600 becomes 256, 256 and 88. Zero or a negative n writes
// nothing, which EnterRelation relies on when it passes indent - 1.
void ProtocolBlanks(int n) {
  static const std::string blanks(256, ' ');
  while (n > 0) {
    int k = n > 256 ? 256 : n;
    ProtocolWrite(std::string_view(blanks).substr(0, static_cast<size_t>(k)));
    n -= k;
  }
}

void WriteProtocolJudgement(std::string_view subject, std::string_view predicate,
                            uint8_t relation) {
  std::string_view prefix, middle;
  // Both pieces are fetched before the first write, so a relation without a sentence form leaves
  // no half sentence behind.
  if (!JudgementFormPieces(relation, prefix, middle)) return;
  ProtocolWrite(prefix);
  ProtocolWrite(subject);
  ProtocolWrite(middle);
  ProtocolWrite(predicate);
}
