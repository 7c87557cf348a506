// The reading switch of the "does it follow" screen. The check runs in a
// child process made after the switch, so the global is all it needs.
#include "entry/reading_key.h"

#include <string>

#include "logic/semantics.h"
#include "platform/crt.h"
#include "platform/text_screen.h"
#include "ui/screen.h"

namespace {
// The longer name, "Lesart: traditionell": the shorter one is padded to it
// on the left, so that a switch leaves nothing of the other behind.
constexpr int kReadingWidth = 20;
}  // namespace

void WriteReading() {
  std::string name = ReadingName(gExistentialImport);
  if (static_cast<int>(name.size()) < kReadingWidth)
    name.insert(0, static_cast<size_t>(kReadingWidth) - name.size(), ' ');
  NormalColours();
  PutText(kScreenColumns + 1 - kReadingWidth, 1, name);
}

void WriteReadingCaption() {
  Write("  ");
  WriteCaption(" F3 ", "> Lesart");
}

void ReadingKey(uint8_t extended) {
  if (extended != key::F3) return;
  gExistentialImport = !gExistentialImport;
  WriteReading();
}
