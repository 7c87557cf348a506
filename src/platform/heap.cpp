// Record allocation with failure injection and honest bookkeeping.
#include "platform/heap.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

HeapState gHeap;

void ResetHeapCounters() {
  gHeap.allocations = 0;
  gHeap.failAt = 0;
  gHeap.failOnward = false;
  gHeap.failures = 0;
}

namespace {
// A record from malloc: its size in a header right before the record.
struct alignas(std::max_align_t) RecordHeader {
  size_t bytes;
  size_t reserved;
};
static_assert(sizeof(RecordHeader) == 2 * sizeof(size_t));

// Pooled records: equal slots of whole words without any header, carved
// from regions of 2 MiB on 2 MiB boundaries that hold one slot size each;
// a freed record's size is found from its region. A free slot links to
// the next free one of its size. The address sanitizer gets every record
// from malloc, so that it still sees a node used after it was freed.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPools = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPools = false;
#else
constexpr bool kPools = true;
#endif
#else
constexpr bool kPools = true;
#endif
constexpr size_t kPoolLimit = 256;  // the largest pooled record
constexpr size_t kRegion = 2 << 20;
// The first regions of a size stay in small pages, so that a short run
// touches only the pages it fills; later ones ask for large pages, which
// spare the hundreds of thousands of nodes of a big analysis most page faults.
constexpr int kSmallPageRegions = 2;

struct Pool {
  char* next;  // the rest of the current region
  char* end;
  void* free;   // the first free record
  int regions;  // taken so far
};
Pool gPools[kPoolLimit / 8 + 1];  // by record size in words

// The regions by their address, open addressing; 4 GiB of pooled records
// at most, beyond that records come from malloc.
struct RegionEntry {
  uintptr_t base;
  size_t words;
};
constexpr size_t kRegionSlots = 4096;
RegionEntry gRegions[kRegionSlots];
size_t gRegionCount;

size_t RegionHash(uintptr_t base) {
  return static_cast<size_t>(((base / kRegion) * 0x9E3779B97F4A7C15ULL) >> 52) & (kRegionSlots - 1);
}

// Slot words of the region holding the address; 0 when it is no region.
size_t RegionWords(const void* record) {
  const uintptr_t base = reinterpret_cast<uintptr_t>(record) & ~(kRegion - 1);
  for (size_t h = RegionHash(base);; h = (h + 1) & (kRegionSlots - 1)) {
    if (gRegions[h].base == base) return gRegions[h].words;
    if (!gRegions[h].base) return 0;
  }
}

// Regions come straight from the system, whose fresh pages are zero, and
// are never given back: their slots serve the next lists.
char* NewRegion(Pool& pool, size_t words) {
  if (gRegionCount >= kRegionSlots / 2) return nullptr;
  void* p =
      ::mmap(nullptr, 2 * kRegion, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  auto* block = static_cast<char*>(p);
  // Keep the one region that lies wholly inside the reservation.
  const uintptr_t at = reinterpret_cast<uintptr_t>(block);
  char* region = block + ((kRegion - at % kRegion) % kRegion);
  if (region > block) ::munmap(block, static_cast<size_t>(region - block));
  char* tail = region + kRegion;
  if (tail < block + 2 * kRegion) ::munmap(tail, static_cast<size_t>(block + 2 * kRegion - tail));
  if (++pool.regions > kSmallPageRegions) ::madvise(region, kRegion, MADV_HUGEPAGE);
  const uintptr_t base = reinterpret_cast<uintptr_t>(region);
  size_t h = RegionHash(base);
  while (gRegions[h].base) h = (h + 1) & (kRegionSlots - 1);
  gRegions[h] = {base, words};
  ++gRegionCount;
  return region;
}

// A zeroed slot of whole words for bytes, or nullptr when no region is to be had.
void* AllocatePooled(size_t words) {
  Pool& pool = gPools[words];
  const size_t slot = words * 8;
  if (pool.free) {
    char* record = static_cast<char*>(pool.free);
    std::memcpy(&pool.free, record, sizeof(void*));
    std::memset(record, 0, slot);
    return record;
  }
  if (static_cast<size_t>(pool.end - pool.next) < slot) {
    char* region = NewRegion(pool, words);
    if (!region) return nullptr;
    pool.next = region;
    pool.end = region + kRegion;
  }
  char* record = pool.next;
  pool.next += slot;
  return record;
}
}  // namespace

void* AllocateRecord(size_t bytes, size_t alignment) {
  ++gHeap.allocations;
  if (gHeap.failAt > 0 && (gHeap.allocations == gHeap.failAt ||
                           (gHeap.failOnward && gHeap.allocations > gHeap.failAt))) {
    ++gHeap.failures;
    return nullptr;
  }
  if (kPools && bytes <= kPoolLimit && alignment <= 8) {
    const size_t words = bytes ? (bytes + 7) / 8 : 1;
    if (void* record = AllocatePooled(words)) {
      gHeap.bytesInUse += static_cast<long>(words * 8);
      ++gHeap.recordsInUse;
      return record;
    }
  }
  auto* h = static_cast<RecordHeader*>(std::calloc(1, sizeof(RecordHeader) + bytes));
  if (!h) {
    ++gHeap.failures;
    return nullptr;
  }
  h->bytes = bytes;
  gHeap.bytesInUse += static_cast<long>(bytes);
  ++gHeap.recordsInUse;
  return h + 1;
}

void* GrowRecord(void* record, size_t oldBytes, size_t bytes, size_t alignment) {
  // A pooled record (or none, or one the header could not align) moves.
  if (!record || alignment > alignof(std::max_align_t) || (kPools && RegionWords(record))) {
    void* fresh = AllocateRecord(bytes, alignment);
    if (!fresh) return nullptr;
    if (record) {
      std::memcpy(fresh, record, std::min(oldBytes, bytes));
      FreeRecord(record);
    }
    return fresh;
  }
  ++gHeap.allocations;
  if (gHeap.failAt > 0 && (gHeap.allocations == gHeap.failAt ||
                           (gHeap.failOnward && gHeap.allocations > gHeap.failAt))) {
    ++gHeap.failures;
    return nullptr;
  }
  auto* h = static_cast<RecordHeader*>(record) - 1;
  const size_t before = h->bytes;
  auto* g = static_cast<RecordHeader*>(std::realloc(h, sizeof(RecordHeader) + bytes));
  if (!g) {
    ++gHeap.failures;
    return nullptr;
  }
  g->bytes = bytes;
  gHeap.bytesInUse += static_cast<long>(bytes) - static_cast<long>(before);
  return g + 1;
}

void FreeRecord(void* record) {
  if (!record) return;
  --gHeap.recordsInUse;
  if (kPools) {
    if (const size_t words = RegionWords(record)) {
      Pool& pool = gPools[words];
      std::memcpy(record, &pool.free, sizeof(void*));
      pool.free = record;
      gHeap.bytesInUse -= static_cast<long>(words * 8);
      return;
    }
  }
  auto* h = static_cast<RecordHeader*>(record) - 1;
  gHeap.bytesInUse -= static_cast<long>(h->bytes);
  std::free(h);
}

// The main menu measures right after a shortage too: nothing here throws,
// the figures in use come without the heap, and a file that cannot be
// opened for want of memory only leaves its limit out.
namespace {

// The start of a small file as a string, without a stdio buffer from the heap.
bool ReadStart(const char* path, char* text, size_t size) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  size_t n = 0;
  while (n + 1 < size) {
    ssize_t k = ::read(fd, text + n, size - 1 - n);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) break;
    n += static_cast<size_t>(k);
  }
  ::close(fd);
  text[n] = '\0';
  return n > 0;
}

