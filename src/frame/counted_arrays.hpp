// Internal header: not part of the public interface.
//
// counted_arrays.hpp - arrays from the counted allocator: the working
// arrays of the profiles and the caller's cut arrays they fill.
//
//   counted_array       a zero-filled array of n entries from OCR_malloc
//   resize_cut_arrays   both cut arrays to one size, neither lost on failure
//
// Every size is computed in 64 bits and checked against what OCR_malloc
// and OCR_realloc can be asked for before it is requested.

#pragma once

#include <cstdint>

#include "ocrutil/frame.h"
#include "ocrutil/types.h"

namespace ocrutil {

// A zero-filled array of `entries` entries from OCR_malloc, or null; a
// size beyond what OCR_malloc can be asked for is not requested.
template <class T> T *counted_array(std::int64_t entries) noexcept {
  const std::int64_t bytes = entries * static_cast<std::int64_t>(sizeof(T));
  if (bytes > INT32_MAX)
    return nullptr;
  return static_cast<T *>(OCR_malloc(static_cast<int>(bytes)));
}

// Resizes cut_pos and then cut_type to `bytes` (> 0) with OCR_realloc.
// When a resize fails, cut_count becomes 0 and false comes back: each
// array is then still a valid block of the caller's (the failed one
// unchanged, a resized one at its new address).
inline bool resize_cut_arrays(CUT_LIST &result, std::int64_t bytes) noexcept {
  if (bytes <= 0 || bytes > INT32_MAX) {
    result.cut_count = 0;
    return false;
  }
  for (std::int16_t **array : {&result.cut_pos, &result.cut_type}) {
    auto *resized = static_cast<std::int16_t *>(OCR_realloc(*array, static_cast<int>(bytes)));
    if (resized == nullptr) {
      result.cut_count = 0;
      return false;
    }
    *array = resized;
  }
  return true;
}

} // namespace ocrutil
