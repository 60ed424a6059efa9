// entry_points.cpp - codes of the caller's text code to classes of the code
// type and back, under the current code setting.
//
//   Code_to_index, Code_to_index_for_train,       code to class
//   Code_to_index_for_train_with_offset
//   Index_to_code, Index_to_code_with_offset      class to code
//   CodeToIndex, IndexToCode                      the code type's maps alone
//   wide_to_code, code_to_wide                    one UTF-16 unit <-> a code
//                                                 through the code page
//
// Code to class: a Unicode text code first turns the unit into a code of
// the code type's code page; then BIG5 text under the GB layout (and GB
// text under the BIG5 layout) converts through the BIG5/GB tables, and the
// code type's map gives the class.  Shift-JIS and KSC layouts take only
// their own text code.  Class to code runs the same steps backwards.
//
// The offset pair keeps, for BIG5 text under the GB layout, which of a GB
// character's BIG5 alternatives came in, so the same one goes out.

#include <cstdint>

#include "codes/codes.hpp"
#include "ocrutil/codes.h"
#include "platform/os.hpp"

namespace ocrutil {
namespace {

// Room the code-page conversions are given, as the system calls get it.
constexpr int conversion_room = 8;

unsigned code_page_of(unsigned char code_type) noexcept {
  switch (code_type) {
  case code_type_big5: return 950;
  case code_type_gb: return 936;
  case code_type_sjis: return 932;
  case code_type_ksc: return 949;
  default: return 0;
  }
}

std::uint16_t low16(int code) noexcept { return static_cast<std::uint16_t>(code); }

// The class of a code under the code type, with the text code's
// conversions; the common path of the code-to-class entry points.
int code_to_class(std::uint16_t code, unsigned char text_code, unsigned char code_type) noexcept {
  if (text_code == text_code_unicode)
    code = wide_to_code(code, code_type);
  switch (code_type) {
  case code_type_big5:
    if (text_code == code_type_gb)
      code = GB_to_BIG5s(code);
    return BIG5_to_index(code);
  case code_type_gb:
    if (text_code == code_type_big5)
      code = BIG5_to_GBs(code);
    return GB_to_index(code);
  case code_type_sjis: return text_code == code_type_sjis ? SJIS_to_index(code) : 0;
  case code_type_ksc: return text_code == code_type_ksc ? KSC_to_index(code) : 0;
  default: return 0;
  }
}

// The code of a class under the code type, before the Unicode step; the
// code types 0 to 3 of the class-to-code entry points.
std::uint16_t class_to_code(int index, unsigned char text_code, unsigned char code_type) noexcept {
  switch (code_type) {
  case code_type_big5: {
    const std::uint16_t code = Index_to_BIG5(index);
    return text_code == code_type_gb ? BIG5_to_GBs(code) : code;
  }
  case code_type_gb: {
    const std::uint16_t code = Index_to_GB(index);
    return text_code == code_type_big5 ? GB_to_BIG5s(code) : code;
  }
  case code_type_sjis: return text_code == code_type_sjis ? Index_to_SJIS(index) : 0;
  case code_type_ksc: return text_code == code_type_ksc ? Index_to_KSC(index) : 0;
  default: return 0;
  }
}

std::uint16_t unicode_step(std::uint16_t code, unsigned char text_code,
                           unsigned char code_type) noexcept {
  return text_code == text_code_unicode ? code_to_wide(code, code_type) : code;
}

} // namespace

std::uint16_t code_to_wide(std::uint16_t code, unsigned char code_type) noexcept {
  const unsigned code_page = code_page_of(code_type);
  if (code_page == 0)
    return 0;
  char bytes[2];
  int length = 1;
  if (code < 0x100) {
    bytes[0] = static_cast<char>(code);
  } else {
    bytes[0] = static_cast<char>(code >> 8);
    bytes[1] = static_cast<char>(code & 0xFF);
    length = 2;
  }
  std::uint16_t units[conversion_room];
  const int produced = os::multibyte_to_wide(code_page, bytes, length, units, conversion_room);
  return produced > 0 ? units[0] : 0;
}

std::uint16_t wide_to_code(std::uint16_t unit, unsigned char code_type) noexcept {
  const unsigned code_page = code_page_of(code_type);
  if (code_page == 0)
    return 0;
  char bytes[conversion_room];
  switch (os::wide_to_multibyte(code_page, unit, bytes, conversion_room)) {
  case 1: return static_cast<unsigned char>(bytes[0]);
  case 2:
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[0]) << 8 |
                                      static_cast<unsigned char>(bytes[1]));
  default: return 0;
  }
}

} // namespace ocrutil

