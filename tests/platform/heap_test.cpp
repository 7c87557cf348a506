// The record allocator: pooled small records come back zeroed when reused,
// sizes never mix, the bookkeeping returns to where it was, and the k-th
// allocation still fails whichever path serves it; a growing record keeps
// its bytes. The free memory of the main menu stays within the process's
// address-space limit and its cgroups.
#include "platform/heap.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Its pointer member gives this record an alignment above that of a plain byte array, which the
// reuse test checks with a modulo on each address. The tests take it as the small, aligned size
// beside the larger plain sizes.
struct Small {
  char bytes[40];
  void* link;
};
// Thirteen bytes with an alignment of 1, so neither the size nor the alignment matches Small. An
// allocator that rounds sizes has to keep the two kinds apart all the same.
struct Odd {
  char bytes[13];
};

TEST(Heap, ReusedRecordsAreZeroAndSizesStayApart) {
  ResetHeapCounters();
  // Totals are compared with this starting point rather than with zero, so records that are
  // already in use do not disturb the test.
  const long records = gHeap.recordsInUse, bytes = gHeap.bytesInUse;
  std::vector<void*> taken;
  for (size_t size : {sizeof(Small), sizeof(Odd), size_t{200}, size_t{4000}}) {
    for (int i = 0; i < 300; ++i) {
      void* p = size == sizeof(Small) ? NewRecord<Small>()
                : size == sizeof(Odd) ? static_cast<void*>(NewRecord<Odd>())
                                      : AllocateRecord(size);
      ASSERT_NE(p, nullptr);
      // Dirties the whole record, so that a reused one which was not cleared shows 0xA5 instead of
      // zero further down.
      std::memset(p, 0xA5, size);
      taken.push_back(p);
    }
  }
  // Four sizes with 300 records each make 1200.
  EXPECT_EQ(gHeap.recordsInUse, records + 1200);
  // FreeRecord gets only the pointer, so the allocator has to know the size itself for bytesInUse
  // to come back to its old value.
  for (void* p : taken) FreeRecord(p);
  EXPECT_EQ(gHeap.recordsInUse, records);
  EXPECT_EQ(gHeap.bytesInUse, bytes);
  // Served from what was freed: every byte zero again, and a record of one
  // size is never handed out overlapping one of another size.
  std::vector<unsigned char*> small, odd;
  // Takes the two sizes in turn, so that both draw on freed memory at the same time. Odd goes
  // through AllocateRecord with its own alignment here, and through NewRecord above.
  for (int i = 0; i < 300; ++i) {
    small.push_back(reinterpret_cast<unsigned char*>(NewRecord<Small>()));
    odd.push_back(reinterpret_cast<unsigned char*>(AllocateRecord(sizeof(Odd), alignof(Odd))));
  }
  // Each small record is overwritten with 0x5A right after its check and before any odd record is
  // read. If a small one overlapped a later small one or an odd one, the zero check there would
  // meet 0x5A. Reading the odd records first would miss the overlap.
  for (unsigned char* p : small) {
    for (size_t b = 0; b < sizeof(Small); ++b) ASSERT_EQ(p[b], 0);
    std::memset(p, 0x5A, sizeof(Small));
  }
  for (unsigned char* p : odd)
    for (size_t b = 0; b < sizeof(Odd); ++b) ASSERT_EQ(p[b], 0);
  for (unsigned char* p : small) {
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(Small), 0u);
    FreeRecord(p);
  }
  for (unsigned char* p : odd) FreeRecord(p);
  EXPECT_EQ(gHeap.recordsInUse, records);
}

TEST(Heap, TheKthAllocationFailsOnEveryPath) {
  for (size_t size : {sizeof(Small), size_t{4000}}) {
    ResetHeapCounters();
    // With failAt at 3 and no failOnward, the third call alone returns null and the fourth
    // succeeds again, which gives one failure for each size.
    gHeap.failAt = 3;
    void* p[4];
    for (void*& q : p) q = AllocateRecord(size, size == sizeof(Small) ? alignof(Small) : 16);
    EXPECT_NE(p[0], nullptr);
    EXPECT_NE(p[1], nullptr);
    EXPECT_EQ(p[2], nullptr);
    EXPECT_NE(p[3], nullptr);
    EXPECT_EQ(gHeap.failures, 1);
    // p[2] is null here, so this loop also relies on FreeRecord accepting a null pointer.
    for (void* q : p) FreeRecord(q);
    ResetHeapCounters();
  }
}

