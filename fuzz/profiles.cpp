// Bitmaps of any content through img_profile and binimg_profile.  The
// input's head: byte 0 the row length (1-16 bytes), byte 1 the rows
// (1-64), byte 2 the direction (vertical, horizontal, other), byte 3 the
// method (0-4), byte 4 the threshold or param (a signed byte), bytes 5-8
// the box (x0, x1 - x0, y0, y1 - y0, each reduced into the bitmap), byte 9
// flags (invert; arrays handed in already allocated; a byte limit one
// short of the box, which binimg_profile must refuse); the rest is the
// bitmap, repeated as far as needed.  The bitmap is laid over a special
// bank for binimg_profile, as the engine's page image is, and the bank is
// freed with the input.
//
// Promised: the projection's cuts as the steps give them, computed here
// pixel by pixel; positions strictly ascending and inside the box (cuts of
// the projection lie strictly between its first and last position, as
// does the one cut of method 3); kinds 16, 24 or 32 for method 2, 24 or 32 for
// method 3, where 32 means a column without ink; method 2 leaves both
// arrays with room for its cuts; other methods no cut; method 1 of
// binimg_profile the cuts img_profile finds on the same rectangle; a
// refused rectangle leaves the result untouched.  Both arrays hold
// cut_count entries, and once they (or the caller's blocks, where a
// resize gave null) are released the allocation counter is back: every
// working block the functions take is given back.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.hpp"
#include "ocrutil/frame.h"
#include "ocrutil/profiles.h"

namespace {

using fuzz::require;

constexpr std::size_t head_bytes = 10;
using fuzz::allocation_count;

struct page {
  int bytes_per_row;
  int rows;
  std::vector<unsigned char> bits;
  bool ink(int x, int y) const {
    const unsigned char byte = bits[static_cast<std::size_t>(y * bytes_per_row + x / 8)];
    return (byte >> (7 - x % 8)) & 1U;
  }
};

// The projection's cuts, step by step on single pixels: counts per
// position, the reference level (the first level from half the largest
// count up at or below which 95 per cent of the counted pixels lie, the
// share in single precision), the counts in per cent of it, the closed
// runs at or above the threshold and the first lowest value between each
// two.  No pixel counted: no cut.
std::vector<int> projection_cuts(const page &image, const BOX &box, bool by_columns, int threshold,
                                 bool invert) {
  const int start = by_columns ? box.x0 : box.y0;
  const int end = by_columns ? box.x1 : box.y1;
  std::vector<std::int64_t> profile(static_cast<std::size_t>(end + 1));
  for (int y = box.y0; y <= box.y1; ++y)
    for (int x = box.x0; x <= box.x1; ++x)
      if (image.ink(x, y) != invert)
        ++profile[static_cast<std::size_t>(by_columns ? x : y)];
  const auto at = [&profile](int j) -> std::int64_t & {
    return profile[static_cast<std::size_t>(j)];
  };
  std::int64_t maxv = 0, total = 0;
  for (int j = start; j <= end; ++j) {
    maxv = std::max(maxv, at(j));
    total += at(j);
  }
  if (total == 0)
    return {};
  std::int64_t level = maxv / 2;
  for (;;) {
    level = (level + maxv + 1) / 2;
    std::int64_t sum = 0;
    for (int j = start; j <= end; ++j)
      sum += at(j) <= level ? at(j) : 0;
    volatile float hundredfold = static_cast<float>(sum * 100);
    volatile float whole = static_cast<float>(total);
    volatile float share = hundredfold / whole;
    if (share >= 95.0f)
      break;
  }
  for (int j = start; j <= end; ++j)
    at(j) = at(j) * 100 / level;
  std::vector<int> starts, ends;
  bool open = false;
  for (int j = start; j <= end; ++j) {
    if (at(j) >= threshold) {
      if (!open)
        starts.push_back(j);
      open = true;
    } else if (open) {
      ends.push_back(j);
      open = false;
    }
  }
  std::vector<int> cuts;
  for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
    int bottom = ends[i];
    for (int j = ends[i] + 1; j <= starts[i + 1]; ++j)
      if (at(j) < at(bottom))
        bottom = j;
    cuts.push_back(bottom);
  }
  return cuts;
}

// Arrays handed in: null, or small blocks of the caller's.
struct handed_arrays {
  std::int16_t *pos = nullptr;
  std::int16_t *type = nullptr;
  explicit handed_arrays(bool allocated) {
    if (allocated) {
      pos = static_cast<std::int16_t *>(OCR_malloc(6));
      type = static_cast<std::int16_t *>(OCR_malloc(6));
    }
  }
};

// Releases the result's arrays: each is the resized block, or null after a
// resize to 0 bytes, which has released the caller's block already (still
// counted, as a resize never touches the counter).  Returns the number of
// blocks released here; each takes 1 from the allocation counter, which
// counts OCR_malloc calls only (a block OCR_realloc made from null is not
// counted), so the counter is back when the caller handed in blocks of its
// own that came back resized, and lower by the blocks released otherwise.
int release(const CUT_LIST &result, const handed_arrays &) {
  int released = 0;
  for (std::int16_t *block : {result.cut_pos, result.cut_type}) {
    released += block != nullptr;
    OCR_free(block);
  }
  return released;
}

