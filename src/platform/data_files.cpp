// The search for the program's data files (help file, default
// configuration): the working directory, then the installed data folders.
#include "platform/data_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

DataFolderState gDataFolders;

namespace {

// A folder name longer than this is no folder the system could open.
constexpr size_t kFolderMax = 4096;
// XDG_DATA_DIRS beyond this length, or its entries beyond this count, are
// not looked at: the search must stay a few system calls.
constexpr size_t kListMax = 16 * kFolderMax;
constexpr size_t kEntriesMax = 32;
constexpr const char* kSubfolder = "korvante/";

// A folder from the environment, usable as it is: absolute and not too long.
bool Usable(const std::string& folder) {
  return !folder.empty() && folder[0] == '/' && folder.size() <= kFolderMax &&
         folder.find('\0') == std::string::npos;
}

// A folder of the search; `subfolder`: the program's data lie in its korvante/.
void Add(std::vector<std::string>& folders, std::string folder, bool subfolder = true) {
  if (!Usable(folder)) return;
  if (folder.back() != '/') folder += '/';
  if (subfolder) folder += kSubfolder;
  for (const std::string& f : folders)
    if (f == folder) return;
  folders.push_back(folder);
}

std::string Bounded(const char* value, size_t max) {
  if (!value) return {};
  size_t n = ::strnlen(value, max + 1);
  return n > max ? std::string() : std::string(value, n);
}

bool RegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::vector<std::string> DataFoldersFor(const DataEnvironment& e) {
  std::vector<std::string> folders;
  // XDG_DATA_HOME, or its default below the home folder.
  // A value that is no usable folder counts as unset.
  std::string dataHome = Bounded(e.xdgDataHome, kFolderMax);
  if (!Usable(dataHome)) {
    dataHome.clear();
    std::string home = Bounded(e.home, kFolderMax);
    if (Usable(home)) dataHome = home + (home.back() == '/' ? "" : "/") + ".local/share";
  }
  Add(folders, dataHome);
  // XDG_DATA_DIRS, or its default when unset or empty.
  std::string dirs = Bounded(e.xdgDataDirs, kListMax);
  if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
  size_t entries = 0;
  for (size_t at = 0; at <= dirs.size() && entries < kEntriesMax; ++entries) {
    size_t colon = dirs.find(':', at);
    if (colon == std::string::npos) colon = dirs.size();
    Add(folders, dirs.substr(at, colon - at));
    at = colon + 1;
  }
  // The data folder of the installation the program was built for.
  Add(folders, Bounded(e.builtIn, kFolderMax), false);
  // An installation moved elsewhere (cmake --install --prefix): beside bin/.
  std::string program = Bounded(e.executable, kFolderMax);
  std::string bin = FolderOfPath(program);
  if (bin.size() > 5 && bin.compare(bin.size() - 5, 5, "/bin/") == 0)
    Add(folders, bin.substr(0, bin.size() - 4) + "share");
  return folders;
}

void UseInstalledDataFolders() {
#ifdef KORVANTE_DATADIR
  const char* builtIn = KORVANTE_DATADIR;
#else
  const char* builtIn = nullptr;
#endif
  char self[kFolderMax + 1];
  ssize_t n = ::readlink("/proc/self/exe", self, kFolderMax);
  self[n > 0 ? n : 0] = '\0';
  DataEnvironment e{std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), std::getenv("XDG_DATA_DIRS"),
                    builtIn, n > 0 ? self : nullptr};
  gDataFolders.folders = DataFoldersFor(e);
  gDataFolders.installed = true;
}

std::string FindDataFile(const std::string& name) {
  if (!gDataFolders.installed) return name;
  // Whatever stands in the working directory under that name counts, also
  // something that is no file: it is reported as before.
  struct stat st;
  if (::lstat(name.c_str(), &st) == 0) return name;
  for (const std::string& folder : gDataFolders.folders) {
    std::string path = folder + name;
    if (RegularFile(path)) return path;
  }
  return name;
}

std::string FolderOfPath(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
