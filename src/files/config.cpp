// KORVANTE.CFG: reading at start-up and on entering the menu, saving on
// ENTER, and the menu "System konfigurieren" with the analysis type choice.
#include "files/config.h"

#include <string>

#include "ui/dos_errors.h"
#include "files/printer_install.h"
#include "help/help.h"
#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/dosfile.h"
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

void ReadConfiguration() {
  ClrScr();
  EmptyHelpIndex();
  std::string bytes;
  bool tooLarge = false;
  bool opened = DosReadFile(kConfigFileName, bytes, kConfigMaxBytes, &tooLarge);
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
    ReadKey();
  }
}

namespace {

void WriteSwitch(bool on) {
  WriteInverse(on ? " EIN " : " AUS ");
}

void ShowConfigurationMenu() {
  FullWindow();
  NormalColours();
  ClrScr();
  WhiteText();
  Write("System konfigurieren");
  NormalColours();
  GotoXY(1, 4);
  WriteMenuKey(" H ", "ilfe - Texte");
  GotoXY(19, 4);
  WriteSwitch(gSettings.helpOn);
  GotoXY(1, 5);
  WriteMenuKey(" B ", "yte für Byte Analyse der Hilfstexte"_cp437);
  GotoXY(1, 6);
  WriteMenuKey(" P ", "rotokoll auf ");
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
  GotoXY(1, 8);
  WriteMenuKey(" S ", "chnelle Bildschirmausgabe");
  GotoXY(31, 8);
  WriteSwitch(gSettings.fastScreen);
  GotoXY(1, 10);
  WriteMenuKey(" D ", "eduktion Standardanalyse: ");
  WriteInverse(std::string{' ', gSettings.analysisType, ' '});
  GotoXY(1, 12);
  WriteMenuKey(" I ", "nstallation des Druckers");
  GotoXY(1, 15);
  WriteCaption(" ESC ", "> Zurück  "_cp437);
  WriteCaption(" ENTER ", "> Konfiguration abspeichern");
  if (gSettings.helpOn) {
    Write("  ");
    WriteCaption(" F1 ", "> Hilfe");
  }
}

void ShowAnalysisTypeScreen() {
  FullWindow();
  NormalColours();
  ClrScr();
  WhiteText();
  Write("Auswahl der Standardanalyseart: ");
  WriteInverse(std::string{' ', gSettings.analysisType, ' '});
  GotoXY(1, 3);
  WriteMenuKey(" N ", "ur sinnvolle Regeln");
  GotoXY(1, 5);
  WriteMenuKey(" S ", "yllogistische Regeln ( nur )");
  GotoXY(1, 7);
  WriteMenuKey(" M ", "inimaler Regelsatz");
  GotoXY(1, 9);
  WriteMenuKey(" J ", "ede Regel anwenden");
  GotoXY(1, 12);
  WriteBackAndHelpCaptions();
}

uint8_t Upper(uint8_t k) {
  return k >= 'a' && k <= 'z' ? static_cast<uint8_t>(k - 32) : k;
}

void StartByteAnalysis() {
  ClrScr();
  WriteCaption(" ESC ", "> Abbruch der Funktion:  Byte für Byte Analyse der Hilfstexte"_cp437);
  WriteLn();
  WriteLn();
  uint8_t k = ReadKey();
  if (k == 0) {
    ReadKey();  // the second code of an extended key
  } else if (k == key::Esc) {
    return;
  }
  ClrScr();
  AnalyseHelpFile();
}

}  // namespace

void ChooseAnalysisType() {
  for (;;) {
    ShowAnalysisTypeScreen();
    uint8_t k = ReadKey();
    if (k == 0) {
      if (ReadKey() == key::F1) ShowHelpTopic(18);
      continue;
    }
    if (k == key::Esc) break;
    k = Upper(k);
    if (IsAnalysisType(static_cast<char>(k))) gSettings.analysisType = static_cast<char>(k);
  }
  gShell.lastKey = ' ';
}

void ConfigurationMenu() {
  EmptyHelpIndex();
  ReadConfiguration();
  for (;;) {
    ShowConfigurationMenu();
    uint8_t k = ReadKey();
    if (k == 0) {
      if (ReadKey() == key::F1) ShowHelpTopic(17);
      continue;
    }
    if (k == key::Esc) break;
    switch (Upper(k)) {
      case 'H':
        if (gSettings.helpOn) {
          gSettings.helpOn = false;
        } else {
          ClrScr();
          gSettings.helpOn = true;
          CheckHelpFile();
        }
        break;
      case 'B':
        StartByteAnalysis();
        break;
      case 'P':
        gSettings.startupTarget = gSettings.startupTarget >= 0 && gSettings.startupTarget < 2
                                      ? gSettings.startupTarget + 1
                                      : 0;
        break;
      case 'S':
        gSettings.fastScreen = !gSettings.fastScreen;
        break;
      case 'D':
        ChooseAnalysisType();
        break;
      case 'I':
        PrinterInstallation();
        break;
      case key::Enter:
        SaveConfiguration();
        break;
      default:
        break;
    }
  }
  gShell.lastKey = ' ';
}
