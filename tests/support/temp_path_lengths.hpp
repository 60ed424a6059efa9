// temp_path_lengths.hpp - OCR_GetTempPath held to GetTempPathA's result
// rules at every length around the path's own, for a path the test knows.

#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <string>
#include <vector>

#include "ocrutil/platform.h"

namespace ocrutil::test {

// With room for `expected` and its zero the path is written and its length
// returned; with less room (a negative length too), or no buffer, nothing
// is written and the size needed, zero included, comes back.
inline void expect_temp_path_rules(const std::string &expected) {
  constexpr char untouched = '#';
  const int length = static_cast<int>(expected.size());
  const int needed = length + 1;
  for (int given : {INT_MIN, -needed, -1, 0, 1, length - 1, length, needed, needed + 1, 4096}) {
    SCOPED_TRACE(testing::Message() << expected << " into " << given << " bytes");
    std::vector<char> buffer(static_cast<std::size_t>(needed) + 64, untouched);
    const int answer = OCR_GetTempPath(given, buffer.data());
    if (given >= needed) {
      EXPECT_EQ(answer, length);
      EXPECT_EQ(std::string(buffer.data()), expected);
      EXPECT_EQ(buffer[static_cast<std::size_t>(needed)], untouched);
    } else {
      EXPECT_EQ(answer, needed);
      EXPECT_EQ(std::count(buffer.begin(), buffer.end(), untouched),
                static_cast<std::ptrdiff_t>(buffer.size()));
    }
  }
  // No buffer: the size needed, whatever the length says.
  for (int given : {-1, 0, needed, 4096})
    EXPECT_EQ(OCR_GetTempPath(given, nullptr), needed) << given;
}

} // namespace ocrutil::test
