// Record allocation with failure injection and honest bookkeeping.
#include "platform/heap.h"

#include <sys/mman.h>

#include <algorithm>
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

// The process can grow into whatever the system still has available, so
// that is the free memory; virtual memory is never fragmented for a
// request this program makes, so the largest block is the same figure.
void MeasureFreeMemory(long long& total, long long& largest) {
  total = 0;
  if (FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      long long kb;
      if (std::sscanf(line, "MemAvailable: %lld kB", &kb) == 1) {
        total = kb * 1024;
        break;
      }
    }
    std::fclose(f);
  }
  largest = total;
}
