// korvante-analyse: loads a term situation file, builds the initial matrix,
// runs the deductive analysis and writes the protocol, with no screen. The
// protocol is exactly what the interactive program appends to KORVANTE.PRO.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "analysis/analysis.h"
#include "app/app.h"
#include "files/term_files.h"
#include "matrix/matrix_menu.h"
#include "matrix/store.h"
#include "matrix/tiles.h"
#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/dosfile.h"
#include "platform/heap.h"
#include "protocol/channel.h"
#include "ui/dos_errors.h"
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

// The files a run writes: each goes to a temporary file beside it, which
// replaces the file only when all of it was written. Every way out without
// success removes them again.
SafeWriter gOutputFile, gSaveFile;

void AbandonFiles() {
  SafeWriterAbandon(gOutputFile);
  SafeWriterAbandon(gSaveFile);
}

// One line on standard error for a file and its DOS error; status 2.
int DosFailure(const std::string& file, int error) {
  AbandonFiles();
  std::fprintf(stderr, "korvante-analyse: %s: Fehlermeldung %d: %s\n", file.c_str(), error,
               cp437::ToUtf8(DosErrorText(error)).c_str());
  return 2;
}

int FileError(const std::string& file) {
  return DosFailure(file, gDos.lastError);
}

int Shortage(const std::string& file) {
  AbandonFiles();
  std::fprintf(stderr, "korvante-analyse: %s: Nicht genug Speicherplatz\n", file.c_str());
  return 2;
}

constexpr const char* kStandardOutput = "Standardausgabe";

// An existing file that is no regular file (a device, a pipe, a folder)
// is never replaced by the protocol or a term situation.
bool SpecialFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Text for standard output (help, version); a failed write is reported.
[[noreturn]] void PrintAndExit(const char* text) {
  std::fputs(text, stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    std::exit(DosFailure(kStandardOutput, DosErrorFromErrno(errno, ".")));
  std::exit(0);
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
      PrintAndExit(kUsage);
    } else if (a == "--version") {
      PrintAndExit("korvante-analyse 1.3\n");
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

void WriteMatrixTiles() {
  int32_t n = gModel.terms.count;
  ProtocolOpen(kTargetFile);
  for (int32_t r = 1; r <= n; r += 10)
    for (int32_t c = 1; c <= n; c += 10) {
      ProtocolWriteLn();
      DrawMatrixTile(n, {r, c}, kTargetPrinter);
    }
  ProtocolClose();
}

// Checks on the files to write; they need nothing opened.
int CheckTargets(const Options& o) {
  if (!o.output.empty()) {
    if (SpecialFile(o.output)) return DosFailure(o.output, kDosAccessDenied);
    if (SameFile(o.output, o.file)) {
      std::fprintf(stderr, "korvante-analyse: %s: die Ausgabe wäre die Eingabedatei\n",
                   o.output.c_str());
      return 2;
    }
  } else if (::fcntl(1, F_GETFD) < 0) {
    // A closed standard output: a file opened later would take its number.
    return DosFailure(kStandardOutput, kDosInvalidHandle);
  }
  if (!o.save.empty()) {
    if (SpecialFile(o.save)) return DosFailure(o.save, kDosAccessDenied);
    if (!o.output.empty() && (o.save == o.output || SameFile(o.save, o.output))) {
      std::fprintf(stderr, "korvante-analyse: %s: --output und --save nennen dieselbe Datei\n",
                   o.save.c_str());
      return 2;
    }
  }
  return -1;
}

bool WriteAllBytes(int fd, std::string_view bytes, int& error) {
  while (!bytes.empty()) {
    ssize_t k = ::write(fd, bytes.data(), bytes.size());
    if (k < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(k));
  }
  return true;
}

int SaveResults(const std::string& path) {
  // The whole file is made before the temporary file exists.
  const std::string bytes = TermSituationBytes();
  if (!SafeWriterBegin(gSaveFile, path)) return FileError(path);
  int error = 0;
  if (!WriteAllBytes(gSaveFile.fd, bytes, error))
    return DosFailure(path, DosErrorFromErrno(error, path));
  if (!SafeWriterCommit(gSaveFile)) return FileError(path);
  gSaveFile = SafeWriter{};
  return -1;
}

int Analyse(const Options& o) {
  if (int status = CheckTargets(o); status >= 0) return status;
  ResetCrt();
  // Nobody answers: a message that memory ran out is counted, not waited on.
  InitialiseProgramState({.keepProtocolFile = true, .unattended = true});
  if (!gShell.startupOk) return Shortage(o.file);
  ApplyDefaults();
  gSettings.helpOn = false;
  gSettings.leftMargin = o.margin;
  gSettings.analysisType = o.preset;
  bool outOfMemory = false;
  if (!LoadTermSituationFile(o.file, &outOfMemory))
    return outOfMemory ? Shortage(o.file) : FileError(o.file);
  // Only with the input read is anything opened for writing.
  int fd = 1;
  if (!o.output.empty()) {
    if (!SafeWriterBegin(gOutputFile, o.output)) return FileError(o.output);
    fd = gOutputFile.fd;
  }
  gProtocol.fileSinkFd = fd;
  gProtocol.fileSinkUtf8 = o.utf8;
  gProtocol.sinkError = 0;
  gProtocol.target = kTargetFile;
  if (o.header) WriteProtocolHeader();
  const bool built = RunInitialMatrixBuild();
  if (gShell.shortagesShown) return Shortage(o.file);
  int status = 1;
  if (built && gMatrix.absent == 0 && gModel.terms.count > 0) {
    DeductiveAnalysis();
    if (gShell.shortagesShown) return Shortage(o.file);
    status = ContradictionsFound() > 0 ? 3 : 0;
    if (o.matrix) WriteMatrixTiles();
  }
  const std::string target = o.output.empty() ? std::string(kStandardOutput) : o.output;
  if (gProtocol.sinkError) return DosFailure(target, gProtocol.sinkError);
  if (status != 1 && !o.save.empty()) {
    if (int failed = SaveResults(o.save); failed >= 0) return failed;
  }
  if (!o.output.empty()) {
    if (!SafeWriterCommit(gOutputFile)) return FileError(o.output);
    gOutputFile = SafeWriter{};
  } else if (::close(1) != 0 && errno != EINTR) {
    // Some files report a failed write only when they are closed.
    return DosFailure(target, DosErrorFromErrno(errno, target));
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // So close to the address-space limit that not even the C++ runtime got
  // its reserve for reporting a failed allocation: nothing can run.
  if (const long long room = AddressSpaceRoom(); room >= 0 && room < (1 << 20)) {
    std::fputs("korvante-analyse: Nicht genug Speicherplatz\n", stderr);
    return 2;
  }
  // The stack grows while memory is plentiful, not when the heap has taken it.
  ReserveStack(512 << 10);
  Options o;
  try {
    int status = ParseOptions(argc, argv, o);
    if (status >= 0) return status;
    return Analyse(o);
  } catch (const std::bad_alloc&) {
    return Shortage(o.file);
  }
}
