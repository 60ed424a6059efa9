// posix_memory.cpp - POSIX stand-in for movable global memory and scratch memory.
//
// A block is one allocation with a header in front that records the
// block's size, so that a resize can zero-fill what it adds (realloc
// leaves growth undefined).  The header is as large as the strictest
// alignment so the address handed out stays aligned for any type.  The
// handle is the address itself: a block moves only when it is resized, and
// locking and unlocking have nothing to do.
//
// Small blocks are kept for the next request of their size.  The profiles
// and the cut finder take and give back a handful of working arrays on
// every call, and on a word-sized rectangle the C allocator's calls cost
// more than counting the pixels (an array of over a kilobyte misses its
// per-thread cache).  So a block whose header and bytes fit in
// largest_kept_block bytes is made in one of the size classes below, four
// to each doubling (at most a quarter more than asked), and once released
// it waits on its class's list, up to kept_bytes_limit bytes of them in
// all, for the next request of that class, which zero-fills the bytes it
// asks for.  A resize within the class stays where it is.  Larger blocks
// are the C allocator's, exactly as asked.
//
// The lists are not locked, as no other state of the library is: the
// library serves one calling thread at a time (the bank table, the pools
// and the allocation counter are plain shared variables too).  Calls from
// different threads in turn are fine, the caller ordering them; a block
// kept by one thread and handed to the next is the C allocator's memory,
// which any thread may free.
//
// Callers see no difference: every block is zero-filled, keeps its address
// until it is resized or released, and a resize keeps the content and
// zero-fills the growth; the seam is asked before every allocation, kept
// block or new, and a kept block is not live.  The sanitizer and valgrind
// builds keep no block and make each exactly as asked, so that their
// checks see every block as the C allocator's, overruns and uses after
// release included.
//
//   global_alloc, global_lock, global_unlock, global_handle,
//   global_realloc, global_free, scratch_alloc, scratch_free

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform/os.hpp"

#if defined(__SANITIZE_ADDRESS__) || defined(OCRUTIL_EXACT_BLOCKS)
#define OCRUTIL_KEEP_NO_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OCRUTIL_KEEP_NO_BLOCKS 1
#endif
#endif

