// convert_command.cpp - `ocrutil convert`: text between BIG5, GB and UTF-8 through
// the library's conversions, with nothing lost in silence.
//
//   convert_command   the subcommand
//
// The input is cut into characters by its encoding's byte shape (a byte
// below 0x80 is one character and passes unchanged); each double-byte or
// Unicode character then goes through the library:
//   BIG5 -> GB   BIG5_to_GB
//   GB -> BIG5   GB_to_BIG5, its first alternative, or with --all every
//                alternative, bracketed when there are several
//   to UTF-8     under text code 4 and the source's code type, the class of
//                the code (CodeToIndex, which reads no text code) back to a
//                UTF-16 unit (Index_to_code)
//   from UTF-8   under text code 4 and the target's code type, the class of
//                the UTF-16 unit (Code_to_index) back to a code (IndexToCode)
//
// Whatever the library puts where the target has no character (the
// double circle of the tables, a space or a NUL for a code the class map
// leaves out, the code page's default '?', a lone byte of a code page
// beyond GB 2312), the tool checks each result before it writes it: the
// tables must say they found an equivalent, a code must be one whole
// character of the target and give the same character back, a Unicode
// form must be a real character.  A character that fails is refused in
// one line that names it, its position and the target, after the text
// before it was written (as iconv does); with --replace it becomes the
// target's mark (BIG5 0xA1B7, GB 0xA1F2, U+25CE, the double circle ◎)
// and the count is told on standard error.  A character beyond U+FFFF is
// one BIG5 and GB lack (the library's classes are UTF-16 units): refused
// or replaced as any other, never cut into a surrogate pair; UTF-8 to
// UTF-8 passes it.
//
// The text is read, converted and written in pieces of convert_piece_bytes
// (a character the end of a piece cuts waits for the next), so the memory
// a conversion takes does not grow with its input.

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

const std::vector<std::string_view> encoding_names = {"big5", "gb", "utf8"};

// Code types of the two Chinese layouts, and the Unicode text code.
constexpr int code_type_big5 = 0;
constexpr int code_type_gb = 1;
constexpr int text_code_unicode = 4;

// The bytes read at a time: large enough that the calls cost nothing
// beside the conversions, small enough that a piece, its characters and
// its output stay far below a megabyte or two.
constexpr std::size_t convert_piece_bytes = 64 * 1024;

// The unconvertible marks, the double circle ◎ in each target.
constexpr std::uint32_t big5_mark = 0xA1B7;
constexpr std::uint32_t gb_mark = 0xA1F2;
constexpr std::uint32_t unicode_mark = 0x25CE;

// GB_to_BIG5 stores up to eight alternatives.
constexpr int max_alternatives = 8;

int code_type_of(text_encoding e) { return e == text_encoding::gb ? code_type_gb : code_type_big5; }

const char *display_name(text_encoding e) {
  switch (e) {
  case text_encoding::big5: return "BIG5";
  case text_encoding::gb: return "GB";
  case text_encoding::utf8: break;
  }
  return "UTF-8";
}

std::uint32_t mark_of(text_encoding e) {
  switch (e) {
  case text_encoding::big5: return big5_mark;
  case text_encoding::gb: return gb_mark;
  case text_encoding::utf8: break;
  }
  return unicode_mark;
}

std::string code_name(std::uint32_t value, text_encoding e) {
  std::string name;
  if (e == text_encoding::utf8)
    appendf(name, "U+%04X", static_cast<unsigned>(value));
  else
    appendf(name, "0x%0*X", value < 0x100 ? 2 : 4, static_cast<unsigned>(value));
  return name;
}

class converter {
public:
  converter(text_encoding from, text_encoding to, bool all, bool replace)
      : from_(from), to_(to), all_(all), replace_(replace) {}

  // Appends c in the target; false when the target has no form for it
  // and there is no --replace.
  bool put(std::string &out, const character &c) {
    if (c.value < 0x80 || from_ == to_) {
      put_in_target(out, c.value);
      return true;
    }
    if (convert(out, c.value))
      return true;
    if (!replace_)
      return false;
    put_in_target(out, mark_of(to_));
    ++replaced_;
    return true;
  }

  std::size_t replaced() const { return replaced_; }

  std::string refusal(const character &c, std::size_t number) const {
    const std::string source =
        from_ == text_encoding::utf8
            ? "character " + code_name(c.value, from_)
            : std::string(display_name(from_)) + " character " + code_name(c.value, from_);
    return source + " at byte " + std::to_string(c.byte) + " (character " + std::to_string(number) +
           ") has no " + display_name(to_) + " form (--replace writes the mark " +
           code_name(mark_of(to_), to_) + " in its place)";
  }

  std::string replacement_note() const {
    return std::to_string(replaced_) + (replaced_ == 1 ? " character" : " characters") +
           " without a " + display_name(to_) + " form written as the mark " +
           code_name(mark_of(to_), to_);
  }

private:
  void put_in_target(std::string &out, std::uint32_t value) const {
    if (to_ == text_encoding::utf8)
      put_utf8(out, value);
    else
      put_code(out, value);
  }

