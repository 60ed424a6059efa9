// formatting.cpp - appendf: printf-style formatting onto a string.

#include <cstdarg>
#include <cstdio>

#include "cli/formatting.hpp"

namespace ocrutil::tool {

// A first vsnprintf pass only measures the text and a second writes it into the grown string; each
// pass consumes a va_list, hence the copy.
void appendf(std::string &to, const char *format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  const int needed = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (needed > 0) {
    const std::size_t old_size = to.size();
    // The extra byte takes vsnprintf's terminator and is cut off again below.
    to.resize(old_size + static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(to.data() + old_size, static_cast<std::size_t>(needed) + 1, format, again);
    to.resize(old_size + static_cast<std::size_t>(needed));
  }
  va_end(again);
}

} // namespace ocrutil::tool
