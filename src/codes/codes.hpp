// Internal header: not part of the public interface.
//
// codes.hpp - what the rest of the library uses of the character codes:
// the current code setting and the kanji test of the sub-block statistics.
//
//   current_text_code, current_code_type   the code setting in force
//   is_kanji_char                          is a character an ideograph
//   wide_to_code, code_to_wide             one UTF-16 unit <-> a code of
//                                          the code type's code page
//
// The code setting is read afresh on every call; nothing derived from it
// may be cached, because the engine may change it between any two calls.

#pragma once

#include <cstdint>

#include "ocrutil/types.h"

namespace ocrutil {

// Code type values (the layout the recognizer's classes follow).  The
// first four are also the encoding numbers of the maps and of patching.
inline constexpr unsigned char code_type_big5 = 0;
inline constexpr unsigned char code_type_gb = 1;
inline constexpr unsigned char code_type_sjis = 2;
inline constexpr unsigned char code_type_ksc = 3;
inline constexpr unsigned char code_type_single_byte = 255;

// Text code values (the encoding of the codes callers exchange); 0 to 3 as
// the code types, and this one for single UTF-16 code units.
inline constexpr unsigned char text_code_unicode = 4;

unsigned char current_text_code() noexcept;
unsigned char current_code_type() noexcept;

// 1 when `node` is a double-byte character (char_type 1) whose first
// candidate, reverse-patched under `code_type` (widened from the signed
// byte, so 255 arrives as -1 and names no encoding), is `min_class` or
// above; else 0.  Callers pass the first class after the symbol rows of the
// layout (281 Shift-JIS, 1411 KSC, 1 otherwise) so that symbols, kana and
// the symbol classes do not count.  `node` must be a valid node.
int is_kanji_char(const CHAR_NODE *node, int min_class, signed char code_type) noexcept;

// The code of one UTF-16 unit in the code page of `code_type` (950, 936,
// 932, 949 for 0 to 3): the byte, or lead * 256 + trail; the code page's
// default character for a unit it cannot hold; 0 for any other code type.
std::uint16_t wide_to_code(std::uint16_t unit, unsigned char code_type) noexcept;
// The first UTF-16 unit of a code (one byte below 0x100, else lead and
// trail) in that code page; the default character for what the code page
// cannot decode; 0 for any other code type.
std::uint16_t code_to_wide(std::uint16_t code, unsigned char code_type) noexcept;

} // namespace ocrutil
