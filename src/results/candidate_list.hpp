// Internal header: not part of the public interface.
//
// candidate_list.hpp - what the services on candidate lists share: the
// size of the list and the count a walk may trust.
//
//   candidates_in_use   cand_count, taken as at most ten
//   move_entries        one overlapping move inside a ten-entry array
//
// A node's cand_count comes from the engine.  A count above ten would send
// a walk past the ten entries into the rest of the node, so every walk
// takes it as ten; a negative count stays as it is and walks nothing.

#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ocrutil/types.h"

namespace ocrutil {

inline constexpr int candidate_room = OCR_MAX_CANDIDATES;
inline constexpr int last_candidate = candidate_room - 1;

constexpr int candidates_in_use(std::int32_t cand_count) noexcept {
  return std::min(cand_count, std::int32_t{candidate_room});
}

// Moves `count` entries from `from` to `to` of one array, overlapping or
// not; callers keep both ranges inside the ten entries.
inline void move_entries(std::int32_t *list, int from, int to, int count) noexcept {
  if (count > 0)
    std::memmove(list + to, list + from, static_cast<std::size_t>(count) * sizeof *list);
}

} // namespace ocrutil
