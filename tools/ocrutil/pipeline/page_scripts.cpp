// page_scripts.cpp - the tables' look-ups and the code test.
//
//   info_of, script_named, encoding_named, script_of, unicode_setting,
//   other_chinese_setting, default_languages, blank_rule_of, blank_rule_text,
//   is_code_of

#include "pipeline/page_scripts.hpp"
#include "cli/tool_error.hpp"
#include "ocrutil/codes.h"

namespace ocrutil::tool {
namespace {

constexpr unsigned char text_code_unicode = 4;
// Shift-JIS's half-width katakana, one byte each.
constexpr std::uint32_t katakana_first = 0xA1, katakana_last = 0xDF;

} // namespace

// The encoding's number is used directly as the array index, with no range check, so the rows must
// stay in the enum's order.
const encoding_info &info_of(page_encoding e) {
  return encodings[static_cast<std::size_t>(number_of(e))];
}

// Relies on the scripts table being in the order page_script declares its values; a row out of
// place would pair a script with another's encoding.
const script_info &info_of(page_script s) { return scripts[static_cast<std::size_t>(s)]; }

const script_info &script_named(std::string_view name, std::string_view what) {
  for (const script_info &s : scripts)
    if (s.name == name)
      return s;
  // The names in this message are written out by hand, so a script added to the table has to be
  // added here too.
  throw tool_error("bad " + std::string(what) + " " + in_quotes(std::string(name)) +
                   ": expected one of tc, sc, ja, ko");
}

std::optional<page_encoding> encoding_named(std::string_view name) {
  for (const encoding_info &e : encodings)
    if (e.name == name)
      return e.id;
  return std::nullopt;
}

const script_info &script_of(page_encoding e) {
  for (const script_info &s : scripts)
    if (s.encoding == e)
      return s;
  return scripts[0]; // every encoding has its script: not reached
}

std::optional<code_setting> unicode_setting(page_encoding e) {
  if (e != page_encoding::big5 && e != page_encoding::gb)
    return std::nullopt;
  // Text code first, then code type: a GB page gets 4 with 1.
  return code_setting{text_code_unicode, static_cast<unsigned char>(number_of(e))};
}

std::optional<code_setting> other_chinese_setting(const script_info &s) {
  if (!s.other_chinese)
    return std::nullopt;
  // Only the text code changes; the code type stays the page's own. Traditional Chinese gives 1
  // with 0, Simplified Chinese 0 with 1.
  return code_setting{static_cast<unsigned char>(number_of(*s.other_chinese)),
                      static_cast<unsigned char>(number_of(s.encoding))};
}

std::string_view default_languages(const script_info &s, text_direction d) {
  return d == text_direction::vertical ? s.vertical_languages : s.horizontal_languages;
}

// Direction outranks the script's rule: Korean keeps every_space_found across the page but gets
// blanks_aside down it.
blank_rule blank_rule_of(const script_info &s, text_direction d) {
  return d == text_direction::vertical ? blank_rule::blanks_aside : s.blanks;
}

std::string_view blank_rule_text(blank_rule r) {
  return r == blank_rule::blanks_aside
             ? "blanks aside"
             : "blanks aside, and every space of the truth a blank of the text";
}

bool is_code_of(std::uint32_t code, page_encoding e) {
  if (code == 0 || code > 0xFFFF)
    return false;
  if (code < 0x80)
    return true;
  // Single bytes are settled before the maps are asked: 0xB1 passes for Shift-JIS and fails for
  // the other three.
  if (code < 0x100)
    return e == page_encoding::sjis && code >= katakana_first && code <= katakana_last;
  // A double-byte code counts only when its index is above zero; zero or a negative answer means
  // no class.
  const int c = static_cast<int>(code);
  switch (e) {
  case page_encoding::big5: return BIG5_to_index(c) > 0;
  case page_encoding::gb: return GB_to_index(c) > 0;
  case page_encoding::sjis: return SJIS_to_index(c) > 0;
  case page_encoding::ksc: return KSC_to_index(c) > 0;
  }
  return false;
}

} // namespace ocrutil::tool
