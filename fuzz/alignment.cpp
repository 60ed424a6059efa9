// Strings of any content through the alignment (match_two_string) and the
// template filler (match_FLE).  Byte 0 of the input is s's length (0-71,
// so strings over 64 bytes come up too), byte 1 the fill character; then s,
// and the rest (at most 71 bytes) is t, the reference string or template.
// A zero byte ends either string early, as the caller's string would.
//
// match_two_string: -1 with the map untouched when s or t is over 64 bytes;
// else 0, s unchanged, entries in -1..m-1 for the first L entries and none
// written after them, and the map the one the alignment makes in literal
// mode.  In both modes every map entry lies in -1..m-1, and for strings of
// at most 8 bytes the library's segment search gives the same map as the
// literal enumeration of every assignment.
//
// match_FLE: s unchanged when either string is over 64 bytes; else s
// holds the template's length and its terminator, nothing written past
// them (a longer s keeps its tail), every literal of the template in
// place, a letter wildcard holding a byte that fits it or the fill
// character, and each byte of a pair wildcard the fill or the byte s held
// at that place.  Which bytes the alignment brings is the template tests'
// to state.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "matching/alignment.hpp"
#include "matching/literal_search.hpp"
#include "ocrutil/matching.h"

namespace {

using fuzz::require;

constexpr char guard = '\xA5';
constexpr std::int16_t map_guard = 0x5A5A;
constexpr int differential_bytes = 8;
constexpr std::size_t longest_input_string = 71;

using bytes = const unsigned char *;

bytes bytes_of(const std::string &s) { return reinterpret_cast<bytes>(s.c_str()); }

std::vector<std::int16_t> aligned(const std::string &s, const std::string &t, bool template_mode,
                                  ocrutil::segment_search search) {
  std::vector<std::int16_t> map(ocrutil::max_string_bytes, map_guard);
  ocrutil::align_strings(bytes_of(s), static_cast<int>(s.size()), bytes_of(t),
                         static_cast<int>(t.size()), template_mode, map.data(), search);
  return map;
}

// Both modes: entries in range, nothing past L, and the differential.
void check_alignment(const std::string &s, const std::string &t, bool template_mode) {
  const int length = static_cast<int>(s.size());
  const int m = static_cast<int>(t.size());
  const auto map = aligned(s, t, template_mode, ocrutil::search_segment);
  for (int i = 0; i < length; ++i)
    require(map[static_cast<unsigned>(i)] >= -1 && map[static_cast<unsigned>(i)] < m);
  for (int i = length; i < ocrutil::max_string_bytes; ++i)
    require(map[static_cast<unsigned>(i)] == map_guard);
  if (length <= differential_bytes && m <= differential_bytes)
    require(map == aligned(s, t, template_mode, ocrutil::test::literal_search));
}

void check_match_two_string(const std::string &s, const std::string &t) {
  std::vector<std::int16_t> map(ocrutil::max_string_bytes + 8, map_guard);
  std::string copy = s;
  const int result = match_two_string(copy.data(), t.c_str(), map.data());
  require(copy == s);
  if (s.size() > ocrutil::max_string_bytes || t.size() > ocrutil::max_string_bytes) {
    require(result == -1);
    require(std::all_of(map.begin(), map.end(), [](std::int16_t e) { return e == map_guard; }));
    return;
  }
  require(result == 0);
  const auto expected = aligned(s, t, false, ocrutil::search_segment);
  for (std::size_t i = 0; i < s.size(); ++i)
    require(map[i] == expected[i]);
  for (std::size_t i = s.size(); i < map.size(); ++i)
    require(map[i] == map_guard);
  check_alignment(s, t, false);
  check_alignment(s, t, true);
}

// The template's wildcards: "A" an upper-case letter, "a" a lower-case
// one, "n" a digit, and two 0xA4 bytes a double-byte character.
constexpr unsigned char pair_wildcard = 0xA4;

bool letter_wildcard(unsigned char c) { return c == 'A' || c == 'a' || c == 'n'; }

bool fits(unsigned char wildcard, unsigned char x) {
  switch (wildcard) {
  case 'A': return x >= 'A' && x <= 'Z';
  case 'a': return x >= 'a' && x <= 'z';
  case 'n': return x >= '0' && x <= '9';
  default: return false;
  }
}

void check_match_fle(const std::string &s, const std::string &pattern, char fill) {
  const std::size_t room = std::max(s.size(), pattern.size()) + 1;
  std::vector<char> buffer(room + 8, guard);
  std::memcpy(buffer.data(), s.c_str(), s.size() + 1);
  require(match_FLE(buffer.data(), pattern.c_str(), fill) == buffer.data());
  for (std::size_t i = room; i < buffer.size(); ++i)
    require(buffer[i] == guard);
  if (s.size() > ocrutil::max_string_bytes || pattern.size() > ocrutil::max_string_bytes) {
    require(std::memcmp(buffer.data(), s.c_str(), s.size() + 1) == 0);
    return;
  }
  const std::string got(buffer.data(), pattern.size());
  require(buffer[pattern.size()] == '\0');
  // Past the output's terminator s keeps what it held, its own terminator
  // included.
  for (std::size_t i = pattern.size() + 1; i <= s.size(); ++i)
    require(buffer[i] == s.c_str()[i]);
  // What the output promises whatever the alignment did: every literal in
  // place, a letter wildcard holding the fill or a byte that fits it, and
  // each byte of a pair wildcard the fill or the byte s holds there.
  const auto from_s_or_fill = [&](std::size_t k) {
    return got[k] == fill || (k < s.size() && got[k] == s[k]);
  };
  for (std::size_t k = 0; k < pattern.size(); ++k) {
    const auto c = static_cast<unsigned char>(pattern[k]);
    if (letter_wildcard(c)) {
      require(got[k] == fill || fits(c, static_cast<unsigned char>(got[k])));
    } else if (c == pair_wildcard && k + 1 < pattern.size() &&
               static_cast<unsigned char>(pattern[k + 1]) == pair_wildcard) {
      require(from_s_or_fill(k) && from_s_or_fill(k + 1));
      ++k;
    } else {
      require(got[k] == pattern[k]);
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 2)
    return 0;
  const std::size_t s_length = std::min<std::size_t>(data[0] % 72, size - 2);
  const char fill = static_cast<char>(data[1]);
  std::string s(reinterpret_cast<const char *>(data + 2), s_length);
  s = s.substr(0, s.find('\0'));
  const std::size_t rest = size - 2 - s_length;
  std::string t(reinterpret_cast<const char *>(data + 2 + s_length),
                std::min(rest, longest_input_string));
  t = t.substr(0, t.find('\0'));
  check_match_two_string(s, t);
  check_match_fle(s, t, fill);
  return 0;
}
