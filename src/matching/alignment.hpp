// Internal header: not part of the public interface.
//
// alignment.hpp - the string alignment behind match_two_string, opened up
// for the word-list and template services and for the tests.
//
//   bounded_length    a string's length, counted no further than one byte
//                     past the longest accepted string
//   character_cost    one byte of s read as one byte of t
//   pair_cost         a double-byte character of s read as two bytes of t
//   search_segment    the cheapest assignment of positions of t to a segment
//   align_strings     the whole alignment of s with t into a map
//
// The recognized string s is cut into segments of about four bytes; each
// segment gets the cheapest non-decreasing assignment of positions of t to
// its bytes (first in colexicographic order among equals), which is then
// committed to the map; a last pass clears entries whose pairs cross.
// align_strings takes the segment search as an argument so that the tests
// and the benchmark can run the whole alignment with the literal search of
// every assignment and compare.

#pragma once

#include <array>
#include <cstdint>

#include "matching/confusion_tables.hpp"

namespace ocrutil {

inline constexpr int max_string_bytes = 64;   // longest s or t aligned
inline constexpr int segment_min_bytes = 4;   // a segment takes whole characters up to this
inline constexpr int max_segment_bytes = 5;   // 4, or 5 when a character straddles the fourth byte
inline constexpr std::int16_t unaligned = -1; // map entry of a byte that stands for nothing

// Costs of the alignment (a segment's cost stays far below 32767).
inline constexpr int unrelated_character_cost = 8; // also the bar a committed byte must stay under
inline constexpr int unrelated_pair_cost = 16;   // a character against other than its own two bytes
inline constexpr int repeated_position_cost = 8; // a byte on the position of the byte before it
inline constexpr int used_position_cost = 8;     // a position an earlier segment took
inline constexpr int distance_weight = 2;        // per byte of shift between s and t

// The length of s, or max_string_bytes + 1 for any longer string.
constexpr int bounded_length(const char *s) {
  int length = 0;
  while (length <= max_string_bytes && s[length] != 0)
    ++length;
  return length;
}

constexpr int character_cost(unsigned char a, unsigned char b, bool template_mode) {
  if (a == b)
    return 0;
  if (template_mode && fits_wildcard(b, a))
    return 0;
  const int group = confusion_cost(a, b);
  return group >= 0 ? group : unrelated_character_cost;
}
static_assert(character_cost('x', 'x', false) == 0 && character_cost('O', '0', false) == 0);
static_assert(character_cost('Q', 'A', false) == 8 && character_cost('Q', 'A', true) == 0);
static_assert(character_cost('5', 'n', true) == 0 && character_cost(0xB0, 0xA4, true) == 0);
static_assert(character_cost('s', '5', true) == 1 && character_cost('a', 'A', true) == 8);

constexpr int pair_cost(unsigned char a0, unsigned char a1, unsigned char b0, unsigned char b1,
                        bool template_mode) {
  if (a0 == b0 && a1 == b1)
    return 0;
  if (template_mode && b0 == double_byte_wildcard && b1 == double_byte_wildcard)
    return 0;
  return unrelated_pair_cost;
}

// A segment: its bytes, their number (1 to 5) and where it starts in s.
struct segment {
  const unsigned char *bytes;
  int size;
  int start;
};

// The reference string as the search sees it: its bytes, their number (1
// to 64), which positions earlier segments took, and the template mode.
struct reference {
  const unsigned char *bytes;
  int size;
  const std::array<bool, max_string_bytes> *used;
  bool template_mode;
};

// A position of t for each byte of a segment (entries past its size unused).
using assignment = std::array<int, max_segment_bytes>;
using segment_search = assignment (*)(const segment &, const reference &);

// The cheapest assignment by an exact dynamic programme over the segment's
// bytes: O(size * m) where the literal search visits (m + size - 1 choose
// size) assignments.
assignment search_segment(const segment &g, const reference &t);

// Aligns s (length 0 to 64) with t (length 0 to 64) and stores the first
// `length` entries of the map in `map`.
void align_strings(const unsigned char *s, int length, const unsigned char *t, int size,
                   bool template_mode, std::int16_t *map, segment_search search = search_segment);

} // namespace ocrutil
