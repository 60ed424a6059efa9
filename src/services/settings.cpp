// settings.cpp - the settings-file reader.
//
//   OCR_GetProfileString  the value of a key in a section of a settings file
//
// The file is read through the library's own file layer (OCR_fopen in text
// mode, OCR_fgets into a 128-byte buffer), so a line longer than 127
// characters arrives in pieces and every piece is read as a line of its
// own: the tail of a long line can open a section or hold a key.  Each
// line is first classified (read_profile_line: header or key line, with
// its name and value cut out of the buffer); the driver then follows the
// section headers and stops at the first key line of the wanted name.
//
// Names compare with ASCII-only case folding.  The settings files name
// directories and code tables, and the engine runs under code pages where
// bytes 0x80 and above are lead and trail bytes of double-byte characters:
// a locale's tolower would fold some of them into other bytes.

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "ocrutil/platform.h"

namespace ocrutil {
namespace {

// The line buffer of the reader: OCR_fgets reads at most 127 characters
// of a line into it, and a longer line is read in pieces of that size.
constexpr int profile_line_bytes = 128;

constexpr std::string_view blanks = " \t\r\n";
// Leading blanks of a value: line ends never reach it (OCR_fgets turns
// them into zeros), so spaces and tabs are all there is to skip.
constexpr std::string_view value_leading_blanks = " \t";

std::string_view skip_leading(std::string_view text, std::string_view set) {
  const std::size_t first = text.find_first_not_of(set);
  return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

std::string_view cut_trailing_blanks(std::string_view text) {
  const std::size_t last = text.find_last_not_of(blanks);
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

constexpr unsigned char ascii_lower(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}
static_assert(ascii_lower('A') == 'a' && ascii_lower('Z') == 'z' && ascii_lower('[') == '[');
static_assert(ascii_lower(0xC4) == 0xC4 && ascii_lower('@') == '@');

// Whether `name` (from the file) and `wanted` (from the caller) are the
// same name with the letters A-Z folded.
bool names_equal(std::string_view name, std::string_view wanted) {
  if (name.size() != wanted.size())
    return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (ascii_lower(static_cast<unsigned char>(name[i])) !=
        ascii_lower(static_cast<unsigned char>(wanted[i])))
      return false;
  return true;
}

struct profile_line {
  bool header = false;    // a section header, else a key line
  std::string_view name;  // the section or the key
  bool has_value = false; // a key line with "="
  std::string_view value; // what follows its "=", blanks cut
};

// Classifies one line (a piece of at most 127 characters, ending at its
// first zero byte).
profile_line read_profile_line(const char *text) {
  profile_line line;
  std::string_view rest = skip_leading(text, blanks);
  if (!rest.empty() && rest.front() == '[') {
    rest.remove_prefix(1);
    line.header = true;
    line.name = rest.substr(0, rest.find(']'));
    return line;
  }
  const std::size_t equals = rest.find('=');
  line.name = cut_trailing_blanks(rest.substr(0, equals));
  if (equals != std::string_view::npos) {
    line.has_value = true;
    line.value = cut_trailing_blanks(skip_leading(rest.substr(equals + 1), value_leading_blanks));
  }
  return line;
}

// Writes at most `size` characters of `value` and a zero into `result`;
// returns the number of characters written.
int copy_value(std::string_view value, char *result, int size) {
  const std::size_t room = size > 0 ? static_cast<std::size_t>(size) : 0;
  const std::size_t count = value.size() < room ? value.size() : room;
  value.copy(result, count); // an empty value may have no data at all
  result[count] = '\0';
  return static_cast<int>(count);
}

// Reads `stream` to the first key line named `key` in a section named
// `section` and copies its value; the count copied, 0 when none.
int find_profile_value(std::FILE *stream, std::string_view section, std::string_view key,
                       char *result, int size) {
  char buffer[profile_line_bytes];
  bool in_section = false;
  while (OCR_fgets(buffer, profile_line_bytes, stream) != nullptr) {
    const profile_line line = read_profile_line(buffer);
    if (line.header) {
      in_section = names_equal(line.name, section);
      continue;
    }
    if (!in_section || !names_equal(line.name, key))
      continue;
    // The first key line of the name ends the search; one without "="
    // has no value to give, and the default stays.
    return line.has_value ? copy_value(line.value, result, size) : 0;
  }
  return 0;
}

} // namespace
} // namespace ocrutil

extern "C" int OCR_GetProfileString(const char *section, const char *key, const char *default_value,
                                    char *result, int size, const char *path) noexcept {
  if (result == nullptr)
    return 0;
  // The default in full; memmove, since a caller may pass its result
  // buffer as the default too.
  const char *fallback = default_value != nullptr ? default_value : "";
  std::memmove(result, fallback, std::strlen(fallback) + 1);
  if (section == nullptr || key == nullptr || path == nullptr)
    return 0;
  std::FILE *stream = OCR_fopen(path, "rt");
  if (stream == nullptr)
    return 0;
  const int count = ocrutil::find_profile_value(stream, section, key, result, size);
  OCR_fclose(stream);
  return count;
}
