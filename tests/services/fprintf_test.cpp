// OCR_fprintf: the text equals one formatted write of the whole format, the
// result is the last piece's, and what a piecewise write cannot do is made
// harmless.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <utility>

#include "ocrutil/frame.h"
#include "ocrutil/platform.h"
#include "platform/os.hpp"
#include "support/capture.hpp"
#include "support/scratch_dir.hpp"
#include "support/tallies.hpp"

namespace ocrutil::test {
namespace {

// One formatted write of the whole format, for formats the compiler's
// format checks do not take ("%5%", Microsoft's length modifiers).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
std::string one_write(const char *format, ...) {
  char whole[512];
  std::va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(whole, sizeof whole, format, args);
  va_end(args);
  if (length < 0 || length >= static_cast<int>(sizeof whole))
    return "<the whole write failed>";
  return std::string(whole, static_cast<std::size_t>(length));
}
#pragma GCC diagnostic pop

class Fprintf : public ::testing::Test {
protected:
  scratch_dir dir{"fprintf"};
  void TearDown() override { os::testing::fail_allocation(0); }

  // What `write` puts into a fresh binary stream, and what it returned.
  template <typename Write> std::pair<int, std::string> written(Write write) {
    const std::string path = dir.file("out.txt");
    FILE *out = OCR_fopen(path.c_str(), "wb");
    EXPECT_NE(out, nullptr);
    const int result = write(out);
    OCR_fclose(out);
    const auto content = dir.read("out.txt");
    return {result, std::string(content.begin(), content.end())};
  }

