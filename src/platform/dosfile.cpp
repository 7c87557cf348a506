// DOS-style files, error codes and the write-then-rename save.
#include "platform/dosfile.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/backend.h"
#include "platform/cp437.h"

DosState gDos;

static bool FolderExists(const std::string& path) {
  auto slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  struct stat st;
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int DosErrorFromErrno(int error, const std::string& path) {
  switch (error) {
    case 0:
      return kDosOk;
    case ENOENT:
      return FolderExists(path) ? kDosFileNotFound : kDosPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kDosPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case EBUSY:
      return kDosAccessDenied;
    case EROFS:
      return kDosWriteProtected;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return kDosDiskWrite;
    case EBADF:
      return kDosInvalidHandle;
    case ENOMEM:
      return kDosOutOfMemory;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    case EXDEV:
      return kDosCannotRenameAcross;
    case EINVAL:
      return kDosInvalidFileMode;
    default:
      return kDosHardwareFailure;  // EIO among them
  }
}

static int Fail(int error, const std::string& path) {
  gDos.lastError = static_cast<int16_t>(DosErrorFromErrno(error, path));
  return gDos.lastError;
}

bool DosDeleteFile(const std::string& path) {
  if (::unlink(path.c_str()) == 0) {
    gDos.lastError = 0;
    return true;
  }
  Fail(errno, path);
  return false;
}

bool DosFileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int OpenRegularFile(const std::string& path, long long* size, bool folderToo) {
  if (size) *size = 0;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    Fail(errno, path);
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    Fail(e, path);
    return -1;
  }
  if (!S_ISREG(st.st_mode) && !(folderToo && S_ISDIR(st.st_mode))) {
    ::close(fd);
    gDos.lastError = kDosAccessDenied;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (size) *size = st.st_size;
  gDos.lastError = 0;
  return fd;
}

bool DosReadFile(const std::string& path, std::string& out, size_t maxBytes, bool* tooLarge) {
  if (tooLarge) *tooLarge = false;
  out.clear();
  long long size = 0;
  int fd = OpenRegularFile(path, &size);
  if (fd < 0) return false;
  if (static_cast<unsigned long long>(size) > maxBytes) {
    ::close(fd);
    if (tooLarge) *tooLarge = true;
    gDos.lastError = 0;
    return false;
  }
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      gDos.lastError = e == EISDIR ? kDosAccessDenied : kDosDiskRead;
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
    if (out.size() > maxBytes) {
      ::close(fd);
      if (tooLarge) *tooLarge = true;
      gDos.lastError = 0;
      return false;
    }
  }
  ::close(fd);
  gDos.lastError = 0;
  return true;
}

bool TextReaderOpen(TextReader& r, const std::string& path, long long& size) {
  TextReaderClose(r);
  r = TextReader{};
  r.fd = OpenRegularFile(path, &size);
  return r.fd >= 0;
}

void TextReaderClose(TextReader& r) {
  if (r.fd >= 0) ::close(r.fd);
  r.fd = -1;
}

long long TextConsumed(const TextReader& r) {
  return r.before + static_cast<long long>(r.pos);
}

namespace {

constexpr size_t kChunkBytes = 1 << 16;

// The next byte without consuming it, or -1 at the end (or after a read
// error, which sets error 100).
int PeekByte(TextReader& r) {
  if (r.pos < r.data.size()) return static_cast<uint8_t>(r.data[r.pos]);
  if (r.fd < 0) return -1;
  r.before += static_cast<long long>(r.data.size());
  r.chunk.resize(kChunkBytes);
  ssize_t n;
  do n = ::read(r.fd, r.chunk.data(), kChunkBytes);
  while (n < 0 && errno == EINTR);
  if (n <= 0) {
    if (n < 0 && !r.error) {
      r.error = kDosDiskRead;
      r.readFailed = true;
    }
    r.data = {};
    r.pos = 0;
    TextReaderClose(r);
    return -1;
  }
  r.data = std::string_view(r.chunk.data(), static_cast<size_t>(n));
  r.pos = 0;
  return static_cast<uint8_t>(r.data[0]);
}

bool IsLineEnd(int c) {
  return c == '\n' || c == '\r';
}

bool IsGap(int c) {
  return c == ' ' || c == '\t' || IsLineEnd(c);
}

// The line end after the current position: CR, LF or CR LF.
void SkipLineEnd(TextReader& r) {
  if (PeekByte(r) == '\r') ++r.pos;
  if (PeekByte(r) == '\n') ++r.pos;
}

void SkipRestOfLine(TextReader& r) {
  for (int c; (c = PeekByte(r)) >= 0 && !IsLineEnd(c);) ++r.pos;
  SkipLineEnd(r);
}

}  // namespace