// A growing record keeps its bytes from a pooled start through the heap to
// the sizes the system moves in place; a refused growth leaves it whole.
TEST(Heap, AGrowingRecordKeepsItsBytes) {
  ResetHeapCounters();
  const long records = gHeap.recordsInUse, bytes = gHeap.bytesInUse;
  auto* p = static_cast<unsigned char*>(AllocateRecord(8));
  size_t size = 8;
  // The factor 7 is odd, so the pattern repeats only after 256 bytes; byte 37, for example, holds
  // 259 - 256 = 3. Bytes copied to a slightly wrong place therefore show up.
  for (size_t b = 0; b < size; ++b) p[b] = static_cast<unsigned char>(b * 7);
  for (size_t grown : {size_t{64}, size_t{300}, size_t{4096}, size_t{1} << 20, size_t{8} << 20}) {
    SCOPED_TRACE(grown);
    // Arms the failure for the very next allocation, since a growth counts as one. The result must
    // not be assigned to p: after a refusal the old record is still the valid one and is grown for
    // real below.
    gHeap.failAt = gHeap.allocations + 1;
    EXPECT_EQ(GrowRecord(p, size, grown), nullptr);
    for (size_t b = 0; b < size; ++b) ASSERT_EQ(p[b], static_cast<unsigned char>(b * 7));
    gHeap.failAt = 0;
    p = static_cast<unsigned char*>(GrowRecord(p, size, grown));
    ASSERT_NE(p, nullptr);
    for (size_t b = 0; b < size; ++b) ASSERT_EQ(p[b], static_cast<unsigned char>(b * 7));
    // Continues the same pattern over the new part, so the next round can check the whole record,
    // from 8 bytes up to 8 MB.
    for (size_t b = size; b < grown; ++b) p[b] = static_cast<unsigned char>(b * 7);
    size = grown;
    // A growth replaces the record, whether it moved or not, and so adds nothing to the count.
    EXPECT_EQ(gHeap.recordsInUse, records + 1);
  }
  FreeRecord(p);
  EXPECT_EQ(gHeap.recordsInUse, records);
  EXPECT_EQ(gHeap.bytesInUse, bytes);
  ResetHeapCounters();
}

