// The replaceable allocation functions of a test program that makes its
// allocations fail on request. Include it in exactly one source file of the
// program and define there, at namespace scope,
//   bool RefuseNew(std::size_t bytes);
// which decides for every allocation (true: it throws std::bad_alloc, or
// the nothrow forms give nullptr). Every form but the aligned ones is
// replaced, so that each block goes back the way it came (the sanitizer
// checks that); never inlined, so that the compiler does not pair new with
// free.
#pragma once
#include <cstddef>
#include <cstdlib>
#include <new>

bool RefuseNew(std::size_t bytes);

__attribute__((noinline)) void* operator new(std::size_t bytes) {
  if (RefuseNew(bytes)) throw std::bad_alloc();
  if (void* p = std::malloc(bytes ? bytes : 1)) return p;
  throw std::bad_alloc();
}
__attribute__((noinline)) void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t bytes) {
  return ::operator new(bytes);
}
void* operator new[](std::size_t bytes, const std::nothrow_t& tag) noexcept {
  return ::operator new(bytes, tag);
}
__attribute__((noinline)) void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  ::operator delete(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  ::operator delete(p);
}
void operator delete[](void* p) noexcept {
  ::operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  ::operator delete(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  ::operator delete(p);
}
