// multibyte_text.cpp - code_page_text over iconv (POSIX) or the Win32
// code page functions (Windows).
//
//   code_page_text::code_page_text, ~code_page_text, unicode_of, code_of
//
// Each conversion takes one character: the code's one or two bytes, or one
// scalar.  A conversion that stops short, leaves input, replaces what it
// cannot map or yields more than one character counts as none, so that a
// character is never stood in for by another.

#include <string>

#include "cli/multibyte_text.hpp"
#include "cli/tool_error.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace ocrutil::tool {
namespace {

// The bytes of a code, lead byte first; returns how many.
int bytes_of(std::uint32_t code, char out[2]) {
  if (code < 0x100) {
    out[0] = static_cast<char>(code);
    return 1;
  }
  out[0] = static_cast<char>(code >> 8 & 0xFF);
  out[1] = static_cast<char>(code & 0xFF);
  return 2;
}

std::uint32_t code_from(const unsigned char *bytes, std::size_t n) {
  if (n == 1)
    return bytes[0];
  if (n == 2)
    return static_cast<std::uint32_t>(bytes[0] << 8 | bytes[1]);
  return 0;
}

bool valid_scalar(std::uint32_t s) { return s != 0 && s <= 0x10FFFF && (s < 0xD800 || s > 0xDFFF); }

} // namespace

#ifdef _WIN32

code_page_text::code_page_text(int code_page) : code_page_(code_page) {
  if (!IsValidCodePage(static_cast<UINT>(code_page)))
    throw tool_error("this system has no code page " + std::to_string(code_page));
}

code_page_text::~code_page_text() = default;

std::uint32_t code_page_text::unicode_of(std::uint32_t code) const {
  if (code == 0 || code > 0xFFFF)
    return 0;
  char in[2];
  const int n = bytes_of(code, in);
  wchar_t out[4] = {};
  const int units =
      MultiByteToWideChar(static_cast<UINT>(code_page_), MB_ERR_INVALID_CHARS, in, n, out, 4);
  if (units == 1 && (out[0] < 0xD800 || out[0] > 0xDFFF))
    return out[0];
  if (units == 2 && out[0] >= 0xD800 && out[0] <= 0xDBFF && out[1] >= 0xDC00 && out[1] <= 0xDFFF)
    return 0x10000 + ((static_cast<std::uint32_t>(out[0]) - 0xD800) << 10) +
           (static_cast<std::uint32_t>(out[1]) - 0xDC00);
  return 0;
}

std::uint32_t code_page_text::code_of(std::uint32_t scalar) const {
  if (!valid_scalar(scalar))
    return 0;
  wchar_t in[2];
  int units = 1;
  if (scalar < 0x10000) {
    in[0] = static_cast<wchar_t>(scalar);
  } else {
    in[0] = static_cast<wchar_t>(0xD800 + ((scalar - 0x10000) >> 10));
    in[1] = static_cast<wchar_t>(0xDC00 + ((scalar - 0x10000) & 0x3FF));
    units = 2;
  }
  unsigned char out[8] = {};
  BOOL used_default = FALSE;
  const int n =
      WideCharToMultiByte(static_cast<UINT>(code_page_), WC_NO_BEST_FIT_CHARS, in, units,
                          reinterpret_cast<char *>(out), sizeof out, nullptr, &used_default);
  if (used_default)
    return 0;
  return code_from(out, n > 0 ? static_cast<std::size_t>(n) : 0);
}

#else

namespace {

std::string iconv_name(int code_page) { return "CP" + std::to_string(code_page); }

// One character through a descriptor; the bytes it produced.
std::size_t convert(void *descriptor, const char *in, std::size_t in_size, unsigned char *out,
                    std::size_t out_size) {
  const auto cd = static_cast<iconv_t>(descriptor);
  iconv(cd, nullptr, nullptr, nullptr, nullptr); // no shift state carried over
  char *in_p = const_cast<char *>(in);
  char *out_p = reinterpret_cast<char *>(out);
  std::size_t in_left = in_size, out_left = out_size;
  const std::size_t replaced = iconv(cd, &in_p, &in_left, &out_p, &out_left);
  // iconv counts the characters it replaced rather than converted exactly.
  if (replaced != 0 || in_left != 0)
    return 0;
  return out_size - out_left;
}

} // namespace

code_page_text::code_page_text(int code_page) : code_page_(code_page) {
  const std::string name = iconv_name(code_page);
  const iconv_t to = iconv_open("UTF-32LE", name.c_str());
  const iconv_t from = iconv_open(name.c_str(), "UTF-32LE");
  const auto failed = reinterpret_cast<iconv_t>(-1);
  if (to == failed || from == failed) {
    if (to != failed)
      iconv_close(to);
    if (from != failed)
      iconv_close(from);
    throw tool_error("this system's iconv cannot convert code page " + name);
  }
  to_unicode_ = to;
  from_unicode_ = from;
}

code_page_text::~code_page_text() {
  iconv_close(static_cast<iconv_t>(to_unicode_));
  iconv_close(static_cast<iconv_t>(from_unicode_));
}

std::uint32_t code_page_text::unicode_of(std::uint32_t code) const {
  if (code == 0 || code > 0xFFFF)
    return 0;
  char in[2];
  const int n = bytes_of(code, in);
  unsigned char out[16] = {};
  if (convert(to_unicode_, in, static_cast<std::size_t>(n), out, sizeof out) != 4)
    return 0;
  const std::uint32_t s =
      static_cast<std::uint32_t>(out[0]) | static_cast<std::uint32_t>(out[1]) << 8 |
      static_cast<std::uint32_t>(out[2]) << 16 | static_cast<std::uint32_t>(out[3]) << 24;
  return valid_scalar(s) ? s : 0;
}

std::uint32_t code_page_text::code_of(std::uint32_t scalar) const {
  if (!valid_scalar(scalar))
    return 0;
  const char in[4] = {static_cast<char>(scalar & 0xFF), static_cast<char>(scalar >> 8 & 0xFF),
                      static_cast<char>(scalar >> 16 & 0xFF), static_cast<char>(scalar >> 24)};
  unsigned char out[8] = {};
  return code_from(out, convert(from_unicode_, in, sizeof in, out, sizeof out));
}

#endif

} // namespace ocrutil::tool
