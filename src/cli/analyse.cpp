// korvante-analyse: loads a term situation file, builds the initial matrix,
// runs the deductive analysis and writes the protocol, with no screen. The
// protocol is exactly what the interactive program appends to KORVANTE.PRO.
// It also answers questions about the situation (--query), checks the
// analysis for completeness (--completeness) and writes a JSON document of
// the whole run (--json); report.h has those parts.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/messages.h"
#include "cli/report.h"
#include "engine/analysis.h"
#include "engine/build.h"
#include "engine/situation_file.h"
#include "engine/store.h"
#include "engine/tile_text.h"
#include "logic/decision.h"
#include "logic/query_check.h"
#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/dosfile.h"
#include "platform/heap.h"
#include "platform/text_screen.h"
#include "protocol/channel.h"
#include "text/sentence_refusal.h"

namespace {

constexpr const char* kUsage =
    "Aufruf: korvante-analyse [Optionen] DATEI\n"
    "\n"
    "Lädt eine Begriffslage, erstellt die Anfangsmatrix, führt die deduktive\n"
    "Analyse durch und schreibt das Protokoll. DATEI `-` liest die Standardeingabe.\n"
    "\n"
    "  -p, --preset N|S|M|J  Regelsatz vor der Analyse (Vorgabe N)\n"
    "      --margin N        linker Rand, 0 bis 255 (Vorgabe 8)\n"
    "  -o, --output DATEI    Ausgabe in DATEI statt auf die Standardausgabe (-)\n"
    "      --encoding auto|cp437|utf8\n"
    "                        Zeichensatz der Ausgabe; auto (Vorgabe) folgt der\n"
    "                        Locale: ist sie UTF-8, UTF-8 mit LF (auf dem Terminal,\n"
    "                        in Pipe und Datei), sonst Codepage 437 mit CR LF;\n"
    "                        cp437: die Bytes der Protokolldatei\n"
    "      --utf8            wie --encoding utf8 (UTF-8, CR LF bleibt)\n"
    "      --header          mit dem datierten Protokollkopf beginnen\n"
    "      --matrix          nach dem Protokoll die Matrix in Kacheln\n"
    "      --save DATEI      die Begriffslage nach der Analyse speichern\n"
    "      --query SATZ      prüfen, ob SATZ aus den Prämissen folgt (mehrfach)\n"
    "      --completeness    jeden Satz über zwei Begriffe und jeden Status prüfen\n"
    "      --timeout SEKUNDEN  die Prüfungen nach so vielen Sekunden abbrechen\n"
    "      --max-explanations N  höchstens N Begründungen je Frage (Vorgabe 10)\n"
    "      --existential-import  die Fragen in der traditionellen Lesart prüfen:\n"
    "                        jeder Begriff einer Prämisse oder der Frage ist nicht leer\n"
    "  -q, --no-protocol     kein Protokoll, nur die Antworten\n"
    "      --json            ein JSON-Dokument statt Protokoll und Antworten\n"
    "      --svg ORDNER      je Frage ein Bild ORDNER/query-N.svg (Gegenmodell\n"
    "                        oder Modell der Begriffslage); ORDNER muss bestehen\n"
    "  -h, --help            diese Hilfe\n"
    "      --version         die Version\n"
    "      --                Ende der Optionen\n"
    "\n"
    "Rückgabewert: 0 Analyse durchgeführt und jede Frage folgt, 1 Matrix nicht\n"
    "gültig (keine Analyse), 2 falscher Aufruf oder Datei nicht lesbar,\n"
    "3 Begriffslage widersprüchlich, 4 eine Frage folgt nicht, 5 eine Herleitung\n"
    "folgt nicht (--completeness), 6 Zeitlimit überschritten (--timeout);\n"
    "nach SIGINT, SIGTERM oder SIGHUP 130, 143 oder 129.\n";

constexpr uint8_t kEncodingAuto = 0, kEncodingCp437 = 1, kEncodingUtf8 = 2;

struct Options {
  char preset = 'N';
  int margin = 8;
  std::string output, save, file;  // output "" is standard output
  std::string svg;                 // the folder of the pictures; "": none
  uint8_t encoding = kEncodingAuto;
  bool header = false, matrix = false;
  std::vector<std::string> queries;
  bool completeness = false, json = false, noProtocol = false;
  double timeout = 0;  // seconds for the checks; 0: none
  int maxExplanations = 10;
  bool existentialImport = false;  // --query in the traditional reading
};

// Text for people (UTF-8 in the source) in the locale's code set: without
// UTF-8 the German letters are spelled out (ae, ss). Output and answers
// keep their own encoding (--encoding).
std::string Said(std::string_view utf8) {
  return cp437::TerminalText(utf8);
}

int Usage(const std::string& message) {
  std::fprintf(stderr, "korvante-analyse: %s\n", Said(message).c_str());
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

constexpr const char* kStandardOutput = "Standardausgabe";
constexpr const char* kStandardInput = "Standardeingabe";

// The input as messages name it.
std::string InputName(const std::string& file) {
  return file == "-" ? kStandardInput : file;
}

// One line on standard error for a file (as messages name it) and why; status 2.
int Failure(const std::string& name, std::string_view reason) {
  AbandonFiles();
  std::fprintf(stderr, "korvante-analyse: %s: %s\n", name.c_str(), Said(reason).c_str());
  return 2;
}

// The same for a DOS error code; the standard streams have no path to look at.
int DosFailure(const std::string& name, int error) {
  const bool stream = name == kStandardOutput || name == kStandardInput;
  return Failure(name, FileErrorReason(error, stream ? std::string() : name));
}

int FileError(const std::string& file) {
  return DosFailure(file, gDos.lastError);
}

int Shortage(const std::string& file) {
  AbandonFiles();
  std::fprintf(stderr, "korvante-analyse: %s: Nicht genug Speicherplatz\n", file.c_str());
  return 2;
}

// The checks end at this point of time (--timeout); stopped: they did.
std::chrono::steady_clock::time_point gCheckDeadline;
bool gChecksStopped;

bool CheckTimeIsUp() {
  gChecksStopped = gChecksStopped || std::chrono::steady_clock::now() >= gCheckDeadline;
  return gChecksStopped;
}

// The checks from now on end after `seconds` (0: never).
void StartCheckClock(double seconds) {
  if (seconds <= 0 || gDecisionStop) return;
  gCheckDeadline = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(seconds));
  gDecisionStop = CheckTimeIsUp;
}

// Status 6: the checks took longer than allowed; no output is written.
int TimeIsUp(double seconds) {
  AbandonFiles();
  char limit[64];
  std::snprintf(limit, sizeof limit, "%g", seconds);
  std::fprintf(
      stderr, "korvante-analyse: %s\n",
      Said(std::string("Zeitlimit von ") + limit + " s erreicht, Prüfung abgebrochen").c_str());
  return 6;
}

// SIGINT, SIGTERM and SIGHUP end the program at once, as they would, with
// the status of the signal; the temporary files of the output go with it,
// and the files they were to replace stay as they were.
void EndOnSignal(int signal) {
  SafeWriterRemoveOnSignal();
  _exit(128 + signal);
}

void EndOnSignals() {
  struct sigaction action {};
  action.sa_handler = EndOnSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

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
  std::fputs(Said(text).c_str(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    std::exit(DosFailure(kStandardOutput, DosErrorFromErrno(errno, ".")));
  std::exit(0);
}

bool ParseInt(const std::string& s, int limit, int& out) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end || errno || v < 0 || v > limit) return false;
  out = static_cast<int>(v);
  return true;
}

// The options as data: a letter (0: none), the long name, whether a value
// follows. Values come as "--name=value", "--name value", "-xvalue" or
// "-x value"; letters without a value may be grouped ("-qh").
enum OptionId : uint8_t {
  kPreset,
  kMargin,
  kOutput,
  kEncoding,
  kUtf8,
  kHeader,
  kMatrix,
  kSave,
  kQuery,
  kCompleteness,
  kTimeout,
  kMaxExplanations,
  kExistentialImport,
  kNoProtocol,
  kJson,
  kSvg,
  kHelp,
  kVersion
};
struct OptionEntry {
  char letter;
  const char* name;
  bool takesValue;
  OptionId id;
};
constexpr OptionEntry kOptions[] = {
    {'p', "preset", true, kPreset},
    {0, "margin", true, kMargin},
    {'o', "output", true, kOutput},
    {0, "encoding", true, kEncoding},
    {0, "utf8", false, kUtf8},
    {0, "header", false, kHeader},
    {0, "matrix", false, kMatrix},
    {0, "save", true, kSave},
    {0, "query", true, kQuery},
    {0, "completeness", false, kCompleteness},
    {0, "timeout", true, kTimeout},
    {'q', "no-protocol", false, kNoProtocol},
    {0, "json", false, kJson},
    {'h', "help", false, kHelp},
    {0, "max-explanations", true, kMaxExplanations},
    {0, "existential-import", false, kExistentialImport},
    {0, "svg", true, kSvg},
    {0, "version", false, kVersion},
};

const OptionEntry* FindLong(std::string_view name) {
  for (const OptionEntry& o : kOptions)
    if (name == o.name) return &o;
  return nullptr;
}

const OptionEntry* FindLetter(char letter) {
  for (const OptionEntry& o : kOptions)
    if (o.letter && o.letter == letter) return &o;
  return nullptr;
}

// Exit status 2 with a message, or -1 when the option is taken.
int ApplyOption(const OptionEntry& entry, const std::string& v, Options& o) {
  switch (entry.id) {
    case kPreset:
      if (v.size() != 1 || !std::strchr("NSMJnsmj", v[0]))
        return Usage("--preset erwartet N, S, M oder J");
      o.preset = static_cast<char>(std::toupper(static_cast<unsigned char>(v[0])));
      break;
    case kMargin:
      if (!ParseInt(v, 255, o.margin)) return Usage("--margin erwartet eine Zahl von 0 bis 255");
      break;
    case kOutput:
      if (v.empty()) return Usage("--output erwartet einen Dateinamen");
      o.output = v == "-" ? "" : v;
      break;
    case kEncoding:
      if (v == "auto")
        o.encoding = kEncodingAuto;
      else if (v == "cp437")
        o.encoding = kEncodingCp437;
      else if (v == "utf8")
        o.encoding = kEncodingUtf8;
      else
        return Usage("--encoding erwartet auto, cp437 oder utf8");
      break;
    case kUtf8:
      o.encoding = kEncodingUtf8;
      break;
    case kHeader:
      o.header = true;
      break;
    case kMatrix:
      o.matrix = true;
      break;
    case kSave:
      // Standard output carries the protocol; a term situation needs a file.
      if (v.empty() || v == "-") return Usage("--save erwartet einen Dateinamen");
      o.save = v;
      break;
    case kQuery:
      o.queries.push_back(v);
      break;
    case kCompleteness:
      o.completeness = true;
      break;
    case kTimeout: {
      char* end = nullptr;
      errno = 0;
      const double seconds = std::strtod(v.c_str(), &end);
      if (v.empty() || *end || errno || !(seconds > 0) || seconds > 1e6)
        return Usage("--timeout erwartet eine positive Zahl von Sekunden");
      o.timeout = seconds;
      break;
    }
    case kMaxExplanations: {
      char* end = nullptr;
      errno = 0;
      const long n = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end || errno || n < 1 || n > 100000)
        return Usage("--max-explanations erwartet eine Zahl von 1 bis 100000");
      o.maxExplanations = static_cast<int>(n);
      break;
    }
    case kExistentialImport:
      o.existentialImport = true;
      break;
    case kNoProtocol:
      o.noProtocol = true;
      break;
    case kJson:
      o.json = true;
      break;
    case kSvg:
      if (v.empty()) return Usage("--svg erwartet einen Ordner");
      o.svg = v;
      break;
    case kHelp:
      PrintAndExit(kUsage);
    case kVersion:
      PrintAndExit("korvante-analyse 1.3\n");
  }
  return -1;
}

