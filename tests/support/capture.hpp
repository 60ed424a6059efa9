// capture.hpp - reads what the library reports.  While a report_capture
// lives, message boxes and trace lines are recorded in it instead of being
// shown or discarded.

#pragma once

#include <string>
#include <vector>

#include "frame/report.hpp"

namespace ocrutil::test {

struct message {
  std::string caption;
  std::string text;
  os::box_icon icon;
};

class report_capture {
public:
  report_capture();
  ~report_capture();
  report_capture(const report_capture &) = delete;
  report_capture &operator=(const report_capture &) = delete;

  std::vector<message> messages;
  std::vector<std::string> traces;

  // The texts of the messages alone, in order.
  std::vector<std::string> texts() const;
  void clear() {
    messages.clear();
    traces.clear();
  }

private:
  message_hook previous_message_;
  trace_hook previous_trace_;
  report_capture *previous_active_;
};

} // namespace ocrutil::test
