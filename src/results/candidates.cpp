// candidates.cpp - the services with which the engine writes candidate
// lists: insertion into one array, and the fixed lists of a space and of
// the two kinds of rule.
//
//   OCR_InsertCandidate            one to three values into a ten-entry array
//   OCR_RecordSpaceInformation     the list of a space
//   OCR_RecordHorLineInformation   the list of a horizontal rule
//   OCR_RecordVerLineInformation   the list of a vertical rule
//
// Insertion makes room with one overlapping move and stores the values; a
// call whose positions leave the array is refused as a whole, so nothing
// outside the ten entries is ever read or written.  The three fixed lists
// are data, written by one routine: the count, the entries of the list
// (and no others) and, for the rules, the rule's char_type.

#include <array>
#include <cstdint>
#include <span>

#include "ocrutil/results.h"
#include "results/candidate_list.hpp"

namespace ocrutil {
namespace {

// Insertion takes at most this many values (value1 to value3).
constexpr int max_inserted = 3;

// char_type of a rule recorded as a character.
constexpr std::int32_t rule_char_type = 3;

struct fixed_candidate {
  std::int32_t code;
  std::int32_t score;
};

struct fixed_list {
  std::span<const fixed_candidate> candidates;
  bool is_rule; // sets char_type to the rule's type
};

// Codes: single bytes are minus their byte; -7 and -9 and -23 are the
// symbol classes of the ideograph one, the dash and the full-width bar.
constexpr std::int32_t space_code = -' ';
constexpr std::int32_t ideograph_one = -7;
constexpr std::int32_t dash = -9;
constexpr std::int32_t full_width_bar = -23;

constexpr std::array<fixed_candidate, 1> space_candidates = {{{space_code, 10000}}};
// The horizontal rule names the ideograph one twice.
constexpr std::array<fixed_candidate, 3> horizontal_rule_candidates = {{
    {ideograph_one, 2000},
    {ideograph_one, 2010},
    {dash, 2030},
}};
constexpr std::array<fixed_candidate, 5> vertical_rule_candidates = {{
    {-'1', 2000},
    {-'l', 2010},
    {-'I', 2030},
    {full_width_bar, 2050},
    {dash, 2070},
}};
static_assert(vertical_rule_candidates[0].code == -49 && vertical_rule_candidates[1].code == -108 &&
              vertical_rule_candidates[2].code == -73 && space_code == -32);

constexpr fixed_list space_list{space_candidates, false};
constexpr fixed_list horizontal_rule_list{horizontal_rule_candidates, true};
constexpr fixed_list vertical_rule_list{vertical_rule_candidates, true};

void record_fixed_list(CHAR_NODE &node, const fixed_list &list) noexcept {
  node.cand_count = static_cast<std::int32_t>(list.candidates.size());
  for (std::size_t i = 0; i < list.candidates.size(); ++i) {
    node.cand_code[i] = list.candidates[i].code;
    node.cand_score[i] = list.candidates[i].score;
  }
  if (list.is_rule)
    node.char_type = rule_char_type;
}

// A call inserts values only for positions inside the array with last at
// least first (last = first - 1 asks for nothing) and at most three values.
constexpr bool inserts_values(int first, int last) noexcept {
  return first >= 0 && last <= last_candidate && last >= first && last - first < max_inserted;
}

} // namespace
} // namespace ocrutil

using namespace ocrutil;

extern "C" void OCR_InsertCandidate(std::int32_t *list, int first, int last, int value1, int value2,
                                    int value3) noexcept {
  if (!inserts_values(first, last))
    return;
  const int n = last - first + 1;
  move_entries(list, first, last + 1, last_candidate - last);
  const int values[max_inserted] = {value1, value2, value3};
  for (int i = 0; i < n; ++i)
    list[first + i] = values[i];
}

extern "C" void OCR_RecordSpaceInformation(CHAR_NODE *node) noexcept {
  record_fixed_list(*node, space_list);
}

extern "C" void OCR_RecordHorLineInformation(CHAR_NODE *node) noexcept {
  record_fixed_list(*node, horizontal_rule_list);
}

extern "C" void OCR_RecordVerLineInformation(CHAR_NODE *node) noexcept {
  record_fixed_list(*node, vertical_rule_list);
}