std::string ReadTextLine(TextReader& r, size_t keep) {
  if (PeekByte(r) < 0) {
    if (!r.error) r.error = kDosDiskRead;
    return {};
  }
  std::string line;
  // Piece by piece up to the line end; only what is kept is copied.
  while (PeekByte(r) >= 0) {
    const char* p = r.data.data() + r.pos;
    size_t n = r.data.size() - r.pos, i = 0;
    while (i < n && p[i] != '\n' && p[i] != '\r') ++i;
    if (line.size() < keep) line.append(p, std::min(i, keep - line.size()));
    r.pos += i;
    if (i < n) break;
  }
  SkipLineEnd(r);
  return line;
}

long ReadTextInt(TextReader& r) {
  if (r.error) return 0;
  int c;
  while ((c = PeekByte(r)) >= 0 && IsGap(c)) ++r.pos;
  if (c < 0) {
    if (!r.error) r.error = kDosDiskRead;
    return 0;
  }
  // The word is taken digit by digit, never stored: a word without an end
  // (a huge file of zero bytes) is refused at its first wrong byte.
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    ++r.pos;
    c = PeekByte(r);
  }
  if (c < 0 || IsGap(c)) {
    r.error = kDosBadNumber;
    return 0;
  }
  long long value = 0;
  for (; c >= 0 && !IsGap(c); c = PeekByte(r)) {
    if (c < '0' || c > '9' || value > 1000000000LL) {
      r.error = kDosBadNumber;
      return 0;
    }
    value = value * 10 + (c - '0');
    ++r.pos;
  }
  SkipRestOfLine(r);
  return static_cast<long>(negative ? -value : value);
}

bool TextAtEnd(TextReader& r) {
  return PeekByte(r) < 0;
}

// The temporary files of saves in progress, ready for the signal path: a
// handler may only unlink, so each folder and name wait here prepared.
namespace {

constexpr int kSaveSlots = 4;
constexpr size_t kNameMax = 255;  // bytes of one name in a folder

struct SaveSlot {
  volatile sig_atomic_t active;
  int folder;
  char name[kNameMax + 1];
};
SaveSlot gSaving[kSaveSlots];

// The end signals wait while a temporary file comes or goes, so that none
// exists without its slot.
struct EndSignalsBlocked {
  sigset_t old;
  EndSignalsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaddset(&set, sig);
    ::sigprocmask(SIG_BLOCK, &set, &old);
  }
  ~EndSignalsBlocked() { ::sigprocmask(SIG_SETMASK, &old, nullptr); }
};

std::string FolderOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string BaseOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links to the file a save replaces; the errno of a
// failure, else 0 with exists and st describing the target.
int ResolveTarget(const std::string& path, std::string& target, bool& exists, struct stat& st) {
  target = path;
  for (int hops = 0;; ++hops) {
    if (::lstat(target.c_str(), &st) != 0) {
      exists = false;
      return errno == ENOENT ? 0 : errno;
    }
    exists = true;
    if (!S_ISLNK(st.st_mode)) return 0;
    if (hops == 40) return ELOOP;
    std::string link(4096, '\0');
    ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n < 0) return errno;
    if (static_cast<size_t>(n) >= link.size()) return ENAMETOOLONG;
    link.resize(static_cast<size_t>(n));
    target = link[0] == '/' ? link : FolderOf(target) + link;
  }
}

