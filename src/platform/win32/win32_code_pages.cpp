// win32_code_pages.cpp - single characters of the code pages 950, 936, 932 and
// 949 to and from UTF-16, through the system's own tables.
//
//   multibyte_to_wide  MultiByteToWideChar with MB_PRECOMPOSED
//   wide_to_multibyte  WideCharToMultiByte with WC_COMPOSITECHECK
//
// Neither call is asked for a default character of its own, so what a
// code page cannot represent comes out as that code page's default
// character, and neither refuses invalid input.

#include <windows.h>

#include "platform/os.hpp"

namespace ocrutil::os {

static_assert(sizeof(WCHAR) == sizeof(std::uint16_t));

int multibyte_to_wide(unsigned code_page, const char *bytes, int length, std::uint16_t *units,
                      int capacity) noexcept {
  if (bytes == nullptr || length <= 0 || units == nullptr || capacity <= 0)
    return 0;
  return MultiByteToWideChar(code_page, MB_PRECOMPOSED, bytes, length,
                             reinterpret_cast<LPWSTR>(units), capacity);
}

int wide_to_multibyte(unsigned code_page, std::uint16_t unit, char *bytes, int capacity) noexcept {
  if (bytes == nullptr || capacity <= 0)
    return 0;
  const WCHAR wide = unit;
  return WideCharToMultiByte(code_page, WC_COMPOSITECHECK, &wide, 1, bytes, capacity, nullptr,
                             nullptr);
}

} // namespace ocrutil::os
