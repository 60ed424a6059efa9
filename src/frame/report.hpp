// Internal header: not part of the public interface.
//
// report.hpp - where messages and trace lines go.  The shipped library
// shows messages as modal boxes (through the OS layer) and discards trace
// lines; tests install hooks here to read both.

#pragma once

#include "platform/os.hpp"

namespace ocrutil {

// Size of the buffer a message is formatted into; longer texts are cut.
inline constexpr int message_buffer_bytes = 1024;

using message_hook = void (*)(const char *caption, const char *text, os::box_icon icon);
using trace_hook = void (*)(const char *line);

// Installs a hook and returns the previous one.  A null message hook means
// the platform's box; a null trace hook means lines are discarded.
message_hook set_message_hook(message_hook hook) noexcept;
trace_hook set_trace_hook(trace_hook hook) noexcept;

} // namespace ocrutil
