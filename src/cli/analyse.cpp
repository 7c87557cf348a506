// korvante-analyse: loads a term situation file, builds the initial matrix,
// runs the deductive analysis and writes the protocol, with no screen. The
// protocol is exactly what the interactive program appends to KORVANTE.PRO.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analysis/analysis.h"
#include "analysis/rule_table.h"
#include "app/app.h"
#include "files/dos_errors.h"
#include "files/term_files.h"
#include "matrix/matrix_menu.h"
#include "matrix/store.h"
#include "matrix/tiles.h"
#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/dosfile.h"
#include "platform/headless.h"
#include "protocol/channel.h"
#include "ui/shell.h"

namespace {

constexpr const char* kUsage =
    "Aufruf: korvante-analyse [Optionen] DATEI\n"
    "\n"
    "Lädt eine Begriffslage, erstellt die Anfangsmatrix, führt die deduktive\n"
    "Analyse durch und schreibt das Protokoll.\n"
    "\n"
    "  -p, --preset N|S|M|J  Regelsatz vor der Analyse (Vorgabe N)\n"
    "      --margin N        linker Rand (Vorgabe 8)\n"
    "  -o, --output DATEI    Protokoll in DATEI statt auf die Standardausgabe\n"
    "      --utf8            UTF-8 statt Codepage 437 schreiben (CR LF bleibt)\n"
    "      --header          mit dem datierten Protokollkopf beginnen\n"
    "      --matrix          nach dem Protokoll die Matrix in Kacheln\n"
    "      --save DATEI      die Begriffslage nach der Analyse speichern\n"
    "  -h, --help            diese Hilfe\n"
    "      --version         die Version\n"
    "\n"
    "Rückgabewert: 0 Analyse durchgeführt, 3 Begriffslage widersprüchlich,\n"
    "1 Matrix nicht gültig (keine Analyse), 2 falscher Aufruf oder Datei nicht lesbar.\n";

struct Options {
  char preset = 'N';
  int margin = 8;
  std::string output, save, file;
  bool utf8 = false, header = false, matrix = false;
};

int Usage(const std::string& message) {
  std::fprintf(stderr, "korvante-analyse: %s\n", message.c_str());
  std::fprintf(stderr, "Aufruf: korvante-analyse [Optionen] DATEI (--help zeigt die Optionen)\n");
  return 2;
}

int FileError(const std::string& file) {
  std::fprintf(stderr, "korvante-analyse: %s: Fehlermeldung %d: %s\n", file.c_str(), gDos.lastError,
               cp437::ToUtf8(DosErrorText(gDos.lastError)).c_str());
  return 2;
}

bool ParseInt(const char* s, int& out) {
  char* end = nullptr;
  long v = std::strtol(s, &end, 10);
  if (!*s || *end || v < 0 || v > 200) return false;
  out = static_cast<int>(v);
  return true;
}

// Exit status 2 with a message, or -1 when the options are fine.
int ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else if (a == "--version") {
      std::puts("korvante-analyse 1.3");
      std::exit(0);
    } else if (a == "-p" || a == "--preset") {
      if (!value(v) || v.size() != 1 || !std::strchr("NSMJnsmj", v[0])) return Usage("--preset erwartet N, S, M oder J");
      o.preset = static_cast<char>(std::toupper(static_cast<unsigned char>(v[0])));
    } else if (a == "--margin") {
      if (!value(v) || !ParseInt(v.c_str(), o.margin)) return Usage("--margin erwartet eine Zahl von 0 bis 200");
    } else if (a == "-o" || a == "--output") {
      if (!value(o.output)) return Usage("--output erwartet einen Dateinamen");
    } else if (a == "--save") {
      if (!value(o.save)) return Usage("--save erwartet einen Dateinamen");
    } else if (a == "--utf8") {
      o.utf8 = true;
    } else if (a == "--header") {
      o.header = true;
    } else if (a == "--matrix") {
      o.matrix = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage("unbekannte Option " + a);
    } else if (o.file.empty()) {
      o.file = a;
    } else {
      return Usage("nur eine Datei");
    }
  }
  if (o.file.empty()) return Usage("keine Datei angegeben");
  return -1;
}

bool Contradictory() {
  if (!gRules.contradictionSwitch || !gProtocol.continueRun) return false;
  int32_t n = gMatrix.dimension;
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = i; j <= n; ++j)
      for (int p = 1; p <= 4; ++p) {
        uint8_t v = Cell(i, j);
        if ((v & gRules.contradictoryPairs[p][0]) && (v & gRules.contradictoryPairs[p][1])) return true;
      }
  return false;
}

void WriteMatrixTiles() {
  int32_t n = gModel.terms.count;
  ProtocolOpen(kTargetFile);
  gTile.printDevice = kTargetPrinter;
  for (int32_t r = 1; r <= n; r += 10)
    for (int32_t c = 1; c <= n; c += 10) {
      ProtocolWriteLn();
      gTile.firstRow = r;
      gTile.firstColumn = c;
      DrawMatrixTile(n);
    }
  gTile.printDevice = 0;
  ProtocolClose();
}

int Analyse(const Options& o) {
  int fd = 1;
  if (!o.output.empty()) {
    fd = ::open(o.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
      gDos.lastError = static_cast<int16_t>(DosErrorFromErrno(errno, o.output));
      return FileError(o.output);
    }
  }
  ResetCrt();
  InitialiseProgramState(false);
  if (!gShell.startupOk) return 2;
  ApplyDefaults();
  gSettings.helpOn = false;
  gSettings.leftMargin = o.margin;
  gSettings.analysisType = o.preset;
  gProtocol.fileSinkFd = fd;
  gProtocol.fileSinkUtf8 = o.utf8;
  gProtocol.target = kTargetFile;
  if (o.header) WriteProtocolHeader();
  bool outOfMemory = false;
  if (!LoadTermSituationFile(o.file, &outOfMemory)) return FileError(o.file);
  HeadlessKeys(" ");  // the build's confirmation
  BuildInitialMatrix();
  if (gMatrix.valid != 1 || gMatrix.absent != 0 || gModel.terms.count <= 0) return 1;
  DeductiveAnalysis();
  bool contradictory = Contradictory();
  if (o.matrix) WriteMatrixTiles();
  if (!o.save.empty() && !SaveTermSituationFile(o.save)) return FileError(o.save);
  if (fd != 1 && ::close(fd) != 0) return 2;
  return contradictory ? 3 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  int status = ParseOptions(argc, argv, o);
  if (status >= 0) return status;
  try {
    return Analyse(o);
  } catch (HeadlessScriptEnd&) {
    // Something wanted an answer from the user: a shortage of memory.
    std::fprintf(stderr, "korvante-analyse: %s: Nicht genug Speicherplatz\n", o.file.c_str());
    return 2;
  }
}
