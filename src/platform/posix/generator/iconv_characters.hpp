// Internal header: not part of the public interface.
//
// iconv_characters.hpp - iconv's conversion of every character of one of
// the code pages 950, 936, 932 and 949, one character at a time: what the
// POSIX layer converts with.  make_posix_code_page_tables runs it when the
// library is built; the tests run it again to hold the built tables to it.
//
//   iconv_characters          both directions, 64 Ki entries each
//   convert_every_character   fills them from iconv
//
// Every single byte, every lead/trail pair and every UTF-16 unit but the
// surrogates is converted on its own, through one descriptor per
// direction reset before each character: a character is what converts
// whole, into one unit (decoding) or one or two bytes (encoding).

#pragma once

#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/posix/posix_code_page_tables.hpp"

namespace ocrutil::os::posix_code_pages {

// Index and values as in `tables`, no_value where iconv does not convert.
struct iconv_characters {
  std::array<std::uint16_t, 65536> to_unit, to_code;
};

namespace iconv_detail {

// One character through an open descriptor: true when all the input was
// consumed and produced 1 to `want` output bytes.
inline bool convert(iconv_t cd, const char *in, std::size_t in_length, char *out, std::size_t want,
                    std::size_t &produced) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr); // reset any shift state
  char *in_ptr = const_cast<char *>(in);
  char buffer[16];
  char *out_ptr = buffer;
  std::size_t in_left = in_length, out_left = sizeof buffer;
  if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1) ||
      in_left != 0)
    return false;
  produced = sizeof buffer - out_left;
  if (produced == 0 || produced > want)
    return false;
  std::memcpy(out, buffer, produced);
  return true;
}

inline bool decode_all(const code_page_info &cp, iconv_characters &c) {
  iconv_t cd = iconv_open("UTF-16LE", cp.iconv_name);
  if (cd == reinterpret_cast<iconv_t>(-1))
    return false;
  auto store = [&](const char *in, std::size_t n, unsigned index) {
    char out[2];
    std::size_t produced = 0;
    if (convert(cd, in, n, out, 2, produced) && produced == 2)
      c.to_unit[index] = static_cast<std::uint16_t>(static_cast<unsigned char>(out[0]) |
                                                    static_cast<unsigned char>(out[1]) << 8);
  };
  for (unsigned b = 0; b < 256; ++b) {
    if (is_lead(cp, static_cast<unsigned char>(b))) {
      for (unsigned trail = 0; trail < 256; ++trail) {
        const char pair[2] = {static_cast<char>(b), static_cast<char>(trail)};
        store(pair, 2, b << 8 | trail);
      }
    } else {
      const char single = static_cast<char>(b);
      store(&single, 1, b);
    }
  }
  iconv_close(cd);
  return true;
}

inline bool encode_all(const code_page_info &cp, iconv_characters &c) {
  iconv_t cd = iconv_open(cp.iconv_name, "UTF-16LE");
  if (cd == reinterpret_cast<iconv_t>(-1))
    return false;
  for (unsigned unit = 0; unit < 65536; ++unit) {
    if (unit >= 0xD800 && unit <= 0xDFFF)
      continue; // a lone surrogate is no character
    const char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    char out[2];
    std::size_t produced = 0;
    if (!convert(cd, in, 2, out, 2, produced))
      continue;
    c.to_code[unit] = produced == 1
                          ? static_cast<unsigned char>(out[0])
                          : static_cast<std::uint16_t>(static_cast<unsigned char>(out[0]) << 8 |
                                                       static_cast<unsigned char>(out[1]));
  }
  iconv_close(cd);
  return true;
}

} // namespace iconv_detail

// False when iconv cannot open the code page in both directions.
inline bool convert_every_character(const code_page_info &cp, iconv_characters &c) {
  c.to_unit.fill(no_value);
  c.to_code.fill(no_value);
  return iconv_detail::decode_all(cp, c) && iconv_detail::encode_all(cp, c);
}

} // namespace ocrutil::os::posix_code_pages