std::string Dashed(const OptionEntry& entry) {
  return std::string("--") + entry.name;
}

// Exit status 2 with a message, or -1 when the options are fine.
int ParseOptions(int argc, char** argv, Options& o) {
  bool optionsEnd = false;
  bool haveFile = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const OptionEntry* entry = nullptr;
    std::string value;
    if (!optionsEnd && a == "--") {
      optionsEnd = true;
      continue;
    }
    if (optionsEnd || a == "-" || a.empty() || a[0] != '-') {
      if (haveFile) return Usage("nur eine Datei");
      o.file = a;
      haveFile = true;
      continue;
    }
    if (a[1] == '-') {
      const size_t equals = a.find('=');
      entry = FindLong(std::string_view(a).substr(
          2, equals == std::string::npos ? std::string::npos : equals - 2));
      if (!entry) return Usage("unbekannte Option " + a.substr(0, equals));
      if (equals != std::string::npos) {
        if (!entry->takesValue) return Usage(Dashed(*entry) + " erwartet keinen Wert");
        value = a.substr(equals + 1);
      } else if (entry->takesValue) {
        if (i + 1 >= argc) return Usage(Dashed(*entry) + " erwartet einen Wert");
        value = argv[++i];
      }
      if (int status = ApplyOption(*entry, value, o); status >= 0) return status;
      continue;
    }
    // A group of letters; the first that takes a value takes the rest.
    for (size_t k = 1; k < a.size(); ++k) {
      entry = FindLetter(a[k]);
      if (!entry) return Usage("unbekannte Option -" + std::string(1, a[k]));
      value.clear();
      if (entry->takesValue) {
        if (k + 1 < a.size()) {
          value = a.substr(k + 1);
        } else if (i + 1 < argc) {
          value = argv[++i];
        } else {
          return Usage(Dashed(*entry) + " erwartet einen Wert");
        }
        k = a.size();
      }
      if (int status = ApplyOption(*entry, value, o); status >= 0) return status;
    }
  }
  if (!haveFile || o.file.empty()) return Usage("keine Datei angegeben");
  if (o.json && (o.header || o.matrix))
    return Usage("--json schreibt das ganze Dokument: nicht mit --header oder --matrix");
  return -1;
}

