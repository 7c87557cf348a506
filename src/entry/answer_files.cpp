/*
 * Turns an answer already on the screen into a text file and an SVG picture that share one
 * numbered name. The picture comes first, decided anew from the current term situation, normally
 * in a child process. Only when it exists is a free name looked for and the text built and
 * written, then the picture. Each way out returns a message row for the caller to show.
 */
#include "entry/answer_files.h"

#include <sys/stat.h>

#include "engine/situation_file.h"
#include "logic/decision.h"
#include "model/lists.h"
#include "platform/child.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/dos_errors.h"
#include "platform/dosfile.h"
#include "platform/text_screen.h"
#include "text/venn_svg.h"

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The folder ("" the working directory) and name of the files, without
// number and extension.
std::string FileStem() {
  const std::string& path = gSituationPath;
  if (path.empty()) return "KORVANTE";
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot counts as the start of an extension only after the last slash: "a.b/LAGE.TXT" gives
  // "a.b/LAGE", while "a.b/LAGE" stays whole.
  const size_t end =
      dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : path.size();
  return path.substr(0, end);
}

// The picture, made where the check runs: a copy of the program.
bool PictureOf(const LogicQuery& query, bool (*watch)(), std::string& svg, bool& stopped) {
  stopped = false;
  // An empty string is the one sign of failure, in the child as well as here, hence the tests of
  // svg below.
  auto make = [&query] {
    LogicSituation situation{};
    if (!ReadLogicSituation(situation)) return std::string();
    const LogicAnswer answer = DecideQueryInFull(situation, query);
    std::string picture;
    if (answer.shortage || answer.stopped ||
        !AnswerSvg(situation, query, answer, gModel.terms, picture))
      return std::string();
    return picture;
  };
  switch (RunInChild(make, watch, svg)) {
    case ChildOutcome::kDone:
      return !svg.empty();
    case ChildOutcome::kStopped:
      stopped = true;
      return false;
    case ChildOutcome::kDied:
      return false;
    case ChildOutcome::kNoChild:
      break;
  }
  // Without a child the decision itself has to poll watch; the pointer is cleared afterwards so
  // that later decisions do not call it.
  gDecisionStop = watch;
  svg = make();
  gDecisionStop = nullptr;
  return !svg.empty();
}

bool WriteFile(const std::string& path, std::string_view bytes) {
  SafeWriter w;
  if (!SafeWriterBegin(w, path)) return false;
  SafeWriterPut(w, bytes);
  return SafeWriterCommit(w);
}

// A message row of at most 80 columns.
std::string Notice(std::string text) {
  text = " " + text + " ";
  // The end is kept, as file names differ there: 4 characters plus the last 76 make 80.
  if (text.size() > 80) text = " ..." + text.substr(text.size() - 76);
  return text;
}

}  // namespace

std::string SaveAnswerFiles(const LogicQuery& query, const std::vector<std::string>& rows,
                            bool (*watch)()) {
  std::string svg;
  bool stopped = false;
  if (!PictureOf(query, watch, svg, stopped)) {
    if (stopped) return Notice(std::string("Prüfung abgebrochen: nichts gespeichert !"_cp437));
    return Notice(std::string("Kein Bild: nicht genug Speicherplatz, nichts gespeichert !"_cp437));
  }
  const std::string stem = FileStem();
  std::string name;
  for (int n = 1; n <= 999 && name.empty(); ++n) {
    const std::string candidate = stem + "-F" + std::to_string(n);
    // Both names must be free, so a lone -F1.TXT already moves the pair on to -F2.
    if (!Exists(candidate + ".TXT") && !Exists(candidate + ".SVG")) name = candidate;
  }
  if (name.empty())
    return Notice(std::string("Kein freier Dateiname für "_cp437) + cp437::FromUtf8(stem) +
                  "-F*.TXT !");
  std::string text;
  for (const std::string& row : rows) {
    // Padding blanks are cut; a row of blanks alone becomes an empty line.
    const size_t end = row.find_last_not_of(' ');
    text += cp437::ToUtf8(row.substr(0, end == std::string::npos ? 0 : end + 1)) + "\n";
  }
  if (!WriteFile(name + ".TXT", text) || !WriteFile(name + ".SVG", svg))
    return Notice(cp437::FromUtf8(name) + ": " + std::string(DosErrorText(gDos.lastError)));
  return Notice("Gespeichert: " + cp437::FromUtf8(name) + ".TXT und .SVG");
}

void WriteSaveHint(int row) {
  GotoXY(1, row);
  WriteCaption(" S ", "> Text und Bild speichern");
  GotoXY(1, 25);
}
