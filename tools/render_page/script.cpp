// script.cpp - script_named, page_encoder, utf8_of, describe_char.

#include "script.hpp"

#include <iconv.h>

#include <cstdio>

#include "failure.hpp"
#include "ocrutil/codes.h"

namespace ocrutil::render {

// Finds a script's row in the table by name, and turns characters into 16-bit codes of that
// script's code page, refusing with a place in the text those the page cannot carry. A
// page_encoder opens one converter when it is built and uses it for each code_of call until it is
// destroyed. Bad names, a missing converter and refused characters all end in a thrown failure,
// whose message about a character is worded by describe_char on top of utf8_of.
const script_info &script_named(std::string_view name) {
  for (const script_info &s : scripts)
    if (s.name == name)
      return s;
  throw failure("unknown --script " + quoted(std::string(name)) + " (tc, sc, ja or ko)");
}

// Only a reference to script is kept, so the script_info must outlive the encoder; a row from
// script_named does, as the table is static.
page_encoder::page_encoder(const script_info &script) : script_(script) {
  const std::string page(script.code_page);
  iconv_t cd = iconv_open(page.c_str(), "UTF-32LE");
  if (cd == reinterpret_cast<iconv_t>(-1))
    throw failure("this C library cannot convert to code page " + page);
  to_page_ = cd;
}

page_encoder::~page_encoder() { iconv_close(static_cast<iconv_t>(to_page_)); }

std::uint16_t page_encoder::code_of(char32_t c, int line, int column) {
  // The bytes are laid low first by hand to match UTF-32LE whatever the host's byte order: U+570B
  // becomes 0B 57 00 00.
  unsigned char in[4] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                         static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 24)};
  unsigned char out[8] = {};
  char *in_p = reinterpret_cast<char *>(in);
  char *out_p = reinterpret_cast<char *>(out);
  std::size_t in_left = sizeof in, out_left = sizeof out;
  const auto cd = static_cast<iconv_t>(to_page_);
  iconv(cd, nullptr, nullptr, nullptr, nullptr); // no shift state carried over
  const std::size_t converted = iconv(cd, &in_p, &in_left, &out_p, &out_left);
  const std::size_t bytes = sizeof out - out_left;
  // iconv counts characters it replaced rather than converted exactly;
  // any such is as good as missing.
  if (converted != 0 || in_left != 0 || bytes == 0 || bytes > 2)
    throw failure(at_place(line, column) + describe_char(c) + " is not in " +
                  std::string(script_.charset) + " (--script " + std::string(script_.name) + ")");
  // Two bytes join with the lead byte high, so 87 F8 gives 0x87F8; a single byte stays below
  // 0x100.
  const std::uint16_t code = bytes == 1 ? out[0] : static_cast<std::uint16_t>(out[0] << 8 | out[1]);
  // The maps read the code type alone; the code setting is this program's.
  SetCodeParameter(script_.code_type, script_.code_type);
  // Index 0 counts as having no class, so a character the code page converts can still be refused
  // here.
  if (CodeToIndex(code) == 0) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", code);
    throw failure(at_place(line, column) + describe_char(c) + " is not in " +
                  std::string(script_.charset) + " (--script " + std::string(script_.name) +
                  "): its code " + hex + " in code page " + std::string(script_.code_page) +
                  " has no class");
  }
  return code;
}

std::string utf8_of(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | c >> 6);
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+570B comes this way: E0 | 5, 80 | 1C and 80 | 0B give E5 9C 8B.
    s += static_cast<char>(0xE0 | c >> 12);
    s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | c >> 18);
    s += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

std::string describe_char(char32_t c) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
  // A raw control character would disturb the message, so it is given by number alone: a line feed
  // is U+000A.
  if (c < 0x20 || c == 0x7F)
    return hex;
  return utf8_of(c) + " (" + hex + ")";
}

} // namespace ocrutil::render
