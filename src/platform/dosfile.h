// DOS-style files on Linux: every operation leaves its result in the last
// DOS error code (0 success), errno mapped onto the DOS numbers. Saving goes
// through a temporary file and a rename, so a failed save keeps the old file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct DosState {
  int16_t lastError;  // the last DOS error code
};
extern DosState gDos;

int DosErrorFromErrno(int error, const std::string& path);

// Deletes a file; the result only lands in the last DOS error code.
bool DosDeleteFile(const std::string& path);
bool DosFileExists(const std::string& path);

// Reads a whole file (up to maxBytes; larger files fail with tooLarge set).
bool DosReadFile(const std::string& path, std::string& out, size_t maxBytes = SIZE_MAX,
                 bool* tooLarge = nullptr);

// Reading rules of the program's text files: CR LF or LF line ends.
struct TextReader {
  std::string_view data;
  size_t pos = 0;
  int error = 0;  // first error: 100 read past the end, 106 bad number
};
// A line up to its end (CR LF or LF); the line end is consumed. At the end
// of the data: error 100 and an empty line.
std::string ReadTextLine(TextReader& r);
// An integer after blanks, tabs and line ends, up to the next blank, tab or
// line end; the rest of its line is skipped. Error 106 when it is no number.
long ReadTextInt(TextReader& r);
bool TextAtEnd(const TextReader& r);

// Writes a file through a temporary file in the same folder and a rename.
struct SafeWriter {
  std::string path, temporary;
  int fd = -1;
  std::string buffer;
  int error = 0;
};
bool SafeWriterBegin(SafeWriter& w, const std::string& path);  // error in w.error and gDos
void SafeWriterPut(SafeWriter& w, std::string_view bytes);
void SafeWriterLine(SafeWriter& w, std::string_view bytes);  // bytes + CR LF
bool SafeWriterCommit(SafeWriter& w);  // renames over the target; false: old file kept
void SafeWriterAbandon(SafeWriter& w);

// A file opened for appending with buffered writes (protocol file, PRN).
// The first failure of an open, write or close stays in error as its DOS
// code; later writes still try.
struct AppendFile {
  int fd = -1;
  std::string buffer;
  int error = 0;
  bool utf8 = false;   // convert code page 437 to UTF-8 on the way out
  bool ownsFd = true;
  // A device that may stop taking bytes (the printer) is written without
  // blocking; while it takes none, this is asked after how many
  // milliseconds of waiting whether to wait on (it sleeps a little and says
  // true) or to give the write up (false).
  bool (*keepWaiting)(long long waitedMs) = nullptr;
};
bool AppendOpen(AppendFile& f, const std::string& path);
// The printer device: opened for appending without ever blocking; writes
// that stall ask keepWaiting and fail with error 160 when it gives up.
bool PrinterOpen(AppendFile& f, const std::string& path, bool (*keepWaiting)(long long waitedMs));
void AppendAttach(AppendFile& f, int fd);  // an fd the caller owns (standard output)
void AppendPut(AppendFile& f, std::string_view bytes);
void AppendFlush(AppendFile& f);
void AppendClose(AppendFile& f);
// Closes without writing what is buffered (after a failure).
void AppendAbandon(AppendFile& f);
