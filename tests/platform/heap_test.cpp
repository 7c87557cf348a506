// The record allocator: pooled small records come back zeroed when reused,
// sizes never mix, the bookkeeping returns to where it was, and the k-th
// allocation still fails whichever path serves it.
#include "platform/heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct Small {
  char bytes[40];
  void* link;
};
struct Odd {
  char bytes[13];
};

TEST(Heap, ReusedRecordsAreZeroAndSizesStayApart) {
  ResetHeapCounters();
  const long records = gHeap.recordsInUse, bytes = gHeap.bytesInUse;
  std::vector<void*> taken;
  for (size_t size : {sizeof(Small), sizeof(Odd), size_t{200}, size_t{4000}}) {
    for (int i = 0; i < 300; ++i) {
      void* p = size == sizeof(Small) ? NewRecord<Small>()
                : size == sizeof(Odd) ? static_cast<void*>(NewRecord<Odd>())
                                      : AllocateRecord(size);
      ASSERT_NE(p, nullptr);
      std::memset(p, 0xA5, size);
      taken.push_back(p);
    }
  }
  EXPECT_EQ(gHeap.recordsInUse, records + 1200);
  for (void* p : taken) FreeRecord(p);
  EXPECT_EQ(gHeap.recordsInUse, records);
  EXPECT_EQ(gHeap.bytesInUse, bytes);
  // Served from what was freed: every byte zero again, and a record of one
  // size is never handed out overlapping one of another size.
  std::vector<unsigned char*> small, odd;
  for (int i = 0; i < 300; ++i) {
    small.push_back(reinterpret_cast<unsigned char*>(NewRecord<Small>()));
    odd.push_back(reinterpret_cast<unsigned char*>(AllocateRecord(sizeof(Odd), alignof(Odd))));
  }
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
    gHeap.failAt = 3;
    void* p[4];
    for (void*& q : p) q = AllocateRecord(size, size == sizeof(Small) ? alignof(Small) : 16);
    EXPECT_NE(p[0], nullptr);
    EXPECT_NE(p[1], nullptr);
    EXPECT_EQ(p[2], nullptr);
    EXPECT_NE(p[3], nullptr);
    EXPECT_EQ(gHeap.failures, 1);
    for (void* q : p) FreeRecord(q);
    ResetHeapCounters();
  }
}

}  // namespace
