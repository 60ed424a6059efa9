// Single characters through the code pages 950, 936, 932 and 949, held to
// the same expectations on every target: under Wine these are Windows' own
// conversions, elsewhere the iconv-built stand-in.  The rows below include
// the places the stand-in had to be mended; the digests pin every code and
// every unit, so the two agree everywhere but in Windows' best-fit
// encodings, which the stand-in does not make.  On POSIX the tables built
// from the conversions compiled into the library are held to iconv itself.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/os.hpp"

#if !defined(_WIN32)
#include "platform/posix/generator/iconv_characters.hpp"
#include "platform/posix/posix_code_page_tables.hpp"
#endif

namespace ocrutil::test {
namespace {

struct decoded {
  unsigned code_page;
  std::string bytes;
  int units;           // how many UTF-16 units come out
  std::uint16_t first; // the first of them
};

TEST(CodePages, Decoding) {
  const decoded cases[] = {
      {950, "\xA4\x40", 1, 0x4E00}, // one
      {936, "\xD2\xBB", 1, 0x4E00},
      {932, "\x88\xEA", 1, 0x4E00},
      {949, "\xEC\xE9", 1, 0x4E00},
      {950, "A", 1, 0x41},
      {950, "\x80", 1, 0x0080}, // a single byte of its own
      {936, "\x80", 1, 0x20AC}, // the euro sign
      {932, "\x80", 1, 0x0080},
      {949, "\x80", 1, 0x0080},
      {932, "\xB1", 1, 0xFF71}, // half-width katakana
      {932, "\xA0", 1, 0xF8F0},
      {932, "\xFD", 1, 0xF8F1},
      {932, "\x81\x5C", 1, 0x2015}, // Windows' bar, not U+2014
      {932, "\x81\x60", 1, 0xFF5E},
      {950, "\xF9\xF9", 1, 0x2550}, // box drawing held twice
      {950, "\xA2\xA4", 1, 0x2550},
      // What the code page cannot decode: its default character.
      {950, "\x81", 1, 0x003F}, // a lead byte alone
      {932, "\x81", 1, 0x30FB},
      {950, "\xA4\x7F", 1, 0x003F}, // a trail byte no pair has
      {936, "\xB0\x7F", 1, 0x003F},
      {932, "\x81\x7F", 1, 0x30FB},
      {949, "\x81\x30", 1, 0x003F},
      {950, std::string("\xA4\0", 2), 2, 0x003F}, // a zero byte is never a trail
      {950, "\x41\x42", 2, 0x41},                 // two single bytes
  };
  for (const decoded &d : cases) {
    SCOPED_TRACE(testing::Message()
                 << d.code_page << " " << std::hex
                 << static_cast<unsigned>(static_cast<unsigned char>(d.bytes[0])));
    std::uint16_t units[8] = {};
    EXPECT_EQ(os::multibyte_to_wide(d.code_page, d.bytes.data(), static_cast<int>(d.bytes.size()),
                                    units, 8),
              d.units);
    EXPECT_EQ(units[0], d.first);
  }
}

struct encoded {
  unsigned code_page;
  std::uint16_t unit;
  std::string bytes;
};

TEST(CodePages, Encoding) {
  const encoded cases[] = {
      {950, 0x4E00, "\xA4\x40"},
      {936, 0x4E00, "\xD2\xBB"},
      {932, 0x4E00, "\x88\xEA"},
      {949, 0x4E00, "\xEC\xE9"},
      {936, 0x20AC, "\x80"},
      {932, 0x0080, "\x80"},
      {932, 0xF8F3, "\xFF"},
      {949, 0x0080, "\x80"},
      {950, 0x2550, "\xF9\xF9"}, // of the two codes, the later one
      {950, 0x255E, "\xF9\xE9"},
      {950, 0x5341, "\xA4\x51"}, // ten, which 950 also holds at A2CC
      {932, 0x2015, "\x81\x5C"},
      // What the code page cannot encode: '?'.
      {932, 0x2014, "?"},
      {932, 0x301C, "?"},
      {950, 0x0E01, "?"},
      {936, 0xD800, "?"}, // half a surrogate pair is no character
      {949, 0x3042, "\xAA\xA2"},
      {950, 0x3042, "?"}, // no kana in this code page
  };
  for (const encoded &e : cases) {
    SCOPED_TRACE(testing::Message() << e.code_page << " U+" << std::hex << e.unit);
    char bytes[8] = {};
    ASSERT_EQ(os::wide_to_multibyte(e.code_page, e.unit, bytes, 8),
              static_cast<int>(e.bytes.size()));
    EXPECT_EQ(std::string(bytes, e.bytes.size()), e.bytes);
  }
}

TEST(CodePages, OtherCodePagesAndBadArgumentsGiveNothing) {
  std::uint16_t unit = 0;
  char bytes[8];
  EXPECT_EQ(os::multibyte_to_wide(437000, "A", 1, &unit, 1), 0);
  EXPECT_EQ(os::multibyte_to_wide(950, "\xA4\x40", 2, &unit, 0), 0);
  EXPECT_EQ(os::multibyte_to_wide(950, nullptr, 2, &unit, 1), 0);
  EXPECT_EQ(os::wide_to_multibyte(950, 0x4E00, bytes, 1), 0); // needs two bytes
  EXPECT_EQ(os::wide_to_multibyte(950, 0x4E00, nullptr, 8), 0);
}

// FNV-1a over a code page's whole behaviour: the units every byte and
// byte pair decode to, and the bytes every UTF-16 unit encodes to.  A unit
// whose bytes do not decode back to it (a best-fit look-alike on Windows,
// '?' for a character outside the code page) counts only as "not held".
std::uint64_t behaviour_digest(unsigned code_page) {
  std::uint64_t hash = 14695981039346656037ull;
  auto mix = [&hash](unsigned value) {
    for (int i = 0; i < 4; ++i) {
      hash ^= (value >> (8 * i)) & 0xFF;
      hash *= 1099511628211ull;
    }
  };
  for (unsigned code = 0; code < 0x10000; ++code) {
    const char bytes[2] = {static_cast<char>(code < 0x100 ? code : code >> 8),
                           static_cast<char>(code & 0xFF)};
    std::uint16_t units[8] = {};
    const int produced = os::multibyte_to_wide(code_page, bytes, code < 0x100 ? 1 : 2, units, 8);
    mix(static_cast<unsigned>(produced) << 16 | units[0]);
  }
  for (unsigned unit = 0; unit < 0x10000; ++unit) {
    char bytes[8] = {};
    const int length = os::wide_to_multibyte(code_page, static_cast<std::uint16_t>(unit), bytes, 8);
    std::uint16_t back[8] = {};
    const bool held = length > 0 && os::multibyte_to_wide(code_page, bytes, length, back, 8) == 1 &&
                      back[0] == unit;
    mix(held ? static_cast<unsigned>(static_cast<unsigned char>(bytes[0])) << 8 |
                   static_cast<unsigned char>(length == 2 ? bytes[1] : 0)
             : 0xFFFFFFFFu);
  }
  return hash;
}

// The digests are Windows' own (taken under Wine); the stand-in must give
// the same.
TEST(CodePages, WholeCodePagesAgreeWithWindows) {
  const struct {
    unsigned code_page;
    std::uint64_t digest;
  } pinned[] = {{950, 4579791207124207270ull},
                {936, 10911081350062169977ull},
                {932, 10852336440611675516ull},
                {949, 5287575558889606933ull}};
  for (const auto &p : pinned)
    EXPECT_EQ(behaviour_digest(p.code_page), p.digest) << p.code_page;
}

#if !defined(_WIN32)
// iconv's conversions were taken when the library was built; here they are
// taken again, one character at a time, mended for Windows alike, and held
// to the built tables on every code and every unit: a fault in how they
// were written or laid out, or an iconv that changed since, shows here.
TEST(CodePages, BuiltTablesAgreeWithIconvOnEveryCharacter) {
  using namespace os::posix_code_pages;
  static iconv_characters now;
  static tables expected;
  for (const code_page_info &cp : code_pages) {
    SCOPED_TRACE(cp.iconv_name);
    ASSERT_TRUE(convert_every_character(cp, now));
    expected.to_unit = now.to_unit;
    expected.to_code = now.to_code;
    apply_windows_choices(cp, expected);
    const tables *built = built_tables(cp.number);
    ASSERT_NE(built, nullptr);
    for (unsigned i = 0; i < 0x10000; ++i) {
      ASSERT_EQ(built->to_unit[i], expected.to_unit[i]) << "code " << std::hex << i;
      ASSERT_EQ(built->to_code[i], expected.to_code[i]) << "unit " << std::hex << i;
    }
  }
}
#endif

} // namespace
} // namespace ocrutil::test