namespace ocrutil::os {
namespace {

struct alignas(std::max_align_t) block_header {
  union {
    std::size_t size;        // bytes asked for, while the block is in use
    block_header *next_kept; // the next block of its list, while it is kept
  };
  std::size_t size_class; // its class, or no_class
};
constexpr std::size_t header_bytes = sizeof(block_header);

// ---- Size classes -----------------------------------------------------------
//
// Class 0 holds 64 bytes, header included; then each doubling from 2^e to
// 2^(e+1) bytes has four classes, 2^e + k * 2^(e-2) for k = 1 to 4.

constexpr int smallest_class_shift = 6;
constexpr std::size_t smallest_class_bytes = std::size_t{1} << smallest_class_shift;
constexpr int classes_per_doubling = 4;
constexpr int class_step_shift = 2; // a class is 2^(e-2) above the one before
// The largest block made in a class: a profile's working arrays for a
// page's width or height fit (14 KiB for 3508 rows), a bank chunk of
// 32764 bytes stays exact.
constexpr int largest_kept_shift = 14;
constexpr std::size_t largest_kept_block = std::size_t{1} << largest_kept_shift;
constexpr std::size_t class_count =
    1 + classes_per_doubling * (largest_kept_shift - smallest_class_shift);
constexpr std::size_t no_class = class_count;

#ifdef OCRUTIL_KEEP_NO_BLOCKS
constexpr bool keep_blocks = false;
#else
constexpr bool keep_blocks = true;
#endif
// All the kept blocks together: a few calls' working arrays.
constexpr std::size_t kept_bytes_limit = std::size_t{1} << 18;

// The bytes, header included, of a block of class c.
constexpr std::size_t class_bytes(std::size_t c) noexcept {
  if (c == 0)
    return smallest_class_bytes;
  const int e = smallest_class_shift + static_cast<int>((c - 1) / classes_per_doubling);
  const std::size_t k = (c - 1) % classes_per_doubling + 1;
  return (std::size_t{1} << e) + k * (std::size_t{1} << (e - class_step_shift));
}

// The smallest class that holds `total` bytes, header included, or
// no_class beyond largest_kept_block (and in the builds that keep none).
constexpr std::size_t class_of(std::size_t total) noexcept {
  if (!keep_blocks || total > largest_kept_block)
    return no_class;
  if (total <= smallest_class_bytes)
    return 0;
  const int e = static_cast<int>(std::bit_width(total - 1)) - 1; // 2^e < total <= 2^(e+1)
  const std::size_t step = std::size_t{1} << (e - class_step_shift);
  const std::size_t k = (total - (std::size_t{1} << e) + step - 1) / step; // 1 to 4
  return 1 + static_cast<std::size_t>(e - smallest_class_shift) * classes_per_doubling + (k - 1);
}

static_assert(class_bytes(0) == 64 && class_bytes(1) == 80 && class_bytes(4) == 128 &&
              class_bytes(5) == 160 && class_bytes(class_count - 1) == largest_kept_block);
// Each size gets the smallest class that holds it, at most a quarter more
// than it (or the smallest class), and every class is a multiple of the
// header's alignment.
static_assert(!keep_blocks || [] {
  for (std::size_t c = 0; c < class_count; ++c)
    if (class_bytes(c) % alignof(block_header) != 0)
      return false;
  for (std::size_t total = 1; total <= largest_kept_block; ++total) {
    const std::size_t c = class_of(total);
    if (c >= class_count || class_bytes(c) < total || (c > 0 && class_bytes(c - 1) >= total))
      return false;
    if (c > 0 && 4 * class_bytes(c) > 5 * total)
      return false;
  }
  return class_of(largest_kept_block + 1) == no_class;
}());

// ---- Kept blocks --------------------------------------------------------------

struct kept_lists {
  std::array<block_header *, class_count> first{};
  std::size_t bytes = 0;
};
kept_lists kept;

unsigned char *data_of(block_header *header) noexcept {
  return reinterpret_cast<unsigned char *>(header) + header_bytes;
}

block_header *header_of(mem_handle handle) noexcept {
  return reinterpret_cast<block_header *>(static_cast<unsigned char *>(handle) - header_bytes);
}

// A zero-filled block of `bytes` bytes with its header set, or null when
// the C allocator has none.  The seam has been asked.
block_header *new_block(std::size_t bytes) noexcept {
  const std::size_t c = class_of(header_bytes + bytes);
  block_header *header;
  if (c != no_class && kept.first[c] != nullptr) {
    header = kept.first[c];
    kept.first[c] = header->next_kept;
    kept.bytes -= class_bytes(c);
    std::memset(data_of(header), 0, bytes);
  } else {
    header = static_cast<block_header *>(
        std::calloc(1, c != no_class ? class_bytes(c) : header_bytes + bytes));
    if (header == nullptr)
      return nullptr;
  }
  header->size = bytes;
  header->size_class = c;
  return header;
}

// Onto its class's list while there is room, else back to the C allocator.
void release_block(block_header *header) noexcept {
  const std::size_t c = header->size_class;
  if (c == no_class || kept.bytes + class_bytes(c) > kept_bytes_limit) {
    std::free(header);
    return;
  }
  header->next_kept = kept.first[c];
  kept.first[c] = header;
  kept.bytes += class_bytes(c);
}

// The block resized to `bytes`, its content kept (not its growth's zero
// fill), or null with the block as it was.
block_header *resized_block(block_header *header, std::size_t bytes) noexcept {
  const std::size_t c = header->size_class;
  const std::size_t total = header_bytes + bytes;
  if (c != no_class && total <= class_bytes(c))
    return header; // still fits its class
  // A block of the C allocator's stays one, whatever its new size: a
  // shrink then never needs a second block, so it cannot fail where
  // realloc would not.
  if (c == no_class)
    return static_cast<block_header *>(std::realloc(header, total));
  block_header *moved = new_block(bytes);
  if (moved == nullptr)
    return nullptr;
  std::memcpy(data_of(moved), data_of(header), std::min(header->size, bytes));
  release_block(header);
  return moved;
}

} // namespace

mem_handle global_alloc(std::size_t bytes) noexcept {
  if (bytes > SIZE_MAX - header_bytes || !detail::allocation_allowed())
    return nullptr;
  block_header *header = new_block(bytes);
  if (header == nullptr)
    return nullptr;
  detail::note_allocated();
  return data_of(header);
}

void *global_lock(mem_handle handle) noexcept { return handle; }

void global_unlock(mem_handle) noexcept {}

mem_handle global_handle(const void *address) noexcept { return const_cast<void *>(address); }

mem_handle global_realloc(mem_handle handle, std::size_t bytes) noexcept {
  if (handle == nullptr)
    return global_alloc(bytes);
  if (bytes > SIZE_MAX - header_bytes || !detail::allocation_allowed())
    return nullptr;
  block_header *old_header = header_of(handle);
  const std::size_t old_size = old_header->size;
  block_header *header = resized_block(old_header, bytes);
  if (header == nullptr)
    return nullptr;
  header->size = bytes;
  unsigned char *data = data_of(header);
  if (bytes > old_size)
    std::memset(data + old_size, 0, bytes - old_size);
  return data;
}

void global_free(mem_handle handle) noexcept {
  if (handle == nullptr)
    return;
  release_block(header_of(handle));
  detail::note_released();
}

void *scratch_alloc(std::size_t bytes) noexcept {
  if (!detail::allocation_allowed())
    return nullptr;
  void *block = std::calloc(1, bytes == 0 ? 1 : bytes);
  if (block != nullptr)
    detail::note_allocated();
  return block;
}

void scratch_free(void *block) noexcept {
  if (block == nullptr)
    return;
  std::free(block);
  detail::note_released();
}

} // namespace ocrutil::os
