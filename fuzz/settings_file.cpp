// Settings files of any content through OCR_GetProfileString.  The input's
// head chooses the question: byte 0 the section's length (0-15), byte 1 the
// key's length (0-15), byte 2 the size (as a signed byte, so sizes of 0 and
// below come up too), byte 3 the default's length (0-15); then the section,
// the key and the default, and the rest is the file.  A name may hold a
// zero byte and so end early, as the caller's string would.
//
// The answer must be either the default with 0 (key not found, or found on
// a line without "="), or the empty string with 0 (an empty value, a size
// of 0 or less), or n characters with 1 <= n <= size and the count n: a
// piece of one line of the file (no carriage return or line feed in it)
// that neither starts with a space or tab nor, when fewer than size
// characters came, ends with a blank.  Nothing is written past the size's
// terminator or the default's, whichever lies further.  A file without "="
// or without "[" has no value to give.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "ocrutil/platform.h"
#include "support/scratch_dir.hpp"

namespace {

using fuzz::require;

const ocrutil::test::scratch_dir &files_dir() {
  static const ocrutil::test::scratch_dir dir{"fuzz-settings"};
  return dir;
}

constexpr char guard = '\xA5';
constexpr std::size_t head_bytes = 4;

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Takes `length` bytes from the input at `at` (fewer at its end) as a
// caller's string: up to its first zero byte.
std::string take(const std::uint8_t *data, std::size_t size, std::size_t &at, std::size_t length) {
  const std::size_t n = std::min(length, size - at);
  std::string text(reinterpret_cast<const char *>(data + at), n);
  at += n;
  return text.substr(0, text.find('\0'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < head_bytes)
    return 0;
  const std::size_t section_length = data[0] % 16;
  const std::size_t key_length = data[1] % 16;
  const int result_size = static_cast<signed char>(data[2]) % 48;
  const std::size_t default_length = data[3] % 16;
  std::size_t at = head_bytes;
  const std::string section = take(data, size, at, section_length);
  const std::string key = take(data, size, at, key_length);
  const std::string fallback = take(data, size, at, default_length);
  const std::vector<unsigned char> file(data + at, data + size);
  const std::string path = files_dir().write("settings.ini", file);

  // Room for the size's characters and the default, each with its zero,
  // and guard bytes after.
  const std::size_t room =
      std::max(static_cast<std::size_t>(std::max(result_size, 0)), fallback.size()) + 1;
  std::vector<char> result(room + 8, guard);
  const int count = OCR_GetProfileString(section.c_str(), key.c_str(), fallback.c_str(),
                                         result.data(), result_size, path.c_str());
  for (std::size_t i = room; i < result.size(); ++i)
    require(result[i] == guard);
  const char *end = static_cast<const char *>(std::memchr(result.data(), '\0', room));
  require(end != nullptr);
  const std::string got(static_cast<const char *>(result.data()), end);

  if (count == 0) {
    require(got == fallback || got.empty());
    return 0;
  }
  require(count > 0 && count <= result_size);
  require(got.size() == static_cast<std::size_t>(count));
  require(std::find(file.begin(), file.end(), '=') != file.end());
  require(std::find(file.begin(), file.end(), '[') != file.end());
  require(got.find_first_of("\r\n") == std::string::npos);
  require(got.front() != ' ' && got.front() != '\t');
  if (count < result_size)
    require(!blank(got.back()));
  const std::vector<unsigned char> value(got.begin(), got.end());
  require(std::search(file.begin(), file.end(), value.begin(), value.end()) != file.end());
  return 0;
}
