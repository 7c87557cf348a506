// Record allocation with failure injection and honest bookkeeping.
#include "platform/heap.h"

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
struct alignas(std::max_align_t) RecordHeader {
  size_t bytes;
};
}  // namespace

void* AllocateRecord(size_t bytes) {
  ++gHeap.allocations;
  if (gHeap.failAt > 0 &&
      (gHeap.allocations == gHeap.failAt || (gHeap.failOnward && gHeap.allocations > gHeap.failAt))) {
    ++gHeap.failures;
    return nullptr;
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
  auto* h = static_cast<RecordHeader*>(record) - 1;
  gHeap.bytesInUse -= static_cast<long>(h->bytes);
  --gHeap.recordsInUse;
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