void WriteMatrixTiles() {
  int32_t n = gModel.terms.count;
  ProtocolOpen(ProtocolTarget::kFile);
  for (int32_t r = 1; r <= n; r += 10)
    for (int32_t c = 1; c <= n; c += 10) {
      ProtocolWriteLn();
      ClrScr();
      PrintMatrixTile(n, {r, c});
    }
  ProtocolClose();
}

// Checks on the files to write; they need nothing opened.
int CheckTargets(const Options& o) {
  if (!o.output.empty()) {
    if (SpecialFile(o.output)) return DosFailure(o.output, kDosAccessDenied);
    if (o.file != "-" && SameFile(o.output, o.file)) {
      std::fprintf(stderr, "korvante-analyse: %s: %s\n", o.output.c_str(),
                   Said("die Ausgabe wäre die Eingabedatei").c_str());
      return 2;
    }
  } else if (::fcntl(1, F_GETFD) < 0) {
    // A closed standard output: a file opened later would take its number.
    return DosFailure(kStandardOutput, kDosInvalidHandle);
  }
  if (o.file == "-" && ::fcntl(0, F_GETFD) < 0) return DosFailure(kStandardInput, 6);
  if (!o.svg.empty()) {
    struct stat st;
    if (::stat(o.svg.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      std::fprintf(stderr, "korvante-analyse: --svg %s: kein Ordner\n", o.svg.c_str());
      return 2;
    }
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
  if (!SafeWriterBegin(gSaveFile, path)) return FileError(path);
  WriteTermSituation(gSaveFile);
  if (!SafeWriterCommit(gSaveFile)) return FileError(path);
  gSaveFile = SafeWriter{};
  return -1;
}

// A pipe, a terminal or a device has no size to bound the load by: it is
// read whole into memory first, up to the largest size taken this way
// (a larger term situation is given as a file).
constexpr size_t kStreamLimit = size_t{256} << 20;

// Reads standard input ("-") or a file that is no regular file. Exit status
// 2 with the message written, or -1 with the bytes.
int ReadStream(const std::string& file, std::string& bytes) {
  const std::string name = InputName(file);
  int fd = 0;
  if (file != "-") {
    fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return DosFailure(name, DosErrorFromErrno(errno, file));
  }
  char buffer[65536];
  int error = 0;
  for (;;) {
    ssize_t k = ::read(fd, buffer, sizeof buffer);
    if (k < 0 && errno == EINTR) continue;
    if (k < 0) {
      error = errno;
      break;
    }
    if (k == 0) break;
    if (bytes.size() + static_cast<size_t>(k) > kStreamLimit) {
      if (fd != 0) ::close(fd);
      return Failure(name,
                     "Datei zu groß (mehr als " + std::to_string(kStreamLimit >> 20) + " MiB)");
    }
    bytes.append(buffer, static_cast<size_t>(k));
  }
  if (fd != 0) ::close(fd);
  if (error == EISDIR) return Failure(name, "ist ein Ordner");
  if (error) return DosFailure(name, DosErrorFromErrno(error, file));
  return -1;
}

// Loads the term situation: a regular file as the interactive program
// loads it, anything else (standard input, a pipe, process substitution)
// through memory. Exit status 2 with the message written, or -1.
int LoadInput(const std::string& file) {
  struct stat st;
  const bool stream = file == "-" || (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode) &&
                                      !S_ISDIR(st.st_mode));
  bool outOfMemory = false;
  if (!stream) {
    if (LoadTermSituationFile(file, &outOfMemory)) return -1;
    if (outOfMemory) return Shortage(file);
    const bool empty = ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
    return Failure(file, LoadErrorReason(gDos.lastError, file, false, empty));
  }
  std::string bytes;
  if (int status = ReadStream(file, bytes); status >= 0) return status;
  if (LoadTermSituationBytes(bytes, &outOfMemory)) return -1;
  if (outOfMemory) return Shortage(InputName(file));
  return Failure(InputName(file),
                 LoadErrorReason(gDos.lastError, file == "-" ? "" : file, true, bytes.empty()));
}

// A typed text for a message on the terminal: its control characters as
// the glyphs the program shows for them, so that nothing typed can steer
// the terminal.
std::string Echo(const std::string& typed) {
  std::string out;
  for (char c : typed) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F)
      out += cp437::ToUtf8(std::string(1, c));
    else
      out += c;
  }
  return out;
}

