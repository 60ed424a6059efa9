// Entry point of every test program.  Unless a test captures them, messages
// would go to the platform's message box; keep them out of the way with a
// capture that lives for the whole run.
#include <gtest/gtest.h>

#include "support/capture.hpp"

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ocrutil::test::report_capture quiet;
  return RUN_ALL_TESTS();
}
