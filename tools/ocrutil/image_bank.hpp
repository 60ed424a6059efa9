// image_bank.hpp - a page image laid over a special bank of the library,
// as the engine keeps it: one record per row.
//
//   check_fits_a_bank    refuses an image whose rows a bank cannot hold
//   lay_over_bank        TransferImageBufferToBank and the IMAGE_INFO
//
// A bank's records are at most OCR_BANK_CHUNK_BYTES bytes and its record
// count is 16 bits, so a page wider than 262112 pixels or taller than
// 65535 rows is refused with a message rather than cut short.

#pragma once

#include <string>

#include "bitmap.hpp"
#include "ocrutil/types.h"

namespace ocrutil::tool {

// Throws tool_error naming the file (path) when its rows do not fit.
void check_fits_a_bank(const bitmap &image, const std::string &path);

// Lays image over the special bank `name`; the IMAGE_INFO names the bank
// and the last byte of a row.  Throws tool_error when the library refuses.
IMAGE_INFO lay_over_bank(bitmap &image, const char *name);

} // namespace ocrutil::tool
