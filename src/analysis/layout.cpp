// Protocol layouts of the analysis and the buffered writer under them.
#include "analysis/layout.h"

#include "analysis/engine.h"
#include "model/judgement.h"
#include "protocol/channel.h"
#include "shell/screen.h"

constexpr size_t kProtocolPiece = 1 << 16;

void Put(std::string_view text) {
  gAnalysis.text.append(text);
}
void PutLine() {
  gAnalysis.text.append("\r\n");
}
void PutBlanks(int n) {
  if (n > 0) gAnalysis.text.append(static_cast<size_t>(n), ' ');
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
  while (k) gAnalysis.text.push_back(digits[--k]);
}

void PutName(int32_t t) {
  Put(NameOf(t));
}
void PutSentence(int32_t x, int32_t y, uint8_t relation) {
  AppendJudgementSentence(gAnalysis.text, NameOf(x), NameOf(y), relation);
}
void PutControl(ControlString slot) {
  Put(Ctl(slot));
}
void PutMargin() {
  PutBlanks(gSettings.leftMargin);
}
void PutIndent() {
  PutMargin();
  PutBlanks(gAnalysis.level);
}

void FlushProtocolText() {
  if (gAnalysis.text.empty()) return;
  ProtocolWrite(gAnalysis.text);
  gAnalysis.text.clear();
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
  if (gProtocol.channelDevice != kTargetFile || gAnalysis.text.size() >= kProtocolPiece)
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

void WritePassBlock(int reserve, const char* label, int32_t x, int32_t y, uint8_t relation,
                    const Ground* grounds, int count) {
  ReserveProtocolLines(reserve);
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
  PutNormal();
  PutLine();
  if (poll) PollRun();
}
