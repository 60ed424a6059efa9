// text.cpp - read_text: decoding (UTF-8 by hand, BIG5 through code page
// 950), then lines and markup.

#include "text.hpp"

#include <iconv.h>

#include "failure.hpp"
#include "script.hpp"

namespace ocrutil::render {
namespace {

struct decoded {
  char32_t c;
  int line, column;
};

// One UTF-8 sequence at bytes[i]; 0 length for a malformed one (an
// overlong form, a surrogate, beyond U+10FFFF, or cut short).
std::size_t utf8_sequence(std::string_view bytes, std::size_t i, char32_t &c) {
  const auto b0 = static_cast<unsigned char>(bytes[i]);
  std::size_t length = 0;
  char32_t least = 0;
  if (b0 < 0x80) {
    c = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    length = 2, c = b0 & 0x1Fu, least = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, c = b0 & 0x0Fu, least = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, c = b0 & 0x07u, least = 0x10000;
  } else {
    return 0;
  }
  if (i + length > bytes.size())
    return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(bytes[i + k]);
    if ((b & 0xC0) != 0x80)
      return 0;
    c = c << 6 | (b & 0x3Fu);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
    return 0;
  return length;
}

// The characters of bytes from `i` on, each with its line and column;
// next(i, c) gives the length of the character at i (0 when there is
// none: the text is not in the encoding `name`) and the character.
template <typename Next>
std::vector<decoded> decode(std::string_view bytes, std::size_t i, const char *name, Next &&next) {
  std::vector<decoded> out;
  int line = 1, column = 1;
  while (i < bytes.size()) {
    char32_t c = 0;
    const std::size_t n = next(i, c);
    if (n == 0)
      throw failure(at_place(line, column) + "not " + name + " (see --encoding)");
    out.push_back({c, line, column});
    i += n;
    if (c == U'\n')
      ++line, column = 1;
    else
      ++column;
  }
  return out;
}

std::vector<decoded> decode_utf8(std::string_view bytes) {
  // A byte order mark is no character.
  const std::size_t start = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  return decode(bytes, start, "UTF-8",
                [&](std::size_t i, char32_t &c) { return utf8_sequence(bytes, i, c); });
}

std::vector<decoded> decode_big5(std::string_view bytes) {
  iconv_t cd = iconv_open("UTF-32LE", "CP950");
  if (cd == reinterpret_cast<iconv_t>(-1))
    throw failure("this C library cannot convert from code page CP950");
  struct closer {
    iconv_t cd;
    ~closer() { iconv_close(cd); }
  } close{cd};
  return decode(bytes, 0, "BIG5", [&](std::size_t i, char32_t &c) -> std::size_t {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const std::size_t n = lead >= 0x81 && lead <= 0xFE ? 2 : 1;
    if (i + n > bytes.size())
      return 0;
    char in[2] = {bytes[i], n == 2 ? bytes[i + 1] : '\0'};
    unsigned char utf32[8] = {};
    char *in_p = in, *out_p = reinterpret_cast<char *>(utf32);
    std::size_t in_left = n, out_left = sizeof utf32;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in_p, &in_left, &out_p, &out_left) != 0 || sizeof utf32 - out_left != 4)
      return 0;
    c = utf32[0] | utf32[1] << 8 | utf32[2] << 16 | static_cast<char32_t>(utf32[3]) << 24;
    return n;
  });
}

} // namespace

page_text read_text(std::string_view bytes, text_encoding encoding) {
  const std::vector<decoded> chars =
      encoding == text_encoding::utf8 ? decode_utf8(bytes) : decode_big5(bytes);
  page_text text;
  text.lines.push_back({1, {}});
  // The opening brace of a pair being read, and how many characters it
  // holds so far.
  const decoded *open = nullptr;
  int held = 0;
  auto refuse_pair = [&](const decoded &at) {
    return failure(at_place(at.line, at.column) +
                   "a touching pair is two characters that are not blanks, in braces: {XY}");
  };
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const decoded &d = chars[i];
    if (d.c == U'\r' && i + 1 < chars.size() && chars[i + 1].c == U'\n')
      continue;
    if (d.c == U'\n') {
      if (open)
        throw refuse_pair(*open);
      text.lines.push_back({d.line + 1, {}});
      continue;
    }
    if (d.c == U'{') {
      if (open)
        throw refuse_pair(d);
      open = &d, held = 0;
      continue;
    }
    if (d.c == U'}') {
      if (!open || held != 2)
        throw refuse_pair(open ? *open : d);
      open = nullptr;
      continue;
    }
    if (d.c < 0x20 || d.c == 0x7F || (d.c >= 0x80 && d.c < 0xA0) || d.c == 0xFEFF)
      throw failure(at_place(d.line, d.column) + "the control character " + describe_char(d.c) +
                    " has no place on a page");
    if (open) {
      if (is_blank(d.c) || ++held > 2)
        throw refuse_pair(*open);
    }
    text_char c{d.c, d.line, d.column, open != nullptr && held == 1};
    text.lines.back().chars.push_back(c);
  }
  if (open)
    throw refuse_pair(*open);
  // The line after the file's last line feed is no line.
  if (text.lines.size() > 1 && text.lines.back().chars.empty())
    text.lines.pop_back();
  return text;
}

} // namespace ocrutil::render
