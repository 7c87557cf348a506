// The help topics held in the program: views that came after KORVANTE.HLP,
// whose bytes stay as they are. Each page is written as help/hilfe.txt
// writes one (rows of at most 67 characters, at most 18 rows, the colour
// marks {w} white, {i} inverse for key names, {n} normal) and turned into
// the help file's bytes for the same viewer.
#include <span>
#include <string>
#include <string_view>

#include "help/help.h"
#include "platform/cp437.h"
#include "ui/help_topics.h"

namespace {

using namespace helpfile;

// Main-menu key O: the protocol file viewer.
constexpr std::string_view kProtocolViewerPages[] = {
    R"(
{w}Die Protokolldatei ansehen{n} (Taste {i} O {n} im Hauptmenü)

Gezeigt wird KORVANTE.PRO, das Protokoll dieses Programmlaufs,
beliebig lang: die Datei wird gelesen, während man blättert.

{i} ↓ {n} {i} ↑ {n}          eine Zeile vor / zurück
{i} PgDn {n} {i} PgUp {n}    eine Seite vor / zurück; {i} PgDn {n} auf der
                 letzten Seite beendet die Anzeige
{i} Home {n} {i} End {n}     an den Anfang / an das Ende
{i} / {n} oder {i} F7 {n}    einen Text suchen (Seite 2)
{i} N {n}              die nächste Fundstelle
{i} F1 {n}             diese Hilfe
{i} ESC {n}            zurück ins Hauptmenü

Die letzte Bildschirmzeile nennt diese Tasten.)"_cp437,
    R"(
{w}Suchen{n}

{i} / {n} fragt in der letzten Zeile: {w}Suchen nach:{n} Gesucht wird von
der obersten Zeile der Seite an; groß oder klein geschrieben gilt
gleich, auch bei Ä, Ö und Ü. {i} ENTER {n} sucht, {i} ESC {n} bricht ab. Der
zuletzt gesuchte Text steht schon im Feld.

Die Fundstelle ist hervorgehoben und steht drei Zeilen unter dem
Anfang der Seite; darüber bleibt zu sehen, was zu ihr führt: bei
einer Konklusion die Überschrift {w}Nach Regel 1.3:{n}, bei einem Grund
nach {w}weil:{n} oder {w}und:{n} auch die Konklusion. In den ersten drei
Zeilen der Datei beginnt die Seite mit der ersten Zeile.

{i} N {n} sucht denselben Text nach der Fundstelle weiter. Gibt es keine
(weitere) Fundstelle, steht unten {w}Text nicht gefunden !{n}; die
nächste Taste zeigt wieder die Tasten und tut ihre Arbeit.)"_cp437,
};

// ENTER in the conclusion list: the derivation of a conclusion.
constexpr std::string_view kDerivationViewPages[] = {
    R"(
{w}Die Herleitung einer Konklusion{n}

{i} ENTER {n} in der Liste der Konklusionen zeigt, wie die Analyse die
hervorgehobene Konklusion hergeleitet hat, als Baum: oben sie
selbst, darunter, drei Spalten eingerückt, ihre Gründe, und so fort
bis zu dem, was die Begriffslage enthält (Prämissen, Definitionen,
Status, die Diagonale). Am Ende jeder Zeile steht, woher sie kommt,
etwa {w}(Regel 1.3){n} oder {w}(Prämisse 2){n}. {w}umgekehrt{n}: die Zeile liest
einen Eintrag der gespiegelten Zelle rückwärts. {w}(siehe oben){n}: die
Gründe dieser Zeile stehen schon weiter oben. Tiefer als zehn
Stufen bleibt die Einrückung gleich; vorn steht die Tiefe: {w}(12){n}

{i} ↑ {n} {i} ↓ {n}          eine Zeile
{i} PgUp {n} {i} PgDn {n}    eine Seite
{i} Home {n} {i} End {n}     Anfang / Ende
{i} N {n}              nummerierte Zeilen (Seite 2)
{i} ESC {n}            zurück zur Liste, auf dieselbe Konklusion)"_cp437,
    R"(
{w}Nummerierte Zeilen und Regelmuster{n}

{i} N {n} zeigt dieselbe Herleitung als nummerierte Zeilen: jeder Schritt
einmal, seine Gründe vor ihm, die Konklusion zuletzt, etwa

  1. Alle Griechen sind Menschen    Prämisse 2
  2. Alle Menschen sind Sterblich   Prämisse 1
  3. Alle Griechen sind Sterblich   aus 1, 2 nach Regel 1.3

Eine Zeile ist hervorgehoben, zuerst die letzte; {i} ↑ {n} und {i} ↓ {n}
bewegen die Hervorhebung. {i} R {n} zeigt das Muster ihrer Regel aus der
Regeltabelle in einem Fenster, bis eine Taste gedrückt wird.
{i} N {n} noch einmal zeigt wieder den Baum.

Ist keine Herleitung aufgezeichnet (die Konklusion kommt aus einer
Datei oder ist von Hand eingetragen, oder die Begriffslage ist seit
dem Erstellen der Matrix geändert), sagt die Anzeige nur, warum.)"_cp437,
};

// One row: the marks become the help file's colour codes, a colour ends
// with its row.
void AppendRow(std::string_view row, std::string& out) {
  bool coloured = false;
  for (size_t i = 0; i < row.size(); ++i) {
    if (row[i] == '{' && i + 2 < row.size() && row[i + 2] == '}') {
      uint8_t code = row[i + 1] == 'w' ? kWhite : row[i + 1] == 'i' ? kInverse : kNormal;
      out += static_cast<char>(code);
      coloured = code != kNormal;
      i += 2;
      continue;
    }
    out += row[i];
  }
  if (coloured) out += static_cast<char>(kNormal);
}

// Every marker the first of its record, as in the help file: a page is
// then read whole from its marker's record on.
void AppendMarker(uint8_t marker, std::string& out) {
  while (out.size() % kRecordBytes != 0) out += static_cast<char>(kIgnored);
  out += static_cast<char>(marker);
}

std::string TopicBytes(std::span<const std::string_view> pages) {
  std::string out;
  for (size_t p = 0; p < pages.size(); ++p) {
    AppendMarker(p == 0 ? kTopicMarker : kPageMarker, out);
    // The page's text begins on row 2, below the title.
    std::string_view text = pages[p];
    if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
    for (size_t start = 0; start <= text.size();) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      out += static_cast<char>(kLineEnd);
      AppendRow(text.substr(start, end - start), out);
      start = end + 1;
    }
  }
  AppendMarker(kTopicMarker, out);
  return out;
}

}  // namespace

std::span<const std::string_view> BuiltInHelpPages(int topic) {
  switch (topic) {
    case kHelpProtocolViewer:
      return kProtocolViewerPages;
    case kHelpDerivationView:
      return kDerivationViewPages;
    default:
      return {};
  }
}

bool ShowBuiltInHelp(int topic) {
  std::span<const std::string_view> pages = BuiltInHelpPages(topic);
  if (pages.empty()) return false;
  ShowHelpText(TopicBytes(pages));
  return true;
}
