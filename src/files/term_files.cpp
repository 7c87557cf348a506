// The main-menu keys S and L: the dialogues that save and load term
// situation files, and what they say when a file fails.
#include "files/term_files.h"

#include "engine/situation_file.h"
#include "entry/entry.h"
#include "files/file_picker.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/dos_errors.h"
#include "platform/dosfile.h"
#include "ui/screen.h"
#include "ui/shell.h"

TermFileState gTermFiles;

namespace {

constexpr std::string_view kIncompleteFileMessage = "Datei unvollständig"_cp437;

// A failed load over the term limit also names the limit; one of a file
// that ends early says so instead of blaming the disk.
void ShowFileError(bool afterLoad = false, std::string_view file = {}) {
  GotoXY(10, 8);
  if (afterLoad && gLastLoad.endedEarly) {
    Write("Fehlermeldung ");
    WriteInt(gDos.lastError);
    Write(": ");
    WriteInverse(kIncompleteFileMessage);
    WriteLn();
  } else {
    ShowDosErrorMessage();
  }
  // Which file it was: a name typed without its ending got one.
  if (!file.empty()) {
    GotoXY(10, 9);
    Write("Datei: ");
    Write(file);
  }
  if (afterLoad && gLastLoad.overTermLimit) {
    GotoXY(10, 10);
    WriteInverse(kTermLimitMessage);
  }
  WaitForAnyKey();
}

}  // namespace

void ResetFiles() {
  gTermFiles = TermFileState{};
  gTermFiles.loadName = "*.KOR";
  gSituationPath.clear();
  FreeEntryList();
  gPicker = PickerState{};
}

void SaveTermSituation() {
  ClrScr();
  WriteLn("Dateiname: ");
  GotoXY(1, 23);
  WriteCaption(" ESC ", "> Zurück"_cp437);
  GotoXY(12, 1);
  const EditOutcome outcome = EditLine(gTermFiles.saveName, ' ');
  if (outcome == EditOutcome::kAccepted && !gTermFiles.saveName.empty()) {
    if (!TypedNameHasExtension(gTermFiles.saveName)) gTermFiles.saveName += ".KOR";
    if (!SaveTermSituationFile(ResolveTypedName(gTermFiles.saveName)))
      ShowFileError(false, gTermFiles.saveName);
  }
  gShell.lastKey = ' ';
}

void LoadTermSituation() {
  ClrScr();
  WriteLn("Benutzen Sie  *.KOR  , wenn Sie den Namen der Aufgabe nicht genau wissen.");
  WriteLn();
  Write("Dateiname: ");
  GotoXY(1, 23);
  WriteInverse(" ESC ");
  Write(" Zurück"_cp437);
  GotoXY(12, 3);
  const EditOutcome outcome = EditLine(gTermFiles.loadName, ' ');
  WriteLn();
  std::string& name = gTermFiles.loadName;
  bool go = outcome == EditOutcome::kAccepted && !name.empty();
  if (go) {
    if (!TypedNameHasExtension(name)) {
      // .VEN first, as it always was; where only the .KOR that S writes
      // exists, that one.
      const std::string base = name;
      name += ".VEN";
      if (name.find_first_of("*?") == std::string::npos && !DosFileExists(ResolveTypedName(name)) &&
          DosFileExists(ResolveTypedName(base + ".KOR")))
        name = base + ".KOR";
    }
    if (name.find_first_of("*?") != std::string::npos) go = PickFile(name);
  }
  if (go) {
    bool outOfMemory = false;
    // Only a load that replaces the term situation drops the matrix; a
    // cancelled or failed one leaves it, hand edits included.
    if (LoadTermSituationFile(ResolveTypedName(name), &outOfMemory)) {
      gTermFiles.saveName = name;
    } else if (outOfMemory) {
      ShowOutOfMemory();
    } else {
      ShowFileError(true, name);
    }
  }
  gShell.lastKey = ' ';
}
