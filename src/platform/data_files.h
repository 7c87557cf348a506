// Where the program's data files are found: the working directory first,
// then the data folders of an installed program ($XDG_DATA_HOME/korvante,
// each $XDG_DATA_DIRS entry + /korvante, the data folder chosen when the
// program was built, and share/korvante beside the program's bin folder).
#pragma once
#include <string>
#include <vector>

struct DataFolderState {
  // Off (tests, the command-line analyser): only the working directory.
  bool installed;
  std::vector<std::string> folders;  // in search order, each ending in "/"
};
extern DataFolderState gDataFolders;

// What the environment holds, as given (null for an unset variable).
struct DataEnvironment {
  const char* xdgDataHome;
  const char* home;
  const char* xdgDataDirs;
  const char* builtIn;     // the installed data folder chosen at build time (…/share/korvante)
  const char* executable;  // the program's own path
};
// The data folders for an environment. Its values are only ever used as
// folder names: a relative or over-long one is left out, and so are
// entries beyond a sensible number.
std::vector<std::string> DataFoldersFor(const DataEnvironment& environment);
// Switches the search of the data folders on, from the real environment.
void UseInstalledDataFolders();

// The path under which to open a data file: the name itself when the
// working directory holds an entry of that name or no data folder holds
// the file, else the file in the first data folder that holds it.
std::string FindDataFile(const std::string& name);
// The folder part of a path ("" for a bare name).
std::string FolderOfPath(const std::string& path);
