// unicode_of_code.hpp - a Shift-JIS or KSC code as a UTF-16 unit, by the
// tool's own decoding.
//
//   unicode_of_code   the code's character, or 0 when it has none
//
// The library converts Shift-JIS and KSC classes only under their own
// text code, never under text code 4 (Unicode), so the tool decodes the
// codes of a Japanese or Korean page itself: through iconv's CP932 and
// CP949 on POSIX, MultiByteToWideChar with code pages 932 and 949 on
// Windows (the code pages the library's own conversions use).  BIG5 and GB
// go through the library and are not taken here.

#pragma once

#include <cstdint>

#include "pipeline/page_snapshot.hpp"

namespace ocrutil::tool {

// code: lead byte high, or a single byte; 0 for BIG5 and GB, and for a
// code the code page does not hold.
std::uint32_t unicode_of_code(text_encoding e, std::uint32_t code);

} // namespace ocrutil::tool
