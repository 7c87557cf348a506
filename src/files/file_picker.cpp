// The file picker: folder listing, mask matching and the grid window.
#include "files/file_picker.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "model/names.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/dos_errors.h"
#include "platform/dosfile.h"
#include "platform/heap.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/shell.h"

PickerState gPicker;

namespace {

// The frame's corner and the text area inside it.
constexpr int kFrameX = 8, kFrameY = 9, kAreaWidth = 64, kAreaHeight = 10;
constexpr int kLegendRow = 10;
constexpr int kDosNoPath = 3;  // "Suchweg nicht gefunden": the folder is missing

}  // namespace

uint8_t AttributeMask(std::string_view letters) {
  uint8_t bits = 0;
  for (char c : letters) {
    switch (c) {
      case 'r':
      case 'R':
        bits |= kAttrReadOnly;
        break;
      case 'h':
      case 'H':
        bits |= kAttrHidden;
        break;
      case 's':
      case 'S':
        bits |= kAttrSystem;
        break;
      case 'v':
      case 'V':
        bits |= kAttrVolume;
        break;
      case 'd':
      case 'D':
        bits |= kAttrDirectory;
        break;
      case 'a':
      case 'A':
        bits |= kAttrArchive;
        break;
      default:
        break;
    }
  }
  return bits ? bits : 255;
}

static void SplitAtLastDot(std::string_view s, std::string_view& base, std::string_view& ext) {
  auto dot = s.rfind('.');
  if (dot == std::string_view::npos) {
    base = s;
    ext = {};
  } else {
    base = s.substr(0, dot);
    ext = s.substr(dot + 1);
  }
}

static bool MatchesPart(const std::string& text, const std::string& mask) {
  size_t t = 0;
  for (char m : mask) {
    if (m == '*') return true;  // the rest of the part, whatever follows in the mask
    if (m == '?') {
      if (t < text.size()) ++t;
      continue;
    }
    if (t >= text.size() || text[t] != m) return false;
    ++t;
  }
  return t == text.size();
}

bool MatchesFileMask(std::string_view name, std::string_view mask) {
  std::string_view nameBase, nameExt, maskBase, maskExt;
  SplitAtLastDot(name, nameBase, nameExt);
  SplitAtLastDot(mask, maskBase, maskExt);
  return MatchesPart(UpperCaseGermanCopy(nameBase), UpperCaseGermanCopy(maskBase)) &&
         MatchesPart(UpperCaseGermanCopy(nameExt), UpperCaseGermanCopy(maskExt));
}

std::string AlignedFileName(std::string_view name) {
  auto dot = name.rfind('.');
  std::string s(name);
  // Positions are 1-based: a dot second to eighth moves to the ninth.
  if (dot != std::string_view::npos && dot >= 1 && dot <= 7) s.insert(dot, 8 - dot, ' ');
  return s;
}

// A name longer than its room keeps its beginning and its end (where the
// extension and the numbers of a series stand) around kCutMark.
static std::string CutInTheMiddle(std::string_view name, size_t room) {
  if (name.size() <= room) return std::string(name);
  size_t head = (room - 1) / 2, tail = room - 1 - head;
  return std::string(name.substr(0, head)) + kCutMark +
         std::string(name.substr(name.size() - tail));
}

std::string ShownEntryText(const DirectoryEntry& entry) {
  if (entry.attribute & kAttrDirectory)
    return CutInTheMiddle(entry.view(), kPickerShownLength - 1) + "/";
  std::string aligned = AlignedFileName(entry.view());
  if (aligned.size() <= static_cast<size_t>(kPickerShownLength)) return aligned;
  return CutInTheMiddle(entry.view(), kPickerShownLength);
}

int32_t PickerTopMax(int32_t entries) {
  return entries > 32 ? (entries - 32 + 3) / 4 : 0;
}

std::string OsFileName(std::string_view name) {
  return cp437::ToUtf8(name);
}

