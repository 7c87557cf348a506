// The file picker of the load dialogue: the files of a folder that match a
// mask and its subfolders in a framed 4 x 8 grid; the user walks through
// the folders and chooses a file. Also the mask matching and the file name
// conversion between the program's code page and the names on disk.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// DOS attribute bits of a directory entry.
constexpr uint8_t kAttrReadOnly = 1, kAttrHidden = 2, kAttrSystem = 4, kAttrVolume = 8,
                  kAttrDirectory = 16, kAttrArchive = 32;

constexpr int kPickerColumns = 4;
constexpr int kPickerRows = 8;
// Longest text an entry shows: the last grid column ends at the frame.
constexpr int kPickerShownLength = 14;
// Stands for the middle of a name too long for its cell (the code page has
// no ellipsis; DOS showed long names cut with "~" too).
constexpr char kCutMark = '~';
// Stands for a character of a name on disk that the code page lacks (the
// block "■"; "?" would be a wildcard when typed back).
constexpr char kNameReplacement = static_cast<char>(0xFE);

struct DirectoryEntry {
  uint16_t length;
  char name[255];     // code page 437, the whole name
  uint8_t attribute;  // DOS attribute bits
  uint32_t time;      // packed DOS date and time (kept, not shown)
  uint32_t size;      // bytes, up to 4 GB (kept, not shown)
  DirectoryEntry* next;

  std::string_view view() const { return {name, length}; }
};

struct PickerState {
  DirectoryEntry* first;  // the entry list of the folder shown
  int32_t count;
  int32_t top;     // grid rows scrolled away (T)
  int32_t topMax;  // Tmax
  int row;         // highlight, 1 to 8
  int column;      // highlight, 0 to 3
  DirectoryEntry* cell[kPickerRows + 1]
                      [kPickerColumns];  // [row 1..8][column]: what each cell shows
};
extern PickerState gPicker;

// Letters R H S V D A (either case) to attribute bits; no known letter: 255.
uint8_t AttributeMask(std::string_view letters);
// The DOS way, without regard to case: name and extension (after the last
// dot) are matched separately; "?" takes one character or none at the end,
// "*" takes the rest of its part.
bool MatchesFileMask(std::string_view name, std::string_view mask);
// A file name with blanks before its dot so that the dot stands ninth, when
// the dot stands second to eighth; other names unchanged.
std::string AlignedFileName(std::string_view name);
// The entry as the grid shows it: a folder with "/", a name too long for
// its cell as its beginning, "~" and its end.
std::string ShownEntryText(const DirectoryEntry& entry);
int32_t PickerTopMax(int32_t entries);

// File names are code page 437 in the program and UTF-8 on disk.
std::string OsFileName(std::string_view name);
// The program's spelling of a name on disk, kNameReplacement for every
// character the code page lacks; false when the spelling is not exact.
bool ProgramFileName(std::string_view osName, std::string& name);
// A name as the user typed it (or the picker handed it back), as the path
// to open or create: a leading "~/" is the home folder, and a part that
// does not exist as spelt is the first entry of its folder (in name order)
// whose name is the same but for case, as DOS knew no case.
std::string ResolveTypedName(std::string_view typed);
// Whether a typed name has an extension: a dot in its last part only
// ("../w6/NEU" and "./neu" have none).
bool TypedNameHasExtension(std::string_view typed);
// Full path with "/" separators, "." and ".." resolved against the working
// directory.
std::string ExpandPath(std::string_view path);

// Builds the entry list of a folder (ending in "/") for a file mask.
// False when memory ran out while listing (what was listed is kept).
bool BuildEntryList(const std::string& folder, std::string_view fileMask);
void FreeEntryList();

// Shows the picker for a mask (a path with wildcards). True when a file was
// chosen: its full path replaces the mask; ESC leaves the mask unchanged.
// Returns with the last key a blank.
[[nodiscard]] bool PickFile(std::string& mask);
