// korvante-hlpc: builds the help file KORVANTE.HLP from its readable source
// (help/*.txt, UTF-8; the format is described at the top of that source).
//
//   korvante-hlpc -o KORVANTE.HLP source.txt ...
//
// It converts the text to code page 437, places every page's opening marker
// as the first marker of its 128-byte record and refuses a source whose page
// would break the viewer's limits, naming the source line; exit status 1 then,
// and the output file is left as it was.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "help/help.h"
#include "platform/cp437.h"

namespace {

using namespace helpfile;

constexpr int kLineWidth = kLastColumn - kFirstColumn + 1;
// A page starts with a line end, so its text begins on row 2.
constexpr int kPageLines = kLastRow - 1;

struct Line {
  std::string bytes;  // code page 437 text with colour codes
  std::string where;  // file:line
};

struct Page {
  std::string where;
  std::vector<Line> lines;
};

struct Topic {
  int number;
  std::string where;
  std::vector<Page> pages;
};

struct Compiler {
  std::vector<Topic> topics;
  bool failed = false;
};

void Refuse(Compiler& c, const std::string& where, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", where.c_str(), message.c_str());
  c.failed = true;
}

std::string CodePoint(char32_t u) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(u));
  return text;
}

// One UTF-8 character from s at i; false when the bytes are no UTF-8.
bool NextChar(const std::string& s, size_t& i, char32_t& u) {
  auto b = static_cast<unsigned char>(s[i]);
  int extra;
  if (b < 0x80) {
    u = b;
    extra = 0;
  } else if ((b & 0xE0) == 0xC0) {
    u = b & 0x1F;
    extra = 1;
  } else if ((b & 0xF0) == 0xE0) {
    u = b & 0x0F;
    extra = 2;
  } else if ((b & 0xF8) == 0xF0) {
    u = b & 0x07;
    extra = 3;
  } else {
    return false;
  }
  ++i;
  for (int k = 0; k < extra; ++k, ++i) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return false;
    u = (u << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  }
  return true;
}

// A text line of the source to its bytes. Colours end with their line, so a
// printout never carries bold or underline on into the next line.
bool ConvertLine(Compiler& c, const std::string& text, const std::string& where, std::string& out) {
  int width = 0;
  bool coloured = false;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '{' && i + 1 < text.size() && text[i + 1] == '{') {
      out += '{';
      ++width;
      i += 2;
      continue;
    }
    if (text[i] == '{') {
      if (i + 2 >= text.size() || text[i + 2] != '}') {
        Refuse(c, where, "a '{' begins no colour mark: write {w} {h} {b} {i} {n}, or {{ for '{'");
        return false;
      }
      uint8_t code;
      switch (text[i + 1]) {
        case 'w':
          code = kWhite;
          break;
        case 'h':
          code = kLightBlue;
          break;
        case 'b':
          code = kBlue;
          break;
        case 'i':
          code = kInverse;
          break;
        case 'n':
          code = kNormal;
          break;
        default:
          Refuse(c, where, std::string("unknown colour mark {") + text[i + 1] + "}");
          return false;
      }
      out += static_cast<char>(code);
      coloured = code != kNormal;
      i += 3;
      continue;
    }
    char32_t u;
    if (!NextChar(text, i, u)) {
      Refuse(c, where, "the line is not UTF-8");
      return false;
    }
    if (u < 0x20 || u == 0x7F) {
      Refuse(c, where,
             "control character " + CodePoint(u) +
                 " (a tab or a code a printer would obey): write blanks or text");
      return false;
    }
    int b = cp437::FromUnicode(u);
    if (b < 0) {
      Refuse(c, where, "character " + CodePoint(u) + " is not in code page 437");
      return false;
    }
    if (b < 0x20 || IsCode(static_cast<uint8_t>(b))) {
      Refuse(c, where, "character " + CodePoint(u) + " is a control byte of the help file");
      return false;
    }
    out += static_cast<char>(b);
    ++width;
  }
  if (width > kLineWidth) {
    Refuse(c, where,
           "line runs beyond column " + std::to_string(kLastColumn) + " of the help window (" +
               std::to_string(width) + " characters, at most " + std::to_string(kLineWidth) + ")");
    return false;
  }
  if (coloured) out += static_cast<char>(kNormal);
  return true;
}

void TrimTrailingEmptyLines(Page& p) {
  while (!p.lines.empty() && p.lines.back().bytes.empty()) p.lines.pop_back();
}

