// Internal header: not part of the public interface.
//
// column_counts.hpp - the column counters behind count_columns
// (pixel_counts.hpp), listed for the tests.
//
//   column_counter    counts the columns of a rectangle as count_columns does
//   column_counters   those this processor can run, the portable one first

#pragma once

#include <cstdint>
#include <span>

#include "ocrutil/types.h"
#include "profiles/pixel_counts.hpp"

namespace ocrutil {

using column_counter = void (*)(const bitmap_view &bitmap, const BOX &rect, bool invert,
                                std::int32_t *counts) noexcept;
// Every build has the portable counter, listed first; x86 builds add the
// AVX2 one when this processor has AVX2.  count_columns uses the last.
std::span<const column_counter> column_counters() noexcept;

} // namespace ocrutil
