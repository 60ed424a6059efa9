// code_setting.cpp - the process-wide code setting and the byte tests.
//
//   SetCodeParameter, GetCodeParameter   store and read the code setting
//   current_text_code, current_code_type the setting for the library itself
//   PRINTABLECHAR                        is a byte printable
//   CChHigh                              is a byte a lead byte
//   DBCS                                 is a code a double-byte code
//
// The setting is two bytes, the text code and the code type, both 0 (BIG5)
// when the library is loaded.  They are stored unchecked: any byte is kept
// and the conversions treat values they do not know as naming nothing.
// Shift-JIS is the only code type whose lead bytes are not simply 0x81 and
// above: 0xA0 to 0xDF are its single-byte katakana.  Note that CChHigh
// never takes 0x80 as a lead byte, while DBCS takes every code from 0x8000
// as double-byte; callers rely on both.

#include "codes/codes.hpp"
#include "ocrutil/codes.h"

namespace ocrutil {
namespace {

unsigned char text_code_setting = 0;
unsigned char code_type_setting = 0;

constexpr unsigned char low_byte(int value) { return static_cast<unsigned char>(value & 0xFF); }

} // namespace

unsigned char current_text_code() noexcept { return text_code_setting; }
unsigned char current_code_type() noexcept { return code_type_setting; }

} // namespace ocrutil

using namespace ocrutil;

extern "C" int SetCodeParameter(int text_code, int code_type) noexcept {
  text_code_setting = low_byte(text_code);
  code_type_setting = low_byte(code_type);
  return 1;
}

extern "C" int GetCodeParameter(unsigned char *text_code_out,
                                unsigned char *code_type_out) noexcept {
  if (text_code_out != nullptr)
    *text_code_out = text_code_setting;
  if (code_type_out != nullptr)
    *code_type_out = code_type_setting;
  return 1;
}

extern "C" int PRINTABLECHAR(int c) noexcept { return low_byte(c) >= 0x20 ? 1 : 0; }

extern "C" int CChHigh(int c) noexcept {
  const unsigned char byte = low_byte(c);
  if (code_type_setting == code_type_sjis)
    return (byte >= 0x81 && byte <= 0x9F) || byte >= 0xE0 ? 1 : 0;
  return byte >= 0x81 ? 1 : 0;
}

extern "C" int DBCS(int code) noexcept {
  const int value = code & 0xFFFF;
  if (code_type_setting == code_type_sjis)
    return (value >= 0x8000 && value < 0xA000) || value >= 0xE000 ? 1 : 0;
  return value >= 0x8000 ? 1 : 0;
}
