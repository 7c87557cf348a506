// The one allocation function for every record the program keeps (list
// nodes, matrix, directory entries, line index, text buffer, help index).
// Like the old heap it can fail: the caller gets no record and reports it.
// Tests make the k-th allocation fail to prove every caller copes.
#pragma once
#include <cstddef>
#include <new>

struct HeapState {
  long allocations;  // allocations attempted since the last reset
  long failAt;       // this allocation (1-based) fails; 0: none
  bool failOnward;   // every allocation from failAt on fails
  long failures;     // allocations that failed
  long bytesInUse;
  long recordsInUse;
};
extern HeapState gHeap;

void ResetHeapCounters();
// Zero-filled, or nullptr. Small records that need no more than 8-byte
// alignment come from pools of equal slots, so the many list nodes of an
// analysis cost neither a malloc each nor its overhead.
void* AllocateRecord(size_t bytes, size_t alignment = alignof(std::max_align_t));
void FreeRecord(void* record);

// A record of `bytes` with the first oldBytes of the given one (which may
// be nullptr), or nullptr with the old record kept. Large records grow in
// place where the system can move their pages, without a copy and without
// holding both; what lies beyond oldBytes is unspecified.
void* GrowRecord(void* record, size_t oldBytes, size_t bytes, size_t alignment = 8);

template <class T>
T* NewRecord() {
  void* p = AllocateRecord(sizeof(T), alignof(T));
  return p ? new (p) T{} : nullptr;
}

// Free memory for the main menu: total and largest block in bytes. The
// least of what the system has available (MemAvailable), the room left
// under the process's address-space limit and the room a cgroup memory
// limit leaves.
void MeasureFreeMemory(long long& total, long long& largest);
// The room under the address-space limit (RLIMIT_AS): the limit less the
// address space in use; -1 without a limit.
long long AddressSpaceRoom();
// The room the memory cgroups of the process leave: the least of limit less
// usage over its cgroup and every cgroup above it, cgroup v2 (memory.max,
// memory.current) or v1 (memory.limit_in_bytes, memory.usage_in_bytes);
// -1 without a limit. The two files name /proc/self/cgroup and
// /proc/self/mountinfo (tests pass a tree of their own).
long long CgroupMemoryRoom(const char* cgroupFile = "/proc/self/cgroup",
                           const char* mountInfoFile = "/proc/self/mountinfo");

// Grows the stack once by this many bytes while memory is plentiful: under
// an address-space limit a stack that first grows when the heap has taken
// the rest would end the program instead of a failed allocation. Without a
// limit it does nothing, unless a limit is about to be set (kAlways).
enum class StackReserve { kUnderLimit, kAlways };
void ReserveStack(size_t bytes, StackReserve when = StackReserve::kUnderLimit);
