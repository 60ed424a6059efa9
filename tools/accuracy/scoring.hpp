// scoring.hpp - character accuracy of a page's text read by a recogniser
// against its truth text (internal to the accuracy scorer and its tests).
//
//   decode_utf8      UTF-8 into code points (each byte that starts no
//                    well-formed sequence is one U+FFFD, so a broken output
//                    still scores)
//   prepare          a text in one of the three forms that are compared:
//                    strict (whitespace removed), normalised (full-width
//                    ASCII forms as ASCII, whitespace removed) and spaced
//                    (normalised, each run of whitespace and every line end
//                    one space, none at either end)
//   edit_distance    Levenshtein distance (unit insert, delete, substitute)
//   align            an optimal alignment of a truth against a reading: its
//                    distance and, for each truth character, the reading's
//                    character matched to it (Hirschberg's linear-space
//                    division, so a page of thousands of characters needs
//                    rows, not a matrix)
//   character_accuracy  1 - distance / truth length (below 0 when the reading
//                    is far longer than the truth)

#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ocrutil::accuracy {

enum class form { strict, normalised, spaced };

std::u32string decode_utf8(std::string_view bytes);

bool is_whitespace(char32_t c);
char32_t fold_width(char32_t c); // U+FF01..FF5E to ASCII, U+3000 to a space

std::u32string prepare(std::u32string_view text, form how);

std::size_t edit_distance(std::u32string_view a, std::u32string_view b);

inline constexpr std::size_t unmatched = static_cast<std::size_t>(-1);

struct alignment {
  std::size_t distance = 0;
  // matched[i]: the index in the reading of the character equal to truth
  // character i in the alignment, or `unmatched`; increasing where set.
  std::vector<std::size_t> matched;
};

alignment align(std::u32string_view truth, std::u32string_view reading);

double character_accuracy(std::size_t distance, std::size_t truth_length);

} // namespace ocrutil::accuracy
