// Internal header: not part of the public interface.
//
// class_ii_filter.hpp - a read-only view of the Class II filter's state,
// for the tests: which flags are set and whether the filter is on.
//
//   class_ii_table_size   classes the flag table covers (0 to 14999)
//   class_ii_flags        the flag table
//   class_ii_filter_on    the switch

#pragma once

#include <cstddef>
#include <span>

namespace ocrutil {

inline constexpr std::size_t class_ii_table_size = 15000;

std::span<const unsigned char, class_ii_table_size> class_ii_flags() noexcept;
bool class_ii_filter_on() noexcept;

} // namespace ocrutil
