// The DOS error numbers in words, and their message on the screen.
#include "platform/dos_errors.h"

#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/dosfile.h"
#include "platform/text_screen.h"

// Maps a DOS error code to its German text by a plain switch, without touching any state. The
// message routine below feeds it gDos.lastError, which the file operations set, and shows number
// and text together. The texts are code page 437 bytes, since the screen takes each byte as one
// glyph.
std::string_view DosErrorText(int code) {
  switch (code) {
    case kDosFileNotFound:
      return "Datei nicht gefunden!"_cp437;
    case kDosPathNotFound:
      return "Suchweg nicht gefunden!"_cp437;
    // Also the answer for a folder or device where a regular file is needed.
    case kDosAccessDenied:
      return "Dateizugriff verweigert!"_cp437;
    case kDosInvalidHandle:
      return "Handle nicht definiert/ungültig"_cp437;
    case kDosOutOfMemory:
      return "Nicht genügend Platz im Hauptspeicher!"_cp437;
    case kDosInvalidEnvironment:
      return "\"Umgebungsparameter\" ungültig!"_cp437;
    case kDosInvalidFormat:
      return "Ungültiges Befehlsformat!"_cp437;
    case kDosInvalidFileMode:
      return "Ungültiger Dateimodus!"_cp437;
    case kDosInvalidDrive:
      return "Laufwerksnummer unzulässig!"_cp437;
    case kDosCannotRemoveFolder:
      return "Directory kann nicht gelöscht werden!"_cp437;
    case kDosCannotRenameAcross:
      return "Rename kann nicht kopieren!"_cp437;
    // Text readers set this code too when they are asked for more after the end of the file.
    case kDosDiskRead:
      return "Lesefehler Diskette!"_cp437;
    // A full disk, an exhausted quota or a file grown too large ends here; a broken pipe or a
    // printer given up on is kDosWriteFault.
    case kDosDiskWrite:
      return "Schreibfehler Diskette!"_cp437;
    case kDosFileNotAssigned:
      return "Datei-Variable nicht zugeordnet!"_cp437;
    // Three codes share one text; only the number printed before it tells them apart.
    case kDosFileNotOpen:
    case kDosFileNotOpenForInput:
    case kDosFileNotOpenForOutput:
      return "Datei nicht geöffnet!"_cp437;
    case kDosBadNumber:
      return "Ungültiges numerisches Format!"_cp437;
    case kDosWriteProtected:
      return "Diskette ist schreibgeschützt!"_cp437;
    case kDosUnknownUnit:
      return "Peripheriegerät nicht aktiv!"_cp437;
    case kDosDriveNotReady:
      return "Laufwerk nicht betriebsbereit!"_cp437;
    case kDosUnknownCommand:
      return "Funktion nicht definiert!"_cp437;
    case kDosCrcError:
      return "Prüfsummenfehler!"_cp437;
    case kDosBadRequest:
      return "Ungültiger Disk-Parameterblock!"_cp437;
    case kDosSeekError:
      return "Positionierungsfehler!"_cp437;
    case kDosUnknownMedia:
      return "Unbekanntes Sektorformat!"_cp437;
    case kDosSectorNotFound:
      return "Sektor nicht gefunden!"_cp437;
    case kDosOutOfPaper:
      return "Kein Papier im Drucker!"_cp437;
    case kDosWriteFault:
      return "Schreibfehler!"_cp437;
    case kDosReadFault:
      return "Lesefehler!"_cp437;
    case kDosHardwareFailure:
      return "Hardwarefehler!"_cp437;
    // Codes without a case land here, kDosOk among them, so the text is never empty.
    default:
      return "Keine Fehler-Bezeichnung vorhanden"_cp437;
  }
}

// Call it before the next file operation: a successful one sets lastError back to 0.
void ShowDosErrorMessage() {
  Write("Fehlermeldung ");
  WriteInt(gDos.lastError);
  Write(": ");
  InverseColours();
  WriteLn(DosErrorText(gDos.lastError));
  // Without this, whatever is written next would stay inverse; the caller's own colours are not
  // saved here.
  NormalColours();
}
