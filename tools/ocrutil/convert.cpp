// convert.cpp - `ocrutil convert`: text between BIG5, GB and UTF-8 through
// the library's conversions.
//
//   convert_command   the subcommand
//
// The input is cut into characters by its encoding's byte shape (a byte
// below 0x80 is one character and passes unchanged); each double-byte or
// Unicode character then goes through the library:
//   BIG5 -> GB   BIG5_to_GBs, the GB mark 0xA1F2 where there is no equivalent
//   GB -> BIG5   GB_to_BIG5s, or with --all every alternative of GB_to_BIG5,
//                bracketed when there are several
//   to UTF-8     under text code 4 and the source's code type, the class of
//                the code (CodeToIndex, which reads no text code) back to a
//                UTF-16 unit (Index_to_code)
//   from UTF-8   under text code 4 and the target's code type, the class of
//                the UTF-16 unit (Code_to_index) back to a code (IndexToCode)
// The library takes one UTF-16 unit a character, so a character beyond
// U+FFFF is refused with its position rather than cut into a surrogate pair
// the code pages cannot take.  A unit the code page cannot give back
// (nothing produced, or half of a pair) is written as U+FFFD.

#include <cstdint>
#include <string>
#include <vector>

#include "error.hpp"
#include "ocrutil/codes.h"
#include "output.hpp"
#include "tool.hpp"

namespace ocrutil::tool {
namespace {

enum class encoding { big5, gb, utf8 };
const std::vector<std::string_view> encoding_names = {"big5", "gb", "utf8"};

// Code types of the two Chinese layouts, and the Unicode text code.
constexpr int code_type_big5 = 0;
constexpr int code_type_gb = 1;
constexpr int text_code_unicode = 4;
constexpr std::uint32_t replacement_character = 0xFFFD;

struct character {
  std::uint32_t value; // a code (lead byte high) or a Unicode scalar
  std::size_t byte;    // where it starts, counted from 1
};

std::string hex_byte(unsigned char b) {
  std::string s;
  appendf(s, "0x%02X", b);
  return s;
}

bool big5_trail(unsigned char t) { return (t >= 0x40 && t <= 0x7E) || (t >= 0xA1 && t <= 0xFE); }
bool gb_trail(unsigned char t) { return t >= 0x40 && t <= 0xFE && t != 0x7F; }

std::vector<character> decode_double_byte(const std::string &text, const char *name,
                                          bool (*trail_ok)(unsigned char)) {
  std::vector<character> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out.push_back({lead, i + 1});
      ++i;
      continue;
    }
    if (lead == 0x80 || lead == 0xFF)
      throw tool_error(std::string("bad ") + name + " byte " + hex_byte(lead) + " at byte " +
                       std::to_string(i + 1));
    if (i + 1 >= text.size())
      throw tool_error(std::string("truncated ") + name + " character at byte " +
                       std::to_string(i + 1) + ": the input ends after its lead byte");
    const auto trail = static_cast<unsigned char>(text[i + 1]);
    if (!trail_ok(trail))
      throw tool_error(std::string("bad ") + name + " character " + hex_byte(lead) + " " +
                       hex_byte(trail) + " at byte " + std::to_string(i + 1));
    out.push_back({static_cast<std::uint32_t>(lead << 8 | trail), i + 1});
    i += 2;
  }
  return out;
}

std::vector<character> decode_utf8(const std::string &text) {
  std::vector<character> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    int length = 0;
    std::uint32_t value = 0, minimum = 0;
    if (b0 < 0x80) {
      length = 1, value = b0;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
      length = 2, value = b0 & 0x1Fu, minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      length = 3, value = b0 & 0x0Fu, minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      length = 4, value = b0 & 0x07u, minimum = 0x10000;
    } else {
      throw tool_error("bad UTF-8 byte " + hex_byte(b0) + " at byte " + std::to_string(i + 1));
    }
    if (i + static_cast<std::size_t>(length) > text.size())
      throw tool_error("truncated UTF-8 character at byte " + std::to_string(i + 1));
    for (int k = 1; k < length; ++k) {
      const auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((b & 0xC0) != 0x80)
        throw tool_error("bad UTF-8 character at byte " + std::to_string(i + 1));
      value = value << 6 | (b & 0x3Fu);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
      throw tool_error("bad UTF-8 character at byte " + std::to_string(i + 1));
    if (value > 0xFFFF) {
      std::string what;
      appendf(what, "U+%04X", static_cast<unsigned>(value));
      throw tool_error("character " + what + " at byte " + std::to_string(i + 1) + " (character " +
                       std::to_string(out.size() + 1) +
                       ") lies beyond U+FFFF: the library converts one UTF-16 unit a character");
    }
    out.push_back({value, i + 1});
    i += static_cast<std::size_t>(length);
  }
  return out;
}

