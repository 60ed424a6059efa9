// win32_memory.cpp - movable global memory and scratch memory on Win32.
//
// Counted blocks and bank chunks are movable, zero-filled global blocks
// (GlobalAlloc with GMEM_MOVEABLE | GMEM_ZEROINIT) reached through
// GlobalLock and found again from their address with GlobalHandle; a
// resize keeps the flags, so growth is zero-filled.  Scratch histograms are
// fixed, zero-filled local blocks (LocalAlloc / LocalFree).
//
// A request for 0 bytes gets a 1-byte block: Win32 would otherwise hand
// back a discarded object that cannot be locked, where the POSIX stand-in
// gives an empty block with an address.  Callers see the same on both.
//
// Every call that allocates asks the allocation-failure seam first and
// reports each block it hands out or takes back, exactly as the POSIX
// stand-in does, so the same tests hold on both.

#include <windows.h>

#include "platform/os.hpp"

namespace ocrutil::os {
namespace {

constexpr UINT global_flags = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT scratch_flags = LMEM_FIXED | LMEM_ZEROINIT;

HGLOBAL to_global(mem_handle handle) noexcept { return static_cast<HGLOBAL>(handle); }

SIZE_T at_least_one(std::size_t bytes) noexcept { return bytes == 0 ? 1 : bytes; }

} // namespace

mem_handle global_alloc(std::size_t bytes) noexcept {
  if (!detail::allocation_allowed())
    return nullptr;
  HGLOBAL handle = GlobalAlloc(global_flags, at_least_one(bytes));
  if (handle != nullptr)
    detail::note_allocated();
  return handle;
}

void *global_lock(mem_handle handle) noexcept {
  return handle == nullptr ? nullptr : GlobalLock(to_global(handle));
}

void global_unlock(mem_handle handle) noexcept {
  if (handle != nullptr)
    GlobalUnlock(to_global(handle));
}

mem_handle global_handle(const void *address) noexcept {
  return address == nullptr ? nullptr : GlobalHandle(address);
}

mem_handle global_realloc(mem_handle handle, std::size_t bytes) noexcept {
  if (handle == nullptr)
    return global_alloc(bytes);
  if (!detail::allocation_allowed())
    return nullptr;
  // On failure GlobalReAlloc leaves the old block as it was.
  return GlobalReAlloc(to_global(handle), at_least_one(bytes), global_flags);
}

void global_free(mem_handle handle) noexcept {
  if (handle == nullptr)
    return;
  GlobalFree(to_global(handle));
  detail::note_released();
}

void *scratch_alloc(std::size_t bytes) noexcept {
  if (!detail::allocation_allowed())
    return nullptr;
  void *block = LocalAlloc(scratch_flags, at_least_one(bytes));
  if (block != nullptr)
    detail::note_allocated();
  return block;
}

void scratch_free(void *block) noexcept {
  if (block == nullptr)
    return;
  LocalFree(block);
  detail::note_released();
}

} // namespace ocrutil::os
