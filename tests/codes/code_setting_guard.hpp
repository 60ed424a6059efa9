// Keeps the process-wide code setting out of other tests' way: a test that
// changes it holds a guard, which puts back what was there before.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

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

// For functions that must read no code setting: `results()` (a vector of
// everything they give over a domain) comes out the same under text code 4
// with code type 2, and under text code 1 with code type 255, as under 0
// and 0.
template <class Results> void expect_independent_of_the_code_setting(Results results) {
  code_setting_guard guard;
  SetCodeParameter(0, 0);
  const auto reference = results();
  for (const auto &[text_code, code_type] : {std::pair{4, 2}, std::pair{1, 255}}) {
    SetCodeParameter(static_cast<unsigned char>(text_code), static_cast<unsigned char>(code_type));
    const auto got = results();
    ASSERT_EQ(got.size(), reference.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < got.size(); ++i)
      differing += got[i] != reference[i];
    EXPECT_EQ(differing, 0u) << "text code " << text_code << ", code type " << code_type;
  }
}

} // namespace ocrutil::test
