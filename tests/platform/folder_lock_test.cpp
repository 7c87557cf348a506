// The working folder's lock: one holder per folder, dropped by the system
// when the holder ends however it ends, and never kept or dropped by the
// children the program forks.
#include "platform/folder_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/child.h"

namespace {

// Whether another program could take the folder's lock now: a lock of its
// own open file, given up again at once.
bool FolderFree() {
  const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

class FolderLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::string templ = (std::filesystem::temp_directory_path() / "korvante-lock-XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    UnlockWorkingFolder();
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path old_, dir_;
};

TEST_F(FolderLockTest, OneHolderPerFolder) {
  ASSERT_TRUE(FolderFree());
  EXPECT_EQ(LockWorkingFolder(), FolderLock::kOurs);
  EXPECT_FALSE(FolderFree());
  // Taken again (another start in the same process): still one holder.
  EXPECT_EQ(LockWorkingFolder(), FolderLock::kOurs);
  EXPECT_FALSE(FolderFree());
  // Deleting and making the protocol file again leaves the lock as it is.
  ASSERT_EQ(::close(::open("KORVANTE.PRO", O_WRONLY | O_CREAT, 0644)), 0);
  ASSERT_EQ(::unlink("KORVANTE.PRO"), 0);
  EXPECT_FALSE(FolderFree());
  // Another open file of the same folder that takes the lock first.
  UnlockWorkingFolder();
  EXPECT_EQ(FolderLockDescriptor(), -1);
  const int other = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(LockWorkingFolder(), FolderLock::kOther);
  EXPECT_EQ(FolderLockDescriptor(), -1);
  ::close(other);
  EXPECT_EQ(LockWorkingFolder(), FolderLock::kOurs);
}

// The child of RunInChild has no copy of the descriptor, finds the folder
// taken, and its end leaves the parent's lock standing.
TEST_F(FolderLockTest, AChildNeitherKeepsNorDropsTheLock) {
  ASSERT_EQ(LockWorkingFolder(), FolderLock::kOurs);
  const int fd = FolderLockDescriptor();
  std::string result;
  ASSERT_EQ(RunInChild(
                [fd] {
                  std::string seen = ::fcntl(fd, F_GETFD) < 0 ? "closed" : "open";
                  return seen + (FolderFree() ? " free" : " taken");
                },
                nullptr, result),
            ChildOutcome::kDone);
  EXPECT_EQ(result, "closed taken");
  EXPECT_FALSE(FolderFree());
  EXPECT_EQ(FolderLockDescriptor(), fd);
}

// A program killed while its child still works: the folder is free at once.
TEST_F(FolderLockTest, TheLockGoesWithTheProgramEvenWhileItsChildRuns) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t program = ::fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    ::close(fds[0]);
    if (LockWorkingFolder() != FolderLock::kOurs) _exit(1);
    std::string result;
    RunInChild(
        [out = fds[1]]() -> std::string {
          const pid_t self = ::getpid();
          if (::write(out, &self, sizeof self) != sizeof self) _exit(1);
          for (;;) pause();
        },
        nullptr, result);
    _exit(0);
  }
  ::close(fds[1]);
  pid_t worker = 0;
  ASSERT_EQ(::read(fds[0], &worker, sizeof worker), static_cast<ssize_t>(sizeof worker));
  ::close(fds[0]);
  EXPECT_FALSE(FolderFree());
  ::kill(program, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(program, &status, 0), program);
  EXPECT_EQ(::kill(worker, 0), 0);  // the child works on
  EXPECT_TRUE(FolderFree());
  ::kill(worker, SIGKILL);
}

}  // namespace