// The first character of the text that code page 437 has not; empty when
// it has them all.
std::string MissingCharacter(const std::string& typed) {
  size_t i = 0;
  char32_t c = 0;
  while (i < typed.size()) {
    const size_t from = i;
    if (!cp437::NextCodePoint(typed, i, c)) break;
    const std::string one = typed.substr(from, i - from);
    if (cp437::FromUtf8(one).empty()) return one;
  }
  return {};
}

// The questions in code page 437, checked against the loaded term list.
// Exit status 2 with a message, or -1.
int ParseQueries(const Options& o, std::vector<QueryRun>& runs) {
  for (const std::string& typed : o.queries) {
    QueryRun run{typed, {}, {}, false, -1, {}, false, {}};
    if (const std::string missing = MissingCharacter(typed); !missing.empty()) {
      std::fprintf(
          stderr, "korvante-analyse: %s\n",
          Said("--query \"" + Echo(typed) + "\": Zeichen nicht darstellbar: " + Echo(missing))
              .c_str());
      return 2;
    }
    const std::string text = cp437::FromUtf8(typed);
    if (!ParseQuery(text, gModel.terms, run.query)) {
      std::string line, hint;
      RefusalLines(CheckQuery(text, gModel.terms), SentenceForms::kQuestions, line, hint);
      std::fprintf(stderr, "korvante-analyse: %s\n",
                   Said("--query \"" + Echo(typed) + "\": " + Echo(cp437::ToUtf8(line))).c_str());
      if (!hint.empty())
        std::fprintf(stderr, "korvante-analyse: %s\n", Said(Echo(cp437::ToUtf8(hint))).c_str());
      return 2;
    }
    runs.push_back(std::move(run));
  }
  return -1;
}

