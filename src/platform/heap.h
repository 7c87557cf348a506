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

template <class T>
T* NewRecord() {
  void* p = AllocateRecord(sizeof(T), alignof(T));
  return p ? new (p) T{} : nullptr;
}

// Free memory for the main menu: total and largest block in bytes.
void MeasureFreeMemory(long long& total, long long& largest);