// One character of a name on disk: its length in bytes (1 for a byte that
// starts no well-formed UTF-8 character) and its code point, or -1.
static int DecodeNameCharacter(std::string_view s, size_t i, long& c) {
  auto b = static_cast<uint8_t>(s[i]);
  c = -1;
  if (b < 0x80) {
    c = b;
    return 1;
  }
  int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 0;
  if (extra == 0 || i + static_cast<size_t>(extra) >= s.size()) return 1;
  long v = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    auto next = static_cast<uint8_t>(s[i + static_cast<size_t>(k)]);
    if ((next & 0xC0) != 0x80) return 1;
    v = v << 6 | (next & 0x3F);
  }
  // An over-long form is no character (it could even spell "/").
  static constexpr long kLeast[4] = {0, 0x80, 0x800, 0x10000};
  if (v < kLeast[extra]) return 1;
  c = v;
  return extra + 1;
}

bool ProgramFileName(std::string_view osName, std::string& name) {
  name.clear();
  bool exact = true;
  for (size_t i = 0; i < osName.size();) {
    long c;
    i += static_cast<size_t>(DecodeNameCharacter(osName, i, c));
    int code = c >= 0x20 ? cp437::FromUnicode(static_cast<char32_t>(c)) : -1;
    if (code < 0) {
      name += kNameReplacement;
      exact = false;
    } else {
      name += static_cast<char>(code);
    }
  }
  return exact && cp437::ToUtf8(name) == osName;
}

bool TypedNameHasExtension(std::string_view typed) {
  auto slash = typed.rfind('/');
  std::string_view last = slash == std::string_view::npos ? typed : typed.substr(slash + 1);
  return last.find('.') != std::string_view::npos;
}

// The home folder of a leading "~/", as the system spells it; empty when
// HOME is unset, relative or longer than any path.
static std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  size_t n = home ? ::strnlen(home, 4097) : 0;
  if (n == 0 || n > 4096 || home[0] != '/') return {};
  std::string folder(home, n);
  if (folder.back() != '/') folder += '/';
  return folder;
}

// The entry of a folder whose name is spelt `wanted` but for case: the first
// in name order, or empty.
static std::string EntrySameButForCase(const std::string& osFolder, std::string_view wanted) {
  DIR* d = ::opendir(osFolder.empty() ? "." : osFolder.c_str());
  if (!d) return {};
  std::string key = UpperCaseGermanCopy(wanted), best, bestSpelling, spelling;
  while (dirent* de = ::readdir(d)) {
    std::string_view osName = de->d_name;
    if (osName == "." || osName == "..") continue;
    ProgramFileName(osName, spelling);
    if (UpperCaseGermanCopy(spelling) != key) continue;
    if (best.empty() || spelling < bestSpelling || (spelling == bestSpelling && osName < best)) {
      best = osName;
      bestSpelling = spelling;
    }
  }
  ::closedir(d);
  return best;
}

std::string ResolveTypedName(std::string_view typed) {
  std::string resolved;
  std::string_view rest = typed;
  if (rest.starts_with("~/")) {
    std::string home = HomeFolder();
    if (!home.empty()) {
      resolved = home;
      rest.remove_prefix(2);
    }
  }
  if (resolved.empty() && rest.starts_with("/")) {
    resolved = "/";
    rest.remove_prefix(1);
  }
  // Part by part: the part as spelt when that exists, else its entry of
  // the same name but for case (or, for a name shown with a replacement
  // character, the one shown so); from a part found nowhere on, as spelt.
  bool found = true;
  while (!rest.empty()) {
    auto slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    std::string os = OsFileName(part);
    struct stat st;
    if (found && !part.empty() && part != "." && part != ".." &&
        ::lstat((resolved + os).c_str(), &st) != 0) {
      std::string same = EntrySameButForCase(resolved, part);
      if (same.empty())
        found = false;
      else
        os = same;
    }
    resolved += os;
    if (slash == std::string_view::npos) break;
    resolved += '/';
  }
  return resolved;
}

