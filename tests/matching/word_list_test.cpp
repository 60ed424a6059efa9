// Word lists: the best word for a recognized string, and the byte count of
// a list.  Lists are built as byte strings with their zeros spelled out.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "matching/matching_support.hpp"
#include "ocrutil/matching.h"

namespace ocrutil::test {
namespace {

using namespace std::string_literals;

// The score match_wordlist gives a word: aligned bytes of s, one more for
// an aligned first byte.
int score_of(const std::string &s, const std::string &word) {
  const map_entries map = align(s, word, false);
  int score = 0;
  for (int entry : map)
    score += entry != -1;
  return score + (!map.empty() && map[0] != -1 ? 1 : 0);
}

struct pick {
  const char *why;
  std::string s;
  std::string list; // words with their zeros
  std::int16_t count;
  int want;           // ordinal, or -1
  std::string want_s; // s afterwards
};

const pick picks[] = {
    {"the closest word, with extra zeros after it", "banan", "apple\0banana\0\0cherry"s, 3, 1,
     "banana"},
    {"the last word", "cherrx", "apple\0banana\0\0cherry"s, 3, 2, "cherry"},
    {"no word aligns a byte", "zzz", "ab\0cd"s, 2, -1, "zzz"},
    {"equal scores: the earlier word", "cat", "cot\0cut"s, 2, 0, "cot"},
    {"a word over 64 bytes scores 0", "abc", "abx\0"s + "abc" + std::string(62, 'c'), 2, 0, "abx"},
    {"an empty s aligns nothing", "", "ab\0cd"s, 2, -1, ""},
    {"a longer word replaces a shorter s", "ab", "abcdef"s, 1, 0, "abcdef"},
    // A word after the counted ones would win if it were read.
    {"nothing after the last counted word", "banana", "apple\0banana"s, 1, 0, "apple"},
    {"a count of 0", "abc", "abc"s, 0, -1, "abc"},
    {"a negative count", "abc", "abc"s, -1, -1, "abc"},
};

TEST(WordList, PicksTheBestWord) {
  for (const pick &p : picks) {
    SCOPED_TRACE(p.why);
    // The list ends exactly at its last counted word's terminator (a heap
    // block of that size), so reading past it is caught by the sanitizers.
    std::vector<char> list(p.list.begin(), p.list.end());
    list.push_back(0);
    std::vector<char> s(72, 0);
    std::memcpy(s.data(), p.s.c_str(), p.s.size() + 1);
    std::int16_t map[max_string_bytes];
    for (std::int16_t &entry : map)
      entry = 0x5A5A;
    EXPECT_EQ(match_wordlist(s.data(), list.data(), p.count, map), p.want);
    EXPECT_EQ(std::string(s.data()), p.want_s);
    if (p.want < 0) {
      for (std::int16_t entry : map)
        EXPECT_EQ(entry, 0x5A5A); // untouched
      continue;
    }
    // The winner's map, with every entry from the length of s on set to -1.
    const map_entries want_map = align(p.s, p.want_s, false);
    for (std::size_t k = 0; k < max_string_bytes; ++k)
      EXPECT_EQ(map[k], k < want_map.size() ? want_map[k] : -1) << "entry " << k;
  }
}

// The tie in the table is a tie indeed, and the long word would have won.
TEST(WordList, TheTableCasesScoreAsClaimed) {
  EXPECT_EQ(score_of("cat", "cot"), score_of("cat", "cut"));
  EXPECT_GT(score_of("cat", "cot"), 0);
  EXPECT_GT(score_of("abc", "abc" + std::string(61, 'c')), score_of("abc", "abx"));
  EXPECT_GT(score_of("banana", "banana"), score_of("banana", "apple"));
}

TEST(WordList, RefusesNullArgumentsAndAnSOver64Bytes) {
  const char list[] = "abc";
  std::string s = "abc";
  std::int16_t map[max_string_bytes];
  EXPECT_EQ(match_wordlist(nullptr, list, 1, map), -1);
  EXPECT_EQ(match_wordlist(s.data(), nullptr, 1, map), -1);
  EXPECT_EQ(match_wordlist(s.data(), list, 1, nullptr), -1);
  std::string long_s = std::string(65, 'a');
  const std::string word_list = std::string(64, 'a');
  EXPECT_EQ(match_wordlist(long_s.data(), word_list.c_str(), 1, map), -1);
  EXPECT_EQ(long_s, std::string(65, 'a'));
  // 64 bytes on both sides are aligned.
  std::string s64 = std::string(64, 'a');
  EXPECT_EQ(match_wordlist(s64.data(), word_list.c_str(), 1, map), 0);
}

struct length_case {
  const char *why;
  std::string list;
  std::int16_t count;
  std::uint16_t want;
};

TEST(WordListLen, CountsBytesUpToTheLastCountedTerminator) {
  const length_case cases[] = {
      {"two words, one zero between", "abc\0de"s, 2, 6},
      {"two words, three zeros between", "abc\0\0\0de"s, 2, 8},
      {"the first word only", "abc\0de"s, 1, 3},
      {"a count of 0", "abc\0de"s, 0, 0},
      {"a negative count", "abc\0de"s, -3, 0},
      {"a leading zero byte", "\0abc\0de"s, 2, 0},
  };
  for (const length_case &c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<char> list(c.list.begin(), c.list.end());
    list.push_back(0); // exactly to the last terminator
    EXPECT_EQ(WordListLen(list.data(), c.count), c.want);
  }
  EXPECT_EQ(WordListLen(nullptr, 2), 0);
}

// Lists of 32 KiB and more: a 16-bit count that stays positive.
TEST(WordListLen, ListsOver32KiBCountAsUnsigned) {
  std::string list;
  for (int k = 0; k < 40; ++k)
    list += std::string(999, static_cast<char>('a' + k % 26)) + '\0';
  EXPECT_EQ(WordListLen(list.c_str(), 40), 40 * 1000 - 1);
  EXPECT_EQ(WordListLen(list.c_str(), 33), 33 * 1000 - 1);
}

} // namespace
} // namespace ocrutil::test
