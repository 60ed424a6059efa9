// worker_command_line.cpp - the quoting of a Windows command line.
//
//   worker_command_line

#include "batch/worker_command_line.hpp"

namespace ocrutil::tool {
namespace {

void append_quoted(std::wstring &line, const std::wstring &argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += argument;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled and the quote escaped;
    // before any other character they stand as they are.
    line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    line += c;
    backslashes = 0;
  }
  // Before the closing quote, doubled so that it stays a closing quote.
  line.append(2 * backslashes, L'\\');
  line += L'"';
}

} // namespace

std::wstring worker_command_line(const std::wstring &program,
                                 const std::vector<std::wstring> &arguments) {
  std::wstring line = L"\"" + program + L"\"";
  for (const std::wstring &argument : arguments) {
    line += L' ';
    append_quoted(line, argument);
  }
  return line;
}

} // namespace ocrutil::tool
