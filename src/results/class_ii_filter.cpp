// class_ii_filter.cpp - the Class II filter: characters the caller does not
// want as a result give way to a frequent alternative.
//
//   OCR_InitClassIIFilter        load the unwanted characters, switch on
//   OCR_TermClassIIFilter        switch off, forget them
//   OCR_RemoveClassIICharacter   demote a flagged result
//   class_ii_flags, class_ii_filter_on   the state, for the tests
//
// The caller lists its unwanted characters as a string of two-byte codes
// of its text code; each is converted to a class of the current code
// setting and flagged in a table of one byte per class 0 to 14999.  A
// class outside the table (single bytes convert to negative classes,
// BIG5 and KSC run past 14999) is never flagged, and a result outside it
// is never demoted: no read or write leaves the table.  A flagged result
// trades places with the first alternative of a frequently used class
// (below 5401, the end of the BIG5 frequent characters; every negative
// code, symbol or single byte, qualifies).  Only the codes move.

#include <array>
#include <cstdint>
#include <utility>

#include "ocrutil/codes.h"
#include "ocrutil/results.h"
#include "results/candidate_list.hpp"
#include "results/class_ii_filter.hpp"

namespace ocrutil {
namespace {

// A flagged result gives way only to a code below this bound.
constexpr std::int32_t promotion_bound = 5401;
// The filter looks only at double-byte characters.
constexpr std::int32_t double_byte_char_type = 1;

struct class_ii_state {
  std::array<unsigned char, class_ii_table_size> flags{};
  bool on = false;
};
class_ii_state class_ii;

constexpr bool in_table(std::int32_t index) noexcept {
  return index >= 0 && static_cast<std::uint32_t>(index) < class_ii_table_size;
}

void clear_flags() noexcept { class_ii.flags.fill(0); }

// Flags the class of every whole pair before the terminator; a lone byte
// before it ends the string without being read as a pair.
void flag_codes(const char *codes) noexcept {
  for (const char *pair = codes; pair[0] != 0 && pair[1] != 0; pair += 2) {
    const int code = static_cast<unsigned char>(pair[0]) << 8 | static_cast<unsigned char>(pair[1]);
    const int index = Code_to_index_for_train(code);
    if (in_table(index))
      class_ii.flags[static_cast<std::size_t>(index)] = 1;
  }
}

bool is_flagged_result(const CHAR_NODE &node) noexcept {
  const std::int32_t result = node.cand_code[0];
  return node.char_type == double_byte_char_type && in_table(result) &&
         class_ii.flags[static_cast<std::size_t>(result)] != 0;
}

} // namespace

std::span<const unsigned char, class_ii_table_size> class_ii_flags() noexcept {
  return class_ii.flags;
}

bool class_ii_filter_on() noexcept { return class_ii.on; }

} // namespace ocrutil

using namespace ocrutil;

extern "C" int OCR_InitClassIIFilter(const char *codes) noexcept {
  clear_flags();
  if (codes == nullptr || codes[0] == 0) {
    class_ii.on = false;
    return 1;
  }
  flag_codes(codes);
  class_ii.on = true;
  return 1;
}

extern "C" void OCR_TermClassIIFilter(void) noexcept {
  class_ii.on = false;
  clear_flags();
}

extern "C" void OCR_RemoveClassIICharacter(CHAR_NODE *node) noexcept {
  if (!class_ii.on || !is_flagged_result(*node))
    return;
  const int n = candidates_in_use(node->cand_count);
  for (int i = 1; i < n; ++i)
    if (node->cand_code[i] < promotion_bound) {
      std::swap(node->cand_code[0], node->cand_code[i]);
      return;
    }
}
