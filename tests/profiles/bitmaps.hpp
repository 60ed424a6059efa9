// bitmaps.hpp - one-bit bitmaps drawn in the tests, the caller's cut
// arrays, and the counters the profile suites watch.

#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ocrutil/frame.h"
#include "ocrutil/types.h"
#include "platform/os.hpp"
#include "support/tallies.hpp"

namespace ocrutil::test {

// A bitmap of `width` pixels (rounded up to whole bytes) by `height` rows,
// the most significant bit leftmost, a set bit ink.
struct bitmap {
  int bytes_per_row;
  int height;
  std::vector<std::uint8_t> bits;

  bitmap(int width, int rows)
      : bytes_per_row((width + 7) / 8), height(rows),
        bits(static_cast<std::size_t>(bytes_per_row) * static_cast<std::size_t>(rows)) {}

  // Rows of '#' (ink) and anything else (white), all of one length.
  static bitmap drawn(const std::vector<std::string> &rows) {
    bitmap b(static_cast<int>(rows.at(0).size()), static_cast<int>(rows.size()));
    for (std::size_t y = 0; y < rows.size(); ++y)
      for (std::size_t x = 0; x < rows[y].size(); ++x)
        if (rows[y][x] == '#')
          b.set(static_cast<int>(x), static_cast<int>(y));
    return b;
  }

  std::uint8_t &byte(int x, int y) {
    return bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(bytes_per_row) +
                static_cast<std::size_t>(x / 8)];
  }
  std::uint8_t byte(int x, int y) const { return const_cast<bitmap &>(*this).byte(x, y); }
  void set(int x, int y, bool ink = true) {
    const auto bit = static_cast<std::uint8_t>(0x80u >> (x % 8));
    byte(x, y) = static_cast<std::uint8_t>(ink ? byte(x, y) | bit : byte(x, y) & ~bit);
  }
  bool ink(int x, int y) const { return (byte(x, y) >> (7 - x % 8)) & 1u; }
  void fill(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        set(x, y);
  }
  const void *data() const { return bits.data(); }
};

// The bitmap whose rows (OCR_DIRECTION_HORIZONTAL) or columns
// (OCR_DIRECTION_VERTICAL) hold the given numbers of ink pixels, each
// counted from the first pixel of its row or column.
inline bitmap with_profile(const std::vector<int> &counts, bool columns) {
  int longest = 1;
  for (int c : counts)
    longest = std::max(longest, c);
  const int n = static_cast<int>(counts.size());
  bitmap b(columns ? n : longest, columns ? longest : n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < counts[static_cast<std::size_t>(i)]; ++j)
      b.set(columns ? i : j, columns ? j : i);
  return b;
}

// Cut arrays as a caller holds them: two blocks from OCR_malloc with a
// recognisable content, and a cut_count that no call leaves as it is.
// Whatever the call did, the destructor gives back every block still
// live, the caller's old ones included when a resize to 0 dropped them.
struct caller_arrays {
  static constexpr std::int16_t stale_count = 77;
  static constexpr std::int16_t stale_entry = 0x5A5A;

  CUT_LIST list{};
  std::int16_t *old_pos = nullptr;
  std::int16_t *old_type = nullptr;

  explicit caller_arrays(bool allocated = true) {
    list.cut_count = stale_count;
    if (allocated) {
      old_pos = static_cast<std::int16_t *>(OCR_malloc(8));
      old_type = static_cast<std::int16_t *>(OCR_malloc(8));
      for (int i = 0; i < 4; ++i)
        old_pos[i] = old_type[i] = stale_entry;
    }
    list.cut_pos = old_pos;
    list.cut_type = old_type;
  }
  caller_arrays(const caller_arrays &) = delete;
  caller_arrays &operator=(const caller_arrays &) = delete;
  ~caller_arrays() { free_arrays(); }

  // The call left everything as it was.
  bool untouched() const {
    return list.cut_count == stale_count && list.cut_pos == old_pos && list.cut_type == old_type &&
           (old_pos == nullptr || old_pos[0] == stale_entry);
  }
  // The call resized both arrays to 0 bytes: both null now.
  bool dropped() const { return list.cut_pos == nullptr && list.cut_type == nullptr; }
  std::vector<int> positions() const {
    return list.cut_pos == nullptr ? std::vector<int>{}
                                   : std::vector<int>(list.cut_pos, list.cut_pos + list.cut_count);
  }
  std::vector<int> kinds() const {
    return list.cut_type == nullptr
               ? std::vector<int>{}
               : std::vector<int>(list.cut_type, list.cut_type + list.cut_count);
  }

  // What the caller does afterwards: OCR_free of both arrays.  After a
  // resize to 0 bytes they are null, and the library has released the old
  // blocks itself.
  void free_arrays() {
    if (!freed_) {
      OCR_free(list.cut_pos);
      OCR_free(list.cut_type);
      freed_ = true;
    }
  }

private:
  bool freed_ = false;
};

// Process-wide state of the profile suites: no allocation set to fail,
// banks cleared.
class ProfilesTest : public ::testing::Test {
protected:
  void SetUp() override { mem_init_bank(); }
  void TearDown() override {
    os::testing::fail_allocation(0);
    mem_close_bank();
  }
};

} // namespace ocrutil::test
