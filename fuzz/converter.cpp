// Conversion tables of any content: loading them and every look-up must stay
// inside what was loaded.  The input holds both files: its first two bytes
// (little-endian) say how many of the bytes after them form big5gb.tbx, the
// rest is gbbig5.tbx.  After loading, every code of both tables' grids is
// looked up, lists included, and the entry points that reach the tables run
// over every class of the GB layout.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "codes/converter.hpp"
#include "fuzz_support.hpp"
#include "ocrutil/codes.h"
#include "support/scratch_dir.hpp"

namespace {

using fuzz::require;

const ocrutil::test::scratch_dir &tables_dir() {
  static const ocrutil::test::scratch_dir dir{"fuzz-converter"};
  return dir;
}

void look_up_everything() {
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      const int code = static_cast<int>(lead << 8 | trail);
      std::uint16_t gb = 0xEEEE;
      require(BIG5_to_GB(code, &gb) <= 1);
      BIG5_to_GBs(code);
      std::uint16_t big5[OCR_MAX_ALTERNATIVES + 1];
      std::fill(std::begin(big5), std::end(big5), 0xEEEE);
      const int found = GB_to_BIG5(code, big5);
      require(found >= 0 && found <= OCR_MAX_ALTERNATIVES);
      require(big5[OCR_MAX_ALTERNATIVES] == 0xEEEE); // nothing past the eight places
      GB_to_BIG5s(code);
    }
  }
  // BIG5 text under the GB layout goes through both tables and the lists.
  SetCodeParameter(0, 1);
  for (int index = -1; index <= 8178; ++index) {
    Index_to_code(index);
    for (const int offset : {-1, 0, 1, OCR_MAX_ALTERNATIVES - 1, OCR_MAX_ALTERNATIVES})
      Index_to_code_with_offset(index, static_cast<signed char>(offset));
  }
  signed char offset = 0;
  for (int code = 0xA140; code <= 0xF9FE; code += 7)
    Code_to_index_for_train_with_offset(code, &offset);
  SetCodeParameter(0, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 2)
    return 0;
  const std::size_t split = std::min<std::size_t>(data[0] | std::size_t{data[1]} << 8, size - 2);
  const auto &dir = tables_dir();
  dir.write("big5gb.tbx", std::vector<unsigned char>(data + 2, data + 2 + split));
  dir.write("gbbig5.tbx", std::vector<unsigned char>(data + 2 + split, data + size));
  const int loaded = init_code_converter(dir.prefix().c_str());
  require(loaded == 1 || loaded == -1);
  look_up_everything();
  // Back to no table and a count of 0 for the next input.
  while (ocrutil::converter_reference_count() > 0)
    close_code_converter();
  while (ocrutil::converter_reference_count() < 0)
    init_code_converter(nullptr);
  return 0;
}
