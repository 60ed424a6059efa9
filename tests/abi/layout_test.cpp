// The C and C++ compilers agree on every shared record, and on 32-bit
// builds the records have the engine's byte sizes (the library checks the
// field offsets at compile time as well).

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "ocrutil/ocrutil.h"

// Checks record layouts by a shared index: ocrutil_c_sizeof(i) answers from a switch compiled as
// C, and the arrays here hold the expected number at position i. Separate tests pin the
// failed-allocation address and the hooks' result.
extern "C" std::size_t ocrutil_c_sizeof(int which);
extern "C" int ocrutil_c_call_hooks(void);

namespace {

TEST(Layout, CAndCppAgree) {
  // Same order as the C switch: 0 to 12 are sizes, 13 to 15 offsets. An entry without its case
  // meets the default's 0 and fails.
  const std::size_t cpp[] = {sizeof(BLOCK_NODE),
                             sizeof(SUBBLOCK_NODE),
                             sizeof(LINE_NODE),
                             sizeof(WORD_NODE),
                             sizeof(CHAR_NODE),
                             sizeof(CPNT_NODE),
                             sizeof(RECORD_NODE),
                             sizeof(RTF_RECORD_NODE),
                             sizeof(SBLK_RECORD_NODE),
                             sizeof(BANK_INFO),
                             sizeof(SUBBLOCK_PARAMETER),
                             sizeof(CUT_LIST),
                             sizeof(IMAGE_INFO),
                             offsetof(CHAR_NODE, grade),
                             offsetof(SUBBLOCK_NODE, cpnt_list2),
                             offsetof(BANK_INFO, chunk_span)};
  for (int i = 0; i < static_cast<int>(std::size(cpp)); ++i)
    EXPECT_EQ(ocrutil_c_sizeof(i), cpp[i]) << i;
}

TEST(Layout, EngineSizesOn32BitBuilds) {
  if (sizeof(void *) != 4)
    GTEST_SKIP() << "64-bit build: natural layout";
  // The last three are offsets: grade starts at byte 156 of the 172-byte CHAR_NODE.
  const std::size_t engine[] = {212, 276, 96, 60, 172, 56, 24, 8, 48, 64, 52, 12, 8, 156, 272, 60};
  for (int i = 0; i < static_cast<int>(std::size(engine)); ++i)
    EXPECT_EQ(ocrutil_c_sizeof(i), engine[i]) << i;
}

TEST(Layout, FailedAllocationAddressIsAllBitsSet) {
  // This address is not null, so a null check misses it.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(OCR_ALLOC_FAILED), UINTPTR_MAX);
}

// The 2 is OCR_Timer plus TracePageInformation; Display_Image's result is not counted.
TEST(Layout, HooksCallableFromC) { EXPECT_EQ(ocrutil_c_call_hooks(), 2); }

} // namespace
