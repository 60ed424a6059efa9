// Internal header: not part of the public interface.
//
// confusion_tables.hpp - the built-in character tables of the word
// matching.
//
//   confusion_groups      characters a recognizer confuses, with the cost of
//                         taking one member for another
//   confusion_cost        that cost for two bytes, or none
//   fits_wildcard         whether a byte fits a template wildcard
//   convert_for_wildcard  the look-alike of a byte that fits a wildcard
//
// The tables are written as the lists a reader checks them against, and
// turned into 128-entry lookups at compile time; the static_asserts below
// pin their shape (no byte in two groups, every conversion lands on a byte
// that fits its wildcard and starts from one that does not).  Bytes of
// 0x80 and above belong to no group and convert to nothing.

#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace ocrutil {

inline constexpr int single_byte_limit = 0x80; // bytes from here on lead a double-byte character

// ---- Confusion groups ----------------------------------------------------------
//
// Not the completion groups of OCR_AppendVANTOresult, which list other
// members for another purpose (results/look_alike_completion.cpp).

struct confusion_group {
  std::string_view members;
  int cost; // between two different members
};

inline constexpr std::array<confusion_group, 17> confusion_groups = {{
    {"0Oo", 0},
    {"1Il|", 0},
    {"Cc", 0},
    {"Pp", 0},
    {"Vv", 0},
    {"Ww", 0},
    {"Xx", 0},
    {"2Zz", 1},
    {"5Ss", 1},
    {",.", 1},
    {"7?", 4},
    {":;", 4},
    {"hn", 4},
    {"89gq", 7},
    {"frt", 7},
    {"6G", 7},
    {"Kk", 7},
}};

// group_numbers[b] is 1 + the index of the group of byte b, 0 for none.
inline constexpr std::array<unsigned char, single_byte_limit> group_numbers = [] {
  std::array<unsigned char, single_byte_limit> numbers{};
  for (std::size_t g = 0; g < confusion_groups.size(); ++g)
    for (char member : confusion_groups[g].members)
      numbers[static_cast<unsigned char>(member)] = static_cast<unsigned char>(g + 1);
  return numbers;
}();

constexpr bool groups_are_disjoint() {
  std::size_t members = 0;
  for (const confusion_group &group : confusion_groups) {
    if (group.members.size() < 2)
      return false;
    for (char member : group.members)
      if (static_cast<unsigned char>(member) >= single_byte_limit)
        return false;
    members += group.members.size();
  }
  std::size_t numbered = 0;
  for (unsigned char number : group_numbers)
    numbered += number != 0;
  return numbered == members; // a byte listed twice would be numbered once
}
static_assert(groups_are_disjoint());

// The cost of reading a as b when both belong to one group, else -1.
constexpr int confusion_cost(unsigned char a, unsigned char b) {
  if (a >= single_byte_limit || b >= single_byte_limit)
    return -1;
  const unsigned group = group_numbers[a];
  if (group == 0 || group != group_numbers[b])
    return -1;
  return confusion_groups[group - 1].cost;
}
static_assert(confusion_cost('0', 'o') == 0 && confusion_cost('|', 'I') == 0 &&
              confusion_cost('z', '2') == 1);
static_assert(confusion_cost('.', ',') == 1 && confusion_cost('?', '7') == 4 &&
              confusion_cost('n', 'h') == 4);
static_assert(confusion_cost('q', '8') == 7 && confusion_cost('t', 'f') == 7 &&
              confusion_cost('G', '6') == 7);
static_assert(confusion_cost('k', 'K') == 7 && confusion_cost('O', 'Q') == -1 &&
              confusion_cost('h', 'H') == -1);
static_assert(confusion_cost(0xA4, 0xA4) == -1);

// ---- Template wildcards --------------------------------------------------------

inline constexpr unsigned char double_byte_wildcard = 0xA4; // two of them stand for one character

// "A" an upper-case letter, "a" a lower-case letter, "n" a digit.
constexpr bool is_letter_wildcard(unsigned char c) { return c == 'A' || c == 'a' || c == 'n'; }

constexpr bool fits_wildcard(unsigned char wildcard, unsigned char byte) {
  switch (wildcard) {
  case 'A': return byte >= 'A' && byte <= 'Z';
  case 'a': return byte >= 'a' && byte <= 'z';
  case 'n': return byte >= '0' && byte <= '9';
  case double_byte_wildcard: return byte >= single_byte_limit;
  default: return false;
  }
}
static_assert(fits_wildcard('A', 'Q') && !fits_wildcard('A', 'q') && fits_wildcard('a', 'z'));
static_assert(fits_wildcard('n', '0') && !fits_wildcard('n', 'O') && fits_wildcard(0xA4, 0xFE));
static_assert(!fits_wildcard(0xA4, 0x7F) && !fits_wildcard('x', 'x'));

// ---- Conversions at wildcard positions -------------------------------------------

struct conversion {
  char from;
  char to;
};

