// attributes.cpp - the packed attribute word of blocks, sub-blocks and
// characters.
//
// The word is 8 bytes holding nineteen small attributes as whole bytes,
// 4-bit halves of bytes and single bits of byte 7.  Each identifier has a
// place and a range of valid values (the table below); every read and
// write checks the range.  The functions see the word alone, not the node
// that holds it.
//
//   get_attribute   the value, or -1 (invalid values still reach the
//                   out-pointer)
//   set_attribute   the value, or -1 with the word unchanged
//   copy_attribute  get from one word, set into another
//
// An identifier outside 0..18 names no place: it reads as 0 (and counts as
// invalid) and is never written; nothing outside the table is touched.

#include <array>
#include <cstdint>

#include "ocrutil/page.h"

namespace ocrutil {
namespace {

enum class field : std::uint8_t {
  signed_byte,   // the whole byte, -128..127
  unsigned_byte, // the whole byte, 0..255
  upper_half,    // bits 4-7 of the byte, 0..15
  lower_half,    // bits 0-3 of the byte, 0..15
  bit,           // one bit of the byte (`mask`), 0 or 1
};

struct attribute_place {
  std::uint8_t byte;
  field kind;
  std::uint8_t mask; // the bit, for field::bit
  int low;           // valid values, inclusive
  int high;
};

constexpr int attribute_count = 19;
constexpr int word_bytes = 8;

constexpr std::array<attribute_place, attribute_count> places = {{
    /*  0 */ {0, field::signed_byte, 0, 1, 119},
    /*  1 */ {1, field::upper_half, 0, 1, 4},
    /*  2 */ {1, field::lower_half, 0, 0, 5},
    /*  3 */ {2, field::upper_half, 0, 0, 2},
    /*  4 */ {2, field::lower_half, 0, 0, 1},
    /*  5 */ {3, field::upper_half, 0, 0, 4},
    /*  6 */ {3, field::lower_half, 0, 1, 12},
    /*  7 */ {7, field::bit, 128, 0, 1},
    /*  8 */ {4, field::unsigned_byte, 0, 0, 255},
    /*  9 */ {7, field::bit, 64, 0, 1},
    /* 10 */ {5, field::upper_half, 0, 1, 3},
    /* 11 */ {7, field::bit, 32, 0, 1},
    /* 12 */ {7, field::bit, 16, 0, 1},
    /* 13 */ {7, field::bit, 8, 0, 1},
    /* 14 */ {6, field::signed_byte, 0, 1, 127},
    /* 15 */ {5, field::lower_half, 0, 0, 3},
    /* 16 */ {7, field::bit, 1, 0, 1},
    /* 17 */ {7, field::bit, 4, 0, 1},
    /* 18 */ {7, field::bit, 2, 0, 1},
}};

constexpr bool places_are_sound() {
  unsigned bits_of_byte7 = 0;
  for (const attribute_place &p : places) {
    if (p.byte >= word_bytes || p.low > p.high)
      return false;
    if (p.kind == field::bit) {
      // A single bit of byte 7, each used once, with the range 0..1.
      if (p.byte != 7 || (p.mask & (p.mask - 1)) != 0 || p.mask == 0 ||
          (bits_of_byte7 & p.mask) != 0 || p.low != 0 || p.high != 1)
        return false;
      bits_of_byte7 |= p.mask;
    }
  }
  return bits_of_byte7 == 0xFF; // all eight bits of byte 7 are attributes
}
static_assert(places_are_sound());

bool known(int id) noexcept { return id >= 0 && id < attribute_count; }

const attribute_place &place_of(int id) noexcept { return places[static_cast<std::size_t>(id)]; }

int read(const attribute_place &p, const unsigned char *word) noexcept {
  const unsigned char byte = word[p.byte];
  switch (p.kind) {
  case field::signed_byte: return static_cast<signed char>(byte);
  case field::unsigned_byte: return byte;
  case field::upper_half: return byte >> 4;
  case field::lower_half: return byte & 0x0F;
  case field::bit: return (byte & p.mask) != 0 ? 1 : 0;
  }
  return 0;
}

// `value` is within the place's range, which fits its field.
void write(const attribute_place &p, unsigned char *word, int value) noexcept {
  unsigned char &byte = word[p.byte];
  const auto bits = static_cast<unsigned char>(value);
  switch (p.kind) {
  case field::signed_byte:
  case field::unsigned_byte: byte = bits; break;
  case field::upper_half: byte = static_cast<unsigned char>((byte & 0x0F) | (bits << 4)); break;
  case field::lower_half: byte = static_cast<unsigned char>((byte & 0xF0) | bits); break;
  case field::bit:
    byte = static_cast<unsigned char>(value != 0 ? byte | p.mask : byte & ~p.mask);
    break;
  }
}

bool in_range(const attribute_place &p, int value) noexcept {
  return value >= p.low && value <= p.high;
}

} // namespace
} // namespace ocrutil

using namespace ocrutil;

extern "C" int get_attribute(int id, const void *word, int *value_out) noexcept {
  if (word == nullptr)
    return -1;
  const bool is_known = known(id);
  const int value = is_known ? read(place_of(id), static_cast<const unsigned char *>(word)) : 0;
  const bool valid = is_known && in_range(place_of(id), value);
  if (value_out != nullptr)
    *value_out = value;
  return valid ? value : -1;
}

extern "C" int set_attribute(int id, void *word, int value) noexcept {
  if (word == nullptr || !known(id) || !in_range(place_of(id), value))
    return -1;
  write(place_of(id), static_cast<unsigned char *>(word), value);
  return value;
}

extern "C" int copy_attribute(int id, const void *source, void *destination) noexcept {
  const int value = get_attribute(id, source, nullptr);
  if (value == -1)
    return -1;
  return set_attribute(id, destination, value) == -1 ? -1 : value;
}
