// Word lists of any content through match_wordlist and WordListLen.  Byte 0
// of the input chooses the count, from -1 up to the number of words the list
// holds (never more: nothing past the last counted word may be read); byte
// 1 the recognized string's length (0-71, so strings over 64 bytes come up
// too); then the string (a zero byte ends it early), and the rest is the
// list, closed with a zero byte.  Zero bytes between words are any number
// of separators; a list that starts with one starts with an empty word.
//
// match_wordlist must agree with the alignment it rests on: each word
// scores the bytes of s that match_two_string aligns plus one for an
// aligned first byte (0 for a string or word over 64 bytes); the result is
// the first word of the highest score above 0, or -1.  Then s equals that
// word (the rest of its buffer untouched) and the caller's map holds the
// word's alignment; with -1, s and the map are as they were.  WordListLen
// is the offset of the last counted word's terminating zero, 0 for a count
// of 0 or less or a list that starts with a zero byte.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "ocrutil/matching.h"

namespace {

using fuzz::require;

constexpr char guard = '\xA5';
constexpr std::int16_t map_guard = 0x5A5A;
constexpr int map_entries = 64;

struct word {
  std::size_t offset; // of its first byte in the list
  std::string text;
};

// The words of a list that ends with a zero byte.  The first word starts
// at the list's first byte (a list that starts with a zero byte starts
// with an empty word); each later one after the zero bytes that end the
// word before it.
std::vector<word> words_of(const std::vector<char> &list) {
  std::vector<word> words;
  std::size_t at = 0;
  while (at < list.size()) {
    const std::size_t start = at;
    while (list[at] != '\0')
      ++at;
    words.push_back({start, std::string(list.data() + start, list.data() + at)});
    while (at < list.size() && list[at] == '\0')
      ++at;
  }
  return words;
}

// What match_wordlist scores for s against one word, and the map it makes.
int score(const std::string &s, const std::string &t, std::vector<std::int16_t> &map) {
  map.assign(map_entries, map_guard);
  std::string copy = s;
  if (match_two_string(copy.data(), t.c_str(), map.data()) != 0)
    return 0;
  int aligned = 0;
  for (std::size_t i = 0; i < s.size(); ++i)
    aligned += map[i] != -1;
  return aligned + (!s.empty() && map[0] != -1 ? 1 : 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 2)
    return 0;
  const std::size_t s_length = std::min<std::size_t>(data[1] % 72, size - 2);
  std::string s(reinterpret_cast<const char *>(data + 2), s_length);
  s = s.substr(0, s.find('\0'));
  std::vector<char> list(data + 2 + s_length, data + size);
  list.push_back('\0');
  const std::vector<word> words = words_of(list);
  const int count = static_cast<int>(data[0] % (words.size() + 2)) - 1;

  // The model: the first best score above 0 among the counted words.
  int expected = -1;
  int best = 0;
  std::vector<std::int16_t> expected_map(map_entries, map_guard);
  std::vector<std::int16_t> map;
  std::size_t longest = s.size();
  for (int k = 0; k < count; ++k) {
    const word &w = words[static_cast<std::size_t>(k)];
    longest = std::max(longest, w.text.size());
    const int got = score(s, w.text, map);
    if (got > best) {
      best = got;
      expected = k;
      expected_map = map;
    }
  }

  std::vector<char> buffer(longest + 1 + 8, guard);
  std::memcpy(buffer.data(), s.c_str(), s.size() + 1);
  std::vector<std::int16_t> caller_map(map_entries, map_guard);
  const int result = match_wordlist(buffer.data(), list.data(), static_cast<std::int16_t>(count),
                                    caller_map.data());
  require(result == expected);
  require(result >= -1 && result < std::max(count, 0));
  for (std::size_t i = longest + 1; i < buffer.size(); ++i)
    require(buffer[i] == guard);
  if (result == -1) {
    require(std::memcmp(buffer.data(), s.c_str(), s.size() + 1) == 0);
    require(std::all_of(caller_map.begin(), caller_map.end(),
                        [](std::int16_t e) { return e == map_guard; }));
  } else {
    const std::string &chosen = words[static_cast<std::size_t>(result)].text;
    require(std::memcmp(buffer.data(), chosen.c_str(), chosen.size() + 1) == 0);
    for (std::size_t i = 0; i < s.size(); ++i)
      require(caller_map[i] == expected_map[i]);
  }

  // WordListLen over the same list and count.
  std::size_t length = 0;
  if (count > 0 && list[0] != '\0') {
    const word &last = words[static_cast<std::size_t>(count - 1)];
    length = last.offset + last.text.size();
  }
  require(WordListLen(list.data(), static_cast<std::int16_t>(count)) ==
          static_cast<std::uint16_t>(length));
  return 0;
}
