// formatting.hpp - formatted text appended to a string.
//
//   appendf   printf-style formatting onto the end of a string
//
// The tool gathers what a subcommand prints in strings and writes them out
// only once the subcommand is done, so a refused run prints its one-line
// message and nothing half-done on standard output.

#pragma once

#include <string>

namespace ocrutil::tool {

#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
void appendf(std::string &to, const char *format, ...);

} // namespace ocrutil::tool
