// The refusal of a typed sentence on its field's screen: the message
// blinking from row 12, the hint below it, until a key.
#include <string>
#include <vector>

#include "entry/entry.h"
#include "platform/crt.h"
#include "text/sentence_refusal.h"
#include "ui/screen.h"
#include "ui/shell.h"

void ShowSentenceRefusal(const SentenceCheck& check, SentenceForms forms) {
  constexpr int kColumn = 15, kFirstRow = 12;
  const SentenceRefusal r = RefusalRows(check, forms);
  std::vector<std::string> rows = r.message;
  rows.insert(rows.end(), r.hint.begin(), r.hint.end());
  BlinkingRedText();
  for (size_t k = 0; k < rows.size(); ++k) {
    if (k == r.message.size()) NormalColours();
    GotoXY(kColumn, kFirstRow + static_cast<int>(k));
    Write(rows[k]);
  }
  CyanText();
  GotoXY(1, 23);
  WriteCaption(" ENTER ", "> Zurück"_cp437);
  // The rest of the legend goes, however long the screen's own was.
  ClrEol();
  GotoXY(1, 25);
  WaitForAnyKey();
  gShell.lastKey = ' ';
  NormalColours();
  for (size_t k = 0; k < rows.size(); ++k) {
    GotoXY(kColumn, kFirstRow + static_cast<int>(k));
    Write(std::string(rows[k].size(), ' '));
  }
  GotoXY(1, 21);
  Write(std::string(15, ' '));
}