// ".NAME.tmpXXXXXX", the name cut (at a character's start) when the whole
// would not fit a folder entry.
std::string TemporaryName(const std::string& base) {
  constexpr size_t kFrame = 1 + 4 + 6;  // ".", ".tmp", six random characters
  size_t keep = base.size();
  if (keep + kFrame > kNameMax) {
    keep = kNameMax - kFrame;
    while (keep > 0 && (static_cast<uint8_t>(base[keep]) & 0xC0) == 0x80) --keep;
  }
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  uint8_t random[6];
  if (::getrandom(random, sizeof random, GRND_NONBLOCK) != sizeof random) {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    unsigned long long mix = static_cast<unsigned long long>(ts.tv_nsec) * 2654435761ULL ^
                             static_cast<unsigned long long>(::getpid()) << 20;
    for (auto& b : random) b = static_cast<uint8_t>(mix >>= 7);
  }
  std::string name = ".";
  name.append(base, 0, keep);
  name += ".tmp";
  for (uint8_t b : random) name += kLetters[b % (sizeof kLetters - 1)];
  return name;
}

int FreeSlot() {
  for (int i = 0; i < kSaveSlots; ++i)
    if (!gSaving[i].active) return i;
  return -1;
}

void ReleaseSlot(SafeWriter& w) {
  if (w.slot >= 0) gSaving[w.slot].active = 0;
  w.slot = -1;
}

mode_t CurrentUmask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

void SafeWriterRemoveOnSignal() {
  for (SaveSlot& s : gSaving)
    if (s.active) ::unlinkat(s.folder, s.name, 0);
}

