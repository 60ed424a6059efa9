// word_lists.cpp - the word of a list a recognized string resembles most,
// and the byte count of a list.
//
//   match_wordlist   replaces s by its best word
//   WordListLen      the offset of the last counted word's terminator
//
// A word list holds zero-terminated words one after another, with any
// number of further zero bytes between two words; the caller passes the
// number of words.  Both functions step from word to word the same way and
// read nothing after the terminator of the last counted word.

#include <algorithm>
#include <array>
#include <cstring>

#include "matching/alignment.hpp"
#include "ocrutil/matching.h"

namespace ocrutil {
namespace {

// The next word after a word's terminator: past it and any zeros after it.
const char *next_word(const char *terminator) {
  do
    ++terminator;
  while (*terminator == 0);
  return terminator;
}

// Bytes of s aligned to the word, and one more when the first byte is.
int word_score(const std::int16_t *map, int length) {
  const auto aligned =
      std::count_if(map, map + length, [](std::int16_t v) { return v != unaligned; });
  return static_cast<int>(aligned) + (length > 0 && map[0] != unaligned ? 1 : 0);
}

} // namespace
} // namespace ocrutil

using namespace ocrutil;

extern "C" int match_wordlist(char *s, const char *word_list, int16_t count,
                              int16_t *map) noexcept {
  if (s == nullptr || word_list == nullptr || map == nullptr || count <= 0)
    return -1;
  const int length = bounded_length(s);
  if (length > max_string_bytes) // every word would score 0
    return -1;
  std::array<std::int16_t, max_string_bytes> word_map;
  int best_score = 0;
  int result = -1;
  const char *best_word = nullptr;
  std::size_t best_size = 0;
  const char *word = word_list;
  for (int ordinal = 0; ordinal < count; ++ordinal) {
    const std::size_t size = std::strlen(word);
    if (size <= static_cast<std::size_t>(max_string_bytes)) { // a longer word scores 0
      align_strings(reinterpret_cast<const unsigned char *>(s), length,
                    reinterpret_cast<const unsigned char *>(word), static_cast<int>(size), false,
                    word_map.data());
      const int score = word_score(word_map.data(), length);
      if (score > best_score) {
        best_score = score;
        result = ordinal;
        best_word = word;
        best_size = size;
        // Entries past s carry no meaning: they are set, not left stale.
        std::fill(word_map.begin() + length, word_map.end(), unaligned);
        std::copy(word_map.begin(), word_map.end(), map);
      }
    }
    if (ordinal + 1 < count)
      word = next_word(word + size);
  }
  if (best_word != nullptr)
    std::memmove(s, best_word, best_size + 1);
  return result;
}

extern "C" uint16_t WordListLen(const char *word_list, int16_t count) noexcept {
  if (word_list == nullptr || word_list[0] == 0 || count <= 0)
    return 0;
  const char *word = word_list;
  const char *end = word + std::strlen(word);
  for (int ordinal = 1; ordinal < count; ++ordinal) {
    word = next_word(end);
    end = word + std::strlen(word);
  }
  // A 16-bit count: lists of 32 KiB and more stay positive.
  return static_cast<uint16_t>(end - word_list);
}
