// row_measures.cpp - the ink a row shares with its neighbours, and where
// its ink begins and ends, for the cut finder's rows.
//
// The shared ink is the population count of the rows' logical and, formed
// and counted a word at a time: on x86 with AVX2 or POPCNT (found at run
// time, as the row counter's are) by the processor's own instructions,
// else by the bit-field sum of frame/popcount.hpp, so no byte is counted
// by a software popcount.  The first and last inked bytes are found four
// words at a time and then byte by byte within the four, so the answer
// does not depend on the byte order of a word.
//
//   shared_ink, shared_ink_counters, first_inked_byte, last_inked_byte

#include "profiles/row_measures.hpp"

#include <algorithm>
#include <cstring>

#include "frame/popcount.hpp"
#include "profiles/counter_choice.hpp"
#include "profiles/x86_ink.hpp"

namespace ocrutil {
namespace {

using word = std::uint64_t;
constexpr int word_bytes = sizeof(word);
// Bytes tested at a time for ink.
constexpr int probe_bytes = 4 * word_bytes;

word load(const std::uint8_t *p) noexcept {
  word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The ink of the and of bytes i .. n-1 of a and b, and of c when it is
// not null, a word at a time; `Form` counts a word's and a byte's bits.
template <class Form>
[[gnu::always_inline]] inline int shared_from(const std::uint8_t *a, const std::uint8_t *b,
                                              const std::uint8_t *c, int i, int n) noexcept {
  int ink = 0;
  if (c != nullptr) {
    for (; i + word_bytes <= n; i += word_bytes)
      ink += Form::word(load(a + i) & load(b + i) & load(c + i));
    for (; i < n; ++i)
      ink += Form::byte(static_cast<std::uint8_t>(a[i] & b[i] & c[i]));
  } else {
    for (; i + word_bytes <= n; i += word_bytes)
      ink += Form::word(load(a + i) & load(b + i));
    for (; i < n; ++i)
      ink += Form::byte(static_cast<std::uint8_t>(a[i] & b[i]));
  }
  return ink;
}

struct portable_form {
  static int word(std::uint64_t w) noexcept { return word_popcount(w); }
  static int byte(std::uint8_t b) noexcept { return byte_popcount(b); }
};

// The neighbour that is there first, the other (or null) second.
struct neighbours {
  const std::uint8_t *first, *second;
};
neighbours neighbours_of(const std::uint8_t *above, const std::uint8_t *below) noexcept {
  return above != nullptr ? neighbours{above, below} : neighbours{below, nullptr};
}

int portable_shared_ink(const std::uint8_t *row, const std::uint8_t *above,
                        const std::uint8_t *below, int n) noexcept {
  const neighbours nb = neighbours_of(above, below);
  return shared_from<portable_form>(row, nb.first, nb.second, 0, n);
}

#ifdef OCRUTIL_X86_INK
struct popcnt_form {
  __attribute__((target("popcnt"))) static int word(std::uint64_t w) noexcept {
    return popcnt_word(w);
  }
  __attribute__((target("popcnt"))) static int byte(std::uint8_t b) noexcept {
    return popcnt_byte(b);
  }
};

__attribute__((target("popcnt"))) int popcnt_shared_ink(const std::uint8_t *row,
                                                        const std::uint8_t *above,
                                                        const std::uint8_t *below, int n) noexcept {
  const neighbours nb = neighbours_of(above, below);
  return shared_from<popcnt_form>(row, nb.first, nb.second, 0, n);
}

// 32 bytes at a time, as the row counter counts them; the rest by the
// population-count loop.
__attribute__((target("avx2,popcnt"))) int avx2_shared_ink(const std::uint8_t *row,
                                                           const std::uint8_t *above,
                                                           const std::uint8_t *below,
                                                           int n) noexcept {
  const neighbours nb = neighbours_of(above, below);
  int i = 0;
  int ink = 0;
  if (n >= 32) {
    __m256i sums = _mm256_setzero_si256();
    for (; i + 32 <= n; i += 32) {
      __m256i v =
          _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(row + i)),
                           _mm256_loadu_si256(reinterpret_cast<const __m256i *>(nb.first + i)));
      if (nb.second != nullptr)
        v = _mm256_and_si256(v,
                             _mm256_loadu_si256(reinterpret_cast<const __m256i *>(nb.second + i)));
      add_byte_ink(sums, v);
    }
    ink = lane_total(sums);
  }
  return ink + shared_from<popcnt_form>(row, nb.first, nb.second, i, n);
}
#endif

using shared_choice = counter_choice<shared_ink_counter, 3>;

const shared_choice &counters() noexcept {
  static const shared_choice choice = [] {
    shared_choice c;
    c.add(portable_shared_ink);
#ifdef OCRUTIL_X86_INK
    __builtin_cpu_init();
    if (__builtin_cpu_supports("popcnt"))
      c.add(popcnt_shared_ink);
    if (__builtin_cpu_supports("popcnt") && __builtin_cpu_supports("avx2"))
      c.add(avx2_shared_ink);
#endif
    return c;
  }();
  return choice;
}

bool any_ink(const std::uint8_t *p) noexcept {
  return (load(p) | load(p + word_bytes) | load(p + 2 * word_bytes) | load(p + 3 * word_bytes)) !=
         0;
}

} // namespace

std::span<const shared_ink_counter> shared_ink_counters() noexcept { return counters().all(); }

int shared_ink(const std::uint8_t *row, const std::uint8_t *above, const std::uint8_t *below,
               int n) noexcept {
  return counters().chosen()(row, above, below, n);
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
