// page_scripts.hpp - the four scripts a page is read in, and what each
// means for the library and the tool.
//
//   page_encoding, encoding_info   BIG5, GB, Shift-JIS, KSC: the number the
//                                  library gives each (code type and text
//                                  code), its code page, its blanks, its
//                                  text file, the mark that stands for a
//                                  character it cannot hold, its language
//   page_script, script_info       tc, sc, ja, ko: the page's encoding, the
//                                  other Chinese encoding it is read back
//                                  in, the recogniser's default languages,
//                                  how its blanks are compared
//   script_named, encoding_named   by the names the options and the truth
//                                  file use
//   page_setting, unicode_setting, other_chinese_setting
//                                  the code settings a page is worked in
//   is_code_of, is_blank_code      codes of an encoding
//
// A page is worked in its own encoding throughout: the text code and the
// code type are both the encoding's number (0/0, 1/1, 2/2, 3/3), so codes
// go straight to the encoding's map.  Unicode is another matter: the
// library converts one UTF-16 unit to a class only under the BIG5 and GB
// code types (text code 4), so the Chinese scripts read back in UTF-8
// through the library, and Japanese and Korean through the tool's own
// conversion of their Shift-JIS and KSC codes (cli/multibyte_text.hpp).

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "cli/session.hpp"
#include "image/line_frame.hpp"

namespace ocrutil::tool {

enum class page_encoding { big5 = 0, gb = 1, sjis = 2, ksc = 3 };

struct encoding_info {
  page_encoding id;
  std::string_view name;  // the truth file's word, the text file's extension, JSON's name
  std::string_view title; // for the report
  int code_page;          // the Windows code page its Unicode text goes through
  std::uint16_t ideographic_space;
  std::string_view file;     // the page's text in it: text.big5, ...
  std::uint32_t mark;        // what stands for a character it cannot hold
  std::string_view language; // a page in it, as Tesseract names the language
  std::string_view tag;      // the same as a language tag of HTML (BCP 47)
};

// The marks are the same character in each, the double circle (BIG5 A1B7
// and GB A1F2 are the library's unconvertible marks).
inline constexpr std::array<encoding_info, 4> encodings{{
    {page_encoding::big5, "big5", "BIG5", 950, 0xA140, "text.big5", 0xA1B7, "chi_tra", "zh-Hant"},
    {page_encoding::gb, "gb", "GB", 936, 0xA1A1, "text.gb", 0xA1F2, "chi_sim", "zh-Hans"},
    {page_encoding::sjis, "sjis", "Shift-JIS", 932, 0x8140, "text.sjis", 0x819D, "jpn", "ja"},
    {page_encoding::ksc, "ksc", "KSC", 949, 0xA1A1, "text.ksc", 0xA1DD, "kor", "ko"},
}};
static_assert(static_cast<int>(encodings[2].id) == 2 && encodings[3].code_page == 949,
              "the table follows the library's numbering of the encodings");

const encoding_info &info_of(page_encoding e);
// The library's number for it: the code type, and the text code of its codes.
constexpr int number_of(page_encoding e) { return static_cast<int>(e); }

enum class page_script { tc, sc, ja, ko };

// How the text read back is compared with the truth's.
enum class blank_rule {
  // Blanks aside: Chinese and Japanese set no spaces between words, and a
  // blank the library finds in a wide gap (beside a Latin word, a digit,
  // punctuation) is a layout fact, not a character; the blanks are counted
  // against the truth's instead.
  blanks_aside,
  // Blanks aside, and every space of the truth a blank of the text (a run
  // of blanks one place): Korean separates its words with spaces, which
  // the library finds from the gaps of the lines across (the Korean space
  // width); it may find one more where a gap inside a word is wide, which
  // the report counts.
  every_space_found,
};

struct script_info {
  page_script id;
  std::string_view name;  // as --script and the truth's script record give it
  std::string_view title; // for the report
  page_encoding encoding;
  // The other Chinese encoding the page is read back in through the
  // library's BIG5/GB tables, if any.
  std::optional<page_encoding> other_chinese;
  // How its text is compared with the truth across the page (down the
  // page every script's is blanks_aside: the library's vertical blanks
  // need an advance of one and a half cells, which a word space never is).
  blank_rule blanks;
  // Tesseract's languages when --lang is not given: for characters read one
  // box at a time or lines read across, and for columns read whole down
  // the page.  Alone they read the corpus better than with eng beside them
  // (one box at a time, on the pages the layout got right: chi_tra 58.4 %
  // against 57.5 %, chi_sim 57.1 against 53.1, jpn 76.4 against 71.5 down
  // and 67.3 against 64.2 across, kor 69.3 against 67.2).
  std::string_view horizontal_languages, vertical_languages;
};

inline constexpr std::array<script_info, 4> scripts{{
    {page_script::tc, "tc", "Traditional Chinese", page_encoding::big5, page_encoding::gb,
     blank_rule::blanks_aside, "chi_tra", "chi_tra_vert"},
    {page_script::sc, "sc", "Simplified Chinese", page_encoding::gb, page_encoding::big5,
     blank_rule::blanks_aside, "chi_sim", "chi_sim_vert"},
    {page_script::ja, "ja", "Japanese", page_encoding::sjis, std::nullopt, blank_rule::blanks_aside,
     "jpn", "jpn_vert"},
    {page_script::ko, "ko", "Korean", page_encoding::ksc, std::nullopt,
     blank_rule::every_space_found, "kor", "kor_vert"},
}};
static_assert(scripts[0].encoding == page_encoding::big5 &&
                  scripts[3].encoding == page_encoding::ksc,
              "each script is read in its own encoding");

const script_info &info_of(page_script s);
// Throws tool_error for a name the table does not hold; what names the
// option or the record ("--script", "the truth's script record").
const script_info &script_named(std::string_view name, std::string_view what);
std::optional<page_encoding> encoding_named(std::string_view name);
// The script whose page is in this encoding (one a script).
const script_info &script_of(page_encoding e);

// The page's own setting: text code and code type both the encoding's.
constexpr code_setting page_setting(page_encoding e) {
  return {static_cast<unsigned char>(number_of(e)), static_cast<unsigned char>(number_of(e))};
}
// Unicode text of the page's classes through the library: the Chinese
// code types only (text code 4); nullopt for Shift-JIS and KSC, whose
// code types convert under their own text code alone.
std::optional<code_setting> unicode_setting(page_encoding e);
// The other Chinese encoding's codes of the page's classes.
std::optional<code_setting> other_chinese_setting(const script_info &s);

std::string_view default_languages(const script_info &s, text_direction d);
blank_rule blank_rule_of(const script_info &s, text_direction d);
// The rule in words, for the report.
std::string_view blank_rule_text(blank_rule r);

// Whether code is a character of the encoding as the library's maps hold
// it: an ASCII byte, a half-width katakana byte of Shift-JIS, or a
// double-byte code the encoding's map gives a class.
bool is_code_of(std::uint32_t code, page_encoding e);
// A blank of the page: the space or the encoding's ideographic space.
inline bool is_blank_code(std::uint32_t code, page_encoding e) {
  return code == ' ' || code == info_of(e).ideographic_space;
}

} // namespace ocrutil::tool
