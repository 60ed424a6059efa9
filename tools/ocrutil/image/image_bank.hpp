// image_bank.hpp - a page image laid over a special bank of the library,
// as the engine keeps it: one record per row.
//
//   check_fits_a_bank    refuses an image whose rows a bank cannot hold
//   lay_over_bank        TransferImageBufferToBank and the IMAGE_INFO
//   cut_arrays           the caller's CUT_LIST arrays, from OCR_malloc
//
// A bank's records are at most OCR_BANK_CHUNK_BYTES bytes and its record
// count is 16 bits, so a page wider than 262112 pixels or taller than
// 65535 rows is refused with a message rather than cut short.

#pragma once

#include <cstdint>
#include <string>

#include "image/bitmap.hpp"
#include "ocrutil/types.h"

namespace ocrutil::tool {

// Throws tool_error naming the file (path) when its rows do not fit.
void check_fits_a_bank(const bitmap &image, const std::string &path);

// Lays image over the special bank `name`; the IMAGE_INFO names the bank
// and the last byte of a row.  Throws tool_error when the library refuses.
IMAGE_INFO lay_over_bank(bitmap &image, const char *name);

// The two arrays of a CUT_LIST as the engine hands them over, for one
// profile call: blocks of OCR_malloc (one entry each), which the profile
// resizes, given back with OCR_free whatever happens.  Null arrays would do
// for the profile, but a block that OCR_realloc makes from null is not
// counted while its OCR_free is, and the tallies would end below zero.
// When exactly one run closes the profile resizes both arrays to 0 bytes:
// they come back null, the library has released the old blocks, and the
// allocation counter still counts them (a resize never touches it), so
// each such pair leaves the tallies 2 higher; dropped_pairs() counts them.
class cut_arrays {
public:
  cut_arrays();
  ~cut_arrays();
  cut_arrays(const cut_arrays &) = delete;
  cut_arrays &operator=(const cut_arrays &) = delete;
  CUT_LIST list{0, nullptr, nullptr};

  // Pairs of arrays resized to nothing since the process started.
  static int dropped_pairs() noexcept;

private:
  static int dropped_;
};

} // namespace ocrutil::tool
