// slow_tests.hpp - the case count of a test labelled slow.
//
// A slow test carries "Slow" in its suite name (so --gtest_filter=-*Slow*
// leaves it out) and asks slow_case_count for the number of cases to run:
// all of them on the native Release build, where the build defines
// OCRUTIL_SLOW_TESTS_WHOLE, and a sample on the other builds (sanitizers,
// 32-bit, Wine), which check the same code at a fraction of the speed.
// OCRUTIL_SLOW_TESTS=whole or =sample in the environment overrides the
// build's choice.

#pragma once

#include <cstdlib>
#include <cstring>

namespace ocrutil::test {

inline bool slow_tests_whole() {
  if (const char *choice = std::getenv("OCRUTIL_SLOW_TESTS")) {
    if (std::strcmp(choice, "whole") == 0)
      return true;
    if (std::strcmp(choice, "sample") == 0)
      return false;
  }
#ifdef OCRUTIL_SLOW_TESTS_WHOLE
  return true;
#else
  return false;
#endif
}

inline int slow_case_count(int whole, int sample) { return slow_tests_whole() ? whole : sample; }

} // namespace ocrutil::test
