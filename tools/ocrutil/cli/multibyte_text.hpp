// multibyte_text.hpp - characters of a Windows code page to and from
// Unicode, by the tool itself.
//
//   code_page_text   one code page's converter: a code to its Unicode
//                    scalar and back
//
// The library turns Unicode into classes only under the BIG5 and GB code
// types; a Japanese or Korean page's Shift-JIS (932) or KSC (949) codes
// reach Unicode through this converter instead.  The POSIX tool converts
// with iconv (glibc's CP932 and CP949, the tables the library's own code
// pages use there), the Windows tool with MultiByteToWideChar and
// WideCharToMultiByte.  A code is the library's: a byte below 0x100, else
// the lead byte high and the trail byte low.

#pragma once

#include <cstdint>

namespace ocrutil::tool {

class code_page_text {
public:
  // Throws tool_error when the system has no converter for the code page.
  explicit code_page_text(int code_page);
  ~code_page_text();
  code_page_text(const code_page_text &) = delete;
  code_page_text &operator=(const code_page_text &) = delete;

  int code_page() const { return code_page_; }
  // The Unicode scalar of one character of the code page, or 0 when the
  // code is no character of it.
  std::uint32_t unicode_of(std::uint32_t code) const;
  // The code of one Unicode scalar in the code page, or 0 when the code
  // page cannot hold it exactly (no best fit, no default character).
  std::uint32_t code_of(std::uint32_t scalar) const;

private:
  int code_page_;
  void *to_unicode_ = nullptr, *from_unicode_ = nullptr; // iconv_t on POSIX
};

} // namespace ocrutil::tool
