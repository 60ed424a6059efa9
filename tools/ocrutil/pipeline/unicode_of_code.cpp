// unicode_of_code.cpp - unicode_of_code through the system's code pages.
//
// The code's one or two bytes are converted whole; anything but exactly
// one UTF-16 unit out (an invalid or incomplete sequence, a character
// outside the Basic Multilingual Plane) is no character.

#include "pipeline/unicode_of_code.hpp"

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace ocrutil::tool {
namespace {

constexpr std::uint32_t first_double_byte = 0x100;

#if defined(_WIN32)
std::uint32_t decode(text_encoding e, const char *bytes, int n) {
  const UINT page = e == text_encoding::sjis ? 932 : 949;
  wchar_t units[2] = {};
  const int made = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes, n, units, 2);
  return made == 1 ? static_cast<std::uint32_t>(units[0]) : 0;
}
#else
// One converter a code page for the process's life.
iconv_t converter(text_encoding e) {
  static const iconv_t sjis = iconv_open("UTF-16LE", "CP932");
  static const iconv_t ksc = iconv_open("UTF-16LE", "CP949");
  return e == text_encoding::sjis ? sjis : ksc;
}

std::uint32_t decode(text_encoding e, const char *bytes, int n) {
  const iconv_t cd = converter(e);
  if (cd == reinterpret_cast<iconv_t>(-1))
    return 0;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char in[2] = {bytes[0], n > 1 ? bytes[1] : '\0'};
  unsigned char out[4] = {};
  char *from = in, *to = reinterpret_cast<char *>(out);
  std::size_t left = static_cast<std::size_t>(n), room = sizeof out;
  if (iconv(cd, &from, &left, &to, &room) == static_cast<std::size_t>(-1) || left != 0 ||
      room != sizeof out - 2)
    return 0;
  return static_cast<std::uint32_t>(out[0] | out[1] << 8);
}
#endif

} // namespace

std::uint32_t unicode_of_code(text_encoding e, std::uint32_t code) {
  if (e != text_encoding::sjis && e != text_encoding::ksc)
    return 0;
  const char bytes[2] = {static_cast<char>(code >= first_double_byte ? code >> 8 & 0xFF : code),
                         static_cast<char>(code & 0xFF)};
  return code == 0 ? 0 : decode(e, bytes, code >= first_double_byte ? 2 : 1);
}

} // namespace ocrutil::tool