  bool convert(std::string &out, std::uint32_t value) const {
    if (from_ == text_encoding::big5 && to_ == text_encoding::gb) {
      std::uint16_t gb = 0;
      if (BIG5_to_GB(static_cast<int>(value), &gb) != 1 || !whole_code(gb, to_))
        return false;
      put_code(out, gb);
      return true;
    }
    if (from_ == text_encoding::gb && to_ == text_encoding::big5) {
      std::uint16_t alternatives[max_alternatives] = {};
      const int n = GB_to_BIG5(static_cast<int>(value), alternatives);
      if (n < 1)
        return false;
      const int written = all_ ? n : 1;
      for (int k = 0; k < written; ++k)
        if (!whole_code(alternatives[k], to_))
          return false;
      if (written > 1)
        out += '[';
      for (int k = 0; k < written; ++k)
        put_code(out, alternatives[k]);
      if (written > 1)
        out += ']';
      return true;
    }
    if (to_ == text_encoding::utf8) {
      // The class must give the code back (a code of the Hong Kong
      // overlay's cells gives another), and the code page a character:
      // nothing (0), half a pair, the space of a class without a code or
      // the default character of an undecodable code is none.
      const int index = CodeToIndex(static_cast<int>(value));
      if (index == 0 || IndexToCode(index) != value)
        return false;
      const std::uint32_t unit = Index_to_code(index);
      if (unit < 0x80 || (unit >= 0xD800 && unit <= 0xDFFF) || unit == 0xFFFD)
        return false;
      put_utf8(out, unit);
      return true;
    }
    // From UTF-8: a whole character of the target that reads back as the
    // same unit (not the space, NUL or '?' put for what the code page or
    // the class map lacks, nor a lone byte the target cannot read).  No
    // class is a character beyond U+FFFF.
    if (value > 0xFFFF)
      return false;
    const std::uint32_t code = IndexToCode(Code_to_index(static_cast<int>(value)));
    if (code < 0x80 || !whole_code(code, to_))
      return false;
    if (static_cast<std::uint32_t>(Index_to_code(CodeToIndex(static_cast<int>(code)))) != value)
      return false;
    put_code(out, code);
    return true;
  }

  text_encoding from_, to_;
  bool all_, replace_;
  std::size_t replaced_ = 0;
};

void run_convert(session &s) {
  const auto from_name = s.args.value("from");
  const auto to_name = s.args.value("to");
  if (!from_name)
    throw tool_error("missing --from (big5, gb or utf8)");
  if (!to_name)
    throw tool_error("missing --to (big5, gb or utf8)");
  const auto from = static_cast<text_encoding>(parse_choice(*from_name, "--from", encoding_names));
  const auto to = static_cast<text_encoding>(parse_choice(*to_name, "--to", encoding_names));
  const bool all = s.args.has("all");
  if (all && !(from == text_encoding::gb && to == text_encoding::big5))
    throw tool_error("--all lists the BIG5 alternatives of GB text: it needs --from gb --to big5");

  const std::unique_ptr<input_pieces> input = s.input();
  const bool chinese_pair = from != text_encoding::utf8 && to != text_encoding::utf8 && from != to;
  if (chinese_pair)
    s.library.open_converter(s.args.value_or("tables", default_table_dir()));
  if (from == text_encoding::utf8 && to != text_encoding::utf8)
    SetCodeParameter(text_code_unicode, code_type_of(to));
  else if (to == text_encoding::utf8 && from != text_encoding::utf8)
    SetCodeParameter(text_code_unicode, code_type_of(from));

  converter convert(from, to, all, s.args.has("replace"));
  std::vector<char> buffer(convert_piece_bytes);
  std::string piece; // what is left of the last read, then the new bytes
  std::size_t start_byte = 0, start_char = 0;
  for (bool last = false; !last;) {
    const std::size_t n = input->read(buffer.data(), buffer.size());
    last = n == 0;
    piece.append(buffer.data(), n);
    const decoded_piece decoded = decode_piece(piece, from, start_byte, start_char, last);
    std::string out;
    for (std::size_t i = 0; i < decoded.chars.size(); ++i) {
      if (!convert.put(out, decoded.chars[i])) {
        s.stream_out(out);
        throw tool_error(convert.refusal(decoded.chars[i], start_char + i + 1));
      }
    }
    s.stream_out(out);
    if (!decoded.error.empty())
      throw tool_error(decoded.error);
    piece.erase(0, decoded.used);
    start_byte += decoded.used;
    start_char += decoded.chars.size();
  }
  if (convert.replaced() > 0)
    s.io.err += "ocrutil convert: " + convert.replacement_note() + "\n";
}

const command_syntax convert_syntax{
    "convert",
    "",
    0,
    0,
    "convert text between BIG5, GB and UTF-8",
    "Reads standard input, or the file of --in, and writes the converted text to\n"
    "standard output, a piece at a time.  Bytes below 0x80 pass unchanged.  BIG5\n"
    "and GB convert into each other through the tables big5gb.tbx and gbbig5.tbx;\n"
    "--all writes every BIG5 alternative of a GB character, in brackets when there\n"
    "are several.  UTF-8 goes through the library's Unicode code/index conversions,\n"
    "one UTF-16 unit a character (a character beyond U+FFFF has no BIG5 or GB\n"
    "form; UTF-8 to UTF-8 passes it).  A character the target cannot hold (國 is not in GB 2312, "
    "box\n"
    "drawing such as ═ has no BIG5 class) stops the conversion with a message\n"
    "naming it, its position and the target, after the text before it was\n"
    "written (as iconv does); with --replace it is written as the target's mark,\n"
    "the double circle (BIG5 0xA1B7, GB 0xA1F2, U+25CE), and the number replaced is\n"
    "told on standard error.",
    {
        {"from", "CODE", "the input's encoding: big5, gb or utf8"},
        {"to", "CODE", "the output's encoding: big5, gb or utf8"},
        {"tables", "DIR", "the directory of big5gb.tbx and gbbig5.tbx (default: the tool's data/)"},
        {"all", "", "GB to BIG5: every alternative of a character"},
        {"replace", "", "write the target's mark for a character it cannot hold, and go on"},
        {"in", "FILE", "read FILE (a regular file) instead of standard input"},
    }};

} // namespace

const command convert_command{&convert_syntax, run_convert};

} // namespace ocrutil::tool
