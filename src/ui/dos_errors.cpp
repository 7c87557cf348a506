// Texts of the DOS error numbers.
#include "ui/dos_errors.h"

#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/dosfile.h"
#include "ui/screen.h"

std::string_view DosErrorText(int code) {
  switch (code) {
    case 2: return "Datei nicht gefunden!"_cp437;
    case 3: return "Suchweg nicht gefunden!"_cp437;
    case 5: return "Dateizugriff verweigert!"_cp437;
    case 6: return "Handle nicht definiert/ungültig"_cp437;
    case 8: return "Nicht genügend Platz im Hauptspeicher!"_cp437;
    case 10: return "\"Umgebungsparameter\" ungültig!"_cp437;
    case 11: return "Ungültiges Befehlsformat!"_cp437;
    case 12: return "Ungültiger Dateimodus!"_cp437;
    case 15: return "Laufwerksnummer unzulässig!"_cp437;
    case 16: return "Directory kann nicht gelöscht werden!"_cp437;
    case 17: return "Rename kann nicht kopieren!"_cp437;
    case 100: return "Lesefehler Diskette!"_cp437;
    case 101: return "Schreibfehler Diskette!"_cp437;
    case 102: return "Datei-Variable nicht zugeordnet!"_cp437;
    case 103:
    case 104:
    case 105: return "Datei nicht geöffnet!"_cp437;
    case 106: return "Ungültiges numerisches Format!"_cp437;
    case 150: return "Diskette ist schreibgeschützt!"_cp437;
    case 151: return "Peripheriegerät nicht aktiv!"_cp437;
    case 152: return "Laufwerk nicht betriebsbereit!"_cp437;
    case 153: return "Funktion nicht definiert!"_cp437;
    case 154: return "Prüfsummenfehler!"_cp437;
    case 155: return "Ungültiger Disk-Parameterblock!"_cp437;
    case 156: return "Positionierungsfehler!"_cp437;
    case 157: return "Unbekanntes Sektorformat!"_cp437;
    case 158: return "Sektor nicht gefunden!"_cp437;
    case 159: return "Kein Papier im Drucker!"_cp437;
    case 160: return "Schreibfehler!"_cp437;
    case 161: return "Lesefehler!"_cp437;
    case 162: return "Hardwarefehler!"_cp437;
    default: return "Keine Fehler-Bezeichnung vorhanden"_cp437;
  }
}

void ShowDosErrorMessage() {
  Write("Fehlermeldung ");
  WriteInt(gDos.lastError);
  Write(": ");
  InverseColours();
  WriteLn(DosErrorText(gDos.lastError));
  NormalColours();
}
