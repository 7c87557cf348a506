// A private working folder for the fuzz targets that read a file by its
// fixed name in the working folder: one per process, entered on the first
// input and removed with its contents when the process ends.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

inline void EnterScratchFolder() {
  struct Scratch {
    std::string path;
    Scratch() {
      std::error_code ec;
      std::filesystem::path base = std::filesystem::temp_directory_path(ec);
      if (ec) base = "/tmp";
      std::string templ = (base / "korvante-fuzz-XXXXXX").string();
      if (!mkdtemp(templ.data()) || chdir(templ.c_str()) != 0) std::abort();
      path = templ;
    }
    ~Scratch() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  // Destroyed by exit(), which libFuzzer calls at the end of a run and the
  // replay test at the end of main.
  static Scratch scratch;
  (void)scratch;
}
