// allocation_watch.cpp - the program's operator new and delete, on malloc
// and free, reporting the size of each block to an open watch; and
// Leptonica's pixel allocator, likewise, while a watch is open.
//
// Replacing the global operator new holds for the whole test program and
// every library it loads, so new and delete stay paired whatever calls
// them; the sanitizers and valgrind see the malloc and free beneath.

#include <atomic>
#include <cstdlib>
#include <new>

#include "allocation_watch.hpp"

#if OCRUTIL_TOOL_LEPTONICA
#include <leptonica/allheaders.h>
#endif

namespace {

std::atomic<bool> watching{false};
std::atomic<std::size_t> largest_block{0};

void note(std::size_t size) {
  if (!watching.load(std::memory_order_relaxed))
    return;
  std::size_t seen = largest_block.load(std::memory_order_relaxed);
  while (size > seen && !largest_block.compare_exchange_weak(seen, size)) {
  }
}

void *allocate(std::size_t size) {
  note(size);
  void *p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr)
    throw std::bad_alloc();
  return p;
}

#if OCRUTIL_TOOL_LEPTONICA
void *pixel_allocate(std::size_t size) {
  note(size);
  return std::malloc(size);
}
#endif

} // namespace

void *operator new(std::size_t size) { return allocate(size); }
void *operator new[](std::size_t size) { return allocate(size); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }

// The nothrow forms too (std::stable_sort's buffer comes from them): left
// to the runtime they would allocate through the sanitizer's own operator
// new while the plain delete above frees with free.
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
  note(size);
  return std::malloc(size == 0 ? 1 : size);
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
  note(size);
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }

namespace ocrutil::test {

allocation_watch::allocation_watch() {
  largest_block = 0;
  watching = true;
#if OCRUTIL_TOOL_LEPTONICA
  setPixMemoryManager(pixel_allocate, std::free);
#endif
}

allocation_watch::~allocation_watch() {
  watching = false;
#if OCRUTIL_TOOL_LEPTONICA
  setPixMemoryManager(std::malloc, std::free);
#endif
}

std::size_t allocation_watch::largest() const { return largest_block; }

} // namespace ocrutil::test
