// hong_kong_removal.cpp - removal of the Hong Kong supplementary characters
// from a candidate list.
//
//   OCR_RemoveHongKongCharacter   drop every candidate of the Hong Kong range
//
// The range is the classes that the Hong Kong code table fills in the BIG5
// layout, fixed whatever the code setting.  A candidate of the range is
// closed over by moving the codes and scores after it up one place; the
// entry that moves into its place is looked at again, so runs of them go
// too.  The walk trusts at most ten entries.

#include <cstdint>

#include "codes/hong_kong_table.hpp"
#include "ocrutil/results.h"
#include "results/candidate_list.hpp"

namespace ocrutil {
namespace {

constexpr std::int32_t hong_kong_range_first = 13096;
constexpr std::int32_t hong_kong_range_last = 13879;

// The range is exactly the filled part of the table: its first and last
// classes hold codes, the positions before and after them are empty.
constexpr std::uint16_t table_code(std::int32_t index) {
  return hong_kong_codes[static_cast<unsigned>(index - hong_kong_first_class)];
}
static_assert(table_code(hong_kong_range_first) != 0 && table_code(hong_kong_range_last) != 0);
static_assert(table_code(hong_kong_range_first - 1) == 0 &&
              table_code(hong_kong_range_last + 1) == 0);
static_assert(hong_kong_range_first - hong_kong_first_class == 15 &&
              hong_kong_last_class - hong_kong_range_last == 1);

constexpr bool in_hong_kong_range(std::int32_t code) noexcept {
  return code >= hong_kong_range_first && code <= hong_kong_range_last;
}

} // namespace
} // namespace ocrutil

using namespace ocrutil;

extern "C" void OCR_RemoveHongKongCharacter(CHAR_NODE *node) noexcept {
  int n = candidates_in_use(node->cand_count);
  if (n == 0)
    return;
  int j = 0;
  while (j < n) {
    if (in_hong_kong_range(node->cand_code[j])) {
      move_entries(node->cand_code, j + 1, j, n - j - 1);
      move_entries(node->cand_score, j + 1, j, n - j - 1);
      --n;
    } else {
      ++j;
    }
  }
  node->cand_count = n;
}