using namespace ocrutil;

extern "C" int Code_to_index(int code) noexcept {
  const unsigned char text_code = current_text_code(), code_type = current_code_type();
  if (code_type != code_type_single_byte)
    return code_to_class(low16(code), text_code, code_type);
  std::uint16_t single = low16(code);
  if (text_code == text_code_unicode)
    single = wide_to_code(single, code_type); // no code page: 0
  return DBCS(single) ? 0 : -static_cast<int>(single);
}

extern "C" int Code_to_index_for_train(int code) noexcept {
  return code_to_class(low16(code), current_text_code(), current_code_type());
}

extern "C" int Code_to_index_for_train_with_offset(int code, signed char *offset_out) noexcept {
  if (offset_out != nullptr)
    *offset_out = 0;
  const unsigned char text_code = current_text_code(), code_type = current_code_type();
  if (code_type != code_type_gb || text_code != code_type_big5)
    return code_to_class(low16(code), text_code, code_type);
  const std::uint16_t big5 = low16(code);
  const std::uint16_t gb = BIG5_to_GBs(big5);
  std::uint16_t alternatives[OCR_MAX_ALTERNATIVES] = {};
  const int count = GB_to_BIG5(gb, alternatives);
  for (int i = 0; i < count; ++i) {
    if (alternatives[i] == big5) {
      if (offset_out != nullptr)
        *offset_out = static_cast<signed char>(i);
      break;
    }
  }
  return GB_to_index(gb);
}

extern "C" std::uint16_t Index_to_code(int index) noexcept {
  const unsigned char text_code = current_text_code(), code_type = current_code_type();
  std::uint16_t code = 0;
  if (code_type == code_type_single_byte) {
    // Minus the class is the byte, taken to 16 bits (unsigned arithmetic,
    // so even the most negative class has a defined negation).
    if (index <= -32)
      code = static_cast<std::uint16_t>(0u - static_cast<unsigned>(index));
  } else {
    code = class_to_code(index, text_code, code_type);
  }
  return unicode_step(code, text_code, code_type);
}

extern "C" std::uint16_t Index_to_code_with_offset(int index, signed char offset) noexcept {
  const unsigned char text_code = current_text_code(), code_type = current_code_type();
  if (code_type != code_type_gb || text_code != code_type_big5)
    return unicode_step(class_to_code(index, text_code, code_type), text_code, code_type);
  std::uint16_t alternatives[OCR_MAX_ALTERNATIVES] = {};
  const int count = GB_to_BIG5(Index_to_GB(index), alternatives);
  // No alternative at all gives the BIG5 unconvertible mark (also for an
  // empty list in the table, which leaves 0 in the first place); an offset
  // out of range gives the first alternative.
  if (count == 0)
    return OCR_BIG5_UNCONVERTIBLE;
  return offset >= 0 && offset < count ? alternatives[offset] : alternatives[0];
}

extern "C" int CodeToIndex(int code) noexcept {
  const unsigned char code_type = current_code_type();
  return code_type <= code_type_ksc ? code_to_class(low16(code), code_type, code_type) : 0;
}

extern "C" std::uint16_t IndexToCode(int index) noexcept {
  const unsigned char code_type = current_code_type();
  return code_type <= code_type_ksc ? class_to_code(index, code_type, code_type) : 0;
}
