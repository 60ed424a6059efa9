// worker_command_line.hpp - a Windows command line that gives a child
// process exactly the arguments it is meant to have.
//
//   worker_command_line   the program and its arguments as one line
//
// Windows hands a program one string, which the program's runtime (or
// CommandLineToArgvW) cuts into arguments: blanks separate them, a double
// quote opens or closes a quoted stretch, and backslashes are plain
// characters except right before a double quote, where each pair is one
// backslash and an odd one left over makes the quote a character.  An
// argument is written bare when it is not empty and holds no blank and
// no quote; else it is quoted, its quotes escaped and the backslashes
// before a quote (or before the closing quote) doubled, so that no
// argument, whatever it holds, can end early, join the next or add one.
// The program's own path is parsed by the first-argument rule (quotes
// only, no escapes) and is always quoted: a Windows path holds no quote.

#pragma once

#include <string>
#include <vector>

namespace ocrutil::tool {

std::wstring worker_command_line(const std::wstring &program,
                                 const std::vector<std::wstring> &arguments);

} // namespace ocrutil::tool
