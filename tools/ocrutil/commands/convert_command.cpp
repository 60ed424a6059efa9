// convert_command.cpp - `ocrutil convert`: text between BIG5, GB and UTF-8 through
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

#include "cli/characters.hpp"
#include "cli/formatting.hpp"
#include "cli/tool.hpp"
#include "cli/tool_error.hpp"
#include "ocrutil/codes.h"

namespace ocrutil::tool {
namespace {

enum class encoding { big5, gb, utf8 };
const std::vector<std::string_view> encoding_names = {"big5", "gb", "utf8"};

// Code types of the two Chinese layouts, and the Unicode text code.
constexpr int code_type_big5 = 0;
constexpr int code_type_gb = 1;
constexpr int text_code_unicode = 4;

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
                                           ? decode_double_byte(text, double_byte::big5)
                                           : decode_double_byte(text, double_byte::gb);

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

const command_syntax convert_syntax{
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

const command convert_command{&convert_syntax, run_convert};

} // namespace ocrutil::tool
