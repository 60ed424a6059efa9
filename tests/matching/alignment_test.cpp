// The alignment of two strings: worked examples, the cut of s into
// segments, the hazards at the end of s, and refusals.
//
// Every example also runs with the literal search of every assignment in
// place of the library's programme, and both maps and every segment's best
// assignment must agree.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "matching/matching_support.hpp"
#include "ocrutil/matching.h"

namespace ocrutil::test {
namespace {

struct example {
  const char *why;
  std::string s;
  std::string t;
  bool template_mode;
  map_entries want;
};

// 64 bytes of text.
const std::string h64 = "The quick brown fox jumps over the lazy dog; pack my box with 12";

// 63 bytes of text and a lead byte with no trail byte: the segment at 60
// has four bytes left and takes the terminator as the lead's trail, so it
// reaches index 64.
const std::string lone_lead_64 = h64.substr(0, 63) + "\xB0";

map_entries diagonal(int n) {
  map_entries map(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k)
    map[static_cast<std::size_t>(k)] = k;
  return map;
}

const example examples[] = {
    {"identical strings", "ABCD", "ABCD", false, {0, 1, 2, 3}},
    {"zero and O are one group of cost 0", "0CR", "OCR", false, {0, 1, 2}},
    // X costs 8 wherever it goes; the shift of one byte that follows is
    // cheaper on the second L than keeping both, and the crossing pass
    // settles the rest.
    {"an added character", "XHELLO", "HELLO", false, {-1, 0, 1, 3, -1, 4}},
    {"a missing character", "HELLO", "XHELLO", false, {1, 2, 3, 4, 5}},
    // Literally both bytes are cheapest on the A at 1 (shift 2, then a
    // repeat: 10) and the leading run keeps A.  In template mode B fits
    // the "A" at 1 as well, so A on 0 and B on 1 costs A's mismatch alone
    // (8), and the commit drops A.
    {"two letters swapped", "AB", "BA", false, {1, -1}},
    {"two letters swapped, template mode", "AB", "BA", true, {-1, 1}},
    {"a digit against the digit wildcard", "A1", "An", false, {0, -1}},
    {"a digit against the digit wildcard, template mode", "A1", "An", true, {0, 1}},
    {"a reversed string keeps one byte",
     "abcdefgh",
     "hgfedcba",
     false,
     {-1, -1, -1, 4, -1, -1, -1, -1}},
    {"an empty t", "ABC", "", false, {-1, -1, -1}},
    {"an empty t, template mode", "A\xA4\xA4", "", true, {-1, -1, -1}},
    {"an empty s", "", "ABC", false, {}},
    // The first character's trail byte A4 equals its lead: the walk takes
    // the pair on position 0 and then meets no equal step, so the commit
    // sees B = 0 0 2 3; the leading run keeps byte 0 and drops byte 1.
    {"double-byte characters against themselves",
     "\xA4\xA4\xA4\xA5",
     "\xA4\xA4\xA4\xA5",
     false,
     {0, -1, 2, 3}},
    {"64 bytes against themselves keep the last byte", h64.substr(0, 64), h64.substr(0, 64), false,
     diagonal(64)},
    // The walk goes by bytes: after the equal step on A4 the trail byte 5A
    // is walked on its own.
    {"an equal step on a lead byte moves on by one byte",
     "\x32\xA4\x5A\x41\xA5\x32",
     "\x32\xA5\x32",
     false,
     {0, -1, 2, -1, 1, 2}},
    // After the pair on 0 and 1 the bound is 1 with p = 0, so the last
    // byte may go to 2 without an equal step.
    {"after a pair the bound is its trail position",
     "\xA4\x61\x5A",
     "\xA4\x61\xA4",
     false,
     {0, 1, 2}},
    // The segment of the four bytes reaches the terminator (the cut takes
    // it as A4's trail); clipping it at the end of s would give 0 2 -1 -1.
    {"a lone lead ending s keeps the segment cut",
     "\x41\xA5\x62\xA4",
     "\x41\x41\xA4\x42\x61\xA5\x31",
     true,
     {0, -1, -1, 2}},
};

TEST(Alignment, WorkedExamples) {
  for (const example &e : examples) {
    SCOPED_TRACE(e.why);
    EXPECT_EQ(show(align(e.s, e.t, e.template_mode)), show(e.want));
    disagreements() = {};
    EXPECT_EQ(show(align(e.s, e.t, e.template_mode, checked_search)), show(e.want));
    EXPECT_EQ(disagreements().differing, 0) << disagreements().first;
  }
}

TEST(Alignment, ExportedCallIsLiteralAndWritesOnlyTheLengthOfS) {
  for (const example &e : examples) {
    if (e.template_mode)
      continue;
    SCOPED_TRACE(e.why);
    std::string s = e.s;
    std::int16_t map[max_string_bytes + 1];
    for (std::int16_t &entry : map)
      entry = 0x5A5A;
    ASSERT_EQ(match_two_string(s.data(), e.t.c_str(), map), 0);
    EXPECT_EQ(show(map_entries(map, map + s.size())), show(e.want));
    EXPECT_EQ(map[s.size()], 0x5A5A);
    EXPECT_EQ(s, e.s); // handed back unchanged
  }
}

// With 63 bytes of text and a lone lead byte at 63 the last segment reaches
// index 64: its entry exists in the working map and never reaches the
// caller's 64 entries.
TEST(Alignment, SegmentReachingTheTerminatorOfA64ByteString) {
  ASSERT_EQ(lone_lead_64.size(), 64u);
  std::string s = lone_lead_64;
  std::int16_t map[max_string_bytes + 1];
  for (std::int16_t &entry : map)
    entry = 0x5A5A;
  ASSERT_EQ(match_two_string(s.data(), h64.c_str(), map), 0);
  EXPECT_EQ(map[max_string_bytes], 0x5A5A);
  // The text aligns with itself; the lone lead (cost 16 on any position)
  // follows the text's last byte with no cheaper choice than position 63
  // (shift 0), where its commit cost is 8: unaligned.
  EXPECT_EQ(show(map_entries(map, map + 63)), show(diagonal(63)));
  EXPECT_EQ(map[63], -1);
  disagreements() = {};
  EXPECT_EQ(show(align(lone_lead_64, h64, false, checked_search)),
            show(map_entries(map, map + 64)));
  EXPECT_EQ(disagreements().differing, 0) << disagreements().first;
}

// A lead byte at a segment's last index pairs with nothing: it costs 16 on
// every position, so only shift and reuse decide where it goes.  Reading
// the byte after the segment and a position past it (both 0 in the
// enumeration's array) would make the template pair A4 A4 free on
// position 0 for a lone lead at index 2.
TEST(Alignment, LeadByteAtTheLastIndexOfASegment) {
  struct Case {
    const char *why;
    std::string s, t;
    bool template_mode;
    std::string want; // the map, where pinned
  };
  const Case cases[] = {
      {"a lone lead ending s", "ab\xB0",
       "\xA4\xA4"
       "ab\xB0",
       true, ""},
      {"a lone lead ending s, literal", "ab\xB0", "ab\xB0\xB0", false, ""},
      // Read past the segment, the lone A4 would pair with the terminator
      // and position 0 of t, making the wildcard pair free wherever t holds
      // A4 (it would go to 2); as it is, it costs 16 everywhere and stays
      // on the nearest position.
      {"a lone lead priced without reading past the segment", "A\xA4", "\xA4n\xA4n", true, "-1 0"},
      {"a lone lead after a digit", "n\xA5",
       "\xA4\xA4"
       "b\xA4\xA4",
       true, "-1 0"},
      {"a trail byte reached by an equal step", "\xA4\xA4\xA4\xA5", "\xA4\xA4\xA4\xA5", false,
       "0 -1 2 3"},
      {"a trail byte reached by an equal step, template mode", "\xA4\xA4\xA4\xA5",
       "\xA4\xA4\xA4\xA4", true, ""},
      {"a lone lead after a long string", lone_lead_64, h64, false, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.why);
    if (!c.want.empty()) {
      EXPECT_EQ(show(align(c.s, c.t, c.template_mode)), c.want);
    }
    disagreements() = {};
    EXPECT_EQ(show(align(c.s, c.t, c.template_mode)),
              show(align(c.s, c.t, c.template_mode, checked_search)));
    EXPECT_EQ(disagreements().differing, 0) << disagreements().first;
  }
}

TEST(Alignment, RefusesStringsOver64BytesAndNullArguments) {
  const std::string long_one(65, 'a');
  std::string s = long_one;
  std::string ok = "abc";
  std::int16_t map[max_string_bytes];
  for (std::int16_t &entry : map)
    entry = 0x5A5A;
  EXPECT_EQ(match_two_string(s.data(), "abc", map), -1);
  EXPECT_EQ(match_two_string(ok.data(), long_one.c_str(), map), -1);
  EXPECT_EQ(match_two_string(nullptr, "abc", map), -1);
  EXPECT_EQ(match_two_string(ok.data(), nullptr, map), -1);
  EXPECT_EQ(match_two_string(ok.data(), "abc", nullptr), -1);
  for (std::int16_t entry : map)
    EXPECT_EQ(entry, 0x5A5A);
  // 64 bytes on both sides are accepted.
  std::string s64(64, 'a');
  EXPECT_EQ(match_two_string(s64.data(), std::string(64, 'a').c_str(), map), 0);
}

} // namespace
} // namespace ocrutil::test
