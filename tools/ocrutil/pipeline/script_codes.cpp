// script_codes.cpp - classes and Unicode of a page's characters.
//
//   class_of_code, class_of_utf8, unicode_of_code, utf8_of_text
//
// Shift-JIS and KSC go through one converter of their code page a thread,
// opened when first needed and kept, so that a page of a thousand
// characters opens it once.

#include <memory>

#include "cli/characters.hpp"
#include "cli/multibyte_text.hpp"
#include "cli/tool_error.hpp"
#include "ocrutil/codes.h"
#include "pipeline/script_codes.hpp"

namespace ocrutil::tool {
namespace {

static_assert(static_cast<int>(double_byte::sjis) == number_of(page_encoding::sjis) &&
                  static_cast<int>(double_byte::ksc) == number_of(page_encoding::ksc),
              "the decoder's encodings in the library's numbering");

// What Code_to_index gives a Unicode character its code page lacks: the
// class of the default character '?' (single-byte classes are minus the
// byte).
constexpr int default_character_class = -'?';

const code_page_text &converter_of(page_encoding e) {
  thread_local std::unique_ptr<code_page_text> open[encodings.size()];
  std::unique_ptr<code_page_text> &c = open[static_cast<std::size_t>(number_of(e))];
  if (!c)
    c = std::make_unique<code_page_text>(info_of(e).code_page);
  return *c;
}

// The one scalar a text holds, or 0.
std::uint32_t single_scalar(std::string_view utf8) {
  try {
    const std::vector<character> chars = decode_utf8(std::string(utf8));
    return chars.size() == 1 ? chars[0].value : 0;
  } catch (const tool_error &) {
    return 0; // not UTF-8, or beyond the library's one unit
  }
}

} // namespace

int class_of_code(std::uint32_t code, page_encoding e) {
  if (code == 0 || code > 0xFFFF)
    return 0;
  const scoped_code_setting page(page_setting(e));
  return Code_to_index(static_cast<int>(code));
}

int class_of_utf8(std::string_view utf8, page_encoding e) {
  const std::uint32_t scalar = single_scalar(utf8);
  if (scalar == 0)
    return 0;
  if (scalar < 0x80) // ASCII is the same byte in every encoding
    return class_of_code(scalar, e);
  if (const std::optional<code_setting> unicode = unicode_setting(e)) {
    const scoped_code_setting setting(*unicode);
    const int index = Code_to_index(static_cast<int>(scalar));
    return index == default_character_class ? 0 : index;
  }
  return class_of_code(converter_of(e).code_of(scalar), e);
}

std::uint32_t unicode_of_code(std::uint32_t code, page_encoding e) {
  if (code < 0x80)
    return code;
  if (const std::optional<code_setting> unicode = unicode_setting(e)) {
    const scoped_code_setting setting(*unicode);
    return Index_to_code(CodeToIndex(static_cast<int>(code)));
  }
  return converter_of(e).unicode_of(code);
}

std::string utf8_of_text(const std::string &text, page_encoding e) {
  std::string out;
  for (const character &c : decode_double_byte(text, static_cast<double_byte>(number_of(e))))
    put_utf8(out, unicode_of_code(c.value, e));
  return out;
}

} // namespace ocrutil::tool
