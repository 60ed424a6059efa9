// Files of any content through the line reader and the typed readers.  The
// input is the file; its first bytes, read again as a little program, choose
// the calls: each step takes one byte for the reader and one for its count
// or length (as a signed byte, so counts of 0 and below come up too).  Every
// reader must return at most what it was asked for and write nothing past
// it; a line comes back without carriage returns or line feeds before its
// terminating zero.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.hpp"
#include "ocrutil/platform.h"
#include "support/scratch_dir.hpp"

namespace {

using fuzz::require;

const ocrutil::test::scratch_dir &files_dir() {
  static const ocrutil::test::scratch_dir dir{"fuzz-typed-io"};
  return dir;
}

constexpr unsigned char guard = 0xA5;
constexpr int max_count = 64;

// Reads `count` values of T with `reader` into a buffer with guard bytes
// past the values asked for.
template <class T, class Reader> void read_values(Reader reader, int count, FILE *stream) {
  std::vector<T> values(max_count + 4);
  std::memset(values.data(), guard, values.size() * sizeof(T));
  const int got = reader(values.data(), count, stream);
  require(count <= 0 ? got == count : got >= 0 && got <= count);
  const auto *bytes = reinterpret_cast<const unsigned char *>(values.data());
  const std::size_t asked = static_cast<std::size_t>(std::max(count, 0)) * sizeof(T);
  for (std::size_t i = asked; i < values.size() * sizeof(T); ++i)
    require(bytes[i] == guard);
}

void read_line(int length, FILE *stream) {
  std::vector<char> line(max_count + 4, static_cast<char>(guard));
  char *got = OCR_fgets(line.data(), length, stream);
  require(got == nullptr || got == line.data());
  for (std::size_t i = static_cast<std::size_t>(std::max(length, 0)); i < line.size(); ++i)
    require(line[i] == static_cast<char>(guard));
  if (got != nullptr) {
    const char *end =
        static_cast<const char *>(std::memchr(got, '\0', static_cast<std::size_t>(length)));
    require(end != nullptr);
    const char *begin = got;
    require(std::find_if(begin, end, [](char c) { return c == '\r' || c == '\n'; }) == end);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const auto &dir = files_dir();
  const std::string path = dir.write("input.bin", std::vector<unsigned char>(data, data + size));
  FILE *stream = OCR_fopen(path.c_str(), "rb");
  require(stream != nullptr);
  const std::size_t steps = std::min<std::size_t>(size / 2, 32);
  for (std::size_t s = 0; s < steps; ++s) {
    const unsigned what = data[2 * s] % 10;
    const int count = static_cast<signed char>(data[2 * s + 1]) % (max_count + 1);
    switch (what) {
    case 0: read_values<int>(OCR_fread_int, count, stream); break;
    case 1: read_values<unsigned>(OCR_fread_uint, count, stream); break;
    case 2: read_values<std::int16_t>(OCR_fread_short, count, stream); break;
    case 3: read_values<std::uint16_t>(OCR_fread_ushort, count, stream); break;
    case 4: read_values<std::int32_t>(OCR_fread_long, count, stream); break;
    case 5: read_values<float>(OCR_fread_float, count, stream); break;
    case 6:
    case 7: read_line(count, stream); break;
    case 8: OCR_fseek(stream, std::max(count, 0), SEEK_SET); break;
    default: {
      unsigned char raw[max_count];
      require(OCR_fread(raw, 1, static_cast<std::size_t>(std::max(count, 0)), stream) <=
              static_cast<std::size_t>(std::max(count, 0)));
    }
    }
  }
  require(OCR_fclose(stream) == 0);
  return 0;
}
