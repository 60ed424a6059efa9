// Internal header: not part of the public interface.
//
// row_measures.hpp - what the cut finder measures along a row of bytes,
// a machine word or more at a time.
//
//   shared_ink         ink that a row shares with its neighbouring rows
//   shared_ink_counters  its forms this processor can run
//   first_inked_byte   the first byte of a row that holds ink
//   last_inked_byte    the last one

#pragma once

#include <cstdint>
#include <span>

namespace ocrutil {

// The pixels inked in `row` and in each of `above` and `below` that is not
// null (at least one is), over n bytes (n >= 0).
int shared_ink(const std::uint8_t *row, const std::uint8_t *above, const std::uint8_t *below,
               int n) noexcept;
// Every form of shared_ink this processor can run, the portable one first;
// shared_ink uses the last, which the cut finder takes once a call.
using shared_ink_counter = int (*)(const std::uint8_t *row, const std::uint8_t *above,
                                   const std::uint8_t *below, int n) noexcept;
std::span<const shared_ink_counter> shared_ink_counters() noexcept;

// The index of the first (last) byte of bytes[0 .. n-1] that is not 0; n
// (-1) when every byte is 0.
int first_inked_byte(const std::uint8_t *bytes, int n) noexcept;
int last_inked_byte(const std::uint8_t *bytes, int n) noexcept;

} // namespace ocrutil