int handed_blocks(bool allocated) { return allocated ? 2 : 0; }

// Positions strictly ascending within lo..hi; every entry of both arrays
// read (a short array is out of bounds for the sanitizer).
std::vector<int> positions(const CUT_LIST &result, int lo, int hi) {
  require(result.cut_count >= 0);
  std::vector<int> got;
  if (result.cut_count > 0)
    require(result.cut_pos != nullptr && result.cut_type != nullptr);
  for (int k = 0; k < result.cut_count; ++k) {
    const int at = result.cut_pos[k];
    volatile std::int16_t kind = result.cut_type[k];
    static_cast<void>(kind);
    require(at >= lo && at <= hi);
    require(got.empty() || at > got.back());
    got.push_back(at);
  }
  return got;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size <= head_bytes)
    return 0;
  page image{1 + data[0] % 16, 1 + data[1] % 64, {}};
  const int direction = data[2] % 3 == 0   ? OCR_DIRECTION_VERTICAL
                        : data[2] % 3 == 1 ? OCR_DIRECTION_HORIZONTAL
                                           : data[2];
  const int method = data[3] % 5;
  const int param = static_cast<signed char>(data[4]);
  const int width = 8 * image.bytes_per_row;
  BOX box{};
  box.x0 = data[5] % width;
  box.x1 = box.x0 + data[6] % (width - box.x0);
  box.y0 = data[7] % image.rows;
  box.y1 = box.y0 + data[8] % (image.rows - box.y0);
  const bool invert = data[9] & 1U;
  const bool allocated = data[9] & 2U;
  const bool refused = data[9] & 4U;
  image.bits.resize(static_cast<std::size_t>(image.bytes_per_row * image.rows));
  for (std::size_t k = 0; k < image.bits.size(); ++k)
    image.bits[k] = data[head_bytes + k % (size - head_bytes)];
  const bool by_columns = direction == OCR_DIRECTION_VERTICAL;
  const int lo = by_columns ? box.x0 : box.y0;
  const int hi = by_columns ? box.x1 : box.y1;
  const int before = allocation_count();

  // The projection on the bitmap itself.
  std::vector<int> projected;
  {
    handed_arrays handed(allocated);
    CUT_LIST result{-7, handed.pos, handed.type};
    require(img_profile(image.bits.data(), image.bytes_per_row, box, direction, &result, param,
                        invert) == 1);
    projected = positions(result, lo + 1, hi - 1);
    require(projected == projection_cuts(image, box, by_columns, param, invert));
    const int released = release(result, handed);
    require(allocation_count() == before + handed_blocks(allocated) - released);
  }

  // The same rectangle of the page image in a special bank.
  static const bool banks_ready = mem_init_bank() == 1;
  require(banks_ready);
  int handle = 0;
  require(TransferImageBufferToBank(image.bits.data(), "fuzz page",
                                    static_cast<std::uint16_t>(image.bytes_per_row),
                                    static_cast<std::uint16_t>(image.rows), &handle) == 1);
  const IMAGE_INFO info{handle, refused ? box.x1 / 8 - 1 : image.bytes_per_row - 1};
  const int counted = allocation_count();
  handed_arrays handed(allocated);
  CUT_LIST result{-7, handed.pos, handed.type};
  const int made = binimg_profile(&info, box, direction, method, &result, param);
  if (refused) {
    require(made == 0);
    require(result.cut_count == -7 && result.cut_pos == handed.pos &&
            result.cut_type == handed.type);
    result.cut_count = 0;
  } else {
    require(made == 1);
  }
  const std::vector<int> got = positions(result, lo, hi);
  if (!refused) {
    switch (method) {
    case 1:
      // No inversion here: the projection again, without it.
      if (!invert)
        require(got == projected);
      for (const int at : got)
        require(at > lo && at < hi);
      break;
    case 2:
      require(result.cut_pos != nullptr && result.cut_type != nullptr);
      for (int k = 0; k < result.cut_count; ++k) {
        const int kind = result.cut_type[k];
        require(kind == 16 || kind == 24 || kind == 32);
      }
      break;
    case 3:
      require(result.cut_count <= 1);
      for (int k = 0; k < result.cut_count; ++k) {
        const int kind = result.cut_type[k];
        require(kind == 24 || kind == 32);
        require(result.cut_pos[k] > lo && result.cut_pos[k] < hi);
      }
      break;
    default: require(result.cut_count == 0);
    }
    if (by_columns && (method == 2 || method == 3)) {
      for (int k = 0; k < result.cut_count; ++k) {
        if (result.cut_type[k] != 32)
          continue;
        for (int y = box.y0; y <= box.y1; ++y)
          require(!image.ink(result.cut_pos[k], y));
      }
    }
  }
  const int released = release(result, handed);
  require(allocation_count() == counted + handed_blocks(allocated) - released);
  // The bank goes with the input's bitmap (and its chunk table with it).
  require(mem_free_bank(handle) == 1);
  return 0;
}
