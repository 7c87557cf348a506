// Printing the help texts: a title page, then every topic of KORVANTE.HLP
// on sheets of its own, the screen colours turned into printer attributes.
#include <unistd.h>

#include <cerrno>
#include <string>

#include "help/help.h"
#include "model/settings.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/data_files.h"
#include "platform/dosfile.h"
#include "print/print_menu.h"
#include "protocol/channel.h"

namespace {

using helpfile::kBlue, helpfile::kInverse, helpfile::kLightBlue, helpfile::kNormal,
    helpfile::kPageMarker, helpfile::kTopicMarker, helpfile::kWhite;
constexpr size_t kLineMax = 255;

// The help file read byte by byte through a small buffer.
struct ByteReader {
  int fd = -1;
  unsigned char buffer[4096];
  // Both start at 0, so the first NextByte call finds the buffer used up and fills it.
  ssize_t size = 0, pos = 0;
  // Set by a read error only; later calls then return false without reading again.
  bool failed = false;
};

// Hands out one byte, refilling the buffer when pos reaches size. On false, b keeps its old value.
bool NextByte(ByteReader& r, uint8_t& b) {
  if (r.pos >= r.size) {
    if (r.failed || r.fd < 0) return false;
    ssize_t got;
    // A read interrupted by a signal is repeated; otherwise it would pass for an error and end the
    // text early.
    do got = ::read(r.fd, r.buffer, sizeof r.buffer);
    while (got < 0 && errno == EINTR);
    if (got <= 0) {
      r.failed = got < 0;
      return false;
    }
    r.size = got;
    r.pos = 0;
  }
  b = r.buffer[r.pos++];
  return true;
}

// Running out of bytes here needs no check, as the caller's next NextByte returns false too.
void SkipByte(ByteReader& r) {
  uint8_t b;
  NextByte(r, b);
}

// Pascal-like line buffer: what does not fit is dropped.
void AppendToLine(std::string& line, std::string_view bytes) {
  if (line.size() >= kLineMax) return;
  // A line of 250 bytes takes 5 of a 10-byte piece. Printer control strings count towards the
  // limit like text.
  line.append(bytes.substr(0, kLineMax - line.size()));
}

void PrintTitlePage() {
  if (gProtocol.pageLine != 1) {
    FillPage();
    gProtocol.pageLine = 1;
  }
  NewPrintedSheet();
  // Half the printable height less ten lines: length 72 with margins of 6 and 6 gives 60 / 2 - 10
  // = 20. Length 30 gives -1, so nothing is added.
  int h = (gSettings.pageLength - gSettings.topMargin - gSettings.bottomMargin) / 2 - 10;
  // A short page gets no leading lines; the counter then stays true to the paper.
  if (h > 0) {
    for (int i = 0; i < h; ++i) ProtocolWriteLn();
    gProtocol.pageLine += h;
  }
  WriteMargin(gSettings.leftMargin);
  ProtocolWrite(Ctl(kWideOn));
  ProtocolWrite(Ctl(kBoldOn));
  ProtocolWrite("        K O R V A N T E");
  ProtocolWrite(Ctl(kBoldOff));
  ProtocolWrite(Ctl(kWideOff));
  ProtocolWriteLn();
  ProtocolWriteLn();
  WriteMargin(gSettings.leftMargin);
  ProtocolWriteLn("              Ein Programm zur deduktiven Analyse");
  WriteMargin(gSettings.leftMargin);
  ProtocolWriteLn("                von Texten und Argumentationen");
  // The four line ends written since the leading lines, counted by hand so that FillPage starts
  // from the true position.
  gProtocol.pageLine += 4;
  FillPage();
  // The first topic's sheet is begun here, so PrintTopics starts one only from the second topic
  // on.
  NewPrintedSheet();
}

void PrintTopics(ByteReader& r) {
  uint8_t b;
  // Nothing before the first topic marker is help text.
  while (NextByte(r, b) && b != kTopicMarker) {
  }
  // The byte after a topic marker belongs to the marker and must not reach the line.
  SkipByte(r);
  std::string line;
  // The loop above has already consumed the first marker.
  int topic = 1;
  while (NextByte(r, b)) {
    switch (b) {
      case helpfile::kLineEnd:
        ReserveLines(1);
        WriteMargin(gSettings.leftMargin);
        ProtocolWriteLn(line);
        line.clear();
        break;
      case helpfile::kIgnored:
        break;
      case kPageMarker:
        SkipByte(r);
        break;
      case kTopicMarker:
        ++topic;
        if (topic <= gSettings.helpCount) {
          FillPage();
          SkipByte(r);
          NewPrintedSheet();
        }
        break;
      // Attributes go into the line as control strings, so they take effect at their place in the
      // text. Colours only switch attributes on; kNormal alone switches them off, both at once.
      case kWhite:
        AppendToLine(line, Ctl(kBoldOn));
        break;
      case kBlue:
        AppendToLine(line, Ctl(kUnderlineOn));
        break;
      case kLightBlue:
      case kInverse:
        AppendToLine(line, Ctl(kBoldOn));
        AppendToLine(line, Ctl(kUnderlineOn));
        break;
      case kNormal:
        AppendToLine(line, Ctl(kUnderlineOff));
        AppendToLine(line, Ctl(kBoldOff));
        break;
      default: {
        char c = static_cast<char>(b);
        AppendToLine(line, std::string_view(&c, 1));
      }
    }
  }
}

}  // namespace

void PrintHelpTexts() {
  if (BeginPrintFunction() &&
      ConfirmPrintFunction("> Abbruch der Funktion:  Ausdrucken der Hilfestellungen")) {
    ClrScr();
    // Not StartPrintJob: on a fresh page it would write the top margin, which PrintTitlePage
    // writes itself.
    ProtocolOpen(ProtocolTarget::kPrinter);
    ByteReader reader;
    reader.fd = OpenRegularFile(FindDataFile(kHelpFileName));
    if (reader.fd < 0) {
      ShowPrintMessage(" Die Hilfstexte stehen nicht zur Verfügung ! "_cp437);
    } else {
      PrintTitlePage();
      PrintTopics(reader);
      ::close(reader.fd);
    }
    ProtocolClose();
  }
  EndPrintFunction();
}
