// DOS-style files on Linux: every operation leaves its result in the last
// DOS error code (0 success), errno mapped onto the DOS numbers. Saving goes
// through a temporary file and a rename, so a failed save keeps the old file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The DOS error codes the program reports, in gDos.lastError and in the
// error fields of its readers and writers (0: none); their German texts are
// the ui layer's (DosErrorText).
enum DosError : int16_t {
  kDosOk = 0,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
  kDosOutOfMemory = 8,
  kDosInvalidEnvironment = 10,
  kDosInvalidFormat = 11,
  kDosInvalidFileMode = 12,
  kDosInvalidDrive = 15,
  kDosCannotRemoveFolder = 16,
  kDosCannotRenameAcross = 17,
  kDosDiskRead = 100,  // also a read past the end of a file
  kDosDiskWrite = 101,
  kDosFileNotAssigned = 102,
  kDosFileNotOpen = 103,
  kDosFileNotOpenForInput = 104,
  kDosFileNotOpenForOutput = 105,
  kDosBadNumber = 106,
  kDosWriteProtected = 150,
  kDosUnknownUnit = 151,
  kDosDriveNotReady = 152,
  kDosUnknownCommand = 153,
  kDosCrcError = 154,
  kDosBadRequest = 155,
  kDosSeekError = 156,
  kDosUnknownMedia = 157,
  kDosSectorNotFound = 158,
  kDosOutOfPaper = 159,
  kDosWriteFault = 160,
  kDosReadFault = 161,
  kDosHardwareFailure = 162,
};

struct DosState {
  int16_t lastError;  // the last DOS error code
};
extern DosState gDos;

int DosErrorFromErrno(int error, const std::string& path);

// Deletes a file; the result only lands in the last DOS error code.
bool DosDeleteFile(const std::string& path);
bool DosFileExists(const std::string& path);

// Every reader of the program's files opens them here: without waiting, as
// a pipe in the file's place would hang the open, and only a plain file (a
// pipe or a device may never end). With folderToo a folder is opened too,
// for a reader whose reads then fail. The descriptor (size set to the
// file's length), or -1 with gDos.lastError set: kDosAccessDenied for
// anything else.
int OpenRegularFile(const std::string& path, long long* size = nullptr, bool folderToo = false);

// Reads a whole file (up to maxBytes; larger files fail with tooLarge set).
bool DosReadFile(const std::string& path, std::string& out, size_t maxBytes = SIZE_MAX,
                 bool* tooLarge = nullptr);

// Reading rules of the program's text files: CR LF or LF line ends. The
// bytes are either all in memory (data) or read from an open file in
// pieces of a fixed size, so a huge file never has to fit in memory.
struct TextReader {
  std::string_view data;  // in memory: everything; from a file: the current chunk
  size_t pos = 0;
  int error = 0;  // first error: kDosDiskRead past the end or on a read error, kDosBadNumber
  bool readFailed = false;  // the kDosDiskRead came from a read that failed, not from the end
  int fd = -1;              // the file read in chunks, or -1
  long long before = 0;     // bytes of the file before the current chunk
  std::string chunk{};
};
// Opens a plain file for reading in chunks; size is its length. False with
// gDos.lastError set (a pipe, device or folder gives kDosAccessDenied).
bool TextReaderOpen(TextReader& r, const std::string& path, long long& size);
void TextReaderClose(TextReader& r);
// Bytes consumed so far.
long long TextConsumed(const TextReader& r);
// A line up to its end (CR LF or LF); the line end is consumed. At most
// `keep` characters are kept, the rest of the line is skipped. At the end
// of the data: error 100 and an empty line.
std::string ReadTextLine(TextReader& r, size_t keep = SIZE_MAX);
// An integer after blanks, tabs and line ends, up to the next blank, tab or
// line end; the rest of its line is skipped. Error 106 when it is no number.
// Once an error is set, nothing more is consumed: the first one counts.
long ReadTextInt(TextReader& r);
bool TextAtEnd(TextReader& r);

// Writes a file through a temporary file in the same folder and a rename.
// The target is the file a symbolic link names; an existing target must be
// a plain file that may be written (all write bits off counts as read-only
// for every user, as the read-only attribute did), else error 5. A new file
// gets 0666 less the umask, a replaced one keeps its mode and owner.
struct SafeWriter {
  std::string path;       // the file replaced, links followed
  std::string temporary;  // the temporary file beside it
  int fd = -1;
  int folder = -1;  // the folder of both, for the rename
  int slot = -1;    // where the signal path finds the temporary name
  std::string buffer;
  int error = 0;
};
bool SafeWriterBegin(SafeWriter& w, const std::string& path);  // error in w.error and gDos
void SafeWriterPut(SafeWriter& w, std::string_view bytes);
void SafeWriterLine(SafeWriter& w, std::string_view bytes);  // bytes + CR LF
bool SafeWriterCommit(SafeWriter& w);  // renames over the target; false: old file kept
void SafeWriterAbandon(SafeWriter& w);
// For signal handlers that end the program: removes the temporary files of
// saves in progress. Async-signal-safe.
void SafeWriterRemoveOnSignal();

// A file opened for appending with buffered writes (protocol file, PRN).
// The first failure of an open, write or close stays in error as its DOS
// code; later writes still try.
struct AppendFile {
  int fd = -1;
  std::string buffer;
  int error = 0;
  bool utf8 = false;       // convert code page 437 to UTF-8 on the way out
  bool lineFeeds = false;  // with utf8: LF alone ends a line (a terminal's text)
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

// Writes a chunk from where it is, behind what is buffered: no buffer to
// grow when memory is short. After a failure nothing more is written.
void AppendWriteChunk(AppendFile& f, const char* chunk, size_t size);
