// typed_io.cpp - the engine's binary convention: typed readers and the
// 16-bit integer writer.
//
//   OCR_fread_int     2 bytes per value, sign-extended to 32 bits
//   OCR_fread_uint    2 bytes per value, zero-extended to 32 bits
//   OCR_fread_short   2-byte values, stored as they are
//   OCR_fread_ushort  2-byte values, stored as they are
//   OCR_fread_long    4-byte values, stored as they are
//   OCR_fread_float   4-byte IEEE singles; zero, denormals, infinities and
//                     NaNs replaced by the nearest finite normal value
//   OCR_fwrite_int    the low 16 bits of each value, one write per value
//
// Every value on disk is little-endian.  One reader serves all six: a
// value_format row says how wide a value is on disk and in memory, how it
// widens, whether it is sanitised as a float, and whether the values are
// read one by one (the widening readers) or in one call (the others).
//
// Short files.  The readers return count whatever they read, so the caller
// cannot tell a short read; what they store for the missing values is
// therefore fixed here: a value whose bytes are not all in the file is
// decoded as if all its bytes were zero.  The integer readers store 0 and
// OCR_fread_float stores 1.17549435e-38, what a stored 0.0 reads as.  No
// entry is left holding old memory or half of a value.

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "ocrutil/platform.h"

namespace ocrutil {
namespace {

enum class widening { none, sign, zero };

struct value_format {
  std::size_t disk_bytes;   // bytes of one value in the file
  std::size_t memory_bytes; // bytes of one value in the caller's array
  widening widen;           // how a narrower disk value fills the memory value
  bool one_read_per_value;  // one read per value rather than one for all
  bool sanitise_float;      // replace zero/denormal/infinite/NaN singles
};

constexpr value_format int_format{2, 4, widening::sign, true, false};
constexpr value_format uint_format{2, 4, widening::zero, true, false};
constexpr value_format short_format{2, 2, widening::none, false, false};
constexpr value_format long_format{4, 4, widening::none, false, false};
constexpr value_format float_format{4, 4, widening::none, false, true};

constexpr bool well_formed(const value_format &f) {
  const bool widths = (f.disk_bytes == 2 || f.disk_bytes == 4) &&
                      (f.memory_bytes == 2 || f.memory_bytes == 4) &&
                      f.disk_bytes <= f.memory_bytes;
  // A value read in one call is decoded in place, so it may not widen.
  const bool in_place = f.one_read_per_value || f.disk_bytes == f.memory_bytes;
  const bool widening_named = (f.disk_bytes < f.memory_bytes) == (f.widen != widening::none);
  const bool float_shape = !f.sanitise_float || (f.disk_bytes == 4 && f.memory_bytes == 4);
  return widths && in_place && widening_named && float_shape;
}
static_assert(well_formed(int_format) && well_formed(uint_format) && well_formed(short_format) &&
              well_formed(long_format) && well_formed(float_format));
static_assert(sizeof(int) == 4 && sizeof(float) == 4 && std::numeric_limits<float>::is_iec559,
              "the convention maps onto 32-bit ints and IEEE singles");

// Bit patterns of the replacements: the smallest positive normal single
// (1.17549435e-38) for exponent 0, the largest finite one (3.40282347e+38)
// for exponent 255; the sign is kept.
constexpr std::uint32_t smallest_normal_bits = 0x00800000u;
constexpr std::uint32_t largest_finite_bits = 0x7F7FFFFFu;
constexpr std::uint32_t sign_bit = 0x80000000u;
static_assert(std::bit_cast<float>(smallest_normal_bits) == std::numeric_limits<float>::min());
static_assert(std::bit_cast<float>(largest_finite_bits) == std::numeric_limits<float>::max());

// The exponent is bits 23..30 of the little-endian value: the low 7 bits of
// its fourth byte and the top bit of its third.
constexpr std::uint32_t sanitise_float_bits(std::uint32_t bits) {
  const std::uint32_t exponent = (bits >> 23) & 0xFFu;
  const std::uint32_t sign = bits & sign_bit;
  if (exponent == 0)
    return sign | smallest_normal_bits;
  if (exponent == 0xFF)
    return sign | largest_finite_bits;
  return bits;
}
static_assert(sanitise_float_bits(0x00000000u) == 0x00800000u); // 0.0
static_assert(sanitise_float_bits(0x80000001u) == 0x80800000u); // -denormal
static_assert(sanitise_float_bits(0xFF800000u) == 0xFF7FFFFFu); // -infinity
static_assert(sanitise_float_bits(0x7FC00000u) == 0x7F7FFFFFu); // NaN
static_assert(sanitise_float_bits(0x3F800000u) == 0x3F800000u); // 1.0
static_assert(sanitise_float_bits(0x7F7FFFFFu) == 0x7F7FFFFFu); // largest finite

// The memory value of the disk bytes of one value.
std::uint32_t decode(const unsigned char *bytes, const value_format &f) noexcept {
  std::uint32_t value = 0;
  for (std::size_t i = f.disk_bytes; i-- > 0;)
    value = (value << 8) | bytes[i];
  if (f.widen == widening::sign && (value & 0x8000u) != 0)
    value |= 0xFFFF0000u;
  if (f.sanitise_float)
    value = sanitise_float_bits(value);
  return value;
}

void store(unsigned char *place, std::uint32_t value, const value_format &f) noexcept {
  if (f.memory_bytes == 2) {
    const auto narrow = static_cast<std::uint16_t>(value);
    std::memcpy(place, &narrow, sizeof narrow);
  } else {
    std::memcpy(place, &value, sizeof value);
  }
}

int read_values(void *values, int count, std::FILE *stream, const value_format &f) noexcept {
  if (count <= 0)
    return count;
  auto *out = static_cast<unsigned char *>(values);
  const auto wanted = static_cast<std::size_t>(count);
  std::size_t complete = 0; // values whose bytes were all read
  if (f.one_read_per_value) {
    unsigned char bytes[4] = {};
    // The first short read ends the file for this call: a later read must
    // not shift bytes of the file into the values after a missing one.
    while (complete < wanted && std::fread(bytes, 1, f.disk_bytes, stream) == f.disk_bytes) {
      store(out + complete * f.memory_bytes, decode(bytes, f), f);
      ++complete;
    }
  } else {
    complete = std::fread(out, f.disk_bytes, wanted, stream);
    for (std::size_t i = 0; i < complete; ++i)
      store(out + i * f.memory_bytes, decode(out + i * f.disk_bytes, f), f);
  }
  // Missing values (and the part of one that fread may have left behind)
  // read as if their bytes were zero.
  constexpr unsigned char zero_bytes[4] = {};
  const std::uint32_t missing = decode(zero_bytes, f);
  for (std::size_t i = complete; i < wanted; ++i)
    store(out + i * f.memory_bytes, missing, f);
  return count;
}

} // namespace
} // namespace ocrutil

