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
// A record from malloc: its size, then a zero word right before the record.
struct alignas(std::max_align_t) RecordHeader {
  size_t bytes;
  size_t pooled;  // 0
};
static_assert(sizeof(RecordHeader) == 2 * sizeof(size_t));

// Pooled records: one word before each holds its size shifted left by one
// with the low bit set; a free slot links to the next free one of its size.
// The address sanitizer gets every record from malloc, so that it still
// sees a node used after it was freed.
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
constexpr size_t kFirstPoolBlock = 64 << 10;
constexpr size_t kLargePage = 2 << 20;

struct Pool {
  char* next;  // the rest of the current block
  char* end;
  void* free;         // the first free record
  size_t blockBytes;  // of the current block
};
Pool gPools[kPoolLimit / 8 + 1];  // by record size in words

// Blocks come straight from the system, whose fresh pages are zero, and are
// never given back: their slots serve the next lists. A pool starts with a
// small block and doubles up to the size of a large page; from the second
// block of that size on, blocks are large pages, which spare the hundreds of thousands of nodes of
// a big analysis most page faults.
char* NewPoolBlock(Pool& pool) {
  const bool large = pool.blockBytes == kLargePage;
  pool.blockBytes = pool.blockBytes ? std::min(2 * pool.blockBytes, kLargePage) : kFirstPoolBlock;
  const size_t reserve = large ? 2 * kLargePage : pool.blockBytes;
  void* p = ::mmap(nullptr, reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  auto* block = static_cast<char*>(p);
  if (reserve != pool.blockBytes) {
    // Keep the one large page that lies wholly inside the reservation.
    const uintptr_t at = reinterpret_cast<uintptr_t>(block);
    char* aligned = block + ((kLargePage - at % kLargePage) % kLargePage);
    if (aligned > block) ::munmap(block, static_cast<size_t>(aligned - block));
    char* tail = aligned + kLargePage;
    if (tail < block + reserve) ::munmap(tail, static_cast<size_t>(block + reserve - tail));
    block = aligned;
    ::madvise(block, kLargePage, MADV_HUGEPAGE);
  }
  return block;
}

void* AllocatePooled(size_t bytes) {
  const size_t words = bytes ? (bytes + 7) / 8 : 1;
  Pool& pool = gPools[words];
  char* record;
  if (pool.free) {
    record = static_cast<char*>(pool.free);
    std::memcpy(&pool.free, record, sizeof(void*));
    std::memset(record, 0, words * 8);
  } else {
    const size_t slot = 8 + words * 8;
    if (static_cast<size_t>(pool.end - pool.next) < slot) {
      char* block = NewPoolBlock(pool);
      if (!block) return nullptr;
      pool.next = block;
      pool.end = block + pool.blockBytes;
    }
    record = pool.next + 8;
    pool.next += slot;
  }
  const size_t tag = bytes << 1 | 1;
  std::memcpy(record - 8, &tag, sizeof tag);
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
  void* record;
  if (kPools && bytes <= kPoolLimit && alignment <= 8) {
    record = AllocatePooled(bytes);
  } else {
    auto* h = static_cast<RecordHeader*>(std::calloc(1, sizeof(RecordHeader) + bytes));
    if (h) h->bytes = bytes;
    record = h ? h + 1 : nullptr;
  }
  if (!record) {
    ++gHeap.failures;
    return nullptr;
  }
  gHeap.bytesInUse += static_cast<long>(bytes);
  ++gHeap.recordsInUse;
  return record;
}

void FreeRecord(void* record) {
  if (!record) return;
  size_t tag;
  std::memcpy(&tag, static_cast<char*>(record) - 8, sizeof tag);
  --gHeap.recordsInUse;
  if (tag & 1) {
    const size_t bytes = tag >> 1;
    Pool& pool = gPools[bytes ? (bytes + 7) / 8 : 1];
    std::memcpy(record, &pool.free, sizeof(void*));
    pool.free = record;
    gHeap.bytesInUse -= static_cast<long>(bytes);
    return;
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
