// The engine's binary convention: the typed readers, the float
// sanitising, short files, and the 16-bit integer writer.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ocrutil/platform.h"
#include "support/scratch_dir.hpp"

namespace ocrutil::test {
namespace {

using bytes = std::vector<unsigned char>;

class TypedIo : public ::testing::Test {
protected:
  scratch_dir dir{"typed-io"};

  // A stream over `content`, opened for binary reading.
  FILE *open_with(const bytes &content) {
    dir.write("values.bin", content);
    FILE *in = OCR_fopen(dir.file("values.bin").c_str(), "rb");
    EXPECT_NE(in, nullptr);
    return in;
  }
};

constexpr float smallest_normal = std::numeric_limits<float>::min(); // 1.17549435e-38
constexpr float largest_finite = std::numeric_limits<float>::max();  // 3.40282347e+38

TEST_F(TypedIo, TwoByteReadersWidenAsTheirTypeSays) {
  // FE FF is 0xFFFF - 1; 01 80 is 0x8001; 34 12 is 0x1234.
  const bytes content = {0xFE, 0xFF, 0x01, 0x80, 0x34, 0x12};
  {
    FILE *in = open_with(content);
    int values[3] = {};
    EXPECT_EQ(OCR_fread_int(values, 3, in), 3);
    EXPECT_EQ(values[0], -2);
    EXPECT_EQ(values[1], -32767);
    EXPECT_EQ(values[2], 0x1234);
    EXPECT_EQ(OCR_ftell(in), 6); // two bytes per value, not four
    OCR_fclose(in);
  }
  {
    FILE *in = open_with(content);
    unsigned values[3] = {};
    EXPECT_EQ(OCR_fread_uint(values, 3, in), 3);
    EXPECT_EQ(values[0], 65534u);
    EXPECT_EQ(values[1], 0x8001u);
    EXPECT_EQ(values[2], 0x1234u);
    OCR_fclose(in);
  }
  {
    FILE *in = open_with(content);
    int16_t values[3] = {};
    EXPECT_EQ(OCR_fread_short(values, 3, in), 3);
    EXPECT_EQ(values[0], -2);
    EXPECT_EQ(values[1], -32767);
    EXPECT_EQ(values[2], 0x1234);
    OCR_fclose(in);
  }
  {
    FILE *in = open_with(content);
    uint16_t values[3] = {};
    EXPECT_EQ(OCR_fread_ushort(values, 3, in), 3);
    EXPECT_EQ(values[0], 65534);
    EXPECT_EQ(values[1], 0x8001);
    EXPECT_EQ(values[2], 0x1234);
    OCR_fclose(in);
  }
}

TEST_F(TypedIo, LongsAreFourBytesLowFirst) {
  FILE *in = open_with({0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80});
  int32_t values[3] = {};
  EXPECT_EQ(OCR_fread_long(values, 3, in), 3);
  EXPECT_EQ(values[0], 0x12345678);
  EXPECT_EQ(values[1], -1);
  EXPECT_EQ(values[2], std::numeric_limits<int32_t>::min());
  OCR_fclose(in);
}

TEST_F(TypedIo, FloatsNamedInTheConvention) {
  // The stored bytes of 0.0, -infinity, 1.0, -0.0, a NaN and -1.5.
  const std::uint32_t stored[] = {0x00000000u, 0xFF800000u, 0x3F800000u,
                                  0x80000000u, 0x7FC00001u, 0xBFC00000u};
  const float expected[] = {smallest_normal,  -largest_finite, 1.0f,
                            -smallest_normal, largest_finite,  -1.5f};
  bytes content;
  for (std::uint32_t bits : stored)
    for (int shift = 0; shift < 32; shift += 8)
      content.push_back(static_cast<unsigned char>(bits >> shift));
  FILE *in = open_with(content);
  float values[6] = {};
  EXPECT_EQ(OCR_fread_float(values, 6, in), 6);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(values[i], expected[i]) << i;
  EXPECT_EQ(values[0], 1.17549435e-38f);
  EXPECT_EQ(values[1], -3.40282347e+38f);
  OCR_fclose(in);
}

TEST_F(TypedIo, FloatSanitisingLooksOnlyAtTheExponent) {
  // Every exponent with both signs and mantissas at both ends.  The
  // exponent is the low 7 bits of the fourth byte and the top bit of the
  // third; 0 reads as the smallest normal, 255 as the largest finite value.
  const std::uint32_t mantissas[] = {0, 1, 0x400000, 0x7FFFFF};
  std::vector<std::uint32_t> patterns;
  for (std::uint32_t sign = 0; sign < 2; ++sign)
    for (std::uint32_t exponent = 0; exponent < 256; ++exponent)
      for (std::uint32_t mantissa : mantissas)
        patterns.push_back(sign << 31 | exponent << 23 | mantissa);
  bytes content;
  for (std::uint32_t bits : patterns)
    for (int shift = 0; shift < 32; shift += 8)
      content.push_back(static_cast<unsigned char>(bits >> shift));
  FILE *in = open_with(content);
  std::vector<float> values(patterns.size());
  const int count = static_cast<int>(values.size());
  EXPECT_EQ(OCR_fread_float(values.data(), count, in), count);
  OCR_fclose(in);
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    const unsigned char *b = content.data() + 4 * i;
    const unsigned exponent = (b[3] & 0x7Fu) << 1 | b[2] >> 7;
    const bool negative = (b[3] & 0x80u) != 0;
    std::uint32_t want = patterns[i];
    if (exponent == 0)
      want = (negative ? 0x80000000u : 0u) | 0x00800000u;
    else if (exponent == 255)
      want = (negative ? 0x80000000u : 0u) | 0x7F7FFFFFu;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(values[i]), want) << std::hex << patterns[i];
  }
}

