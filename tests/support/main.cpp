// Entry point of every test program.  Unless a test captures them, messages
// would go to the platform's message box; keep them out of the way with a
// capture that lives for the whole run.  A process started as a child of
// the program's own tests (support/child_entry.hpp) does its child's work
// and runs no test.
#include <gtest/gtest.h>

#include "support/capture.hpp"
#include "support/child_entry.hpp"

int main(int argc, char **argv) {
  ocrutil::test::report_capture quiet;
  if (const ocrutil::test::child_entry entry = ocrutil::test::process_child_entry())
    if (const std::optional<int> status = entry())
      return *status;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
