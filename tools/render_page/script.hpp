// script.hpp - the four scripts a page can be set in, and the codes of its
// characters in the page's encoding.
//
//   script_info     what a script means: its encoding, code page, the
//                   library's code type and the language the font shapes for
//   script_named    tc, sc, ja or ko
//   page_encoder    a character to its code in the page's encoding, refused
//                   unless the library's encoding map has a class for it
//   utf8_of         a character as UTF-8, for messages
//
// A code is the library's: 16 bits, the lead byte high, a single-byte
// character below 0x100.  The code pages are the ones the library converts
// Unicode text through (950, 936, 932, 949); a character is accepted only
// when the code page holds it and the code type's map (CodeToIndex under
// that code type) gives it a class, so that a page never carries a
// character the engine could not be trained on.  Code page 936 holds all
// of GBK, for example, but the GB map classes GB 2312 alone: 國 (0x87F8 in
// 936) is refused under sc.

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ocrutil::render {

enum class script_id { tc, sc, ja, ko };

struct script_info {
  script_id id;
  std::string_view name;      // as --script takes it
  std::string_view encoding;  // as the truth's encoding record gives it
  std::string_view charset;   // for messages
  std::string_view code_page; // iconv's name for it
  int code_type;              // the library's code type (and text code)
  std::string_view language;  // BCP 47, for the font's localised forms
};

inline constexpr std::array<script_info, 4> scripts{{
    {script_id::tc, "tc", "big5", "BIG5", "CP950", 0, "zh-TW"},
    {script_id::sc, "sc", "gb", "GB 2312", "CP936", 1, "zh-CN"},
    {script_id::ja, "ja", "sjis", "JIS X 0208 (Shift-JIS)", "CP932", 2, "ja"},
    {script_id::ko, "ko", "ksc", "KS X 1001 (KSC)", "CP949", 3, "ko"},
}};
static_assert(scripts[0].code_type == 0 && scripts[3].code_type == 3,
              "the table follows the library's code type numbering");

// Throws failure for a name other than tc, sc, ja, ko.
const script_info &script_named(std::string_view name);

class page_encoder {
public:
  explicit page_encoder(const script_info &script);
  ~page_encoder();
  page_encoder(const page_encoder &) = delete;
  page_encoder &operator=(const page_encoder &) = delete;

  // The character's code; throws failure (with the place given) when the
  // code page lacks it or the map has no class for its code.
  std::uint16_t code_of(char32_t c, int line, int column);

private:
  const script_info &script_;
  void *to_page_; // iconv_t, kept out of this header
};

std::string utf8_of(char32_t c);
// "國 (U+570B)"
std::string describe_char(char32_t c);

} // namespace ocrutil::render
