// Attribute words: every identifier with every value from -2 to 256 on
// several word patterns, against a model of the packing written here, and
// the refusals of null words and unknown identifiers.

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "page_fixture.hpp"

namespace ocrutil::test {
namespace {

using word = std::array<unsigned char, 8>;

// Where each identifier lives: byte, lowest bit, number of bits, whether
// the field is read as signed, and its valid values.
struct model_place {
  // The shift counts from the byte's least significant bit, and shift plus width never exceeds 8,
  // so a field always lies within one byte.
  int byte, shift, width;
  bool is_signed;
  // Both bounds are inclusive and can be narrower than the field: identifier 6 has four bits but
  // accepts only 1 to 12, so a stored 13 is readable yet invalid.
  int low, high;
};

// The row number is the identifier, so the order of rows matters. Together the 19 fields cover all
// 64 bits once, without overlap, so any stray bit written by a call lands in some other
// identifier's field.
constexpr model_place model[19] = {
    /*  0 */ {0, 0, 8, true, 1, 119},
    /*  1 */ {1, 4, 4, false, 1, 4},
    /*  2 */ {1, 0, 4, false, 0, 5},
    /*  3 */ {2, 4, 4, false, 0, 2},
    /*  4 */ {2, 0, 4, false, 0, 1},
    /*  5 */ {3, 4, 4, false, 0, 4},
    /*  6 */ {3, 0, 4, false, 1, 12},
    /*  7 */ {7, 7, 1, false, 0, 1},
    /*  8 */ {4, 0, 8, false, 0, 255},
    /*  9 */ {7, 6, 1, false, 0, 1},
    /* 10 */ {5, 4, 4, false, 1, 3},
    /* 11 */ {7, 5, 1, false, 0, 1},
    /* 12 */ {7, 4, 1, false, 0, 1},
    /* 13 */ {7, 3, 1, false, 0, 1},
    /* 14 */ {6, 0, 8, true, 1, 127},
    /* 15 */ {5, 0, 4, false, 0, 3},
    /* 16 */ {7, 0, 1, false, 0, 1},
    /* 17 */ {7, 2, 1, false, 0, 1},
    /* 18 */ {7, 1, 1, false, 0, 1},
};

// Shifts the field down to bit 0 and masks off its neighbours: with byte 1 at 0x35, identifier 1
// reads 3 and identifier 2 reads 5. The value comes back even when it is out of range; model_valid
// judges that separately.
int model_read(int id, const word &w) {
  const model_place &p = model[id];
  const int mask = (1 << p.width) - 1;
  int v = (w[static_cast<std::size_t>(p.byte)] >> p.shift) & mask;
  // The constants 127 and 256 fit only because both signed fields are 8 bits wide: 0x80 reads as
  // -128. A narrower signed field would need its own limits.
  if (p.is_signed && v > 127)
    v -= 256;
  return v;
}

bool model_valid(int id, int v) { return v >= model[id].low && v <= model[id].high; }

// Takes the word by value, so the caller's pattern survives for later comparison. It does no range
// check, and the mask would silently cut an oversized value, so callers use the result only after
// model_valid has accepted v.
word model_write(int id, word w, int v) {
  const model_place &p = model[id];
  const int mask = ((1 << p.width) - 1) << p.shift;
  auto &b = w[static_cast<std::size_t>(p.byte)];
  b = static_cast<unsigned char>((b & ~mask) | ((v << p.shift) & mask));
  return w;
}

std::vector<word> patterns() {
  std::vector<word> out = {
      word{},
      word{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
      word{0xA5, 0x5A, 0xA5, 0x5A, 0xA5, 0x5A, 0xA5, 0x5A},
      word{0x5A, 0xA5, 0x5A, 0xA5, 0x5A, 0xA5, 0x5A, 0xA5},
      // Every identifier valid: 100, 3|5, 2|1, 4|12, 200, 3|3, 127, bits.
      word{100, 0x35, 0x21, 0x4C, 200, 0x33, 127, 0xB4},
      // Bytes 0 and 6 at and past the signed edges.
      word{0x80, 0x10, 0x00, 0x01, 0x00, 0x10, 0x78, 0x00},
  };
  // The fixed seed gives the same 24 words on each run, so a failure can be reproduced.
  std::mt19937 rng(7);
  for (int i = 0; i < 24; ++i) {
    word w;
    for (auto &b : w)
      b = static_cast<unsigned char>(rng());
    out.push_back(w);
  }
  return out;
}

TEST(Attributes, GetReadsEveryIdentifierOfEveryPattern) {
  for (const word &w : patterns()) {
    for (int id = 0; id < 19; ++id) {
      const int v = model_read(id, w);
      // No field can hold INT_MIN, so an out-pointer left unwritten fails the check below.
      int out = INT_MIN;
      const word before = w;
      EXPECT_EQ(get_attribute(id, w.data(), &out), model_valid(id, v) ? v : -1) << id;
      EXPECT_EQ(out, v) << id; // also when it is invalid
      EXPECT_EQ(get_attribute(id, w.data(), nullptr), model_valid(id, v) ? v : -1) << id;
      EXPECT_EQ(w, before);
    }
  }
}

TEST(Attributes, SetWritesEveryValueOfEveryIdentifier) {
  for (const word &start : patterns()) {
    for (int id = 0; id < 19; ++id) {
      // The range passes both ends of even the 8-bit fields. Masked to 8 bits, 256 would become 0
      // and -1 would become 0xFF, so a setter that packed before checking would alter the word.
      for (int v = -2; v <= 256; ++v) {
        word w = start;
        const bool valid = model_valid(id, v);
        ASSERT_EQ(set_attribute(id, w.data(), v), valid ? v : -1) << id << " = " << v;
        // Comparing whole words proves two things: an accepted value leaves the other fields
        // alone, and a refused one changes nothing.
        ASSERT_EQ(w, valid ? model_write(id, start, v) : start) << id << " = " << v;
        if (valid) {
          int out = -7;
          ASSERT_EQ(get_attribute(id, w.data(), &out), v) << id << " = " << v;
          ASSERT_EQ(out, v);
        }
      }
    }
  }
}

TEST(Attributes, CopyMovesOneAttributeAndOnlyAValidOne) {
  const std::vector<word> all = patterns();
  for (const word &source : all) {
    for (const word &target : all) {
      for (int id = 0; id < 19; ++id) {
        const int v = model_read(id, source);
        word to = target;
        const word from = source;
        const bool valid = model_valid(id, v);
        ASSERT_EQ(copy_attribute(id, from.data(), to.data()), valid ? v : -1) << id;
        // The expected word starts from target, not source, so copying more than the one field
        // fails wherever the two words differ.
        ASSERT_EQ(to, valid ? model_write(id, target, v) : target) << id;
        ASSERT_EQ(from, source);
      }
    }
  }
}

TEST(Attributes, UnknownIdentifiersAndNullWordsAreRefused) {
  for (const word &start : patterns()) {
    for (int id : {INT_MIN, -100, -2, -1, 19, 20, 64, 255, INT_MAX}) {
      word w = start;
      word other = start;
      int out = 12345;
      // Reads as 0, counts as invalid; the out-pointer gets the 0.
      EXPECT_EQ(get_attribute(id, w.data(), &out), -1) << id;
      EXPECT_EQ(out, 0) << id;
      EXPECT_EQ(get_attribute(id, w.data(), nullptr), -1) << id;
      for (int v : {0, 1, 5, 200})
        EXPECT_EQ(set_attribute(id, w.data(), v), -1) << id;
      EXPECT_EQ(copy_attribute(id, w.data(), other.data()), -1) << id;
      EXPECT_EQ(w, start);
      EXPECT_EQ(other, start);
    }
  }
  // Every field here is valid, and so is the low bound passed to the setter, which leaves the null
  // pointer as the only reason for a refusal.
  word w{100, 0x35, 0x21, 0x4C, 200, 0x33, 127, 0xB4};
  const word before = w;
  for (int id = 0; id < 19; ++id) {
    int out = 12345;
    EXPECT_EQ(get_attribute(id, nullptr, &out), -1);
    EXPECT_EQ(out, 12345) << "nothing is written for a null word";
    EXPECT_EQ(set_attribute(id, nullptr, model[id].low), -1);
    EXPECT_EQ(copy_attribute(id, nullptr, w.data()), -1);
    EXPECT_EQ(copy_attribute(id, w.data(), nullptr), -1);
  }
  EXPECT_EQ(w, before);
}

// The steps share one word and build on each other, so their order matters.
TEST(Attributes, WorkedCases) {
  word w{};
  int out = -5;
  // A zero word: identifier 0 is out of range (0 < 1), identifier 2 is 0.
  EXPECT_EQ(get_attribute(0, w.data(), &out), -1);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(get_attribute(2, w.data(), nullptr), 0);
  for (int id : {0, 1, 6, 10, 14})
    EXPECT_EQ(get_attribute(id, w.data(), nullptr), -1) << id;

  // Identifier 1 in the upper half of byte 1: 0x25 becomes 0x35.
  w[1] = 0x25;
  EXPECT_EQ(set_attribute(1, w.data(), 3), 3);
  EXPECT_EQ(w[1], 0x35);
  // The lower half of byte 1 keeps its 5 after the upper half was set.
  EXPECT_EQ(get_attribute(2, w.data(), nullptr), 5);

  // 13 fits in four bits, so only the range check can refuse it.
  EXPECT_EQ(set_attribute(6, w.data(), 13), -1);
  EXPECT_EQ(w[3], 0);
  EXPECT_EQ(set_attribute(6, w.data(), 12), 12);
  EXPECT_EQ(w[3], 12);

  EXPECT_EQ(set_attribute(7, w.data(), 2), -1);
  EXPECT_EQ(set_attribute(7, w.data(), 1), 1);
  EXPECT_EQ(w[7], 0x80);
  EXPECT_EQ(set_attribute(7, w.data(), 0), 0);
  EXPECT_EQ(w[7], 0x00);

  // Identifier 8 is unsigned; the same byte under identifier 0 would read as -56.
  EXPECT_EQ(set_attribute(8, w.data(), 200), 200);
  EXPECT_EQ(w[4], 200);
  EXPECT_EQ(get_attribute(8, w.data(), nullptr), 200);

  // Byte 0 of 120 or more is invalid; the value read still comes out,
  // negative past 127.
  for (int b : {120, 127, 128, 255}) {
    w[0] = static_cast<unsigned char>(b);
    EXPECT_EQ(get_attribute(0, w.data(), &out), -1);
    EXPECT_EQ(out, b > 127 ? b - 256 : b);
  }

  word zero{};
  word dest{1, 2, 3, 4, 5, 6, 7, 8};
  const word dest_before = dest;
  EXPECT_EQ(copy_attribute(10, zero.data(), dest.data()), -1);
  EXPECT_EQ(dest, dest_before);
}

TEST(Attributes, TheWordOfEachNodeIsItsAttrField) {
  // The functions see only the eight bytes; a node's attr is such a word.
  CHAR_NODE ch;
  // The checks below read bytes that no call sets, so the node must start at zero.
  std::memset(&ch, 0, sizeof ch);
  EXPECT_EQ(set_attribute(9, ch.attr, 1), 1);
  // Identifier 9 is bit 6 of byte 7, hence 0x40.
  EXPECT_EQ(ch.attr[7], 0x40);
  EXPECT_EQ(ch.cand_count, 0);
  BLOCK_NODE b;
  std::memset(&b, 0, sizeof b);
  EXPECT_EQ(copy_attribute(9, ch.attr, b.attr), 1);
  EXPECT_EQ(b.attr[7], 0x40);
}

} // namespace
} // namespace ocrutil::test