  // OCR_fprintf and one_write on the same format and arguments.
  template <typename... Args> void expect_like_one_write(const char *format, Args... values) {
    const std::string whole = one_write(format, values...);
    const auto got = written([&](FILE *out) { return OCR_fprintf(out, format, values...); });
    EXPECT_EQ(got.second, whole) << format;
  }
};

// OCR_fprintf and snprintf on the same literal format and arguments (the
// compiler checks the arguments against the format).
#define EXPECT_LIKE_ONE_WRITE(format, ...)                                                         \
  do {                                                                                             \
    char whole[512];                                                                               \
    const int length = std::snprintf(whole, sizeof whole, format, __VA_ARGS__);                    \
    ASSERT_GE(length, 0);                                                                          \
    ASSERT_LT(length, static_cast<int>(sizeof whole));                                             \
    const auto got = written([&](FILE *out) { return OCR_fprintf(out, format, __VA_ARGS__); });    \
    EXPECT_EQ(got.second, std::string(whole, static_cast<std::size_t>(length))) << format;         \
  } while (0)

TEST_F(Fprintf, WritesTheTextOfOneWriteAndReturnsTheLastPiece) {
  // Three pieces: "%d", " apples cost %5.2f" and "%%"; the last one writes
  // the one character "%".
  const int before = allocation_count();
  const auto got =
      written([](FILE *out) { return OCR_fprintf(out, "%d apples cost %5.2f%%", 3, 1.5); });
  EXPECT_EQ(got.second, "3 apples cost  1.50%");
  EXPECT_EQ(got.first, 1);
  EXPECT_EQ(allocation_count(), before); // the scratch buffer went back

  // The last piece's count, not the total.
  EXPECT_EQ(written([](FILE *out) { return OCR_fprintf(out, "%d%s", 12345, "ab"); }).first, 2);
  EXPECT_EQ(written([](FILE *out) { return OCR_fprintf(out, "%d tail", 5); }).first, 5);
  EXPECT_EQ(written([](FILE *out) { return OCR_fprintf(out, "100%% plain"); }),
            (std::pair<int, std::string>{10, "100% plain"}));
  EXPECT_EQ(written([](FILE *out) { return OCR_fprintf(out, ""); }),
            (std::pair<int, std::string>{0, ""}));
}

TEST_F(Fprintf, EveryConversionTakesItsOwnArgument) {
  int place = 0;
  EXPECT_LIKE_ONE_WRITE("%c|%d|%i|%o|%u|%x|%X|%s|%p", 'A', -5, 7, 8, 9u, 255u, 0xBEEFu, "str",
                        static_cast<void *>(&place));
  EXPECT_LIKE_ONE_WRITE("%e|%E|%f|%g|%G|%a|%A|%F", 1.5, -2.25e-7, 3.0, 0.0001, 1e10, 1.0, -0.5,
                        2.5);
  EXPECT_LIKE_ONE_WRITE("[%-5d|%+d|% d|%#x|%#o|%05d|%.3s|%10.4f|%-8s|%.0e]", 42, 7, 7, 255u, 8u,
                        -42, "abcdef", 3.14159, "left", 12345.0);
  EXPECT_LIKE_ONE_WRITE("%%%d%%%%%s%%", 1, "x");
}

TEST_F(Fprintf, LengthModifiersTakeWideArguments) {
  // A 64-bit argument taken as a 32-bit one would print wrong and shift
  // every later argument, so each value is followed by a marker.
  const long long big = (1LL << 40) + 5;
  EXPECT_LIKE_ONE_WRITE("%lld %d %s", big, 7, "end");
  EXPECT_LIKE_ONE_WRITE("%llx %llu %d", 0x123456789ABCDEFLL, 18446744073709551615ULL, 8);
  EXPECT_LIKE_ONE_WRITE("%ld %lu %lx %d", -1234567L, 4000000000UL, 0xABCDEFUL, 9);
  EXPECT_LIKE_ONE_WRITE("%jd %ju %d", static_cast<std::intmax_t>(-big),
                        static_cast<std::uintmax_t>(big), 10);
  EXPECT_LIKE_ONE_WRITE("%zu %zx %td %d", static_cast<std::size_t>(123456789),
                        static_cast<std::size_t>(0xFFFF), static_cast<std::ptrdiff_t>(-77), 11);
  EXPECT_LIKE_ONE_WRITE("%hhd %hhu %hd %hu %d", 300, 300, 70000, 70000, 12);
#ifndef _WIN32 // there %Lf takes a double: see below
  EXPECT_LIKE_ONE_WRITE("%Lf %.3Le %d", 1.25L, -3.5L, 13);
#endif
  EXPECT_LIKE_ONE_WRITE("%lc%ls %d", static_cast<std::wint_t>(L'w'), L"ide", 14);
  // %S and %C are %ls and %lc.
  EXPECT_LIKE_ONE_WRITE("%S|%C|%d", L"wide", static_cast<std::wint_t>(L'c'), 15);
  EXPECT_EQ(written([](FILE *out) {
              return OCR_fprintf(out, "%S|%C|%d", L"wide", static_cast<std::wint_t>(L'c'), 15);
            }).second,
            "wide|c|15");
}

#ifdef _WIN32
// The engine is built with Microsoft's compiler, whose long double is an
// 8-byte double: taken as an 80-bit long double, 1.25 would print as
// garbage and every later argument would be read 4 bytes off.
TEST_F(Fprintf, LongDoubleConversionsTakeADoubleOnWindows) {
  const auto got = written(
      [](FILE *out) { return OCR_fprintf(out, "%Lf %.3Le %Lg %d %s", 1.25, -3.5, 0.5, 7, "end"); });
  EXPECT_EQ(got.second, "1.250000 -3.500e+00 0.5 7 end");
  EXPECT_EQ(got.first, 4); // " end"
}

// Microsoft's I64, I32 and I: one argument of 64, 32 and pointer width,
// written as one whole write writes it.
TEST_F(Fprintf, MicrosoftLengthModifiersOnWindows) {
  const long long big = (1LL << 40) + 5;
  const auto got = written([&](FILE *out) {
    return OCR_fprintf(out, "%I64d %I64x %I32d %Id %Iu %d", big, 0x123456789ALL, -5,
                       static_cast<std::ptrdiff_t>(-6), static_cast<std::size_t>(7), 8);
  });
  EXPECT_EQ(got.second, "1099511627781 123456789a -5 -6 7 8");
  expect_like_one_write("%I64d %I64x %I32d %Id %Iu %d", big, 0x123456789ALL, -5,
                        static_cast<std::ptrdiff_t>(-6), static_cast<std::size_t>(7), 8);
  expect_like_one_write("[%-20I64u|%+I32i|%#Ix] %s", 18446744073709551615ULL, 9,
                        static_cast<std::size_t>(255), "end");
}
#else
// Under glibc I is a flag (the locale's digits), not a length modifier:
// "%I64d" is an int printed 64 wide.
TEST_F(Fprintf, GlibcIFlag) {
  EXPECT_LIKE_ONE_WRITE("%Id|%I5d|%I64d|%s", 3, 4, 5, "end");
  EXPECT_EQ(written([](FILE *out) { return OCR_fprintf(out, "%Id|%I5d|%s", 3, 4, "end"); }).second,
            "3|    4|end");
}
#endif

// %m writes the text of errno as the caller left it, taking no argument.
TEST_F(Fprintf, ErrnoTextTakesNoArgument) {
  errno = ENOENT;
  const std::string whole = one_write("[%m] %d|%s", 7, "x");
  const auto got = written([](FILE *out) {
    errno = ENOENT;
    return OCR_fprintf(out, "[%m] %d|%s", 7, "x");
  });
  EXPECT_EQ(got.second, whole);
  EXPECT_EQ(got.second, "[" + std::string(std::strerror(ENOENT)) + "] 7|x");
}

// A percent sign with flags, width or precision is a conversion that takes
// no argument; the platform's printf writes it (a lone "%" under glibc and
// MinGW) as it would within one whole write.
TEST_F(Fprintf, PercentWithFlagsOrWidthTakesNoArgument) {
  for (const char *format : {"a%5%b|%d", "%-5%|%d", "%05%%d", "%.3%|%d", "% %|%d", "%l%|%d"})
    expect_like_one_write(format, 7);
  const auto got = written([](FILE *out) { return OCR_fprintf(out, "a%5%b|%d", 7); });
  EXPECT_EQ(got.second, one_write("a%5%b|%d", 7));
  EXPECT_EQ(got.first, 3); // "b|%d" writes "b|7"
  // Written as text after an asterisk, both its percent signs are doubled:
  // a lone "%" at the end of a piece would make fprintf fail.
  const auto text = written([](FILE *out) { return OCR_fprintf(out, "a%*d|%5%", 1, 2); });
  EXPECT_EQ(text.second, "a%*d|%5%");
  EXPECT_EQ(text.first, 4); // "|%5%"
}

TEST_F(Fprintf, NullFormatWritesNothing) {
  const int before = allocation_count();
  EXPECT_EQ(written([](FILE *out) { return OCR_fprintf(out, nullptr); }),
            (std::pair<int, std::string>{-1, ""}));
  EXPECT_EQ(allocation_count(), before);
}

TEST_F(Fprintf, NCountsItsOwnPiece) {
  // "abc%d" writes 4 characters, then "xy%n" stores 2, the characters of
  // its own piece; one whole write would store 6.
  int count = -1;
  const auto got = written([&](FILE *out) { return OCR_fprintf(out, "abc%dxy%n", 5, &count); });
  EXPECT_EQ(got.second, "abc5xy");
  EXPECT_EQ(count, 2);
}

TEST_F(Fprintf, UnsupportedDirectivesAreWrittenAsText) {
  // An asterisk: that directive and everything after it are text, and
  // no further argument is taken (the "%s" would otherwise read the 2 or
  // the 5 as an address).
  auto got = written([](FILE *out) { return OCR_fprintf(out, "a%dz%*d|%s", 1, 5, 2, "s"); });
  EXPECT_EQ(got.second, "a1z%*d|%s");
  EXPECT_EQ(got.first, 3); // "|%s" written as the three characters it is
  got = written([](FILE *out) { return OCR_fprintf(out, "[%.*f] %d", 2, 1.5, 3); });
  EXPECT_EQ(got.second, "[%.*f] %d");

  // An unknown conversion takes no argument; the next conversion gets the
  // first one.  A directive cut off by the end is text too.
  got = written([](FILE *out) { return OCR_fprintf(out, "x%yz%d", 4); });
  EXPECT_EQ(got.second, "x%yz4");
  got = written([](FILE *out) { return OCR_fprintf(out, "%d is 50%", 1); });
  EXPECT_EQ(got.second, "1 is 50%");
  got = written([](FILE *out) { return OCR_fprintf(out, "tail %-0"); });
  EXPECT_EQ(got.second, "tail %-0");
  got = written([](FILE *out) { return OCR_fprintf(out, "%2$d %d", 6); });
  EXPECT_EQ(got.second, "%2$d 6");
}

TEST_F(Fprintf, NoScratchBufferWritesNothing) {
  report_capture capture;
  os::testing::fail_allocation(1);
  const auto got = written([](FILE *out) { return OCR_fprintf(out, "abc%d", 1); });
  EXPECT_EQ(got.first, -1);
  EXPECT_EQ(got.second, "");
  // The buffer asked for is the format's 5 characters plus 32.
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"OCR_malloc Fail (size=37)"});
}

} // namespace
} // namespace ocrutil::test
