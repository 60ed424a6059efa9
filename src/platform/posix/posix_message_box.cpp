// posix_message_box.cpp - POSIX stand-in for a modal message box: one line
// "<caption>: <text>" on standard error, flushed before returning so the
// caller is held until the message has been delivered.  The icon has no
// counterpart on a terminal.

#include <cstdio>

#include "platform/os.hpp"

namespace ocrutil::os {

void show_message(const char *caption, const char *text, box_icon) noexcept {
  std::fprintf(stderr, "%s: %s\n", caption, text);
  std::fflush(stderr);
}

} // namespace ocrutil::os
