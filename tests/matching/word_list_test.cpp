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

// A word scores the bytes of s it aligns, one more when the first byte of
// s is among them; the best score wins, the earlier word on a tie, and a
// word that aligns nothing never wins.  The maps below are the
// alignment's own (its tests pin them); the scores follow from them.
struct pick {
  const char *why;
  std::string s;
  std::string list; // words with their zeros
  std::int16_t count;
  int want;             // ordinal, or -1
  std::string want_s;   // s afterwards
  std::string want_map; // the winner's map of s, "" when none wins
};

const pick picks[] = {
    // apple maps -1 0 -1 -1 -1 (1), banana 0 1 2 3 4 (5 + 1 = 6), cherry
    // -1 -1 1 -1 -1 (the n on the look-alike h: 1).
    {"the closest word, with extra zeros after it", "banan", "apple\0banana\0\0cherry"s, 3, 1,
     "banana", "0 1 2 3 4"},
    // apple -1 -1 4 -1 -1 -1 (1), banana -1 2 -1 -1 -1 -1 (1), cherry
    // 0 1 2 3 4 -1 (5 + 1 = 6).
    {"the last word", "cherrx", "apple\0banana\0\0cherry"s, 3, 2, "cherry", "0 1 2 3 4 -1"},
    {"no word aligns a byte", "zzz", "ab\0cd"s, 2, -1, "zzz", ""},
    // Both map 0 -1 2 (2 + 1 = 3), in either order.
    {"equal scores: the earlier word", "cat", "cot\0cut"s, 2, 0, "cot", "0 -1 2"},
    {"equal scores the other way round", "cat", "cut\0cot"s, 2, 0, "cut", "0 -1 2"},
    // zbc maps -1 1 2 (2), abz 0 1 -1 (2 + 1 = 3): two bytes align with
    // either word, and only abz aligns the first.
    {"an aligned first byte counts one more", "abc", "zbc\0abz"s, 2, 1, "abz", "0 1 -1"},
    {"an aligned first byte, the other way round", "abc", "abz\0zbc"s, 2, 0, "abz", "0 1 -1"},
    // The 65-byte word would map 0 1 2 (4) and beat abx's 0 1 -1 (3).
    {"a word over 64 bytes scores 0", "abc", "abx\0"s + "abc" + std::string(62, 'c'), 2, 0, "abx",
     "0 1 -1"},
    {"a word of 64 bytes scores", "abc", "abc" + std::string(61, 'c') + "\0abx"s, 2, 0,
     "abc" + std::string(61, 'c'), "0 1 2"},
    {"an empty s aligns nothing", "", "ab\0cd"s, 2, -1, "", ""},
    // 0 1 (2 + 1 = 3).
    {"a longer word replaces a shorter s", "ab", "abcdef"s, 1, 0, "abcdef", "0 1"},
    // apple maps -1 0 -1 -1 -1 -1 (1); banana, if it were read, 0 1 2 3 4 5
    // (7).
    {"nothing after the last counted word", "banana", "apple\0banana"s, 1, 0, "apple",
     "-1 0 -1 -1 -1 -1"},
    {"the same list with both counted", "banana", "apple\0banana"s, 2, 1, "banana", "0 1 2 3 4 5"},
    {"a count of 0", "abc", "abc"s, 0, -1, "abc", ""},
    {"a negative count", "abc", "abc"s, -1, -1, "abc", ""},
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
    EXPECT_EQ(show(map_entries(map, map + p.s.size())), p.want_map);
    for (std::size_t k = p.s.size(); k < max_string_bytes; ++k)
      EXPECT_EQ(map[k], -1) << "entry " << k;
  }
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
