// Internal header: not part of the public interface.
//
// popcount.hpp - the set bits of a byte and of a 64-bit word, never a
// library call.
//
//   byte_popcount   a byte's set bits
//   word_popcount   a 64-bit word's set bits
//
// std::popcount is one instruction only where the build may assume the
// processor's population count (x86 since about 2008, which a build for
// the baseline x86-64 or i686 may not); elsewhere GCC calls libgcc's
// software count, which costs a call and eight table loads.  So a build
// without the instruction counts a byte with a 256-entry table (one load)
// and a word with the sum of bit fields below (no load, one multiply):
// over many words the sum ran 1.7 times as fast as the library call and
// 2.7 times as fast as eight table loads.  Neither form names
// std::popcount then, so not even an unoptimised build calls the library.
//
// Long runs of bytes are counted by the profiles' dispatched counters
// (profiles/pixel_counts.hpp), which use the instruction or AVX2 where the
// processor has them.

#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace ocrutil {

#if defined(__POPCNT__)
inline constexpr bool popcount_is_an_instruction = true;
#else
inline constexpr bool popcount_is_an_instruction = false;
#endif

inline constexpr std::array<std::uint8_t, 256> byte_popcounts = [] {
  std::array<std::uint8_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b)
    table[b] = static_cast<std::uint8_t>(std::popcount(b));
  return table;
}();
static_assert(byte_popcounts[0] == 0 && byte_popcounts[0xA5] == 4 && byte_popcounts[0xFF] == 8);

constexpr int byte_popcount(std::uint8_t byte) noexcept {
  if constexpr (popcount_is_an_instruction)
    return std::popcount(byte);
  else
    return byte_popcounts[byte];
}

constexpr int word_popcount(std::uint64_t word) noexcept {
  if constexpr (popcount_is_an_instruction) {
    return std::popcount(word);
  } else {
    // Pairs, then nibbles, then bytes hold their own counts; the multiply
    // sums the eight bytes into the top one.
    word -= (word >> 1) & 0x5555555555555555;
    word = (word & 0x3333333333333333) + ((word >> 2) & 0x3333333333333333);
    word = (word + (word >> 4)) & 0x0F0F0F0F0F0F0F0F;
    return static_cast<int>((word * 0x0101010101010101) >> 56);
  }
}

// Both agree with std::popcount: every byte, and words with every bit
// alone, every low run of bits and every byte of the word full.
static_assert([] {
  for (unsigned b = 0; b < 256; ++b)
    if (byte_popcount(static_cast<std::uint8_t>(b)) != std::popcount(b))
      return false;
  for (int i = 0; i < 64; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (word_popcount(bit) != 1 || word_popcount(bit - 1) != i ||
        word_popcount(~std::uint64_t{0} - (bit - 1)) != 64 - i)
      return false;
  }
  return word_popcount(0xFF00FF00FF00FF00) == 32;
}());

} // namespace ocrutil
