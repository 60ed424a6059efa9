// Templates: a recognized string forced into a template of wildcards and
// literals.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "matching/matching_support.hpp"
#include "ocrutil/matching.h"

namespace ocrutil::test {
namespace {

using namespace std::string_literals;

struct fill_case {
  const char *why;
  std::string s;
  std::string pattern;
  char fill;
  std::string want;  // the template's length of bytes
  char behind = '#'; // what the buffer holds past s's terminator
};

const fill_case fills[] = {
    {"every byte fits its wildcard", "A1B2", "AnAn", '?', "A1B2"},
    {"an unaligned l converted at a digit", "AlB2", "AnAn", '?', "A1B2"},
    {"digits, a literal and conversions", "l2/O4", "nn/nn", '?', "12/04"},
    // B aligns to position 2, where s has no byte: nothing is taken there.
    {"the byte at the aligned position, not the aligned byte", "AB", "AnAn", '?', "A???"},
    // A aligns to 1 and takes the O that s holds at 1; O aligns to 3,
    // beyond s.
    {"the byte at the aligned position fits", "AO", "nAnAn", '?', "?O???"},
    // The same with a Q behind s's terminator, where O's position 3 lies:
    // it would fit the "A", but nothing past s is read.
    {"nothing past the end of s is taken", "AO", "nAnAn", '?', "?O???", 'Q'},
    {"literals stand whatever s holds", "12x45", "nn-nn", '?', "12-45"},
    {"a literal over a fitting byte", "ABCD", "A#A#", '?', "A#C#"},
    {"conversions at the upper-case wildcard", "0k", "AA", '?', "OK"},
    {"conversions at the lower-case wildcard", "I+", "aa", '?', "lt"},
    {"a double-byte character at the pair wildcard", "\xB0\xA1", "\xA4\xA4", '?', "\xB0\xA1"},
    {"a letter before a double-byte character", "B\xB1\xA2", "A\xA4\xA4", '?', "B\xB1\xA2"},
    {"a lone A4 is a literal", "x", "\xA4n", '?', "\xA4?"},
    // The pair at 2 is taken for byte 0 and byte 1 is skipped: its 2
    // would otherwise be converted to Z at the "A".
    {"the pair skips the next byte of s",
     "\xB1"
     "2\xB1"
     "a",
     "-A\xA4\xA4", '?',
     "-?\xB1"
     "a"},
    // A lead byte ending s, aligned to the pair wildcard, has no trail byte
    // to go with it: the pair keeps the fill rather than taking s's
    // terminator into the output.
    {"a lone lead at the pair wildcard", "\xB1", "\xA4\xA4-", '?',
     "?"
     "?-"},
    {"s longer than the template", "12345", "nn", '?', "12"},
    {"an empty s gets the fill", "", "An-", '*', "**-"},
    {"an empty template", "abc", "", '?', ""},
    // A fill byte 0 does not cut the output: the literals after it stand,
    // and all of the template's length and its terminator are written.
    {"a zero fill byte keeps the whole output", "A", "An-n", '\0', "A\0-\0"s},
    // 64 bytes of output and the terminator, nothing more.
    {"a 64-byte template", "12", std::string(32, 'n') + std::string(32, '-'), '?',
     "12" + std::string(30, '?') + std::string(32, '-')},
};

TEST(Template, FillsTheTemplate) {
  for (const fill_case &c : fills) {
    SCOPED_TRACE(c.why);
    std::array<char, 80> s;
    s.fill(c.behind);
    std::memcpy(s.data(), c.s.c_str(), c.s.size() + 1);
    const std::array<char, 80> before = s;
    EXPECT_EQ(match_FLE(s.data(), c.pattern.c_str(), c.fill), s.data());
    const std::size_t written = c.pattern.size() + 1; // the output and its terminator
    EXPECT_EQ(show(std::string(s.data(), written)), show(c.want + '\0'));
    EXPECT_TRUE(std::equal(s.begin() + static_cast<long>(written), s.end(),
                           before.begin() + static_cast<long>(written)));
    // The alignment behind it agrees with the literal search.
    disagreements() = {};
    EXPECT_EQ(show(align(c.s, c.pattern, true)), show(align(c.s, c.pattern, true, checked_search)));
    EXPECT_EQ(disagreements().differing, 0) << disagreements().first;
  }
}

TEST(Template, LeavesSUnchangedOnStringsOver64BytesAndNullArguments) {
  std::string long_s(65, '1');
  EXPECT_EQ(match_FLE(long_s.data(), "nn", '?'), long_s.data());
  EXPECT_EQ(long_s, std::string(65, '1'));
  std::string s = "12";
  const std::string long_pattern(65, 'n');
  EXPECT_EQ(match_FLE(s.data(), long_pattern.c_str(), '?'), s.data());
  EXPECT_EQ(s, "12");
  EXPECT_EQ(match_FLE(s.data(), nullptr, '?'), s.data());
  EXPECT_EQ(s, "12");
  EXPECT_EQ(match_FLE(nullptr, "nn", '?'), nullptr);
}

// The wildcards match their characters only while a template is filled:
// plain alignments before and after stay literal, also after a refusal.
TEST(Template, TemplateModeEndsWithTheCall) {
  std::int16_t map[2];
  std::string ab = "AB";
  ASSERT_EQ(match_two_string(ab.data(), "BA", map), 0);
  EXPECT_EQ(show(map_entries(map, map + 2)), "1 -1");
  std::string s = "AB";
  match_FLE(s.data(), "BA", '?');
  std::string long_s(65, 'A');
  match_FLE(long_s.data(), "AA", '?');
  ASSERT_EQ(match_two_string(ab.data(), "BA", map), 0);
  EXPECT_EQ(show(map_entries(map, map + 2)), "1 -1");
}

} // namespace
} // namespace ocrutil::test