void ReadSource(Compiler& c, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Refuse(c, path, "cannot read the file");
    return;
  }
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    std::string where = path + ":" + std::to_string(number);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (!text.empty() && text[0] == '#') continue;
    if (text.rfind("@topic", 0) == 0) {
      int n = 0;
      if (std::sscanf(text.c_str() + 6, "%d", &n) != 1 ||
          n != static_cast<int>(c.topics.size()) + 1) {
        Refuse(c, where, "expected \"@topic " + std::to_string(c.topics.size() + 1) + " <name>\"");
        return;
      }
      if (!c.topics.empty()) TrimTrailingEmptyLines(c.topics.back().pages.back());
      c.topics.push_back({n, where, {{where, {}}}});
      continue;
    }
    if (text == "@page") {
      if (c.topics.empty()) {
        Refuse(c, where, "@page before the first @topic");
        return;
      }
      Topic& t = c.topics.back();
      if (static_cast<int>(t.pages.size()) >= kMaxPages) {
        Refuse(c, where,
               "topic " + std::to_string(t.number) + " would have more than " +
                   std::to_string(kMaxPages) + " pages");
        return;
      }
      TrimTrailingEmptyLines(t.pages.back());
      t.pages.push_back({where, {}});
      continue;
    }
    if (!text.empty() && text[0] == '@') {
      Refuse(c, where, "unknown directive (use @topic or @page)");
      return;
    }
    if (c.topics.empty()) {
      if (!text.empty()) Refuse(c, where, "text before the first @topic");
      if (c.failed) return;
      continue;
    }
    Line line{{}, where};
    if (!ConvertLine(c, text, where, line.bytes)) return;
    c.topics.back().pages.back().lines.push_back(line);
  }
  if (!c.topics.empty()) TrimTrailingEmptyLines(c.topics.back().pages.back());
}

void CheckRows(Compiler& c) {
  for (const Topic& t : c.topics)
    for (const Page& p : t.pages)
      if (static_cast<int>(p.lines.size()) > kPageLines) {
        Refuse(c, p.lines[kPageLines].where,
               "text below row " + std::to_string(kLastRow) + " of the help window (a page holds " +
                   std::to_string(kPageLines) + " lines; start a new one with @page)");
        return;
      }
}

struct Writer {
  std::string out;
  long lastMarker = -1;
  std::string lastPage;  // where the page that the next marker closes began
};

// Places a marker so that it is the first marker of its record, and checks
// that the page it closes fits the viewer's page buffer.
bool PlaceMarker(Compiler& c, Writer& w, uint8_t marker, const std::string& page) {
  if (w.lastMarker >= 0 &&
      static_cast<long>(w.out.size()) / kRecordBytes == w.lastMarker / kRecordBytes) {
    // Line feeds show nothing, so they fill the closed page up to the record.
    while (w.out.size() % kRecordBytes != 0) w.out += static_cast<char>(kIgnored);
  }
  long position = static_cast<long>(w.out.size());
  if (w.lastMarker >= 0 && position - w.lastMarker / kRecordBytes * kRecordBytes + 1 > kPageBytes) {
    Refuse(c, w.lastPage,
           "the page does not fit into " + std::to_string(kPageRecords) + " records of " +
               std::to_string(kRecordBytes) + " bytes (fewer colour marks or lines)");
    return false;
  }
  if (position / kRecordBytes > kMaxRecord) {
    Refuse(c, page, "the help file grows beyond record " + std::to_string(kMaxRecord));
    return false;
  }
  w.lastMarker = position;
  w.lastPage = page;
  w.out += static_cast<char>(marker);
  return true;
}

bool Build(Compiler& c, std::string& out) {
  Writer w;
  // Never shown: text in front of the first topic marker.
  w.out = "KORVANTE 1.3 Hilfstexte\r\n";
  for (const Topic& t : c.topics) {
    for (size_t p = 0; p < t.pages.size(); ++p) {
      const Page& page = t.pages[p];
      if (!PlaceMarker(c, w, p == 0 ? kTopicMarker : kPageMarker, page.where)) return false;
      w.out += static_cast<char>(kLineEnd);
      for (const Line& line : page.lines) {
        w.out += line.bytes;
        w.out += static_cast<char>(kLineEnd);
      }
    }
  }
  if (!PlaceMarker(c, w, kTopicMarker, "end of the source")) return false;
  out = w.out;
  return true;
}

bool WriteOutput(const std::string& path, const std::string& bytes) {
  std::string temporary = path + ".tmp";
  {
    std::ofstream f(temporary, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    f.close();
    if (!f) {
      std::filesystem::remove(temporary);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) std::filesystem::remove(temporary, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  std::string output;
  std::vector<std::string> sources;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-o" && i + 1 < argc)
      output = argv[++i];
    else
      sources.push_back(a);
  }
  if (output.empty() || sources.empty()) {
    std::fprintf(stderr, "usage: korvante-hlpc -o KORVANTE.HLP source.txt ...\n");
    return 2;
  }
  Compiler c;
  for (const std::string& s : sources) {
    ReadSource(c, s);
    if (c.failed) return 1;
  }
  if (c.topics.empty()) {
    Refuse(c, sources.back(), "no @topic in the source");
    return 1;
  }
  CheckRows(c);
  std::string bytes;
  if (c.failed || !Build(c, bytes)) return 1;
  if (!WriteOutput(output, bytes)) {
    std::fprintf(stderr, "%s: cannot write the help file\n", output.c_str());
    return 2;
  }
  return 0;
}
