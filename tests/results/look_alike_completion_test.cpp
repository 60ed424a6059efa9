// Look-alike completion for every result code near the single bytes and
// every count, against the groups written out here as data.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "ocrutil/results.h"
#include "results/results_fixture.hpp"

namespace ocrutil::test {
namespace {

using LookAlikeCompletion = ResultsTest;

struct completion_group {
  std::string results;      // result characters
  std::string alternatives; // entries 1, 2, ... in this order
  bool cut_to_three;
};

// The completion groups; the vertical bar is 124, and every other byte
// from 0 to 126 has no group.
const std::vector<completion_group> groups = {
    {"1I]l", "l1I]", false}, {"!fijrt|", "1rtf", false}, {"2Zz", "z2Z", false},
    {"5Ss", "s5S", false},   {"89g", "g98", false},      {"0Oo", "o0O", false},
    {"6G", "6G", false},     {"7?", "7?", false},        {":;", ":;", true},
    {",.", ".,", true},
};

const completion_group *group_of_code(int code) {
  for (const completion_group &g : groups)
    for (char c : g.results)
      if (code == -static_cast<int>(static_cast<unsigned char>(c)))
        return &g;
  return nullptr;
}

// The list after completion: the alternatives inserted behind entry 0,
// the list cut back to ten; the count grows by k up to ten, or is 3.
list_state completed(const list_state &before) {
  const completion_group *g = group_of_code(before.codes[0]);
  if (g == nullptr)
    return before;
  std::vector<std::int32_t> codes(before.codes.begin(), before.codes.end());
  std::vector<std::int32_t> alternatives;
  for (char c : g->alternatives)
    alternatives.push_back(-static_cast<std::int32_t>(static_cast<unsigned char>(c)));
  codes.insert(codes.begin() + 1, alternatives.begin(), alternatives.end());
  list_state after = before;
  std::copy(codes.begin(), codes.begin() + OCR_MAX_CANDIDATES, after.codes.begin());
  const std::int64_t count = std::int64_t{before.count} + std::int64_t(alternatives.size());
  after.count = g->cut_to_three ? 3 : static_cast<std::int32_t>(std::min<std::int64_t>(count, 10));
  return after;
}

TEST_F(LookAlikeCompletion, EveryResultAndCount) {
  int completed_codes = 0;
  for (int code = -300; code <= 20; ++code) {
    if (group_of_code(code) != nullptr)
      ++completed_codes;
    for (int count = 0; count <= OCR_MAX_CANDIDATES; ++count) {
      list_state before{count, ladder_codes, ladder_scores, 1};
      before.codes[0] = code;
      auto node = make_node(before);
      OCR_AppendVANTOresult(node.get());
      EXPECT_TRUE(node_is(*node, completed(before))) << "code " << code << ", count " << count;
    }
  }
  // 4 + 7 + 3 + 3 + 3 + 3 + 2 + 2 + 2 + 2 result characters.
  EXPECT_EQ(completed_codes, 31);
}

// A count past ten is taken as ten (so count + k does not overflow); a
// negative count grows by k, unless a punctuation group sets 3.  A result
// of INT_MIN, or of INT_MAX, is no byte.
TEST_F(LookAlikeCompletion, CountsOutsideTheListAndExtremeResults) {
  struct count_case {
    char result;
    std::int32_t count, want;
  };
  const count_case cases[] = {
      {'I', 11, 10},
      {'I', INT32_MAX, 10},
      {'6', INT32_MAX - 1, 10},
      {'I', -5, -1},
      {'I', INT32_MIN, INT32_MIN + 4},
      {';', INT32_MAX, 3},
      {';', -5, 3},
  };
  for (const count_case &c : cases) {
    list_state before{c.count, ladder_codes, ladder_scores, 1};
    before.codes[0] = -c.result;
    list_state want = completed(before);
    want.count = c.want;
    auto node = make_node(before);
    OCR_AppendVANTOresult(node.get());
    EXPECT_TRUE(node_is(*node, want)) << c.result << " with count " << c.count;
  }
  for (std::int32_t code : {INT32_MIN, INT32_MIN + 1, INT32_MAX}) {
    list_state before{5, ladder_codes, ladder_scores, 1};
    before.codes[0] = code;
    auto node = make_node(before);
    OCR_AppendVANTOresult(node.get());
    EXPECT_TRUE(node_is(*node, before)) << code;
  }
  OCR_AppendVANTOresult(nullptr); // allowed, does nothing
}

} // namespace
} // namespace ocrutil::test
