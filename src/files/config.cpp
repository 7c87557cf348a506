// KORVANTE.CFG: reading at start-up and on entering the menu, saving on
// ENTER, and the menu "System konfigurieren" with the analysis type choice.
#include "files/config.h"

#include <sys/stat.h>

#include <string>

#include "files/printer_install.h"
#include "help/help.h"
#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/data_files.h"
#include "platform/dos_errors.h"
#include "platform/dosfile.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/shell.h"

namespace {

// A real configuration is a few hundred bytes; even a full help index
// stays far below this, so anything larger is not ours.
constexpr size_t kConfigMaxBytes = 1 << 20;

bool Fits16(long v) {
  return v >= -32768 && v <= 32767;
}

// An integer line that must hold a 16-bit value; anything else marks the
// file faulty (the reader keeps its first error).
long ReadInt16(TextReader& r) {
  long v = ReadTextInt(r);
  if (!r.error && !Fits16(v)) r.error = kDosBadNumber;
  return v;
}

bool IsAnalysisType(char c) {
  return c == 'N' || c == 'S' || c == 'M' || c == 'J';
}

// A line end inside a control string would split its line in the file and
// shift every following value, so such bytes are never written.
std::string StorableControl(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != '\r' && c != '\n') out += c;
  if (out.size() > static_cast<size_t>(kControlStringMax)) out.resize(kControlStringMax);
  return out;
}

}  // namespace

bool PageGeometryValid(long leftMargin, long pageLength, long topMargin, long bottomMargin) {
  if (pageLength < 1 || pageLength > 1000) return false;
  if (topMargin < 1 || bottomMargin < 0 || leftMargin < 0 || leftMargin > 255) return false;
  return topMargin + bottomMargin < pageLength;
}

ConfigParse ParseConfiguration(std::string_view bytes) {
  TextReader r{bytes};
  Settings& s = gSettings;
  EmptyHelpIndex();
  s.helpOn = ReadTextInt(r) == 1;
  long count = ReadInt16(r);
  if (r.error) return ConfigParse::kFaulty;
  s.helpCount = static_cast<int16_t>(count);
  for (long n = 1; n <= count && !r.error; ++n) {
    long record = ReadInt16(r);
    if (r.error || record < 0) return ConfigParse::kFaulty;
    // No memory for the index: help goes off, the rest is still read.
    if (!AppendHelpIndexEntry(static_cast<int16_t>(record))) s.helpOn = false;
  }
  long target = ReadTextInt(r);
  s.fastScreen = ReadTextInt(r) == 1;
  s.endlessPaper = ReadTextInt(r) == 1;
  std::string type = ReadTextLine(r);
  for (auto& control : s.control) {
    control = ReadTextLine(r);
    if (control.size() > static_cast<size_t>(kControlStringMax)) control.resize(kControlStringMax);
  }
  long left = ReadInt16(r);
  long length = ReadInt16(r);
  long top = ReadInt16(r);
  long bottom = ReadInt16(r);
  if (r.error) return ConfigParse::kFaulty;
  if (target < 0 || target > 2) return ConfigParse::kFaulty;
  if (type.empty() || !IsAnalysisType(type[0])) return ConfigParse::kFaulty;
  if (!PageGeometryValid(left, length, top, bottom)) return ConfigParse::kFaulty;
  s.startupTarget = static_cast<int>(target);
  s.analysisType = type[0];
  s.leftMargin = static_cast<int>(left);
  s.pageLength = static_cast<int>(length);
  s.topMargin = static_cast<int>(top);
  s.bottomMargin = static_cast<int>(bottom);
  return ConfigParse::kOk;
}

