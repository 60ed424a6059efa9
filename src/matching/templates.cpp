// templates.cpp - forcing a recognized string into a template.
//
//   match_FLE   rewrites s into the template's output and returns it
//
// The template's wildcards are "A" (an upper-case letter), "a" (a
// lower-case letter), "n" (a digit) and the pair 0xA4 0xA4 (any double-byte
// character); every other byte is a literal.  s is aligned with the
// template in template mode, where the wildcards match their characters.
// The output starts as fill characters; a wildcard position takes the byte
// of s at the position an aligned byte points to when it fits there (the
// byte at that position, not the aligned byte itself; at the pair wildcard
// a whole double-byte character), else the look-alike conversion of an
// unaligned byte of s at the same position; last, every literal is written
// over the output, which ends with the template.

#include <array>
#include <cstring>

#include "matching/alignment.hpp"
#include "matching/confusion_tables.hpp"
#include "ocrutil/matching.h"

namespace ocrutil {
namespace {

// The template output and its terminator.
using template_output = std::array<unsigned char, max_string_bytes + 1>;

void take_aligned_and_converted(const unsigned char *s, int length, const unsigned char *pattern,
                                int size, const std::int16_t *map, template_output &output) {
  for (int i = 0; i < length; ++i) {
    const int v = map[i];
    if (v == unaligned) {
      if (i < size && is_letter_wildcard(pattern[i])) {
        const unsigned char converted = convert_for_wildcard(pattern[i], s[i]);
        if (converted != 0)
          output[static_cast<unsigned>(i)] = converted;
      }
      continue;
    }
    if (v >= length) // s holds no byte at v
      continue;
    const unsigned char c = pattern[v];
    const unsigned char x = s[v];
    if (is_letter_wildcard(c) && fits_wildcard(c, x)) {
      output[static_cast<unsigned>(v)] = x;
    } else if (c == double_byte_wildcard && pattern[v + 1] == double_byte_wildcard &&
               fits_wildcard(c, x) && v + 1 < length) {
      // v + 1 is within the template (it holds the second wildcard byte).
      // A lead byte that ends s has no trail: copied, its pair would put
      // s's terminator inside the output and cut it short, so the pair
      // keeps the fill.
      output[static_cast<unsigned>(v)] = x;
      output[static_cast<unsigned>(v + 1)] = s[v + 1];
      ++i;
    }
  }
}

void write_literals(const unsigned char *pattern, int size, template_output &output) {
  for (int k = 0; k < size;) {
    const unsigned char c = pattern[k];
    if (is_letter_wildcard(c)) {
      ++k;
    } else if (c == double_byte_wildcard && pattern[k + 1] == double_byte_wildcard) {
      k += 2;
    } else {
      output[static_cast<unsigned>(k)] = c;
      ++k;
    }
  }
  output[static_cast<unsigned>(size)] = 0;
}

} // namespace
} // namespace ocrutil

using namespace ocrutil;

extern "C" char *match_FLE(char *s, const char *template_string, char fill) noexcept {
  if (s == nullptr || template_string == nullptr)
    return s;
  const int length = bounded_length(s);
  const int size = bounded_length(template_string);
  if (length > max_string_bytes || size > max_string_bytes)
    return s;
  const auto *text = reinterpret_cast<const unsigned char *>(s);
  const auto *pattern = reinterpret_cast<const unsigned char *>(template_string);
  // The template mode holds for this alignment alone.
  std::array<std::int16_t, max_string_bytes> map;
  align_strings(text, length, pattern, size, true, map.data());
  template_output output;
  output.fill(static_cast<unsigned char>(fill));
  take_aligned_and_converted(text, length, pattern, size, map.data(), output);
  write_literals(pattern, size, output);
  // Every byte, terminator included: a fill byte 0 must not cut the copy.
  std::memcpy(s, output.data(), static_cast<std::size_t>(size) + 1);
  return s;
}
