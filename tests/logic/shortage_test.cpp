// A shortage of memory anywhere in the decision (the solver's own
// allocations included) is reported as a flag, never thrown, and the next
// question is answered as if nothing had happened. The allocations of this
// test binary go through a counter that can make the k-th one fail.
#include <cstdlib>
#include <new>

#include "logic/explanations.h"
#include "logic_fixture.h"
#include "support/harness.h"

namespace {
long gFailIn = 0;   // > 0: the allocation this many allocations from now fails
long gCounted = 0;  // allocations while counting

void* Allocate(std::size_t size, std::size_t alignment) {
  ++gCounted;
  if (gFailIn > 0 && --gFailIn == 0) throw std::bad_alloc();
  void* p = alignment <= alignof(std::max_align_t)
                ? std::malloc(size ? size : 1)
                : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  if (!p) throw std::bad_alloc();
  return p;
}
void* AllocateOrNull(std::size_t size) noexcept {
  try {
    return Allocate(size, 0);
  } catch (...) {
    return nullptr;
  }
}
}  // namespace

// Every form of new and delete, so that no pointer crosses between these and
// the library's (or the sanitizer's) own.
void* operator new(std::size_t size) {
  return Allocate(size, 0);
}
void* operator new[](std::size_t size) {
  return Allocate(size, 0);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
  return Allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
  return Allocate(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}

namespace {

using namespace logictest;

class ShortageTest : public ProgramTest {
 protected:
  void TearDown() override {
    gFailIn = 0;
    ReleaseDecision();
    ProgramTest::TearDown();
  }
  // Fails the k-th allocation of `ask` for k = 1, 2, ...
  // until no failure fires; every failure must come back as the flag.
  template <class Ask>
  void FailEachAllocation(Ask ask, uint8_t expected) {
    gCounted = 0;
    ReleaseDecision();
    ASSERT_EQ(ask().verdict, expected);
    const long total = gCounted;
    ASSERT_GT(total, 0);
    int failures = 0;
    for (long k = 1; k <= total + 1; ++k) {
      ReleaseDecision();
      gFailIn = k;
      LogicAnswer a = ask();
      const bool fired = gFailIn == 0;
      gFailIn = 0;
      if (!fired) {
        EXPECT_FALSE(a.shortage) << k;
        EXPECT_EQ(a.verdict, expected) << k;
        continue;
      }
      ++failures;
      EXPECT_TRUE(a.shortage) << "allocation " << k << " of " << total;
      EXPECT_EQ(a.verdict, kNoVerdict) << k;
      // Without a shortage the same question is answered.
      LogicAnswer again = ask();
      EXPECT_FALSE(again.shortage);
      EXPECT_EQ(again.verdict, expected) << k;
    }
    EXPECT_GT(failures, 10);
  }
};

TEST_F(ShortageTest, EveryFailedAllocationIsReported) {
  situation::Term("Griechen");
  situation::Term("Menschen");
  situation::Term("Sterblich");
  situation::Premise(1, 4, 2);
  situation::Premise(2, 4, 3);
  situation::Status(2, 1);
  FailEachAllocation([] { return DecideOnTermSituation(RelationQuery(1, 16, 3), true); },
                     kDoesNotFollow);
  FailEachAllocation([] { return DecideOnTermSituation(RelationQuery(1, 4, 3), true); }, kFollows);
  situation::Premise(3, 8, 3);
  situation::Premise(1, 16, 1);
  FailEachAllocation([] { return DecideOnTermSituation(StatusQuery(1, 1)); }, kPremisesConflict);
}

// The full answer and the search of every explanation likewise; the
// search's count of sets stands for a verdict.
TEST_F(ShortageTest, TheFullAnswerAndTheExplanationsReportAShortage) {
  static const LogicSituation s{4,
                                {{kPartStatus, 1, 2, 0, 0},
                                 {kPartPremise, 4, 1, 1, 2},
                                 {kPartPremise, 4, 2, 2, 3},
                                 {kPartPremise, 4, 3, 1, 4},
                                 {kPartPremise, 4, 4, 4, 3}}};
  FailEachAllocation([] { return DecideQueryInFull(s, RelationQuery(1, 16, 3)); }, kDoesNotFollow);
  FailEachAllocation([] { return DecideQueryInFull(s, RelationQuery(1, 4, 3)); }, kFollows);
  FailEachAllocation(
      [] {
        static const LogicQuery q = RelationQuery(1, 4, 3);
        const Explanations e = EnumerateExplanations(s, &q, 10);
        LogicAnswer a{};
        a.shortage = e.shortage;
        if (!e.shortage) a.verdict = static_cast<uint8_t>(e.complete ? e.sets.size() : 0);
        return a;
      },
      2);
}

}  // namespace
