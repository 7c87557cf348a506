// The DOS codes of system errors, and the one opener of the program's
// readers: a plain file with its size, and every other thing in a file's
// place refused at once with its DOS code.
#include "platform/dosfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "support/harness.h"

namespace {

class DosFileTest : public ProgramTest {};

TEST_F(DosFileTest, OpenRegularFileTakesPlainFilesOnly) {
  WriteBytes("PLAIN.TXT", "zwölf Bytes");
  ASSERT_EQ(mkfifo("PIPE", 0644), 0);
  std::filesystem::create_directory("FOLDER");
  const struct {
    const char* path;
    bool folderToo;
    int error;  // 0: opened
    long long size;
  } cases[] = {
      {"PLAIN.TXT", false, 0, 12}, {"MISSING", false, 2, 0}, {"NOWHERE/FILE", false, 3, 0},
      {"PIPE", false, 5, 0},       {"PIPE", true, 5, 0},     {"/dev/null", false, 5, 0},
      {"FOLDER", false, 5, 0},     {"FOLDER", true, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.folderToo ? " with folders" : ""));
    gDos.lastError = 99;
    long long size = -2;
    // A pipe without a writer would block a plain open for ever.
    const int fd = OpenRegularFile(c.path, &size, c.folderToo);
    EXPECT_EQ(gDos.lastError, c.error);
    EXPECT_EQ(fd >= 0, c.error == 0);
    if (fd >= 0) {
      if (c.size >= 0) {
        EXPECT_EQ(size, c.size);
      }
      close(fd);
    } else {
      EXPECT_EQ(size, 0);
    }
  }
}

TEST_F(DosFileTest, SystemErrorsAsDosCodes) {
  const struct {
    int error;
    const char* path;
    int code;
  } cases[] = {
      {0, "", kDosOk},
      {ENOENT, "FEHLT", kDosFileNotFound},
      {ENOENT, "NIRGENDS/FEHLT", kDosPathNotFound},
      {ENOTDIR, "", kDosPathNotFound},
      {ELOOP, "", kDosPathNotFound},
      {EACCES, "", kDosAccessDenied},
      {EISDIR, "", kDosAccessDenied},
      {EROFS, "", kDosWriteProtected},
      {ENOSPC, "", kDosDiskWrite},
      {EDQUOT, "", kDosDiskWrite},
      {EBADF, "", kDosInvalidHandle},
      {ENOMEM, "", kDosOutOfMemory},
      {EMFILE, "", kDosTooManyOpenFiles},
      {EXDEV, "", kDosCannotRenameAcross},
      {EINVAL, "", kDosInvalidFileMode},
      {EIO, "", kDosHardwareFailure},
      {ENXIO, "", kDosHardwareFailure},
  };
  for (const auto& c : cases) EXPECT_EQ(DosErrorFromErrno(c.error, c.path), c.code) << c.error;
  static_assert(kDosAccessDenied == 5 && kDosDiskRead == 100 && kDosBadNumber == 106 &&
                kDosWriteFault == 160 && kDosHardwareFailure == 162);
}

}  // namespace
