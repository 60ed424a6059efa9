// image_bank.cpp - check_fits_a_bank, lay_over_bank, cut_arrays.

#include "image/image_bank.hpp"
#include "cli/tool_error.hpp"
#include "ocrutil/frame.h"

namespace ocrutil::tool {

namespace {
// Largest height that the cast to std::uint16_t in lay_over_bank keeps intact; 65536 rows would
// become 0.
constexpr int max_bank_records = 0xFFFF;
}

// Has to run before lay_over_bank, which narrows stride and height to 16 bits without testing them
// itself.
void check_fits_a_bank(const bitmap &image, const std::string &path) {
  if (image.stride > OCR_BANK_CHUNK_BYTES || image.height > max_bank_records)
    throw tool_error("cannot take " + in_quotes(path) + ": its " + std::to_string(image.height) +
                     " rows of " + std::to_string(image.stride) +
                     " bytes exceed what a bank holds (rows of at most " +
                     std::to_string(OCR_BANK_CHUNK_BYTES) + " bytes, at most " +
                     std::to_string(max_bank_records) + " rows)");
}

IMAGE_INFO lay_over_bank(bitmap &image, const char *name) {
  int handle = 0;
  if (TransferImageBufferToBank(image.bits.data(), name, static_cast<std::uint16_t>(image.stride),
                                static_cast<std::uint16_t>(image.height), &handle) != 1)
    throw tool_error("the library refused the page image (TransferImageBufferToBank)");
  IMAGE_INFO info{};
  info.bank = handle;
  // An index, not a count: rows of 100 bytes give 99.
  info.byte_limit = image.stride - 1;
  return info;
}

int cut_arrays::dropped_ = 0;

int cut_arrays::dropped_pairs() noexcept { return dropped_; }

cut_arrays::cut_arrays() {
  list.cut_pos = static_cast<std::int16_t *>(OCR_malloc(sizeof(std::int16_t)));
  list.cut_type = static_cast<std::int16_t *>(OCR_malloc(sizeof(std::int16_t)));
  // A constructor that throws gets no destructor call, so if just one of the two allocations
  // succeeded, its block has to be given back here.
  if (!list.cut_pos || !list.cut_type) {
    OCR_free(list.cut_pos);
    OCR_free(list.cut_type);
    throw tool_error("out of memory for the cut lists");
  }
}

cut_arrays::~cut_arrays() {
  // The constructor never finishes with a null array, so two nulls here mean both were resized
  // away during use; a single null is not counted.
  if (list.cut_pos == nullptr && list.cut_type == nullptr)
    ++dropped_;
  OCR_free(list.cut_pos);
  OCR_free(list.cut_type);
}

} // namespace ocrutil::tool