// The first number of a file, or -1 (also for "max" and a missing file).
long long ReadNumber(const char* path) {
  char text[64];
  long long v;
  return ReadStart(path, text, sizeof text) && std::sscanf(text, "%lld", &v) == 1 ? v : -1;
}

// cgroup v1 writes "no limit" as the largest page-aligned number.
constexpr long long kNoLimit = 1LL << 60;

// The least of limit - usage in dir and each folder above it up to top.
long long RoomFrom(char* dir, size_t top, const char* limitName, const char* usageName) {
  long long room = -1;
  char file[PATH_MAX + 64];
  for (;;) {
    std::snprintf(file, sizeof file, "%s/%s", dir, limitName);
    const long long limit = ReadNumber(file);
    if (limit >= 0 && limit < kNoLimit) {
      std::snprintf(file, sizeof file, "%s/%s", dir, usageName);
      long long usage = ReadNumber(file);
      long long left = limit - (usage > 0 ? usage : 0);
      if (left < 0) left = 0;
      if (room < 0 || left < room) room = left;
    }
    char* slash = std::strrchr(dir, '/');
    if (!slash || static_cast<size_t>(slash - dir) < top) break;
    *slash = '\0';
  }
  return room;
}

// The mount point of a cgroup hierarchy from /proc/self/mountinfo and the
// cgroup path its root stands for: cgroup2, or the v1 hierarchy holding
// the memory controller.
bool FindCgroupMount(const char* mountInfoFile, bool v2, char* mountPoint, size_t mountSize,
                     char* root, size_t rootSize) {
  FILE* f = std::fopen(mountInfoFile, "r");
  if (!f) return false;
  char line[4096];
  bool found = false;
  while (!found && std::fgets(line, sizeof line, f)) {
    // id parent major:minor root mount-point options [optional...] - type source super-options
    const char* dash = std::strstr(line, " - ");
    if (!dash) continue;
    char type[64], source[256], super[1024] = "";
    if (std::sscanf(dash + 3, "%63s %255s %1023s", type, source, super) < 2) continue;
    if (v2 ? std::strcmp(type, "cgroup2") != 0 : std::strcmp(type, "cgroup") != 0) continue;
    if (!v2) {
      bool memory = false;
      for (char* o = std::strtok(super, ","); o; o = std::strtok(nullptr, ","))
        memory |= std::strcmp(o, "memory") == 0;
      if (!memory) continue;
    }
    char r[PATH_MAX], m[PATH_MAX];
    if (std::sscanf(line, "%*s %*s %*s %4095s %4095s", r, m) != 2) continue;
    std::snprintf(mountPoint, mountSize, "%s", m);
    std::snprintf(root, rootSize, "%s", r);
    found = true;
  }
  std::fclose(f);
  return found;
}

}  // namespace

