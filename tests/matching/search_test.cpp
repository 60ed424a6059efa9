// The library's segment search against the literal search of every
// assignment: on random pairs of short strings from an alphabet rich in
// ties, in both modes, and on pairs of 64-byte strings (labelled slow,
// in parts).
// Both the whole map and every segment's best assignment must agree; the
// literal search runs inside the same alignment, so each segment sees the
// positions the earlier segments took.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "matching/matching_support.hpp"
#include "ocrutil/matching.h"
#include "support/slow_tests.hpp"

namespace ocrutil::test {
namespace {

// Bytes that tie often: members of look-alike groups, the template
// letters, the double-byte wildcard and lead bytes (a lead byte followed
// by anything is a character; one ending s is a lone lead).
constexpr std::array<unsigned char, 22> tie_alphabet = {'0',  'O',  'o',  '1',  'l',  'I', 'A', 'a',
                                                        'n',  'h',  'Z',  '2',  '8',  'g', 'B', 'x',
                                                        0xA4, 0xA4, 0xA5, 0xB0, 0xA4, 0x80};

std::string random_string(std::mt19937 &random, int size, const unsigned char *alphabet,
                          unsigned alphabet_size) {
  std::string s;
  for (int k = 0; k < size; ++k)
    s += static_cast<char>(alphabet[random() % alphabet_size]);
  return s;
}

// Compares the two searches on s and t in one mode; false on the first
// difference, with a message.
::testing::AssertionResult searches_agree(const std::string &s, const std::string &t,
                                          bool template_mode) {
  const long before = disagreements().differing;
  const map_entries fast = align(s, t, template_mode);
  const map_entries literal = align(s, t, template_mode, checked_search);
  if (disagreements().differing != before)
    return ::testing::AssertionFailure() << disagreements().first;
  if (fast != literal)
    return ::testing::AssertionFailure() << "[" << show(s) << "] against [" << show(t) << "]"
                                         << (template_mode ? " (template)" : "") << ": programme "
                                         << show(fast) << ", literal " << show(literal);
  return ::testing::AssertionSuccess();
}

TEST(SegmentSearch, AgreesWithTheLiteralSearchOnAMillionShortPairs) {
  const int pairs = memcheck_case_count(1000000, 5000);
  constexpr int longest = 8;
  std::mt19937 random(16);
  disagreements() = {};
  for (int k = 0; k < pairs; ++k) {
    const int s_size = static_cast<int>(random() % (longest + 1));
    const int t_size = static_cast<int>(random() % (longest + 1));
    const std::string s = random_string(random, s_size, tie_alphabet.data(), tie_alphabet.size());
    const std::string t = random_string(random, t_size, tie_alphabet.data(), tie_alphabet.size());
    for (bool template_mode : {false, true})
      ASSERT_TRUE(searches_agree(s, t, template_mode));
  }
  // Each pair runs in both modes; most have two segments or more.
  EXPECT_GT(disagreements().segments, 2L * pairs);
}

// Mostly ASCII, with ties (case pairs, look-alikes); one pair in eight
// also holds double-byte characters, whose segments have 5 bytes where a
// character straddles the fourth byte, and may end in a lone lead.
std::string long_string(std::mt19937 &random, bool mixed) {
  static const std::string ascii = "0Oo1lIAanhZz2Ss5gq8cCxX ,.-abcdefABCDEF";
  std::string s;
  while (s.size() < max_string_bytes) {
    if (mixed && random() % 4 == 0) {
      s += static_cast<char>(0xA4 + random() % 3);
      if (s.size() < max_string_bytes)
        s += static_cast<char>(0xA1 + random() % 3);
    } else {
      s += ascii[random() % ascii.size()];
    }
  }
  return s;
}

// The pairs are drawn in one sequence and dealt to a number of parts,
// each a test of its own, so that a sharded run (CTest runs the slow tests
// as shards) spreads them over the cores; the parts together check every
// pair.  They go two by two (a literal and a template pair), and the part
// moves on by one more every fourth doublet, so that the mixed doublets
// (every fourth) are dealt over all parts too and the parts cost alike.
constexpr int long_pair_parts = 12;

class SegmentSearchSlow : public ::testing::TestWithParam<int> {};

TEST_P(SegmentSearchSlow, AgreesWithTheLiteralSearchOn64BytePairs) {
  const int part = GetParam();
  const int pairs = slow_case_count(3000, 24);
  std::mt19937 random(64);
  disagreements() = {};
  for (int k = 0; k < pairs; ++k) {
    const bool mixed = k % 8 == 7;
    const std::string s = long_string(random, mixed);
    const std::string t = long_string(random, mixed);
    const int doublet = k / 2;
    if ((doublet + doublet / 4) % long_pair_parts == part) {
      ASSERT_TRUE(searches_agree(s, t, k % 2 == 1)) << "pair " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, SegmentSearchSlow, ::testing::Range(0, long_pair_parts));

// The alignment keeps nothing between calls: after long alignments (every
// position of t taken), a refused call and a template fill, short ones
// give what they give in a fresh process.
TEST(SegmentSearch, NoStateOutlivesACall) {
  std::mt19937 random(7);
  std::int16_t map[max_string_bytes];
  for (int k = 0; k < 4; ++k) {
    std::string s = long_string(random, k % 2 == 1);
    const std::string t = long_string(random, k % 2 == 1);
    ASSERT_EQ(match_two_string(s.data(), t.c_str(), map), 0);
  }
  std::string too_long(65, 'x');
  ASSERT_EQ(match_two_string(too_long.data(), "x", map), -1);
  char filled[8] = "AB";
  ASSERT_STREQ(match_FLE(filled, "AnAn", '?'), "A???");

  std::string hello = "HELLO";
  ASSERT_EQ(match_two_string(hello.data(), "XHELLO", map), 0);
  EXPECT_EQ(show(map_entries(map, map + 5)), "1 2 3 4 5");
  // Literal again after the template fill: in template mode AB against BA
  // gives -1 1.
  std::string ab = "AB";
  ASSERT_EQ(match_two_string(ab.data(), "BA", map), 0);
  EXPECT_EQ(show(map_entries(map, map + 2)), "1 -1");
}

} // namespace
} // namespace ocrutil::test
