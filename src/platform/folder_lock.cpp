// The working folder's lock (see folder_lock.h).
#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Closed on exec: no other program inherits it.
int gLockFd = -1;

}  // namespace

FolderLock LockWorkingFolder() {
  UnlockWorkingFolder();
  // A flock, not a record lock: a record lock would go with the close of
  // any other descriptor of the same file in this process.
  const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return FolderLock::kUnknown;
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) {
    gLockFd = fd;
    return FolderLock::kOurs;
  }
  const int error = errno;
  ::close(fd);
  // Anything else (ENOLCK, EOPNOTSUPP, a network folder's EBADF) says
  // nothing about other programs.
  return error == EWOULDBLOCK ? FolderLock::kOther : FolderLock::kUnknown;
}

void UnlockWorkingFolder() {
  if (gLockFd < 0) return;
  // The lock goes with the last descriptor of the open file: children
  // close their copies at once.
  ::close(gLockFd);
  gLockFd = -1;
}

int FolderLockDescriptor() {
  return gLockFd;
}
