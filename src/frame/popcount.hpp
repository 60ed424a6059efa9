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
// software count, which costs a call and eight table loads.  So at run
// time a build without the instruction counts a byte with a 256-entry
// table (one load) and a word with the sum of bit fields below (no load,
// one multiply): over many words the sum ran 1.7 times as fast as the
// library call and 2.7 times as fast as eight table loads.  At compile
// time both are std::popcount.
//
// Long runs of bytes are counted by the profiles' dispatched counters
// (profiles/pixel_counts.hpp), which use the instruction or AVX2 where the
// processor has them.

#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <type_traits>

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
  if (std::is_constant_evaluated() || popcount_is_an_instruction)
    return std::popcount(byte);
  return byte_popcounts[byte];
}

constexpr int word_popcount(std::uint64_t word) noexcept {
  if (std::is_constant_evaluated() || popcount_is_an_instruction)
    return std::popcount(word);
  // Pairs, then nibbles, then bytes hold their own counts; the multiply
  // sums the eight bytes into the top one.
  word -= (word >> 1) & 0x5555555555555555;
  word = (word & 0x3333333333333333) + ((word >> 2) & 0x3333333333333333);
  word = (word + (word >> 4)) & 0x0F0F0F0F0F0F0F0F;
  return static_cast<int>((word * 0x0101010101010101) >> 56);
}

} // namespace ocrutil
