// capture.cpp - the hooks a report_capture installs: each message box and
// trace line is appended to the innermost live capture.

#include "support/capture.hpp"

namespace ocrutil::test {
namespace {

report_capture *active = nullptr;

void record_message(const char *caption, const char *text, os::box_icon icon) {
  if (active != nullptr)
    active->messages.push_back({caption, text, icon});
}

void record_trace(const char *line) {
  if (active != nullptr)
    active->traces.emplace_back(line);
}

} // namespace

report_capture::report_capture()
    : previous_message_(set_message_hook(record_message)),
      previous_trace_(set_trace_hook(record_trace)), previous_active_(active) {
  active = this;
}

report_capture::~report_capture() {
  active = previous_active_;
  set_message_hook(previous_message_);
  set_trace_hook(previous_trace_);
}

std::vector<std::string> report_capture::texts() const {
  std::vector<std::string> out;
  for (const message &m : messages)
    out.push_back(m.text);
  return out;
}

} // namespace ocrutil::test