void put_code(std::string &out, std::uint32_t code) {
  if (code >= 0x100)
    out += static_cast<char>(code >> 8 & 0xFF);
  out += static_cast<char>(code & 0xFF);
}

void put_utf8(std::string &out, std::uint32_t unit) {
  if (unit == 0 || (unit >= 0xD800 && unit <= 0xDFFF))
    unit = replacement_character;
  if (unit < 0x80) {
    out += static_cast<char>(unit);
  } else if (unit < 0x800) {
    out += static_cast<char>(0xC0 | unit >> 6);
    out += static_cast<char>(0x80 | (unit & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | unit >> 12);
    out += static_cast<char>(0x80 | (unit >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (unit & 0x3F));
  }
}

void put(std::string &out, encoding to, std::uint32_t value) {
  if (to == encoding::utf8)
    put_utf8(out, value);
  else
    put_code(out, value);
}

int code_type_of(encoding e) { return e == encoding::gb ? code_type_gb : code_type_big5; }

void run_convert(session &s) {
  const auto from_name = s.args.value("from");
  const auto to_name = s.args.value("to");
  if (!from_name)
    throw tool_error("missing --from (big5, gb or utf8)");
  if (!to_name)
    throw tool_error("missing --to (big5, gb or utf8)");
  const auto from = static_cast<encoding>(parse_choice(*from_name, "--from", encoding_names));
  const auto to = static_cast<encoding>(parse_choice(*to_name, "--to", encoding_names));
  const bool all = s.args.has("all");
  if (all && !(from == encoding::gb && to == encoding::big5))
    throw tool_error("--all lists the BIG5 alternatives of GB text: it needs --from gb --to big5");

  const std::string text = s.input();
  const std::vector<character> chars = from == encoding::utf8 ? decode_utf8(text)
                                       : from == encoding::big5
                                           ? decode_double_byte(text, "BIG5", big5_trail)
                                           : decode_double_byte(text, "GB", gb_trail);

  const bool chinese_pair = from != encoding::utf8 && to != encoding::utf8 && from != to;
  if (chinese_pair)
    s.library.open_converter(s.args.value_or("tables", default_table_dir()));
  if (from == encoding::utf8 && to != encoding::utf8)
    SetCodeParameter(text_code_unicode, code_type_of(to));
  else if (to == encoding::utf8 && from != encoding::utf8)
    SetCodeParameter(text_code_unicode, code_type_of(from));

  std::string &out = s.io.out;
  for (const character &c : chars) {
    if (c.value < 0x80 || from == to) {
      put(out, to, c.value);
    } else if (from == encoding::big5 && to == encoding::gb) {
      put_code(out, BIG5_to_GBs(static_cast<int>(c.value)));
    } else if (from == encoding::gb && to == encoding::big5 && all) {
      std::uint16_t alternatives[8] = {};
      const int n = GB_to_BIG5(static_cast<int>(c.value), alternatives);
      if (n > 1)
        out += '[';
      for (int k = 0; k < (n > 1 ? n : 1); ++k)
        put_code(out, alternatives[k]);
      if (n > 1)
        out += ']';
    } else if (from == encoding::gb && to == encoding::big5) {
      put_code(out, GB_to_BIG5s(static_cast<int>(c.value)));
    } else if (to == encoding::utf8) {
      put_utf8(out, Index_to_code(CodeToIndex(static_cast<int>(c.value))));
    } else {
      put_code(out, IndexToCode(Code_to_index(static_cast<int>(c.value))));
    }
  }
}

const command_spec convert_spec{
    "convert",
    "",
    0,
    0,
    "convert text between BIG5, GB and UTF-8",
    "Reads standard input, or the file of --in, and writes the converted text to\n"
    "standard output.  Bytes below 0x80 pass unchanged.  BIG5 and GB convert into\n"
    "each other through the tables big5gb.tbx and gbbig5.tbx (a character without\n"
    "an equivalent becomes the target's mark, the double circle); --all writes every\n"
    "BIG5 alternative of a GB character, in brackets when there are several.  UTF-8\n"
    "goes through the library's Unicode code/index conversions, one UTF-16 unit a\n"
    "character: a character beyond U+FFFF is refused with its position, and one the\n"
    "code page cannot represent comes out as its default character '?'.",
    {
        {"from", "CODE", "the input's encoding: big5, gb or utf8"},
        {"to", "CODE", "the output's encoding: big5, gb or utf8"},
        {"tables", "DIR", "the directory of big5gb.tbx and gbbig5.tbx (default: the tool's data/)"},
        {"all", "", "GB to BIG5: every alternative of a character"},
        {"in", "FILE", "read FILE instead of standard input"},
    }};

} // namespace

const command convert_command{&convert_spec, run_convert};

} // namespace ocrutil::tool