std::string ConfigurationToRead() {
  std::string own = kConfigFileName;
  struct stat st;
  if (::lstat(own.c_str(), &st) == 0) return own;
  // Without one of its own, the working directory gets the configuration
  // installed beside the help file, whose index matches that file.
  std::string help = FindDataFile(kHelpFileName);
  std::string folder = FolderOfPath(help);
  if (folder.empty()) return own;
  std::string installed = folder + kConfigFileName;
  return ::stat(installed.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? installed : own;
}

void ReadConfiguration() {
  ClrScr();
  EmptyHelpIndex();
  std::string bytes;
  bool tooLarge = false;
  bool opened = DosReadFile(ConfigurationToRead(), bytes, kConfigMaxBytes, &tooLarge);
  if (!opened && !tooLarge) {
    ApplyDefaults();
    MessageScreen(" Die Programmkonfigurationsdatei KORVANTE.CFG ist nicht vorhanden ! ");
    gShell.lastKey = ' ';
  } else if (tooLarge || ParseConfiguration(bytes) != ConfigParse::kOk) {
    ApplyDefaults();
    MessageScreen(" Die Programmkonfigurationsdatei KORVANTE.CFG ist nicht in Ordnung ! ");
    gShell.lastKey = ' ';
  }
  if (gSettings.helpOn)
    CheckHelpFile();
  else
    EmptyHelpIndex();
}

std::string FormatConfiguration() {
  const Settings& s = gSettings;
  std::string out;
  auto line = [&out](std::string_view text) {
    out += text;
    out += "\r\n";
  };
  auto number = [&line](long v) { line(std::to_string(v)); };
  line(s.helpOn ? "1" : "0");
  // Only the first C entries are kept; an index cut short by a lack of
  // memory is stored as empty so the next start analyses the help file.
  int entries = 0;
  for (const HelpIndexEntry* e = s.helpFirst; e && entries < s.helpCount; e = e->next) ++entries;
  if (s.helpCount > 0 && entries < s.helpCount) {
    number(0);
  } else {
    number(s.helpCount);
    int n = 0;
    for (const HelpIndexEntry* e = s.helpFirst; e && n < s.helpCount; e = e->next, ++n)
      number(e->record);
  }
  number(s.startupTarget);
  line(s.fastScreen ? "1" : "0");
  line(s.endlessPaper ? "1" : "0");
  line(std::string(1, s.analysisType));
  for (const auto& control : s.control) line(StorableControl(control));
  number(s.leftMargin);
  number(s.pageLength);
  number(s.topMargin);
  number(s.bottomMargin);
  return out;
}

bool WriteConfigurationFile(const std::string& path) {
  SafeWriter w;
  if (!SafeWriterBegin(w, path)) return false;
  SafeWriterPut(w, FormatConfiguration());
  return SafeWriterCommit(w);
}

void SaveConfiguration() {
  FullWindow();
  NormalColours();
  ClrScr();
  if (!WriteConfigurationFile(kConfigFileName)) {
    GotoXY(1, 1);
    ShowDosErrorMessage();
    WaitForAnyKey();
  }
}

namespace {

void WriteSwitch(bool on) {
  WriteInverse(on ? " EIN " : " AUS ");
}

void ToggleHelp() {
  if (gSettings.helpOn) {
    gSettings.helpOn = false;
  } else {
    ClrScr();
    gSettings.helpOn = true;
    CheckHelpFile();
  }
}

void StartByteAnalysis() {
  ClrScr();
  WriteCaption(" ESC ", "> Abbruch der Funktion:  Byte für Byte Analyse der Hilfstexte"_cp437);
  WriteLn();
  WriteLn();
  if (WaitForAnyKey() == key::Esc) return;
  ClrScr();
  AnalyseHelpFile();
}

void NextStartupTarget() {
  gSettings.startupTarget =
      gSettings.startupTarget >= 0 && gSettings.startupTarget < 2 ? gSettings.startupTarget + 1 : 0;
}

void ToggleFastScreen() {
  gSettings.fastScreen = !gSettings.fastScreen;
}

// The menu is drawn before every key: it shows the values its keys change.
constexpr MenuItem kConfigurationItems[] = {
    {'H', 0, 4, "~H~ilfe - Texte", ToggleHelp, false},
    {'B', 0, 5, "~B~yte für Byte Analyse der Hilfstexte"_cp437, StartByteAnalysis, false},
    {'P', 0, 6, "~P~rotokoll auf ", NextStartupTarget, false},
    {'S', 0, 8, "~S~chnelle Bildschirmausgabe", ToggleFastScreen, false},
    {'D', 0, 10, "~D~eduktion Standardanalyse: ", ChooseAnalysisType, false},
    {'I', 0, 12, "~I~nstallation des Druckers", PrinterInstallation, false},
    {key::Enter, 0, 0, "", SaveConfiguration, false},
};

void ShowConfigurationMenu() {
  FullWindow();
  NormalColours();
  ClrScr();
  WhiteText();
  Write("System konfigurieren");
  NormalColours();
  DrawMenuItems(kConfigurationItems);
  GotoXY(19, 4);
  WriteSwitch(gSettings.helpOn);
  GotoXY(18, 6);
  switch (gSettings.startupTarget) {
    case 0:
      WriteInverse(" BILDSCHIRM ");
      break;
    case 1:
      WriteInverse(" DATEI KORVANTE.PRO ");
      break;
    default:
      WriteInverse(" DRUCKER PRN ");
      break;
  }
  GotoXY(31, 8);
  WriteSwitch(gSettings.fastScreen);
  GotoXY(30, 10);
  WriteInverse(std::string{' ', gSettings.analysisType, ' '});
  GotoXY(1, 15);
  WriteCaption(" ESC ", "> Zurück  "_cp437);
  WriteCaption(" ENTER ", "> Konfiguration abspeichern");
  if (gSettings.helpOn) {
    Write("  ");
    WriteCaption(" F1 ", "> Hilfe");
  }
}

void SetAnalysisType(char type) {
  gSettings.analysisType = type;
}

constexpr MenuItem kAnalysisTypeItems[] = {
    {'N', 0, 3, "~N~ur sinnvolle Regeln", Bind<SetAnalysisType, 'N'>, false},
    {'S', 0, 5, "~S~yllogistische Regeln ( nur )", Bind<SetAnalysisType, 'S'>, false},
    {'M', 0, 7, "~M~inimaler Regelsatz", Bind<SetAnalysisType, 'M'>, false},
    {'J', 0, 9, "~J~ede Regel anwenden", Bind<SetAnalysisType, 'J'>, false},
};

void ShowAnalysisTypeScreen() {
  FullWindow();
  NormalColours();
  ClrScr();
  WhiteText();
  Write("Auswahl der Standardanalyseart: ");
  WriteInverse(std::string{' ', gSettings.analysisType, ' '});
  DrawMenuItems(kAnalysisTypeItems);
  GotoXY(1, 12);
  WriteBackAndHelpCaptions();
}

const Menu kConfigurationMenu = {.items = kConfigurationItems,
                                 .draw = ShowConfigurationMenu,
                                 .help = kHelpConfigurationMenu,
                                 .drawBeforeEveryKey = true};
const Menu kAnalysisTypeMenu = {.items = kAnalysisTypeItems,
                                .draw = ShowAnalysisTypeScreen,
                                .help = kHelpAnalysisType,
                                .drawBeforeEveryKey = true};

}  // namespace

void ChooseAnalysisType() {
  RunMenu(kAnalysisTypeMenu);
}

void ConfigurationMenu() {
  EmptyHelpIndex();
  ReadConfiguration();
  RunMenu(kConfigurationMenu);
}
