// slow_tests.hpp - the case counts of long tests.
//
// A slow test carries "Slow" in its suite name (so --gtest_filter=-*Slow*
// leaves it out) and asks slow_case_count for the number of cases to run:
// all of them on the native Release build, where the build defines
// OCRUTIL_SLOW_TESTS_WHOLE, and a sample on the other builds (sanitizers,
// 32-bit, Wine), which check the same code at a fraction of the speed.
// OCRUTIL_SLOW_TESTS=whole or =sample in the environment overrides the
// build's choice.  A long test that is not labelled slow asks
// memcheck_case_count, which gives a sample only under valgrind.

#pragma once

#include <cstdlib>
#include <cstring>

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#define OCRUTIL_TEST_UNDER_VALGRIND() (RUNNING_ON_VALGRIND != 0)
#else
#define OCRUTIL_TEST_UNDER_VALGRIND() false
#endif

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

// For a long random test that is not labelled slow: all its cases, except
// under valgrind, which runs the code some fifty times slower and looks for
// memory errors, not for a rare disagreement; there a sample does.
inline int memcheck_case_count(int whole, int sample) {
  return OCRUTIL_TEST_UNDER_VALGRIND() ? sample : whole;
}

} // namespace ocrutil::test
