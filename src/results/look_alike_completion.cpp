// look_alike_completion.cpp - completion of a single-byte result with the
// characters that look like it.
//
//   OCR_AppendVANTOresult   put a result's look-alikes behind it
//
// Latin characters that a recognizer confuses come in groups ("1", "I",
// "l" and "]"; "0", "O" and "o"; ...).  When the result is a member of a
// group, the group's alternatives are inserted right behind it, in the
// group's own order and whether or not one repeats the result, so that
// later matching against words can pick the right one.  The scores stay
// where they are.  Each group of punctuation cuts the list to the result
// and its two alternatives.
//
// The completion groups are data; a table of one entry per byte 0 to 126,
// built from them at compile time, names the group of each byte.  (The
// word matching has groups of its own, with other members: the confusion
// costs of matching/confusion_tables.hpp.)

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ocrutil/results.h"
#include "results/candidate_list.hpp"

namespace ocrutil {
namespace {

struct completion_group {
  std::string_view members;      // results that the group completes
  std::string_view alternatives; // stored at entries 1, 2, ... in this order
  bool punctuation;              // the list is then cut to three entries
};

// clang-format off
constexpr std::array<completion_group, 10> completion_groups = {{
    {"1I]l",    "l1I]", false},
    {"!fijrt|", "1rtf", false},
    {"2Zz",     "z2Z",  false},
    {"5Ss",     "s5S",  false},
    {"89g",     "g98",  false},
    {"0Oo",     "o0O",  false},
    {"6G",      "6G",   false},
    {"7?",      "7?",   false},
    {":;",      ":;",   true},
    {",.",      ".,",   true},
}};
// clang-format on

// Results looked up: the bytes 0 to 126 (codes 0 to -126).
constexpr int completed_bytes = 127;
constexpr std::int8_t no_group = -1;
// The list a punctuation group leaves: the result and two alternatives.
constexpr std::int32_t punctuation_count = 3;
constexpr std::size_t max_alternatives = 4;

using completion_table_type = std::array<std::int8_t, completed_bytes>;

constexpr completion_table_type build_completion_table() {
  completion_table_type table{};
  table.fill(no_group);
  for (std::size_t g = 0; g < completion_groups.size(); ++g)
    for (char c : completion_groups[g].members) {
      table[static_cast<unsigned char>(c)] = static_cast<std::int8_t>(g);
    }
  return table;
}

// Every member is a byte of the table and belongs to one group only, so
// the table is filled without overwriting.
constexpr bool members_are_disjoint() {
  std::array<bool, completed_bytes> seen{};
  for (const completion_group &group : completion_groups)
    for (char c : group.members) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte >= completed_bytes || seen[byte])
        return false;
      seen[byte] = true;
    }
  return true;
}
static_assert(members_are_disjoint());

constexpr completion_table_type completion_table = build_completion_table();

constexpr const completion_group *group_of(char c) {
  const std::int8_t g = completion_table[static_cast<unsigned char>(c)];
  return g == no_group ? nullptr : &completion_groups[static_cast<std::size_t>(g)];
}

constexpr std::size_t bytes_with_a_group() {
  std::size_t count = 0;
  for (std::int8_t g : completion_table)
    count += g != no_group;
  return count;
}

constexpr bool alternatives_fit() {
  for (const completion_group &group : completion_groups) {
    if (group.alternatives.size() < 2 || group.alternatives.size() > max_alternatives)
      return false;
    for (char c : group.alternatives)
      if (static_cast<unsigned char>(c) < ' ' || static_cast<unsigned char>(c) >= completed_bytes)
        return false;
  }
  return true;
}

// 31 bytes have a group: 4 + 7 + 3 + 3 + 3 + 3 + 2 + 2 + 2 + 2.
static_assert(bytes_with_a_group() == 31);
static_assert(alternatives_fit());
// Group sizes, by one member each.
static_assert(group_of('I')->alternatives.size() == 4 && group_of('|')->alternatives.size() == 4);
static_assert(group_of('z')->alternatives.size() == 3 && group_of('s')->alternatives.size() == 3);
static_assert(group_of('g')->alternatives.size() == 3 && group_of('o')->alternatives.size() == 3);
static_assert(group_of('G')->alternatives.size() == 2 && group_of('?')->alternatives.size() == 2);
// Exactly the two punctuation groups cut the list.
static_assert(group_of(':')->punctuation && group_of(';')->punctuation);
static_assert(group_of(',')->punctuation && group_of('.')->punctuation);
static_assert(group_of(':') != group_of(',') && group_of(',') == group_of('.'));
static_assert(!group_of('1')->punctuation && !group_of('!')->punctuation &&
              !group_of('2')->punctuation && !group_of('5')->punctuation &&
              !group_of('8')->punctuation && !group_of('0')->punctuation &&
              !group_of('6')->punctuation && !group_of('7')->punctuation);
// Bytes without a group: the end of the string, the space, the letters
// that no other looks like, and byte 126.
static_assert(!group_of('\0') && !group_of(' ') && !group_of('A') && !group_of('L') &&
              !group_of('~'));

// The group of a result code: only the codes 0 to -126 are single bytes
// below 127.  The range is checked before the sign is changed, since the
// code may be any int (minus INT_MIN does not exist).
const completion_group *group_of_result(std::int32_t code) noexcept {
  if (code > 0 || code <= -completed_bytes)
    return nullptr;
  return group_of(static_cast<char>(-code));
}

} // namespace
} // namespace ocrutil

using namespace ocrutil;

extern "C" void OCR_AppendVANTOresult(CHAR_NODE *node) noexcept {
  if (node == nullptr)
    return;
  const completion_group *group = group_of_result(node->cand_code[0]);
  if (group == nullptr)
    return;
  const int k = static_cast<int>(group->alternatives.size());
  move_entries(node->cand_code, 1, 1 + k, last_candidate - k);
  for (int i = 0; i < k; ++i)
    node->cand_code[1 + i] = -static_cast<std::int32_t>(
        static_cast<unsigned char>(group->alternatives[static_cast<std::size_t>(i)]));
  node->cand_count = std::min(candidates_in_use(node->cand_count) + k, candidate_room);
  if (group->punctuation)
    node->cand_count = punctuation_count;
}
