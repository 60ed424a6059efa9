// Internal header: not part of the public interface.
//
// posix_code_page_tables.hpp - the POSIX stand-in's code pages: what it
// knows of the four (iconv names, lead bytes, default characters), the
// tables it converts with, and the form in which iconv's conversions are
// compiled into the library.
//
//   code_page_info, code_pages   the four code pages
//   is_lead                      whether a byte starts a pair
//   tables                       both directions, 64 Ki entries each
//   decode_run, encode_choice,   iconv's conversions as generated when the
//   iconv_page, iconv_pages      library is built
//   apply_windows_choices        where Windows differs from iconv
//   built_tables                 a code page's tables, built on first use
//
// iconv's conversions are taken when the library is built, by
// generator/make_posix_code_page_tables.cpp, one character at a time (some
// 97,000 iconv calls, milliseconds that a process would otherwise spend
// before its first conversion).  A code page's decodings are kept as runs
// of consecutive codes with consecutive units, in code order; its
// encodings as the exceptions to "a unit encodes to the first code that
// decodes to it".  The tests hold the built tables to iconv on every code
// and unit.

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace ocrutil::os::posix_code_pages {

// Table value for a code or unit that does not convert (U+FFFF is not a
// character, and no code of these code pages has 0xFF as its trail byte).
inline constexpr std::uint16_t no_value = 0xFFFF;

struct code_page_info {
  unsigned number;
  const char *iconv_name;
  std::uint16_t default_unit;          // what an undecodable byte string gives
  unsigned char lead_low, lead_high;   // lead byte range
  unsigned char lead_low2, lead_high2; // second range (932), else empty
};

inline constexpr std::array<code_page_info, 4> code_pages{{
    {950, "CP950", 0x003F, 0x81, 0xFE, 1, 0},
    {936, "CP936", 0x003F, 0x81, 0xFE, 1, 0},
    {932, "CP932", 0x30FB, 0x81, 0x9F, 0xE0, 0xFC},
    {949, "CP949", 0x003F, 0x81, 0xFE, 1, 0},
}};

constexpr bool is_lead(const code_page_info &cp, unsigned char b) noexcept {
  return (b >= cp.lead_low && b <= cp.lead_high) || (b >= cp.lead_low2 && b <= cp.lead_high2);
}

struct tables {
  // Index: a single byte b at b, a lead/trail pair at lead * 256 + trail.
  std::array<std::uint16_t, 65536> to_unit;
  // Index: the unit; value: the byte (below 0x100) or the pair.
  std::array<std::uint16_t, 65536> to_code;
};

// Codes code .. code + length - 1 decode to units unit .. unit + length - 1.
struct decode_run {
  std::uint16_t code, unit, length;
};
// The unit encodes to `code` (no_value: it does not encode).
struct encode_choice {
  std::uint16_t unit, code;
};
struct iconv_page {
  unsigned number;
  std::span<const decode_run> decodings;
  std::span<const encode_choice> encodings;
};
// In the order of code_pages; defined in the generated source.
extern const std::array<iconv_page, code_pages.size()> iconv_pages;

// Mends tables made of iconv's conversions where Windows' code page
// differs (posix_code_pages.cpp says where).
void apply_windows_choices(const code_page_info &cp, tables &t) noexcept;

// The tables of code page `number`, built on first use; null for another
// code page.
const tables *built_tables(unsigned number) noexcept;

} // namespace ocrutil::os::posix_code_pages