using namespace ocrutil;

extern "C" int OCR_fread_int(int *values, int count, FILE *stream) noexcept {
  return read_values(values, count, stream, int_format);
}

extern "C" int OCR_fread_uint(unsigned int *values, int count, FILE *stream) noexcept {
  return read_values(values, count, stream, uint_format);
}

extern "C" int OCR_fread_short(int16_t *values, int count, FILE *stream) noexcept {
  return read_values(values, count, stream, short_format);
}

extern "C" int OCR_fread_ushort(uint16_t *values, int count, FILE *stream) noexcept {
  return read_values(values, count, stream, short_format);
}

extern "C" int OCR_fread_long(int32_t *values, int count, FILE *stream) noexcept {
  return read_values(values, count, stream, long_format);
}

extern "C" int OCR_fread_float(float *values, int count, FILE *stream) noexcept {
  return read_values(values, count, stream, float_format);
}

extern "C" int OCR_fwrite_int(const int *values, int count, FILE *stream) noexcept {
  for (int i = 0; i < count; ++i) {
    const auto value = static_cast<std::uint32_t>(values[i]);
    const unsigned char bytes[2] = {static_cast<unsigned char>(value & 0xFFu),
                                    static_cast<unsigned char>((value >> 8) & 0xFFu)};
    std::fwrite(bytes, 1, sizeof bytes, stream);
  }
  return count;
}