// The exit status of a run that went through: the first that applies of
// 5 (a derived fact does not follow), 3 (the premises conflict: the
// analysis found a contradiction or the decision a conflicting set),
// 4 (a question does not follow), 1 (no analysis), 0.
int RunStatus(const RunReport& r) {
  const CompletenessReport& c = r.completeness;
  if (c.checked && !c.unsound.empty()) return 5;
  bool conflict = r.contradictory, notFollowing = false;
  if (c.checked && c.consistency.verdict == kPremisesConflict) conflict = true;
  for (const QueryRun& q : r.queries) {
    conflict |= q.answer.verdict == kPremisesConflict;
    notFollowing |= q.answer.verdict == kDoesNotFollow;
  }
  if (conflict) return 3;
  if (notFollowing) return 4;
  return r.analysed ? 0 : 1;
}

// Every layer the analyser uses puts its own state right, from the bottom
// up; nobody answers at the keyboard, and the protocol file of an
// interactive program in the folder stays. False without memory for the
// list heads.
bool StartAnalyser() {
  ResetModel();
  ResetSettings();
  ResetTextScreen(/*unattended=*/true);
  ResetProtocol();
  ResetMatrixStore();
  ResetAnalysis();
  // The shortage of the consequence lists is answered as ESC would be: the
  // run stops, and the analyser reports the shortage.
  gProtocolHooks.listsShort = [] {
    ++gShell.shortagesShown;
    return true;
  };
  gShell.startupOk = AllocateListHeads() && AllocateMatrixHead();
  return gShell.startupOk;
}

