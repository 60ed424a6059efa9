// settings_command.cpp - `ocrutil settings`: one key of an engine settings file
// (OCR_GetProfileString).
//
//   settings_command   the subcommand
//
// The library reads a file it cannot open as a key not found and gives the
// default; the tool checks the file first so that a mistyped path is told
// as such rather than shown as the default, and so that the library opens
// nothing but a regular file of at most a megabyte.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cli/formatting.hpp"
#include "cli/input_files.hpp"
#include "cli/tool.hpp"
#include "cli/tool_error.hpp"
#include "ocrutil/platform.h"

namespace ocrutil::tool {
namespace {

constexpr int default_size = 255;
constexpr int max_size = 65535;
// The largest settings file looked into: the engine's hold a few dozen
// keys, and the library reads the file line by line for every key asked,
// so a file past a megabyte is no settings file and would only cost time.
constexpr std::uint64_t max_settings_bytes = std::uint64_t{1} << 20;

// The library opens the file itself: it must be a regular file (a FIFO
// would block its open, /dev/zero never end its reading) of a size a
// settings file has.
void check_settings_file(const std::string &path) {
  require_regular_file(path);
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (!ec && size > max_settings_bytes)
    throw tool_error("cannot read " + in_quotes(path) + ": more than " +
                     std::to_string(max_settings_bytes) +
                     " bytes, the most a settings file may hold");
}

void run_settings(session &s) {
  const std::string &path = s.args.positionals()[0];
  const std::string &section = s.args.positionals()[1];
  const std::string &key = s.args.positionals()[2];
  const std::string fallback = s.args.value_or("default", "");
  const int size =
      s.args.has("size") ? parse_int(*s.args.value("size"), "--size", 0, max_size) : default_size;
  check_settings_file(path);
  // The result takes size characters and a zero, and the default whole.
  std::vector<char> result(std::max(static_cast<std::size_t>(size), fallback.size()) + 1, '\0');
  const int copied = OCR_GetProfileString(section.c_str(), key.c_str(), fallback.c_str(),
                                          result.data(), size, path.c_str());
  appendf(s.io.out, "OCR_GetProfileString: %d\n", copied);
  s.io.out += "value: " + std::string(result.data()) + "\n";
}

const command_syntax settings_syntax{
    "settings",
    "FILE SECTION KEY",
    3,
    3,
    "one key of a settings file (OCR_GetProfileString)",
    "Looks in FILE for the first line KEY = value in a section [SECTION] and prints\n"
    "how many characters of the value were copied and the value (at most --size\n"
    "characters, 255 unless told).  A key not found, or found without '=', leaves\n"
    "the default (--default, empty unless told) and copies 0 characters.  FILE is\n"
    "a regular file of at most 1 MiB.",
    {
        {"default", "D", "the value when the key is not found (default: empty)"},
        {"size", "N", "copy at most N characters of the value, 0 to 65535 (default: 255)"},
    }};

} // namespace

const command settings_command{&settings_syntax, run_settings};

} // namespace ocrutil::tool
