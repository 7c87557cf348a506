// Start-up, the run of the program, and the main loop (the main menu on the
// menu runner until the exit is confirmed); the command-line options of the
// interactive program.
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "app/app.h"
#include "engine/analysis.h"
#include "engine/store.h"
#include "files/config.h"
#include "files/term_files.h"
#include "help/help.h"
#include "matrix/matrix_menu.h"
#include "model/lists.h"
#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/dosfile.h"
#include "protocol/channel.h"
#include "ui/screen.h"
#include "ui/shell.h"

namespace {

constexpr const char* kProgramUsage =
    "Aufruf: korvante [--help | --version]\n"
    "\n"
    "Deduktive Analyse von Texten und Argumentationen in der Begriffslogik, in\n"
    "einem Terminal von mindestens 80 × 25 Zeichen. Das Programm arbeitet im\n"
    "Arbeitsverzeichnis: KORVANTE.CFG (Konfiguration), KORVANTE.PRO (Protokoll,\n"
    "bei jedem Start gelöscht, außer ein anderes KORVANTE arbeitet dort), *.KOR\n"
    "(Begriffslagen), PRN (Drucker). Die Hilfstexte KORVANTE.HLP und die\n"
    "vorgegebene Konfiguration kommen, wenn das Arbeitsverzeichnis keine hat, aus\n"
    "$XDG_DATA_HOME/korvante, den Ordnern von $XDG_DATA_DIRS (je /korvante) oder\n"
    "dem installierten Datenordner.\n"
    "\n"
    "  -h, --help     diese Hilfe\n"
    "      --version  die Version\n"
    "\n"
    "Mehr in korvante(1).\n";

// Text for standard output in the terminal's code set; a failed write is
// status 1, since nothing else could report it.
int PrintText(std::FILE* out, std::string_view utf8) {
  std::string text = cp437::TerminalText(utf8);
  std::fwrite(text.data(), 1, text.size(), out);
  return std::fflush(out) != 0 || std::ferror(out) ? 1 : 0;
}

// Said once, at start-up. A configured file target gives way to the
// screen for this run only: KORVANTE.CFG keeps it.
void TellProtocolFileTaken() {
  const bool toFile = gProtocol.target == ProtocolTarget::kFile;
  if (toFile) gProtocol.target = ProtocolTarget::kScreen;
  ShowProtocolFileTaken(
      " Dieses KORVANTE schreibt die Protokolldatei nicht und löscht sie nicht. "_cp437,
      toFile ? " Das Protokoll geht auf den Bildschirm ! " : "");
  ClrScr();
}

}  // namespace

int ProgramOptions(int argc, char** argv, std::FILE* out, std::FILE* err) {
  std::string_view action;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "-h" || a == "--help" || a == "--version") {
      if (action.empty()) action = a;
      continue;
    }
    std::string text =
        a.starts_with("-") ? "korvante: unbekannte Option: " : "korvante: unerwartetes Argument: ";
    // The argument is shown, but never as bytes that could steer the terminal.
    for (char c : a.substr(0, 64)) text += static_cast<unsigned char>(c) < 32 || c == 127 ? '?' : c;
    text += "\nAufruf: korvante [--help | --version]\n";
    std::fputs(cp437::TerminalText(text).c_str(), err);
    return 2;
  }
  if (action.empty()) return -1;
  return PrintText(out, action == "--version" ? "korvante 1.3\n" : kProgramUsage);
}

void ReleaseProgram() {
  ReleaseLists();
  ReleaseMatrix();
  EmptyHelpIndex();
  ResetProtocol();
}

void InitialiseProgram() {
  try {
    InitialiseProgramState({});
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    gShell.startupOk = false;
  }
}

// Every layer puts its own state right, from the bottom up.
void InitialiseProgramState(StartOptions options) {
  ResetModel();
  ResetSettings();
  ResetUi(options.unattended);
  ResetProtocol();
  ResetHelp();
  ResetMatrix();
  ResetAnalysis();
  ResetFiles();
  // The protocol of the previous run; what stays is not shown as this run's.
  // Another program's that works in the same folder stays as it is.
  if (!options.keepProtocolFile) {
    ClaimProtocolFile();
    if (!gProtocol.otherProgram) RemoveProtocolFile();
  }
  gShell.startupOk = true;
  if (!AllocateListHeads() || !AllocateMatrixHead()) {
    ShowOutOfMemory();
    gShell.startupOk = false;
  }
}

void ShowStartupFailure() {
  ClrScr();
  InverseColours();
  WriteLn(" Ihr Rechner hat nicht genug Speicherplatz, um dieses Programm auch nur zu ");
  WriteLn(" starten. Löschen Sie residente Utilitis u.a. und probieren Sie es erneut. "_cp437);
  WriteLn();
  WriteLn(" Sollte es auch danach nicht starten, haben Sie Pech ! ");
  NormalColours();
  WriteLn();
  Present();
}

void RunProgram() {
  try {
    ReadConfiguration();
    int target = gSettings.startupTarget;
    gProtocol.target = static_cast<ProtocolTarget>(target >= 0 && target <= 2 ? target : 0);
    if (gProtocol.otherProgram) TellProtocolFileTaken();
    if (gProtocol.target == ProtocolTarget::kPrinter)
      CheckPrinter(gProtocol.target);
    else
      SelectProtocolTarget(gProtocol.target);
  } catch (const std::bad_alloc&) {
    // Without its configuration the program goes on as without the file.
    ApplyDefaults();
    gSettings.helpOn = false;
    gProtocol.target = ProtocolTarget::kScreen;
    for (std::string& control : gProtocol.active) control.clear();
    ShowOutOfMemory();
  }
  MainLoop();
}

void MainLoop() {
  do {
    RunMenu(kMainMenu);
  } while (!ConfirmProgramEnd());
  ClrScr();
  Present();
}