long long CgroupMemoryRoom(const char* cgroupFile, const char* mountInfoFile) {
  FILE* f = std::fopen(cgroupFile, "r");
  if (!f) return -1;
  long long room = -1;
  char line[4096];
  while (std::fgets(line, sizeof line, f)) {
    // hierarchy-id:controllers:path
    char* first = std::strchr(line, ':');
    char* second = first ? std::strchr(first + 1, ':') : nullptr;
    if (!second) continue;
    line[std::strcspn(line, "\n")] = '\0';
    *first = *second = '\0';
    const char* controllers = first + 1;
    const char* path = second + 1;
    bool v2 = std::strcmp(line, "0") == 0 && !*controllers;
    bool v1Memory = false;
    char list[256];
    std::snprintf(list, sizeof list, "%s", controllers);
    for (char* c = std::strtok(list, ","); c; c = std::strtok(nullptr, ","))
      v1Memory |= std::strcmp(c, "memory") == 0;
    if (!v2 && !v1Memory) continue;
    char mountPoint[PATH_MAX], root[PATH_MAX];
    if (!FindCgroupMount(mountInfoFile, v2, mountPoint, sizeof mountPoint, root, sizeof root))
      continue;
    // The path below the mount's root (a cgroup namespace shows its own root as "/").
    const size_t rootLength = std::strcmp(root, "/") == 0 ? 0 : std::strlen(root);
    if (rootLength && std::strncmp(path, root, rootLength) != 0) continue;
    const char* below = path + rootLength;
    char dir[PATH_MAX + 1];
    std::snprintf(dir, sizeof dir, "%s%s", mountPoint, std::strcmp(below, "/") == 0 ? "" : below);
    const long long left =
        v2 ? RoomFrom(dir, std::strlen(mountPoint), "memory.max", "memory.current")
           : RoomFrom(dir, std::strlen(mountPoint), "memory.limit_in_bytes",
                      "memory.usage_in_bytes");
    if (left >= 0 && (room < 0 || left < room)) room = left;
  }
  std::fclose(f);
  return room;
}

long long AddressSpaceRoom() {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return -1;
  // Without the figure in use the limit cannot be trusted to leave any room.
  const long long pages = ReadNumber("/proc/self/statm");
  if (pages < 0) return 0;
  const long long used = pages * ::sysconf(_SC_PAGESIZE);
  long long room = static_cast<long long>(limit.rlim_cur) - used;
  return room > 0 ? room : 0;
}

// The process can grow into whatever the system still has available, as far
// as its own limit and its cgroup's let it; virtual memory is never
// fragmented for a request this program makes, so the largest block is the
// same figure.
void MeasureFreeMemory(long long& total, long long& largest) {
  total = 0;
  char text[4096];
  if (ReadStart("/proc/meminfo", text, sizeof text)) {
    long long kb;
    if (const char* line = std::strstr(text, "MemAvailable:");
        line && std::sscanf(line, "MemAvailable: %lld kB", &kb) == 1)
      total = kb * 1024;
  }
  for (long long room : {AddressSpaceRoom(), CgroupMemoryRoom()})
    if (room >= 0 && room < total) total = room;
  largest = total;
}

__attribute__((noinline)) void ReserveStack(size_t bytes, StackReserve when) {
  // A growth beyond the limit would itself end the program: at most half
  // of the room.
  const long long room = AddressSpaceRoom();
  // Without an address-space limit the kernel extends the stack whenever
  // it is touched: touching it now would only cost the start.
  if (room < 0 && when == StackReserve::kUnderLimit) return;
  if (room >= 0 && static_cast<unsigned long long>(room / 2) < bytes)
    bytes = static_cast<size_t>(room / 2);
  if (bytes == 0) return;
  // Touched from the near end on, page by page, so that the kernel extends
  // the stack mapping in order; the volatile keeps the writes.
  char* block = static_cast<char*>(__builtin_alloca(bytes));
  for (size_t at = bytes; at > 0; at -= at < 4096 ? at : 4096)
    static_cast<volatile char*>(block)[at - 1] = 0;
}
