// Running a piece of a test as an ordinary user: permission bits do not stop
// root, so where they matter the body runs in a child process that has
// dropped to nobody (when the tests run as root). The child's failures fail
// the test.
#pragma once
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

inline constexpr uid_t kNobody = 65534;

// folder: the test's working folder, opened to the child.
inline void AsOrdinaryUser(const std::string& folder, const std::function<void()>& body) {
  std::fflush(stdout);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (geteuid() == 0) {
      if (chmod(folder.c_str(), 0777) != 0 || setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 ||
          setuid(kNobody) != 0)
        _exit(3);
    }
    body();
    std::fflush(stdout);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the part run as an ordinary user failed (status " << status << ")";
}