// A short file: every value whose bytes are not all there reads as if its
// bytes were zero, whatever the array held before, and count comes back.
TEST_F(TypedIo, MissingValuesReadAsStoredZeros) {
  // Five bytes: two whole 2-byte values and half of a third, or one whole
  // 4-byte value and a quarter of the second.
  const bytes five = {0x01, 0x00, 0xFF, 0xFF, 0x7F};
  constexpr unsigned char junk = 0x5A;
  {
    FILE *in = open_with(five);
    int values[4];
    std::memset(values, junk, sizeof values);
    EXPECT_EQ(OCR_fread_int(values, 4, in), 4);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], -1);
    EXPECT_EQ(values[2], 0); // only 7F of it was there
    EXPECT_EQ(values[3], 0);
    OCR_fclose(in);
  }
  {
    FILE *in = open_with(five);
    unsigned values[4];
    std::memset(values, junk, sizeof values);
    EXPECT_EQ(OCR_fread_uint(values, 4, in), 4);
    EXPECT_EQ(values[1], 65535u);
    EXPECT_EQ(values[2], 0u);
    EXPECT_EQ(values[3], 0u);
    OCR_fclose(in);
  }
  {
    FILE *in = open_with(five);
    int16_t values[4];
    std::memset(values, junk, sizeof values);
    EXPECT_EQ(OCR_fread_short(values, 4, in), 4);
    EXPECT_EQ(values[1], -1);
    EXPECT_EQ(values[2], 0);
    EXPECT_EQ(values[3], 0);
    OCR_fclose(in);
  }
  {
    FILE *in = open_with(five);
    uint16_t values[4];
    std::memset(values, junk, sizeof values);
    EXPECT_EQ(OCR_fread_ushort(values, 4, in), 4);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[2], 0);
    EXPECT_EQ(values[3], 0);
    OCR_fclose(in);
  }
  {
    FILE *in = open_with(five);
    int32_t values[3];
    std::memset(values, junk, sizeof values);
    EXPECT_EQ(OCR_fread_long(values, 3, in), 3);
    EXPECT_EQ(values[0], static_cast<int32_t>(0xFFFF0001u));
    EXPECT_EQ(values[1], 0); // only 7F of it was there
    EXPECT_EQ(values[2], 0);
    OCR_fclose(in);
  }
  {
    FILE *in = open_with({0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00}); // 1.5, half of another
    float values[3];
    std::memset(values, junk, sizeof values);
    EXPECT_EQ(OCR_fread_float(values, 3, in), 3);
    EXPECT_EQ(values[0], 1.5f);
    EXPECT_EQ(values[1], smallest_normal); // as a stored 0.0 reads
    EXPECT_EQ(values[2], smallest_normal);
    OCR_fclose(in);
  }
}

TEST_F(TypedIo, NoCountReadsNothing) {
  FILE *in = open_with({0x01, 0x02, 0x03, 0x04});
  int values[1] = {77};
  EXPECT_EQ(OCR_fread_int(values, 0, in), 0);
  EXPECT_EQ(OCR_fread_long(values, -3, in), -3);
  EXPECT_EQ(OCR_fread_float(nullptr, 0, in), 0);
  EXPECT_EQ(values[0], 77);
  EXPECT_EQ(OCR_ftell(in), 0);
  OCR_fclose(in);
}

TEST_F(TypedIo, WriteIntKeepsTheLowSixteenBits) {
  // 70000 is 0x11170 -> 70 11, read back as 0x1170 = 4464; -70000 is
  // 0xFFFEEE90 -> 90 EE, read back sign-extended as 0xEE90 - 0x10000.
  const int values[] = {70000, -2, 0x1234, -70000, 65535};
  const std::string path = dir.file("written.bin");
  FILE *out = OCR_fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(OCR_fwrite_int(values, 5, out), 5);
  EXPECT_EQ(OCR_fwrite_int(values, 0, out), 0);
  OCR_fclose(out);
  EXPECT_EQ(dir.read("written.bin"),
            (bytes{0x70, 0x11, 0xFE, 0xFF, 0x34, 0x12, 0x90, 0xEE, 0xFF, 0xFF}));

  FILE *in = OCR_fopen(path.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  int back[5] = {};
  OCR_fread_int(back, 5, in);
  OCR_fclose(in);
  EXPECT_EQ(back[0], 4464);
  EXPECT_EQ(back[1], -2);
  EXPECT_EQ(back[2], 0x1234);
  EXPECT_EQ(back[3], 0xEE90 - 0x10000);
  EXPECT_EQ(back[4], -1);
}

} // namespace
} // namespace ocrutil::test