// clang-format off
inline constexpr std::array<conversion, 35> upper_case_conversions = {{
    {'!', 'I'}, {'$', 'S'}, {'(', 'I'}, {')', 'I'}, {'0', 'O'}, {'1', 'I'}, {'2', 'Z'},
    {'5', 'S'}, {'6', 'G'}, {'8', 'R'}, {':', 'I'}, {';', 'I'}, {'[', 'I'}, {']', 'I'},
    {'b', 'D'}, {'c', 'C'}, {'h', 'H'}, {'i', 'I'}, {'j', 'I'}, {'k', 'K'}, {'l', 'I'},
    {'m', 'M'}, {'o', 'O'}, {'p', 'P'}, {'s', 'S'}, {'t', 'T'}, {'u', 'U'}, {'v', 'V'},
    {'w', 'W'}, {'x', 'X'}, {'y', 'Y'}, {'z', 'Z'}, {'{', 'I'}, {'|', 'I'}, {'}', 'I'},
}};
inline constexpr std::array<conversion, 34> lower_case_conversions = {{
    {'!', 'l'}, {'$', 's'}, {'(', 'l'}, {')', 'l'}, {'+', 't'}, {'0', 'o'}, {'1', 'l'},
    {'2', 'z'}, {'5', 's'}, {'9', 'g'}, {':', 'l'}, {';', 'l'}, {'B', 'b'}, {'C', 'c'},
    {'F', 'f'}, {'H', 'h'}, {'I', 'l'}, {'J', 'j'}, {'K', 'k'}, {'M', 'm'}, {'O', 'o'},
    {'P', 'p'}, {'S', 's'}, {'U', 'u'}, {'V', 'v'}, {'W', 'w'}, {'X', 'x'}, {'Y', 'y'},
    {'Z', 'z'}, {'[', 'l'}, {']', 'l'}, {'{', 'l'}, {'|', 'l'}, {'}', 'l'},
}};
inline constexpr std::array<conversion, 33> digit_conversions = {{
    {'!', '1'}, {'$', '5'}, {'(', '1'}, {')', '1'}, {':', '1'}, {';', '1'}, {'?', '7'},
    {'C', '0'}, {'D', '0'}, {'G', '6'}, {'I', '1'}, {'J', '1'}, {'O', '0'}, {'Q', '0'},
    {'S', '5'}, {'Z', '2'}, {'[', '1'}, {']', '1'}, {'b', '6'}, {'c', '0'}, {'f', '1'},
    {'g', '9'}, {'i', '1'}, {'j', '1'}, {'l', '1'}, {'o', '0'}, {'q', '9'}, {'s', '5'},
    {'t', '1'}, {'z', '2'}, {'{', '1'}, {'|', '1'}, {'}', '1'},
}};
// clang-format on

using conversion_lookup = std::array<unsigned char, single_byte_limit>; // 0: converts to nothing

template <std::size_t N>
constexpr conversion_lookup make_conversion_lookup(const std::array<conversion, N> &list) {
  conversion_lookup lookup{};
  for (const conversion &c : list)
    lookup[static_cast<unsigned char>(c.from)] = static_cast<unsigned char>(c.to);
  return lookup;
}

inline constexpr conversion_lookup upper_case_lookup =
    make_conversion_lookup(upper_case_conversions);
inline constexpr conversion_lookup lower_case_lookup =
    make_conversion_lookup(lower_case_conversions);
inline constexpr conversion_lookup digit_lookup = make_conversion_lookup(digit_conversions);

// A list is in byte order with no byte twice, converts only bytes that do
// not fit the wildcard already, and lands on bytes that do.
template <std::size_t N>
constexpr bool conversions_are_sound(const std::array<conversion, N> &list,
                                     unsigned char wildcard) {
  for (std::size_t k = 0; k < N; ++k) {
    const auto from = static_cast<unsigned char>(list[k].from);
    const auto to = static_cast<unsigned char>(list[k].to);
    if (from >= single_byte_limit || fits_wildcard(wildcard, from) || !fits_wildcard(wildcard, to))
      return false;
    if (k > 0 && static_cast<unsigned char>(list[k - 1].from) >= from)
      return false;
  }
  return true;
}
static_assert(conversions_are_sound(upper_case_conversions, 'A'));
static_assert(conversions_are_sound(lower_case_conversions, 'a'));
static_assert(conversions_are_sound(digit_conversions, 'n'));

// The look-alike of byte at a letter wildcard ("A", "a" or "n"), 0 for none.
constexpr unsigned char convert_for_wildcard(unsigned char wildcard, unsigned char byte) {
  if (byte >= single_byte_limit)
    return 0;
  switch (wildcard) {
  case 'A': return upper_case_lookup[byte];
  case 'a': return lower_case_lookup[byte];
  case 'n': return digit_lookup[byte];
  default: return 0;
  }
}
static_assert(convert_for_wildcard('A', '8') == 'R' && convert_for_wildcard('A', 'b') == 'D');
static_assert(convert_for_wildcard('a', '+') == 't' && convert_for_wildcard('a', '9') == 'g');
static_assert(convert_for_wildcard('n', '?') == '7' && convert_for_wildcard('n', 'D') == '0');
static_assert(convert_for_wildcard('n', 'l') == '1' && convert_for_wildcard('A', 'a') == 0);
static_assert(convert_for_wildcard('n', 0xA4) == 0 && convert_for_wildcard('x', 'l') == 0);

} // namespace ocrutil
