// row_measures.cpp - the ink a row shares with its neighbours, and where
// its ink begins and ends, for the cut finder's rows.
//
// The shared ink is the population count of the rows' logical and: the
// and is formed a word at a time into a block on the stack, which the
// fastest ink counter of this processor (pixel_counts.hpp) then counts,
// so no byte is counted by a software popcount.  The first and last inked
// bytes are found four words at a time and then byte by byte within the
// four, so the answer does not depend on the byte order of a word.
//
//   shared_ink, first_inked_byte, last_inked_byte

#include "profiles/row_measures.hpp"

#include <algorithm>
#include <cstring>

#include "profiles/pixel_counts.hpp"

namespace ocrutil {
namespace {

using word = std::uint64_t;
constexpr int word_bytes = sizeof(word);
// Bytes anded at a time before they are counted: a few cache lines.
constexpr int block_bytes = 512;
// Bytes tested at a time for ink.
constexpr int probe_bytes = 4 * word_bytes;

word load(const std::uint8_t *p) noexcept {
  word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The and of the n bytes of a and b (and c, when not null) into out.
void and_rows(const std::uint8_t *a, const std::uint8_t *b, const std::uint8_t *c, int n,
              std::uint8_t *out) noexcept {
  int i = 0;
  for (; i + word_bytes <= n; i += word_bytes) {
    word w = load(a + i) & load(b + i);
    if (c != nullptr)
      w &= load(c + i);
    std::memcpy(out + i, &w, sizeof w);
  }
  for (; i < n; ++i)
    out[i] = static_cast<std::uint8_t>(a[i] & b[i] & (c != nullptr ? c[i] : 0xFF));
}

bool any_ink(const std::uint8_t *p) noexcept {
  return (load(p) | load(p + word_bytes) | load(p + 2 * word_bytes) | load(p + 3 * word_bytes)) !=
         0;
}

} // namespace

int shared_ink(const std::uint8_t *row, const std::uint8_t *above, const std::uint8_t *below,
               int n) noexcept {
  const ink_counter count = ink_counters().back();
  const std::uint8_t *first = above != nullptr ? above : below;
  const std::uint8_t *second = above != nullptr ? below : nullptr;
  alignas(32) std::uint8_t shared[block_bytes];
  int ink = 0;
  for (int i = 0; i < n; i += block_bytes) {
    const int m = std::min(block_bytes, n - i);
    and_rows(row + i, first + i, second != nullptr ? second + i : nullptr, m, shared);
    ink += count(shared, m);
  }
  return ink;
}

int first_inked_byte(const std::uint8_t *bytes, int n) noexcept {
  int i = 0;
  while (i + probe_bytes <= n && !any_ink(bytes + i))
    i += probe_bytes;
  while (i < n && bytes[i] == 0)
    ++i;
  return i;
}

int last_inked_byte(const std::uint8_t *bytes, int n) noexcept {
  int i = n - 1;
  while (i + 1 - probe_bytes >= 0 && !any_ink(bytes + i + 1 - probe_bytes))
    i -= probe_bytes;
  while (i >= 0 && bytes[i] == 0)
    --i;
  return i;
}

} // namespace ocrutil
