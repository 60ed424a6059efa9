// script_codes.hpp - characters of a page's script as the library's
// classes, and classes back as characters, in whichever of the page's
// encoding and Unicode they come.
//
//   class_of_code     a code of the page's encoding: Code_to_index under
//                     the page's own setting
//   class_of_utf8     one character of UTF-8 text (a recogniser's reading):
//                     the Chinese scripts through the library's Unicode
//                     entry point (its UTF-16 unit, text code 4), Japanese
//                     and Korean through the tool's conversion to Shift-JIS
//                     or KSC, then Code_to_index under text code 2 or 3
//   unicode_of_code   a code of the page's encoding as a Unicode scalar
//                     (the library under text code 4 for BIG5 and GB, the
//                     tool's conversion for Shift-JIS and KSC)
//   utf8_of_text      a whole text of the page's encoding as UTF-8, the
//                     same way
//
// Each function sets the code setting it needs and gives the one it found
// back before it returns; the pipeline times the calls as library work.
// A character with no class, or no code, gives 0: a character the code
// page lacks never stands in as its default character.

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pipeline/page_scripts.hpp"

namespace ocrutil::tool {

int class_of_code(std::uint32_t code, page_encoding e);
// The class of the text when it is one character, else 0.
int class_of_utf8(std::string_view utf8, page_encoding e);
std::uint32_t unicode_of_code(std::uint32_t code, page_encoding e);
// Throws tool_error naming the byte where the text is no text of the
// encoding; a character with no Unicode form becomes U+FFFD.
std::string utf8_of_text(const std::string &text, page_encoding e);

} // namespace ocrutil::tool