TEST(FreeMemory, StaysWithinTheAddressSpaceLimit) {
  long long pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    ASSERT_EQ(std::fscanf(f, "%lld", &pages), 1);
    std::fclose(f);
  }
  // The first field of statm is the total virtual size in pages, the same quantity that RLIMIT_AS
  // restricts.
  const long long inUse = pages * sysconf(_SC_PAGESIZE);
  const long long room = 24LL << 20;  // as under ulimit -v, 24 MB above what is in use
  std::fflush(nullptr);
  // The limit holds for a whole process, so a child takes it and the test program stays
  // unrestricted. The child reports by exit status: 0 for a right figure, 1 for a wrong one, 2 if
  // the limit could not be set. It leaves with _exit, so no exit handlers of the test program run
  // twice.
  pid_t pid = fork();
  if (pid == 0) {
    struct rlimit limit = {static_cast<rlim_t>(inUse + room), RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
    long long total = 0, largest = 0;
    // Accepted is a total above 23 MB and up to 24 MB, with the largest block equal to the total.
    MeasureFreeMemory(total, largest);
    // The measurement itself may take a few pages of the room.
    _exit(total > room - (1 << 20) && total <= room && largest == total ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // A child ended by a signal has no exit status, so this is checked before WEXITSTATUS is used.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the figure is not the room under the limit";
}

TEST(FreeMemory, CgroupRoomIsTheLeastOverItsTree) {
  namespace fs = std::filesystem;
  // mkdtemp writes the final name over the X characters, so this has to be a writable array.
  char templ[] = "/tmp/korvante-cgroup-XXXXXX";
  ASSERT_NE(mkdtemp(templ), nullptr);
  const std::string dir = templ;
  auto put = [&](const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(dir + path).parent_path());
    std::ofstream(dir + path) << text;
  };
  // Builds one line in the form of /proc/self/mountinfo. The mount point lies under the test's
  // folder, so the paths lead to the files made here. The optional field shared:9 stands before
  // the lone hyphen, and the file system type follows it, then the type again as source.
  auto mountLine = [&](const char* root, const char* at, const char* type, const char* options) {
    return std::string("36 25 0:31 ") + root + " " + dir + at + " rw,nosuid shared:9 - " + type +
           " " + type + " " + options + "\n";
  };
  // The room is the limit minus the usage, taken at the cgroup and at its parents, and the least
  // one counts: 1000000 - 400000 = 600000 in the first case, where the cgroup itself has no limit.
  // Usage above the limit gives 0 (50000 - 70000), and -1 means that no limit was found. With the
  // mount root /ns, the cgroup /ns/c is found at /v2/c.
  struct Case {
    const char* name;
    std::string cgroup, mounts;
    std::vector<std::pair<std::string, std::string>> files;
    long long room;
  } cases[] = {
      {"v2: the parent's limit binds",
       "0::/a/b\n",
       mountLine("/", "/v2", "cgroup2", "rw"),
       {{"/v2/a/b/memory.max", "max\n"},
        {"/v2/a/b/memory.current", "5000\n"},
        {"/v2/a/memory.max", "1000000\n"},
        {"/v2/a/memory.current", "400000\n"}},
       600000},
      {"v2: the own limit binds, the mount's root counts",
       "0::/a\n",
       mountLine("/", "/v2", "cgroup2", "rw"),
       {{"/v2/a/memory.max", "700000\n"},
        {"/v2/a/memory.current", "200000\n"},
        {"/v2/memory.max", "9000000\n"},
        {"/v2/memory.current", "100\n"}},
       500000},
      {"v2 in a cgroup namespace",
       "0::/\n",
       mountLine("/", "/v2", "cgroup2", "rw"),
       {{"/v2/memory.max", "3000000\n"}, {"/v2/memory.current", "1000000\n"}},
       2000000},
      {"v2 mounted below its root",
       "0::/ns/c\n",
       mountLine("/ns", "/v2", "cgroup2", "rw"),
       {{"/v2/c/memory.max", "80000\n"}, {"/v2/c/memory.current", "30000\n"}},
       50000},
      {"v1: over its limit",
       "4:memory:/x\n0::/\n",
       mountLine("/", "/v1", "cgroup", "rw,memory") + mountLine("/", "/cpu", "cgroup", "rw,cpu"),
       {{"/v1/x/memory.limit_in_bytes", "9223372036854771712\n"},
        {"/v1/x/memory.usage_in_bytes", "100\n"},
        {"/v1/memory.limit_in_bytes", "50000\n"},
        {"/v1/memory.usage_in_bytes", "70000\n"}},
       0},
      {"no limit anywhere",
       "4:memory:/x\n0::/\n",
       mountLine("/", "/v1", "cgroup", "rw,memory") + mountLine("/", "/v2", "cgroup2", "rw"),
       {{"/v1/x/memory.limit_in_bytes", "9223372036854771712\n"},
        {"/v1/x/memory.usage_in_bytes", "100\n"},
        {"/v2/memory.max", "max\n"}},
       -1},
      {"no cgroup file system", "0::/\n", mountLine("/", "/proc", "proc", "rw"), {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Files of the case before would still count. The v1 limit of 50000 with 70000 in use, left in
    // place, would turn the expected -1 of the next case into 0.
    fs::remove_all(dir);
    fs::create_directories(dir);
    put("/cgroup", c.cgroup);
    put("/mountinfo", c.mounts);
    for (const auto& [path, text] : c.files) put(path, text);
    EXPECT_EQ(CgroupMemoryRoom((dir + "/cgroup").c_str(), (dir + "/mountinfo").c_str()), c.room);
  }
  fs::remove_all(dir);
}

}  // namespace
