// DOS-style files, error codes and the write-then-rename save.
#include "platform/dosfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
    case 0: return 0;
    case ENOENT: return FolderExists(path) ? 2 : 3;
    case ENOTDIR: return 3;
    case ENAMETOOLONG: return 3;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case EBUSY: return 5;
    case EROFS: return 150;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return 101;
    case EBADF: return 6;
    case ENOMEM: return 8;
    case EMFILE:
    case ENFILE: return 4;
    case EXDEV: return 17;
    case EINVAL: return 12;
    case EIO: return 162;
    default: return 162;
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

bool DosReadFile(const std::string& path, std::string& out, size_t maxBytes, bool* tooLarge) {
  if (tooLarge) *tooLarge = false;
  out.clear();
  // Without waiting: a pipe would hang the open until someone writes to it.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    Fail(errno, path);
    return false;
  }
  // Only plain files: a pipe or a device may never end.
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    int e = errno;
    bool opened = ::fstat(fd, &st) == 0;
    ::close(fd);
    Fail(opened ? EISDIR : e, path);
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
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
      gDos.lastError = static_cast<int16_t>(e == EISDIR ? 5 : 100);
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

std::string ReadTextLine(TextReader& r) {
  if (r.pos >= r.data.size()) {
    if (!r.error) r.error = 100;
    return {};
  }
  size_t end = r.pos;
  while (end < r.data.size() && r.data[end] != '\n' && r.data[end] != '\r') ++end;
  std::string line(r.data.substr(r.pos, end - r.pos));
  if (end < r.data.size() && r.data[end] == '\r') ++end;
  if (end < r.data.size() && r.data[end] == '\n') ++end;
  r.pos = end;
  return line;
}

long ReadTextInt(TextReader& r) {
  auto isGap = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (r.pos < r.data.size() && isGap(r.data[r.pos])) ++r.pos;
  if (r.pos >= r.data.size()) {
    if (!r.error) r.error = 100;
    return 0;
  }
  size_t start = r.pos;
  while (r.pos < r.data.size() && !isGap(r.data[r.pos])) ++r.pos;
  std::string_view word = r.data.substr(start, r.pos - start);
  // The rest of the line is skipped.
  while (r.pos < r.data.size() && r.data[r.pos] != '\n' && r.data[r.pos] != '\r') ++r.pos;
  if (r.pos < r.data.size() && r.data[r.pos] == '\r') ++r.pos;
  if (r.pos < r.data.size() && r.data[r.pos] == '\n') ++r.pos;
  size_t i = 0;
  bool negative = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  if (i >= word.size()) {
    if (!r.error) r.error = 106;
    return 0;
  }
  long long value = 0;
  for (; i < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9' || value > 1000000000LL) {
      if (!r.error) r.error = 106;
      return 0;
    }
    value = value * 10 + (word[i] - '0');
  }
  return static_cast<long>(negative ? -value : value);
}

bool TextAtEnd(const TextReader& r) { return r.pos >= r.data.size(); }

bool SafeWriterBegin(SafeWriter& w, const std::string& path) {
  w = SafeWriter{};
  w.path = path;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    w.error = gDos.lastError = 5;
    return false;
  }
  auto slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  w.temporary = dir + "." + base + ".tmpXXXXXX";
  std::string templ = w.temporary;
  int fd = ::mkstemp(templ.data());
  if (fd < 0) {
    w.error = Fail(errno, path);
    return false;
  }
  w.temporary = templ;
  w.fd = fd;
  // Keep the permissions an existing file had.
  if (::stat(path.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
  else ::fchmod(fd, 0644);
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
    if (!WriteAll(w.fd, w.buffer.data(), w.buffer.size(), e)) w.error = DosErrorFromErrno(e, w.path);
    w.buffer.clear();
  }
}

void SafeWriterLine(SafeWriter& w, std::string_view bytes) {
  SafeWriterPut(w, bytes);
  SafeWriterPut(w, "\r\n");
}

bool SafeWriterCommit(SafeWriter& w) {
  if (w.fd < 0) return false;
  int e = 0;
  if (!w.error && !WriteAll(w.fd, w.buffer.data(), w.buffer.size(), e)) w.error = DosErrorFromErrno(e, w.path);
  w.buffer.clear();
  if (!w.error && ::fsync(w.fd) != 0 && errno != EINVAL) w.error = DosErrorFromErrno(errno, w.path);
  if (::close(w.fd) != 0 && !w.error) w.error = DosErrorFromErrno(errno, w.path);
  w.fd = -1;
  if (!w.error && ::rename(w.temporary.c_str(), w.path.c_str()) != 0) w.error = DosErrorFromErrno(errno, w.path);
  if (w.error) {
    ::unlink(w.temporary.c_str());
    gDos.lastError = static_cast<int16_t>(w.error);
    return false;
  }
  gDos.lastError = 0;
  return true;
}

void SafeWriterAbandon(SafeWriter& w) {
  if (w.fd >= 0) ::close(w.fd);
  if (!w.temporary.empty()) ::unlink(w.temporary.c_str());
  w.fd = -1;
}

bool AppendOpen(AppendFile& f, const std::string& path) {
  f.buffer.clear();
  f.error = 0;
  f.ownsFd = true;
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

void AppendAttach(AppendFile& f, int fd) {
  f.buffer.clear();
  f.error = 0;
  f.fd = fd;
  f.ownsFd = false;
}

constexpr size_t kAppendBuffer = 1u << 16;

void AppendPut(AppendFile& f, std::string_view bytes) {
  if (f.fd < 0) return;
  if (f.utf8) {
    for (char c : bytes) {
      auto b = static_cast<uint8_t>(c);
      // Line ends stay bytes; every other control byte shows as its glyph,
      // as on the screen, so that no text can steer the reader's terminal.
      if ((b >= 0x20 && b < 0x7F) || b == '\r' || b == '\n')
        f.buffer += c;
      else cp437::AppendUtf8(f.buffer, b);
    }
  } else if (bytes.size() >= kAppendBuffer) {
    // A large piece goes out as it is, behind what is buffered.
    AppendFlush(f);
    int e = 0;
    if (!WriteAll(f.fd, bytes.data(), bytes.size(), e) && !f.error) f.error = e;
    return;
  } else {
    f.buffer.append(bytes);
  }
  if (f.buffer.size() >= kAppendBuffer) AppendFlush(f);
}

void AppendFlush(AppendFile& f) {
  if (f.fd < 0 || f.buffer.empty()) return;
  int e = 0;
  if (!WriteAll(f.fd, f.buffer.data(), f.buffer.size(), e) && !f.error) f.error = e;
  f.buffer.clear();
}

void AppendClose(AppendFile& f) {
  AppendFlush(f);
  if (f.fd >= 0 && f.ownsFd) ::close(f.fd);
  f.fd = -1;
}
