// What korvante-analyse says on standard error: each failure one line that
// names the file and the reason in words, and every text for people in the
// locale's code set (German letters spelled out where it is not UTF-8),
// the --help of both programs included.
#include "cli/messages.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "platform/dosfile.h"
#include "support/command.h"
#include "support/harness.h"

namespace {

using Result = CommandResult;

// A shell command line with $T the analyser, $K the interactive program
// and $E the examples folder; standard error goes to stderr.txt.
Result Command(const std::string& command) {
  const std::string script = "T='" + std::string(KORVANTE_BINARY_DIR) + "/korvante-analyse'\nK='" +
                             KORVANTE_BINARY_DIR + "/korvante'\nE='" + KORVANTE_SOURCE_DIR +
                             "/examples'\n" + command + "\n";
  WriteBytes("run.sh", script);
  return RunCommand("bash run.sh 2>stderr.txt");
}

bool Ascii(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

class MessagesTest : public ProgramTest {};

// Inputs that cannot be read, each with the line that says why: status 2
// and nothing on standard output, in both kinds of locale.
TEST_F(MessagesTest, AFailedReadNamesTheFileAndWhy) {
  WriteBytes("EMPTY.KOR", "");
  WriteBytes("TEXT.KOR", "Alle Menschen sind sterblich.\r\n");
  WriteBytes("SHORT.KOR",
             ReadBytes(std::string(KORVANTE_SOURCE_DIR) + "/examples/BARBARA.KOR").substr(0, 100));
  WriteBytes("MANY.KOR", "1000\r\n0\r\n0\r\n0\r\n");
  struct Case {
    const char* arguments;
    const char* utf8;   // what follows "korvante-analyse: " in a UTF-8 locale
    const char* ascii;  // the same in the C locale, where it differs
  } cases[] = {
      {"FEHLT.KOR", "FEHLT.KOR: Datei nicht gefunden", nullptr},
      {"NIRGENDS/FEHLT.KOR", "NIRGENDS/FEHLT.KOR: Ordner nicht gefunden", nullptr},
      {".", ".: ist ein Ordner", nullptr},
      {"- <.", "Standardeingabe: ist ein Ordner", nullptr},
      {"EMPTY.KOR", "EMPTY.KOR: leere Datei", nullptr},
      {"- </dev/null", "Standardeingabe: leere Eingabe", nullptr},
      {"- <EMPTY.KOR", "Standardeingabe: leere Eingabe", nullptr},
      {"SHORT.KOR", "SHORT.KOR: Datei unvollständig", "SHORT.KOR: Datei unvollstaendig"},
      {"- <SHORT.KOR", "Standardeingabe: Eingabe unvollständig",
       "Standardeingabe: Eingabe unvollstaendig"},
      {"TEXT.KOR", "TEXT.KOR: keine Begriffslage oder beschädigt",
       "TEXT.KOR: keine Begriffslage oder beschaedigt"},
      {"MANY.KOR", "MANY.KOR: mehr als 999 Begriffe", nullptr},
      {"- <&-", "Standardeingabe: nicht geöffnet", "Standardeingabe: nicht geoeffnet"},
  };
  for (const Case& c : cases)
    for (const char* locale : {"C.UTF-8", "C"}) {
      SCOPED_TRACE(std::string(c.arguments) + " in " + locale);
      const std::string expected =
          std::string(std::string_view(locale) == "C" && c.ascii ? c.ascii : c.utf8);
      const Result r = Command("LC_ALL=" + std::string(locale) + " $T " + c.arguments);
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(ReadBytes("stderr.txt"), "korvante-analyse: " + expected + "\n");
    }
}

// The reasons a run as root cannot meet, and the rest of the DOS codes in
// the program's own words.
TEST_F(MessagesTest, ReasonsOfTheFileErrors) {
  ASSERT_EQ(::mkfifo("PIPE", 0644), 0);
  struct Case {
    int error;
    const char* path;
    const char* reason;
  } cases[] = {
      {kDosAccessDenied, "", "Zugriff verweigert"},
      {kDosAccessDenied, "NOCH-NICHT.KOR", "Zugriff verweigert"},
      {kDosAccessDenied, ".", "ist ein Ordner"},
      {kDosAccessDenied, "PIPE", "keine gewöhnliche Datei"},
      {kDosWriteProtected, "", "schreibgeschützt"},
      {kDosHardwareFailure, "", "Ein-/Ausgabefehler"},
      {kDosTooManyOpenFiles, "", "zu viele offene Dateien"},
      {kDosDiskRead, "", "Lesefehler"},
      {kDosCrcError, "", "Prüfsummenfehler"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(FileErrorReason(c.error, c.path), c.reason);
  }
  // A read that failed is no incomplete file.
  EXPECT_EQ(LoadErrorReason(kDosDiskRead, "", true, false), "Lesefehler");
}

// The usage texts and the messages for people: UTF-8 in a UTF-8 locale; in
// the C locale plain ASCII, the German letters spelled out.
TEST_F(MessagesTest, TextsForPeopleInAnAsciiLocale) {
  const std::string barbara = std::string(KORVANTE_SOURCE_DIR) + "/examples/BARBARA.KOR";
  WriteBytes("IN.KOR", ReadBytes(barbara));
  struct Case {
    const char* command;
    bool onStderr;
    const char* utf8;
    const char* ascii;
  } cases[] = {
      {"$T --help", false, "Lädt eine Begriffslage", "Laedt eine Begriffslage"},
      {"$T --help", false, "prüfen, ob SATZ aus den Prämissen folgt",
       "pruefen, ob SATZ aus den Praemissen folgt"},
      {"$T --help", false, "Rückgabewert: 0", "Rueckgabewert: 0"},
      {"$K --help", false, "bei jedem Start gelöscht, außer", "bei jedem Start geloescht, ausser"},
      {"$K --help", false, "mindestens 80 × 25 Zeichen", "mindestens 80 x 25 Zeichen"},
      {"$T -o IN.KOR IN.KOR", true, "IN.KOR: die Ausgabe wäre die Eingabedatei",
       "IN.KOR: die Ausgabe waere die Eingabedatei"},
      {"$T --query 'Alle Bäume sind Sterblich' $E/BARBARA.KOR", true, "unbekannt: Bäume",
       "unbekannt: Baeume"},
      {"$T --preset X $E/BARBARA.KOR", true, "--preset erwartet N, S, M oder J",
       "--preset erwartet N, S, M oder J"},
  };
  for (const Case& c : cases)
    for (const char* locale : {"C.UTF-8", "C"}) {
      SCOPED_TRACE(std::string(c.command) + " in " + locale);
      const bool ascii = std::string_view(locale) == "C";
      const Result r = Command("LC_ALL=" + std::string(locale) + " " + c.command);
      const std::string text = c.onStderr ? ReadBytes("stderr.txt") : r.out;
      EXPECT_EQ(r.status, c.onStderr ? 2 : 0);
      EXPECT_NE(text.find(ascii ? c.ascii : c.utf8), std::string::npos) << text;
      if (ascii) {
        EXPECT_TRUE(Ascii(text)) << text;
      }
    }
  // The output is no text for people: in the C locale it stays code page 437.
  const Result answers =
      Command("LC_ALL=C $T -q --query 'Alle Griechen sind Sterblich' $E/BARBARA.KOR");
  EXPECT_NE(answers.out.find(Cp("Prämisse 1: Alle Menschen sind Sterblich\r\n")),
            std::string::npos);
}

}  // namespace
