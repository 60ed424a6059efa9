// Keeps the process-wide code setting out of other tests' way: a test that
// changes it holds a guard, which puts back what was there before.
#pragma once

#include "ocrutil/codes.h"

namespace ocrutil::test {

class code_setting_guard {
public:
  code_setting_guard() noexcept { GetCodeParameter(&text_code_, &code_type_); }
  ~code_setting_guard() { SetCodeParameter(text_code_, code_type_); }
  code_setting_guard(const code_setting_guard &) = delete;
  code_setting_guard &operator=(const code_setting_guard &) = delete;

private:
  unsigned char text_code_ = 0;
  unsigned char code_type_ = 0;
};

// The code types that mean something; every other byte names no layout.
inline constexpr int known_code_types[] = {0, 1, 2, 3, 255};

} // namespace ocrutil::test
