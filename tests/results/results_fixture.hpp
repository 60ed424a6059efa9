// results_fixture.hpp - what the result tests share: a fixture that starts
// and ends every test with the Class II filter off and cleared and the code
// setting as it was (set to BIG5/BIG5 for the test), and character nodes on
// the heap whose every byte is known, so that a test can compare the whole
// node after an operation with the node it expects.

#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "codes/code_setting_guard.hpp"
#include "ocrutil/codes.h"
#include "ocrutil/results.h"

namespace ocrutil::test {

// Byte that fills every field of a test node outside the candidate list;
// read as a candidate code it is 0x5A5A5A5A, far from every code in use.
inline constexpr unsigned char node_filler = 0x5A;

using entries = std::array<std::int32_t, OCR_MAX_CANDIDATES>;

// The candidate list fields of a node.
struct list_state {
  std::int32_t count;
  entries codes;
  entries scores;
  std::int32_t char_type;
};

// Scores 100, 110, ..., 190: every entry's score tells where it started.
inline constexpr entries ladder_scores = {100, 110, 120, 130, 140, 150, 160, 170, 180, 190};
// Codes 1001 to 1010 for the entries that a case does not care about.
inline constexpr entries ladder_codes = {1001, 1002, 1003, 1004, 1005,
                                         1006, 1007, 1008, 1009, 1010};

// A node on the heap (so that ASan sees a walk past its end), filled with
// node_filler and then given `state`.
inline std::unique_ptr<CHAR_NODE> make_node(const list_state &state) {
  auto node = std::make_unique<CHAR_NODE>();
  std::memset(node.get(), node_filler, sizeof(CHAR_NODE));
  node->cand_count = state.count;
  std::memcpy(node->cand_code, state.codes.data(), sizeof node->cand_code);
  std::memcpy(node->cand_score, state.scores.data(), sizeof node->cand_score);
  node->char_type = state.char_type;
  return node;
}

inline list_state state_of(const CHAR_NODE &node) {
  list_state state{node.cand_count, {}, {}, node.char_type};
  std::memcpy(state.codes.data(), node.cand_code, sizeof node.cand_code);
  std::memcpy(state.scores.data(), node.cand_score, sizeof node.cand_score);
  return state;
}

inline std::string describe(const list_state &state) {
  std::ostringstream out;
  out << "count " << state.count << ", type " << state.char_type << ", codes";
  for (std::int32_t c : state.codes)
    out << ' ' << c;
  out << ", scores";
  for (std::int32_t s : state.scores)
    out << ' ' << s;
  return out.str();
}

// The node equals a node made from `expected` byte for byte: the list as
// expected and nothing else of the node touched.
inline ::testing::AssertionResult node_is(const CHAR_NODE &node, const list_state &expected) {
  const auto want = make_node(expected);
  if (std::memcmp(&node, want.get(), sizeof(CHAR_NODE)) == 0)
    return ::testing::AssertionSuccess();
  const list_state got = state_of(node);
  auto failure = ::testing::AssertionFailure();
  failure << "got  " << describe(got) << "\nwant " << describe(expected);
  if (got.count == expected.count && got.codes == expected.codes && got.scores == expected.scores &&
      got.char_type == expected.char_type)
    failure << "\n(a byte outside the list changed)";
  return failure;
}

class ResultsTest : public ::testing::Test {
protected:
  void SetUp() override {
    OCR_TermClassIIFilter();
    SetCodeParameter(0, 0);
  }
  void TearDown() override { OCR_TermClassIIFilter(); }

private:
  code_setting_guard setting_;
};

} // namespace ocrutil::test