int Analyse(const Options& o) {
  if (int status = CheckTargets(o); status >= 0) return status;
  ResetCrt();
  // Nobody answers: a message that memory ran out is counted, not waited on.
  if (!StartAnalyser()) return Shortage(InputName(o.file));
  ApplyDefaults();
  gSettings.helpOn = false;
  gSettings.leftMargin = o.margin;
  gSettings.analysisType = o.preset;
  if (int status = LoadInput(o.file); status >= 0) return status;
  gExistentialImport = o.existentialImport;
  RunReport report{o.file, o.preset, false, false, {}, {}};
  if (int status = ParseQueries(o, report.queries); status >= 0) return status;
  // Only a save, an answer and the JSON document read conclusions. Answers
  // alone are decided before the analysis (which does not change what
  // follows), and only one that follows can show a derivation.
  const bool answersAlone =
      !o.queries.empty() && o.save.empty() && !o.json && !o.completeness && o.svg.empty();
  bool keepConclusions = !o.save.empty() || !o.queries.empty() || o.json || o.completeness;
  if (answersAlone) {
    StartCheckClock(o.timeout);
    if (!DecideQueries(report.queries, false, o.maxExplanations))
      return gChecksStopped ? TimeIsUp(o.timeout) : Shortage(InputName(o.file));
    keepConclusions = false;
    for (const QueryRun& q : report.queries) keepConclusions |= q.answer.verdict == kFollows;
  }
  gConclusions.discard = !keepConclusions;
  // Only with the input read is anything opened for writing.
  int fd = 1;
  if (!o.output.empty()) {
    if (!SafeWriterBegin(gOutputFile, o.output)) return FileError(o.output);
    fd = gOutputFile.fd;
  }
  // The protocol of a run without it still runs, into nothing.
  const bool protocol = !o.noProtocol && !o.json;
  int protocolFd = fd;
  if (!protocol) {
    protocolFd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (protocolFd < 0) return DosFailure("/dev/null", DosErrorFromErrno(errno, "/dev/null"));
  }
  // auto follows the locale, not the terminal: what a pipe to grep or less
  // reads is what the terminal would show.
  const bool localeUtf8 = cp437::gTerminalGlyphs.charset == cp437::TerminalCharset::kUtf8;
  const bool autoUtf8 = o.encoding == kEncodingAuto && localeUtf8;
  gProtocol.fileSinkFd = protocolFd;
  gProtocol.fileSinkUtf8 = o.encoding == kEncodingUtf8 || autoUtf8;
  gProtocol.fileSinkLineFeeds = autoUtf8;
  gProtocol.fileSinkUnread = !protocol;
  gProtocol.sinkError = 0;
  gProtocol.target = ProtocolTarget::kFile;
  if (o.header && protocol) WriteProtocolHeader();
  const BuildStatus built = RunInitialMatrixBuild(ChannelSink());
  if (built == BuildStatus::kNoMemory || gShell.shortagesShown) return Shortage(InputName(o.file));
  if (built == BuildStatus::kValid && !gMatrix.absent && gModel.terms.count > 0) {
    if (RunDeductiveAnalysis(ChannelSink()) != RunStatus::kDone || gShell.shortagesShown)
      return Shortage(InputName(o.file));
    report.analysed = true;
    report.contradictory = ContradictionsFound() > 0;
    if (o.matrix && protocol) WriteMatrixTiles();
  }
  if (!protocol) {
    ::close(protocolFd);
    gProtocol.fileSinkFd = fd;
    gProtocol.fileSinkUnread = false;
  }
  if (answersAlone) {
    for (QueryRun& q : report.queries) q.derived = DerivedFact(q.query, report.analysed);
  } else {
    StartCheckClock(o.timeout);
    if (!DecideQueries(report.queries, report.analysed, o.maxExplanations))
      return gChecksStopped ? TimeIsUp(o.timeout) : Shortage(InputName(o.file));
  }
  FindDerivable(report.queries);
  if (o.completeness && !CheckCompleteness(report.completeness, report.analysed, ::isatty(2) == 1))
    return gChecksStopped ? TimeIsUp(o.timeout) : Shortage(InputName(o.file));
  gDecisionStop = nullptr;
  const std::string target = o.output.empty() ? std::string(kStandardOutput) : o.output;
  if (o.json) {
    int error = 0;
    const JsonSink toOutput = [fd, &error](std::string_view text) {
      return WriteAllBytes(fd, text, error);
    };
    switch (WriteJsonDocument(report, toOutput)) {
      case JsonOutcome::kShortage:
        return Shortage(InputName(o.file));
      case JsonOutcome::kSinkFailed:
        return DosFailure(target, DosErrorFromErrno(error, target));
      case JsonOutcome::kWritten:
        break;
    }
  } else {
    if (!WriteQueryAnswers(report.queries, report.analysed, protocol))
      return Shortage(InputName(o.file));
    WriteCompleteness(report.completeness, protocol || !report.queries.empty());
  }
  if (gProtocol.sinkError) return DosFailure(target, gProtocol.sinkError);
  if (!o.svg.empty()) {
    std::string picture;
    const int written = WriteQuerySvgs(report.queries, o.svg, picture);
    if (written < 0) return Shortage(InputName(o.file));
    if (written > 0) return FileError(picture);
  }
  if (report.analysed && !o.save.empty()) {
    if (int failed = SaveResults(o.save); failed >= 0) return failed;
  }
  if (!o.output.empty()) {
    if (!SafeWriterCommit(gOutputFile)) return FileError(o.output);
    gOutputFile = SafeWriter{};
  } else if (::close(1) != 0 && errno != EINTR) {
    // Some files report a failed write only when they are closed.
    return DosFailure(target, DosErrorFromErrno(errno, target));
  }
  return RunStatus(report);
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
  EndOnSignals();
  // The locale's code set decides the output of --encoding auto and how the
  // messages and the usage text are spelled.
  cp437::ChooseTerminalCharsetFromLocale();
  Options o;
  try {
    int status = ParseOptions(argc, argv, o);
    if (status >= 0) return status;
    return Analyse(o);
  } catch (const std::bad_alloc&) {
    return Shortage(InputName(o.file));
  }
}
