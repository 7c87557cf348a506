// The reasons of failed reads and writes in words: the DOS error numbers
// mean little to someone at a shell prompt.
#include "cli/messages.h"

#include <sys/stat.h>

#include "engine/situation_file.h"
#include "model/lists.h"
#include "platform/cp437.h"
#include "platform/dos_errors.h"
#include "platform/dosfile.h"

// Turns a DOS error code into a short German phrase. LoadErrorReason first picks out faults of the
// content with the help of gLastLoad and leaves the rest to FileErrorReason, which asks the file
// system only when access was denied.
std::string FileErrorReason(int dosError, const std::string& path) {
  switch (dosError) {
    case kDosFileNotFound:
      return "Datei nicht gefunden";
    case kDosPathNotFound:
      return "Ordner nicht gefunden";
    case kDosTooManyOpenFiles:
      return "zu viele offene Dateien";
    case kDosAccessDenied: {
      struct stat st;
      // An empty path or a failing stat ends in the plain "Zugriff verweigert"; stat follows
      // links, so a link to a folder counts as a folder.
      if (!path.empty() && ::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return "ist ein Ordner";
        if (!S_ISREG(st.st_mode)) return "keine gewöhnliche Datei";
      }
      return "Zugriff verweigert";
    }
    case kDosInvalidHandle:
      return "nicht geöffnet";
    case kDosOutOfMemory:
      return "Nicht genug Speicherplatz";
    case kDosDiskRead:
      return "Lesefehler";
    case kDosDiskWrite:
      return "Schreibfehler: kein Platz auf dem Datenträger";
    case kDosWriteProtected:
      return "schreibgeschützt";
    case kDosReadFault:
    case kDosWriteFault:
    case kDosHardwareFailure:
      return "Ein-/Ausgabefehler";
    default: {
      // The program's own words for the rest, without their exclamation mark.
      std::string text = cp437::ToUtf8(DosErrorText(dosError));
      if (!text.empty() && text.back() == '!') text.pop_back();
      return text;
    }
  }
}

std::string LoadErrorReason(int dosError, const std::string& path, bool stream, bool empty) {
  // Tested before dosError, so the term limit wins whatever code the load left.
  if (gLastLoad.overTermLimit) return "mehr als " + std::to_string(kMaxTerms) + " Begriffe";
  // Without endedEarly the same code falls through to FileErrorReason and reads "Lesefehler".
  if (dosError == kDosDiskRead && gLastLoad.endedEarly) {
    if (empty) return stream ? "leere Eingabe" : "leere Datei";
    return stream ? "Eingabe unvollständig" : "Datei unvollständig";
  }
  // Caught here because FileErrorReason has no case for it and would give the general
  // DosErrorText.
  if (dosError == kDosBadNumber) return "keine Begriffslage oder beschädigt";
  return FileErrorReason(dosError, path);
}
