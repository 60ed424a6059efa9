// posix_memory.cpp - POSIX stand-in for movable global memory and scratch memory.
//
// A block is one calloc'd allocation with a header in front that records
// the block's size, so that a resize can zero-fill what it adds (realloc
// leaves growth undefined).  The header is as large as the strictest
// alignment so the address handed out stays aligned for any type.  The
// handle is the address itself: a block moves only when it is resized, and
// locking and unlocking have nothing to do.

#include <cstdlib>
#include <cstring>

#include "platform/os.hpp"

namespace ocrutil::os {
namespace {

struct alignas(std::max_align_t) block_header {
  std::size_t size;
};
constexpr std::size_t header_bytes = sizeof(block_header);

block_header *header_of(mem_handle handle) noexcept {
  return reinterpret_cast<block_header *>(static_cast<unsigned char *>(handle) - header_bytes);
}

} // namespace

mem_handle global_alloc(std::size_t bytes) noexcept {
  if (bytes > SIZE_MAX - header_bytes || !detail::allocation_allowed())
    return nullptr;
  auto *header = static_cast<block_header *>(std::calloc(1, header_bytes + bytes));
  if (header == nullptr)
    return nullptr;
  header->size = bytes;
  detail::note_allocated();
  return reinterpret_cast<unsigned char *>(header) + header_bytes;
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
  auto *header = static_cast<block_header *>(std::realloc(old_header, header_bytes + bytes));
  if (header == nullptr)
    return nullptr;
  header->size = bytes;
  auto *data = reinterpret_cast<unsigned char *>(header) + header_bytes;
  if (bytes > old_size)
    std::memset(data + old_size, 0, bytes - old_size);
  return data;
}

void global_free(mem_handle handle) noexcept {
  if (handle == nullptr)
    return;
  std::free(header_of(handle));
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
