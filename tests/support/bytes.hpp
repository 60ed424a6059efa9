// bytes.hpp - byte checks the suites share.

#pragma once

#include <algorithm>
#include <cstddef>

namespace ocrutil::test {

// Whether the n bytes at p are all zero.
inline bool all_zero(const void *p, std::size_t n) {
  const auto *bytes = static_cast<const unsigned char *>(p);
  return std::all_of(bytes, bytes + n, [](unsigned char b) { return b == 0; });
}

} // namespace ocrutil::test