bool SafeWriterBegin(SafeWriter& w, const std::string& path) {
  w = SafeWriter{};
  struct stat st;
  bool exists = false;
  int e = ResolveTarget(path, w.path, exists, st);
  std::string base = BaseOf(w.path);
  if (!e && base.empty()) e = EISDIR;
  // A device, pipe or folder in the target's place is never replaced, and
  // a file without write permission stays as it is.
  if (!e && exists && !S_ISREG(st.st_mode)) e = EISDIR;
  if (!e && exists && (st.st_mode & 0222) == 0) e = EACCES;
  if (!e && exists && ::faccessat(AT_FDCWD, w.path.c_str(), W_OK, AT_EACCESS) != 0) e = errno;
  if (e) {
    w.error = Fail(e, w.path);
    return false;
  }
  std::string folder = FolderOf(w.path);
  w.folder = ::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (w.folder < 0) {
    w.error = Fail(errno, w.path);
    return false;
  }
  std::string name;
  int openError = 0;
  {
    EndSignalsBlocked blocked;
    for (int tries = 0; tries < 100; ++tries) {
      name = TemporaryName(base);
      w.fd = ::openat(w.folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      openError = errno;
      if (w.fd >= 0 || errno != EEXIST) break;
    }
    if (w.fd >= 0) {
      w.slot = FreeSlot();
      if (w.slot >= 0) {
        SaveSlot& s = gSaving[w.slot];
        s.folder = w.folder;
        std::memcpy(s.name, name.c_str(), name.size() + 1);
        s.active = 1;
      }
    }
  }
  if (w.fd < 0) {
    w.error = Fail(openError, w.path);
    ::close(w.folder);
    w.folder = -1;
    return false;
  }
  w.temporary = folder + name;
  if (exists) {
    // The replaced file's owner where that is allowed, then its mode.
    if (::fchown(w.fd, st.st_uid, st.st_gid) != 0) {
      int ignored = ::fchown(w.fd, static_cast<uid_t>(-1), st.st_gid);
      (void)ignored;
    }
    ::fchmod(w.fd, st.st_mode & 07777);
  } else {
    ::fchmod(w.fd, 0666 & ~CurrentUmask());
  }
  gDos.lastError = 0;
  return true;
}

static bool WriteAll(int fd, const char* p, size_t n, int& error) {
  while (n) {
    ssize_t k = ::write(fd, p, n);
    if (k < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    p += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

void SafeWriterPut(SafeWriter& w, std::string_view bytes) {
  w.buffer.append(bytes);
  if (w.buffer.size() >= 65536 && w.fd >= 0 && !w.error) {
    int e = 0;
    if (!WriteAll(w.fd, w.buffer.data(), w.buffer.size(), e))
      w.error = DosErrorFromErrno(e, w.path);
    w.buffer.clear();
  }
}

void SafeWriterLine(SafeWriter& w, std::string_view bytes) {
  SafeWriterPut(w, bytes);
  SafeWriterPut(w, "\r\n");
}

// Removes the temporary file (if any) and lets go of the folder.
static void Finish(SafeWriter& w, bool renamed) {
  if (w.folder >= 0) {
    EndSignalsBlocked blocked;
    if (!renamed && !w.temporary.empty()) ::unlinkat(w.folder, BaseOf(w.temporary).c_str(), 0);
    ReleaseSlot(w);
    ::close(w.folder);
  }
  w.folder = -1;
}

bool SafeWriterCommit(SafeWriter& w) {
  if (w.fd < 0) return false;
  int e = 0;
  if (!w.error && !WriteAll(w.fd, w.buffer.data(), w.buffer.size(), e))
    w.error = DosErrorFromErrno(e, w.path);
  w.buffer.clear();
  if (!w.error && ::fsync(w.fd) != 0 && errno != EINVAL) w.error = DosErrorFromErrno(errno, w.path);
  if (::close(w.fd) != 0 && !w.error) w.error = DosErrorFromErrno(errno, w.path);
  w.fd = -1;
  bool renamed = false;
  if (!w.error) {
    EndSignalsBlocked blocked;
    renamed =
        ::renameat(w.folder, BaseOf(w.temporary).c_str(), w.folder, BaseOf(w.path).c_str()) == 0;
    if (!renamed) w.error = DosErrorFromErrno(errno, w.path);
  }
  Finish(w, renamed);
  if (w.error) {
    gDos.lastError = static_cast<int16_t>(w.error);
    return false;
  }
  gDos.lastError = 0;
  return true;
}

void SafeWriterAbandon(SafeWriter& w) {
  if (w.fd >= 0) ::close(w.fd);
  w.fd = -1;
  Finish(w, false);
}

bool AppendOpen(AppendFile& f, const std::string& path) {
  f.buffer.clear();
  f.error = 0;
  f.ownsFd = true;
  f.keepWaiting = nullptr;
  // A pipe without a reader is not ready; the open must not wait for one.
  f.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
  if (f.fd < 0) {
    f.error = Fail(errno, path);
    return false;
  }
  ::fcntl(f.fd, F_SETFL, ::fcntl(f.fd, F_GETFL) & ~O_NONBLOCK);
  gDos.lastError = 0;
  return true;
}

bool PrinterOpen(AppendFile& f, const std::string& path, bool (*keepWaiting)(long long waitedMs)) {
  if (!AppendOpen(f, path)) return false;
  ::fcntl(f.fd, F_SETFL, ::fcntl(f.fd, F_GETFL) | O_NONBLOCK);
  f.keepWaiting = keepWaiting;
  return true;
}

void AppendAttach(AppendFile& f, int fd) {
  f.buffer.clear();
  f.error = 0;
  f.fd = fd;
  f.ownsFd = false;
  f.keepWaiting = nullptr;
}

// Writes everything or gives the first failure as a DOS code. A device
// without blocking is waited for while keepWaiting agrees; every byte it
// takes starts the wait anew.
static int WriteEverything(int fd, const char* p, size_t n, bool (*keepWaiting)(long long)) {
  long long stalledSince = -1;
  while (n) {
    ssize_t k = ::write(fd, p, n);
    if (k > 0) {
      p += k;
      n -= static_cast<size_t>(k);
      stalledSince = -1;
      continue;
    }
    if (k < 0 && errno == EINTR) continue;
    if (k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && keepWaiting) {
      pollfd ready{fd, POLLOUT, 0};
      if (::poll(&ready, 1, 0) > 0 && (ready.revents & POLLOUT)) continue;
      long long now = BackendNowMs();
      if (stalledSince < 0) stalledSince = now;
      if (keepWaiting(now - stalledSince)) continue;
      return kDosWriteFault;
    }
    int e = k < 0 ? errno : EIO;
    return e == EPIPE || e == EAGAIN ? kDosWriteFault : DosErrorFromErrno(e, "");
  }
  return 0;
}

static bool AppendWrite(AppendFile& f, const char* p, size_t n) {
  int error = WriteEverything(f.fd, p, n, f.keepWaiting);
  if (error && !f.error) f.error = error;
  return !error;
}

// Line ends stay bytes; every other control byte shows as its glyph, as on
// the screen, so that no text can steer the reader's terminal.
// With lineFeeds a line ends in LF alone, as a terminal's text does.
static void ConvertToUtf8(std::string& out, std::string_view bytes, bool lineFeeds = false) {
  for (char c : bytes) {
    auto b = static_cast<uint8_t>(c);
    if (b == '\r' && lineFeeds) continue;
    if ((b >= 0x20 && b < 0x7F) || b == '\r' || b == '\n')
      out += c;
    else
      cp437::AppendUtf8(out, b);
  }
}

constexpr size_t kAppendBuffer = 1u << 16;

void AppendPut(AppendFile& f, std::string_view bytes) {
  if (f.fd < 0) return;
  if (f.utf8) {
    ConvertToUtf8(f.buffer, bytes, f.lineFeeds);
  } else if (bytes.size() >= kAppendBuffer) {
    // A large piece goes out as it is, behind what is buffered.
    AppendFlush(f);
    AppendWrite(f, bytes.data(), bytes.size());
    return;
  } else {
    f.buffer.append(bytes);
  }
  if (f.buffer.size() >= kAppendBuffer) AppendFlush(f);
}

// The UTF-8 form of every byte, as ConvertToUtf8 writes it.
struct Utf8Form {
  char bytes[4];
  uint8_t length;
};
static Utf8Form gUtf8Forms[256];
static bool gUtf8FormsReady = false;

static void PrepareUtf8Forms() {
  if (gUtf8FormsReady) return;
  for (int b = 0; b < 256; ++b) {
    std::string s;
    const char c = static_cast<char>(b);
    ConvertToUtf8(s, std::string_view(&c, 1));
    std::memcpy(gUtf8Forms[b].bytes, s.data(), s.size());
    gUtf8Forms[b].length = static_cast<uint8_t>(s.size());
  }
  gUtf8FormsReady = true;
}

// Writes a chunk as UTF-8, converted part by part into a fixed buffer: no
// allocation.
static int WriteUtf8(int fd, const char* p, size_t n, bool lineFeeds) {
  constexpr size_t kPart = 64 << 10;
  static char buffer[4 * kPart];
  while (n) {
    const size_t k = n < kPart ? n : kPart;
    char* d = buffer;
    for (size_t i = 0; i < k; ++i) {
      if (lineFeeds && p[i] == '\r') continue;
      const Utf8Form& form = gUtf8Forms[static_cast<uint8_t>(p[i])];
      std::memcpy(d, form.bytes, 4);
      d += form.length;
    }
    if (int error = WriteEverything(fd, buffer, static_cast<size_t>(d - buffer), nullptr))
      return error;
    p += k;
    n -= k;
  }
  return 0;
}

void AppendWriteChunk(AppendFile& f, const char* chunk, size_t size) {
  AppendFlush(f);
  if (f.fd < 0 || f.error || !size) return;
  if (f.utf8) {
    PrepareUtf8Forms();
    f.error = WriteUtf8(f.fd, chunk, size, f.lineFeeds);
  } else {
    AppendWrite(f, chunk, size);
  }
}

void AppendFlush(AppendFile& f) {
  if (f.fd < 0 || f.buffer.empty()) return;
  AppendWrite(f, f.buffer.data(), f.buffer.size());
  f.buffer.clear();
}

void AppendClose(AppendFile& f) {
  AppendFlush(f);
  if (f.fd >= 0 && f.ownsFd && ::close(f.fd) != 0 && !f.error)
    f.error = DosErrorFromErrno(errno, "");
  f.fd = -1;
}

void AppendAbandon(AppendFile& f) {
  f.buffer.clear();
  if (f.fd >= 0 && f.ownsFd) ::close(f.fd);
  f.fd = -1;
}
