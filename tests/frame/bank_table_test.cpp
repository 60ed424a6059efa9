// The bank table as the engine reads it in place: one array of
// OCR_BANK_TABLE_SIZE entries indexed by handle, reached from the reserved
// entry 64, where an entry in use holds its own handle and a free one is
// all zero (the ocrutil tool walks it so for --stats).

#include <gtest/gtest.h>

#include <cstring>

#include "ocrutil/frame.h"
#include "support/capture.hpp"

namespace ocrutil::test {
namespace {

bool all_zero(const BANK_INFO &entry) {
  const BANK_INFO zero{};
  return std::memcmp(&entry, &zero, sizeof entry) == 0;
}

TEST(BankTable, OneArrayIndexedByHandleFromTheReservedEntry) {
  report_capture capture;
  mem_init_bank();
  // Ordinary banks 1, 2 and 3 with 2 freed again, and a special bank
  // (65) over a small image: used and free entries on both sides of 64.
  const int first = mem_create_bank("FIRST", 16, 4);
  const int second = mem_create_bank("SECOND", 16, 4);
  const int third = mem_create_bank("THIRD", 16, 4);
  ASSERT_EQ(mem_free_bank(second), 1);
  unsigned char image[2 * 3] = {};
  int special = 0;
  ASSERT_EQ(TransferImageBufferToBank(image, "IMAGE", 2, 3, &special), 1);
  const BANK_INFO *table = mem_bank_info(OCR_BANK_RESERVED) - OCR_BANK_RESERVED;
  int used = 0;
  for (int handle = 0; handle < OCR_BANK_TABLE_SIZE; ++handle) {
    const BANK_INFO &entry = table[handle];
    if (handle == first || handle == third || handle == special) {
      ++used;
      EXPECT_EQ(entry.handle, handle);
      EXPECT_EQ(mem_bank_info(handle), &entry) << handle;
    } else {
      EXPECT_TRUE(all_zero(entry)) << "entry " << handle;
    }
  }
  EXPECT_EQ(used, 3);
  EXPECT_EQ(table[special].record_count, 3);
  EXPECT_STREQ(table[third].name, "THIRD");
  // The walk asked about no free handle, so no message was shown.
  EXPECT_TRUE(capture.messages.empty());
  mem_close_bank();
}

} // namespace
} // namespace ocrutil::test