std::string ExpandPath(std::string_view path) {
  std::string full;
  if (path.starts_with("~/")) {
    std::string home = HomeFolder();
    if (!home.empty()) {
      ProgramFileName(home, full);
      path.remove_prefix(2);
    }
  }
  if (full.empty() && (path.empty() || path[0] != '/')) {
    char cwd[4096];
    std::string here;
    if (::getcwd(cwd, sizeof cwd)) ProgramFileName(cwd, here);
    full = here + "/";
  }
  full.append(path);
  // Resolve the parts one by one; the last part (the mask) stays as it is.
  std::vector<std::string_view> parts;
  std::string_view rest = full;
  std::string_view last;
  auto slash = rest.rfind('/');
  last = rest.substr(slash + 1);
  rest = rest.substr(0, slash);
  while (!rest.empty()) {
    auto next = rest.find('/');
    std::string_view part = rest.substr(0, next);
    rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out = "/";
  for (auto p : parts) {
    out.append(p);
    out += '/';
  }
  out.append(last);
  return out;
}

static uint32_t PackedDosTime(time_t t) {
  struct tm tm;
  if (!localtime_r(&t, &tm) || tm.tm_year < 80) return 0;
  return static_cast<uint32_t>(tm.tm_year - 80) << 25 | static_cast<uint32_t>(tm.tm_mon + 1) << 21 |
         static_cast<uint32_t>(tm.tm_mday) << 16 | static_cast<uint32_t>(tm.tm_hour) << 11 |
         static_cast<uint32_t>(tm.tm_min) << 5 | static_cast<uint32_t>(tm.tm_sec / 2);
}

void FreeEntryList() {
  DirectoryEntry* e = gPicker.first;
  while (e) {
    DirectoryEntry* taken = e;
    e = e->next;
    FreeRecord(taken);
  }
  gPicker.first = nullptr;
  gPicker.count = 0;
}

bool BuildEntryList(const std::string& folder, std::string_view fileMask) {
  FreeEntryList();
  std::vector<DirectoryEntry*> files, folders;
  bool enough = true;
  std::string osFolder = ResolveTypedName(folder);
  DIR* d = ::opendir(osFolder.c_str());
  gDos.lastError = d ? 0 : static_cast<int16_t>(DosErrorFromErrno(errno, osFolder));
  if (d) {
    while (dirent* de = ::readdir(d)) {
      std::string_view osName = de->d_name;
      if (osName == ".") continue;
      // The root has no way further up.
      if (osName == ".." && folder == "/") continue;
      std::string name;
      // A name the code page cannot spell shows the replacement character
      // where it cannot, and is opened through the same spelling.
      if (osName.size() > sizeof DirectoryEntry::name) continue;
      ProgramFileName(osName, name);
      if (name.size() > sizeof DirectoryEntry::name) continue;
      struct stat st;
      if (::stat((osFolder + std::string(osName)).c_str(), &st) != 0) continue;
      uint8_t attribute = osName[0] == '.' && osName != ".." ? kAttrHidden : 0;
      if (S_ISDIR(st.st_mode)) {
        attribute |= kAttrDirectory;
      } else if (S_ISREG(st.st_mode)) {
        attribute |= kAttrArchive;
        if (!(st.st_mode & 0222)) attribute |= kAttrReadOnly;
      } else {
        // Pipes, sockets and devices are no term situation files; opening a
        // pipe would even wait for a writer.
        attribute |= kAttrSystem;
      }
      bool isFolder = attribute & kAttrDirectory;
      if (!isFolder && ((attribute & AttributeMask("shvd")) || !MatchesFileMask(name, fileMask)))
        continue;
      DirectoryEntry* e = NewRecord<DirectoryEntry>();
      if (!e) {
        enough = false;
        break;
      }
      e->length = static_cast<uint16_t>(name.size());
      std::copy(name.begin(), name.end(), e->name);
      e->attribute = attribute;
      e->time = PackedDosTime(st.st_mtime);
      e->size = st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
      (isFolder ? folders : files).push_back(e);
    }
    ::closedir(d);
  }
  auto byName = [](const DirectoryEntry* a, const DirectoryEntry* b) {
    return a->view() < b->view();
  };
  std::stable_sort(files.begin(), files.end(), byName);
  std::stable_sort(folders.begin(), folders.end(), byName);
  files.insert(files.end(), folders.begin(), folders.end());
  DirectoryEntry** link = &gPicker.first;
  for (DirectoryEntry* e : files) {
    *link = e;
    link = &e->next;
  }
  *link = nullptr;
  gPicker.count = static_cast<int32_t>(files.size());
  return enough;
}

// Writes text at a window position, cut at the window's right edge.
static void WriteInArea(int x, int y, std::string_view text) {
  GotoXY(x, y);
  Write(text.substr(0, static_cast<size_t>(std::max(0, kAreaWidth - x + 1))));
}

static void DrawHighlight(bool inverse) {
  const DirectoryEntry* e = gPicker.cell[gPicker.row][gPicker.column];
  if (!e) return;
  if (inverse) InverseColours();
  std::string text = " ";
  text += ShownEntryText(*e);
  text += ' ';
  WriteInArea(16 * gPicker.column + 2, gPicker.row, text);
  NormalColours();
}

static void DrawPage() {
  ClrScr();
  NormalColours();
  const DirectoryEntry* e = gPicker.first;
  for (int32_t skip = 0; skip < 4 * gPicker.top && e; ++skip) e = e->next;
  for (int r = 1; r <= kPickerRows; ++r) {
    for (int c = 0; c < kPickerColumns; ++c) {
      gPicker.cell[r][c] = const_cast<DirectoryEntry*>(e);
      if (!e) continue;
      std::string text = ShownEntryText(*e);
      if (!(e->attribute & kAttrDirectory)) text += ' ';
      WriteInArea(16 * c + 3, r, text);
      e = e->next;
    }
  }
  GotoXY(2, kLegendRow);
  WriteInverse(" ESC ");
  Write(" Zurück  "_cp437);
  WriteInverse(" ENTER ");
  Write(" Auswahl  ");
  std::string keys = " ";
  keys += kArrowUp;
  keys += kArrowDown;
  keys += kArrowLeft;
  keys += kArrowRight;
  keys += "  PgUp  PgDn  Home  End ";
  WriteInverse(keys);
}

static bool HasEntry(int row, int column) {
  return row >= 1 && row <= kPickerRows && column >= 0 && column < kPickerColumns &&
         gPicker.cell[row][column] != nullptr;
}

// Moves left, and up a row to the last column when a row is empty, until
// the highlight stands on an entry.
static void SettleOnEntry() {
  while (!HasEntry(gPicker.row, gPicker.column)) {
    if (gPicker.column > 0) {
      --gPicker.column;
    } else if (gPicker.row > 1) {
      --gPicker.row;
      gPicker.column = kPickerColumns - 1;
    } else {
      break;
    }
  }
}

static void ActOnExtendedKey(uint8_t code) {
  PickerState& p = gPicker;
  if (code != key::PgUp && code != key::PgDn) DrawHighlight(false);
  switch (code) {
    case key::Up:
      if (p.row > 1) {
        --p.row;
      } else if (p.top > 0) {
        --p.top;
        DrawPage();
      }
      break;
    case key::Down:
      if (p.row < kPickerRows) {
        if (HasEntry(p.row + 1, p.column)) ++p.row;
      } else if (p.top < p.topMax) {
        ++p.top;
        DrawPage();
        SettleOnEntry();
      }
      break;
    case key::Left:
      if (p.column > 0) {
        --p.column;
      } else if (p.row > 1) {
        --p.row;
        p.column = kPickerColumns - 1;
      } else if (p.top > 0) {
        --p.top;
        p.column = kPickerColumns - 1;
        DrawPage();
      }
      break;
    case key::Right:
      if (p.column < kPickerColumns - 1) {
        if (HasEntry(p.row, p.column + 1)) ++p.column;
      } else if (p.row < kPickerRows) {
        if (HasEntry(p.row + 1, 0)) {
          ++p.row;
          p.column = 0;
        }
      } else if (p.top < p.topMax) {
        ++p.top;
        p.column = 0;
        DrawPage();
        SettleOnEntry();
      }
      break;
    case key::PgUp:
      p.top -= 8;
      if (p.top < 0) {
        p.top = 0;
        p.row = 1;
      }
      DrawPage();
      SettleOnEntry();
      break;
    case key::PgDn:
      if (p.top < p.topMax) {
        p.top += 8;  // not limited: the last entries may stand alone at the top
        DrawPage();
        SettleOnEntry();
      } else {
        p.row = kPickerRows;
        DrawPage();
        while (!HasEntry(p.row, p.column) && p.row > 1) --p.row;
        SettleOnEntry();
      }
      break;
    case key::Home:
      p.top = 0;
      DrawPage();
      p.row = 1;
      p.column = 0;
      break;
    case key::End:
      p.top = p.topMax;
      p.row = kPickerRows;
      p.column = kPickerColumns - 1;
      DrawPage();
      SettleOnEntry();
      break;
    default:
      break;
  }
}

// Where the highlight stood when a folder was chosen.
struct PickerPlace {
  int32_t top;
  int row, column;
};

// The grid window on the entry list; nullptr when left with ESC. A place
// puts the highlight back where it stood (as near as the list allows).
static const DirectoryEntry* RunPickerWindow(const std::string& title,
                                             const PickerPlace* place = nullptr) {
  if (!gPicker.first) return nullptr;
  CursorHidden();
  OpenFramedWindow(kFrameX, kFrameY, kAreaWidth, kAreaHeight, title);
  gPicker.top = 0;
  gPicker.row = 1;
  gPicker.column = 0;
  gPicker.topMax = PickerTopMax(gPicker.count);
  if (place) {
    gPicker.top = std::clamp(place->top, 0, gPicker.topMax);
    gPicker.row = std::clamp(place->row, 1, kPickerRows);
    gPicker.column = std::clamp(place->column, 0, kPickerColumns - 1);
  }
  DrawPage();
  SettleOnEntry();
  const DirectoryEntry* chosen = nullptr;
  for (;;) {
    DrawHighlight(true);
    GotoXY(kAreaWidth - 1, kLegendRow);
    KeyEvent e = ReadWholeKey();
    if (e.code == key::Esc) break;
    if (e.code == key::Enter) {
      chosen = gPicker.cell[gPicker.row][gPicker.column];
      if (chosen) break;
      continue;
    }
    if (e.extended) ActOnExtendedKey(e.second);
  }
  CloseFramedWindow();
  CursorBlock();
  NormalColours();
  gShell.lastKey = ' ';
  return chosen;
}

// A folder that cannot be listed: the DOS error message where the load
// dialogue shows its own, one key, and the row cleared again.
static void ShowFolderError() {
  GotoXY(10, 8);
  ShowDosErrorMessage();
  WaitForAnyKey();
  GotoXY(1, 8);
  ClrEol();
}

bool PickFile(std::string& mask) {
  std::string full = ExpandPath(mask);
  auto slash = full.rfind('/');
  std::string folder = full.substr(0, slash + 1);
  const std::string fileMask = full.substr(slash + 1);
  bool cancelled = true;
  std::string result;
  // The folder the user came from and the place there, while a chosen
  // folder is tried.
  std::string previous;
  PickerPlace place{};
  bool back = false;
  for (;;) {
    bool enough = BuildEntryList(folder, fileMask);
    // A folder chosen in the window that cannot be listed: say so and go
    // back. One typed in the dialogue that exists but cannot be read: say
    // so and cancel; a missing one lists nothing, as before.
    if (gDos.lastError != 0 && (!previous.empty() || gDos.lastError != kDosNoPath)) {
      ShowFolderError();
      FreeEntryList();
      if (previous.empty()) break;
      folder = previous;
      previous.clear();
      back = true;
      continue;
    }
    if (!enough) ShowOutOfMemory();
    const DirectoryEntry* chosen = RunPickerWindow(folder + fileMask, back ? &place : nullptr);
    back = false;
    previous.clear();
    if (!chosen) break;
    std::string name(chosen->view());
    if (chosen->attribute & kAttrDirectory) {
      previous = folder;
      place = {gPicker.top, gPicker.row, gPicker.column};
      if (name == "..") {
        // Up to the slash before the last folder.
        auto cut = folder.rfind('/', folder.size() >= 2 ? folder.size() - 2 : 0);
        folder = cut == std::string::npos ? "/" : folder.substr(0, cut + 1);
      } else {
        folder += name + "/";
      }
      continue;
    }
    result = folder + name;
    cancelled = false;
    break;
  }
  FreeEntryList();
  if (!cancelled) mask = result;
  gShell.lastKey = ' ';
  return !cancelled;
}
