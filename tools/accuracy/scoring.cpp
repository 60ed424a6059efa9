// scoring.cpp - decode_utf8, is_whitespace, fold_width, prepare,
// edit_distance, align, accuracy.
//
// The distance is the classic row-by-row dynamic programme; align divides
// the truth in half, finds where an optimal path crosses the middle from a
// forward row of the first half and a backward row of the second, and
// recurses on both sides (Hirschberg).  A common prefix or suffix is matched
// before either: some optimal alignment always matches it, and a good
// reading is mostly such runs.

#include "scoring.hpp"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace ocrutil::accuracy {
namespace {

constexpr char32_t replacement = 0xFFFD;

// The length of the UTF-8 sequence a lead byte opens (0: not a lead byte),
// and the smallest code point that length may carry (shorter forms are
// overlong, hence malformed).
struct lead_form {
  std::size_t length;
  char32_t least;
};

constexpr lead_form lead(unsigned char byte) {
  if (byte < 0x80)
    return {1, 0};
  if (byte >= 0xC2 && byte <= 0xDF)
    return {2, 0x80};
  if (byte >= 0xE0 && byte <= 0xEF)
    return {3, 0x800};
  if (byte >= 0xF0 && byte <= 0xF4)
    return {4, 0x10000};
  return {0, 0};
}

// One row of the distance table: row[k] = distance(a, the first k of b),
// or with `reversed` between the last |a| of a and the last k of b.
template <bool reversed>
void cost_row(std::u32string_view a, std::u32string_view b, std::vector<std::uint32_t> &row) {
  const std::size_t m = b.size();
  row.resize(m + 1);
  std::iota(row.begin(), row.end(), std::uint32_t{0});
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char32_t ca = reversed ? a[a.size() - 1 - i] : a[i];
    std::uint32_t diagonal = row[0];
    row[0] = static_cast<std::uint32_t>(i + 1);
    for (std::size_t j = 1; j <= m; ++j) {
      const char32_t cb = reversed ? b[m - j] : b[j - 1];
      const std::uint32_t above = row[j];
      row[j] = std::min(std::min(above, row[j - 1]) + 1, diagonal + (ca != cb ? 1u : 0u));
      diagonal = above;
    }
  }
}

struct divider {
  std::vector<std::size_t> &matched;
  std::vector<std::uint32_t> forward, backward;

  void match(std::u32string_view a, std::size_t a_at, std::u32string_view b, std::size_t b_at) {
    while (!a.empty() && !b.empty() && a.front() == b.front()) {
      matched[a_at++] = b_at++;
      a.remove_prefix(1);
      b.remove_prefix(1);
    }
    while (!a.empty() && !b.empty() && a.back() == b.back()) {
      matched[a_at + a.size() - 1] = b_at + b.size() - 1;
      a.remove_suffix(1);
      b.remove_suffix(1);
    }
    if (a.empty() || b.empty())
      return;
    if (a.size() == 1) {
      // One character against the rest: matching it anywhere costs |b| - 1,
      // not matching it |b|.
      if (const std::size_t at = b.find(a[0]); at != std::u32string_view::npos)
        matched[a_at] = b_at + at;
      return;
    }
    const std::size_t half = a.size() / 2;
    cost_row<false>(a.substr(0, half), b, forward);
    cost_row<true>(a.substr(half), b, backward);
    std::size_t cut = 0;
    std::uint32_t best = forward[0] + backward[b.size()];
    for (std::size_t k = 1; k <= b.size(); ++k)
      if (const std::uint32_t cost = forward[k] + backward[b.size() - k]; cost < best) {
        best = cost;
        cut = k;
      }
    match(a.substr(0, half), a_at, b.substr(0, cut), b_at);
    match(a.substr(half), a_at + half, b.substr(cut), b_at + cut);
  }
};

} // namespace

std::u32string decode_utf8(std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    const lead_form form = lead(byte);
    if (form.length == 0 || i + form.length > bytes.size()) {
      out += replacement;
      ++i;
      continue;
    }
    char32_t value = form.length == 1 ? byte : byte & (0x7Fu >> form.length);
    bool good = true;
    for (std::size_t k = 1; k < form.length && good; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      good = (next & 0xC0) == 0x80;
      value = (value << 6) | (next & 0x3Fu);
    }
    if (!good || value < form.least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      out += replacement;
      ++i;
      continue;
    }
    out += value;
    i += form.length;
  }
  return out;
}

bool is_whitespace(char32_t c) {
  // Unicode's White_Space property.
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

char32_t fold_width(char32_t c) {
  constexpr char32_t full_width_first = 0xFF01, full_width_last = 0xFF5E;
  constexpr char32_t to_ascii = full_width_first - 0x21;
  static_assert(full_width_last - to_ascii == 0x7E, "U+FF5E is the full-width tilde");
  if (c >= full_width_first && c <= full_width_last)
    return c - to_ascii;
  return c == 0x3000 ? U' ' : c;
}

std::u32string prepare(std::u32string_view text, form how) {
  std::u32string out;
  out.reserve(text.size());
  bool pending_space = false;
  for (char32_t c : text) {
    if (how != form::strict)
      c = fold_width(c);
    if (is_whitespace(c)) {
      pending_space = how == form::spaced && !out.empty();
      continue;
    }
    if (pending_space)
      out += U' ';
    pending_space = false;
    out += c;
  }
  return out;
}

std::size_t edit_distance(std::u32string_view a, std::u32string_view b) {
  while (!a.empty() && !b.empty() && a.front() == b.front()) {
    a.remove_prefix(1);
    b.remove_prefix(1);
  }
  while (!a.empty() && !b.empty() && a.back() == b.back()) {
    a.remove_suffix(1);
    b.remove_suffix(1);
  }
  if (a.size() < b.size())
    std::swap(a, b); // the row runs over the shorter one
  std::vector<std::uint32_t> row;
  cost_row<false>(a, b, row);
  return row.back();
}

alignment align(std::u32string_view truth, std::u32string_view reading) {
  alignment result;
  result.matched.assign(truth.size(), unmatched);
  divider{result.matched, {}, {}}.match(truth, 0, reading, 0);
  // The cost of the alignment: between two matches, the longer of the two
  // gaps (substitutions for the shorter, insertions or deletions for the
  // rest).
  std::size_t next_truth = 0, next_reading = 0;
  for (std::size_t i = 0; i <= truth.size(); ++i) {
    if (i < truth.size() && result.matched[i] == unmatched)
      continue;
    const std::size_t j = i < truth.size() ? result.matched[i] : reading.size();
    result.distance += std::max(i - next_truth, j - next_reading);
    next_truth = i + 1;
    next_reading = j + 1;
  }
  return result;
}

double character_accuracy(std::size_t distance, std::size_t truth_length) {
  return 1.0 - static_cast<double>(distance) / static_cast<double>(truth_length);
}

} // namespace ocrutil::accuracy
