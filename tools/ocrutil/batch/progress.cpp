// progress.cpp - the progress bar and the progress lines of a batch.
//
//   progress_bar, progress_line, clock_text

#include <algorithm>
#include <cmath>

#include "batch/progress.hpp"
#include "cli/formatting.hpp"
#include "cli/tool_error.hpp"

namespace ocrutil::tool {
namespace {

// Characters of the bar between its brackets.
constexpr std::size_t bar_width = 24;

// Two digits, with a leading zero.
std::string two_digits(long long n) { return (n < 10 ? "0" : "") + std::to_string(n); }

} // namespace

std::string clock_text(double seconds) {
  // Negative time counts as zero. Rounding comes before the split into fields, so 59.6 gives 1:00
  // and not 0:60.
  const auto whole = static_cast<long long>(std::llround(std::max(seconds, 0.0)));
  // From one hour on the minutes are padded too: 3725 gives 1:02:05.
  if (whole >= 3600)
    return std::to_string(whole / 3600) + ":" + two_digits(whole / 60 % 60) + ":" +
           two_digits(whole % 60);
  return std::to_string(whole / 60) + ":" + two_digits(whole % 60);
}

std::string progress_bar(std::size_t done, std::size_t total, double seconds) {
  // Multiplied before the integer division, which would otherwise give 0 until the end: 10 of 40
  // fills 24 * 10 / 40 = 6. A total of zero shows a full bar instead of dividing by zero.
  const std::size_t filled = total > 0 ? bar_width * std::min(done, total) / total : bar_width;
  std::string bar = "[" + std::string(filled, '#') + std::string(bar_width - filled, '.') + "]  " +
                    std::to_string(done) + "/" + std::to_string(total) + " pages  ";
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
  appendf(bar, "%.1f pages/s  ", rate);
  // The time left assumes the average rate so far: 12 of 40 pages in 4 s is 3 a second, so the
  // other 28 take 9.3 s, shown as 0:09.
  bar += done > 0 && rate > 0 ? clock_text(static_cast<double>(total - done) / rate) : "--:--";
  return bar + " left";
}

std::string progress_line(std::size_t done, std::size_t total, const std::string &label,
                          const page_result &result) {
  std::string line = "page " + std::to_string(done) + " of " + std::to_string(total) + ": " +
                     without_controls(label) + " " + std::string(status_name(result.status));
  if (!result.message.empty() && result.status != page_status::ok)
    line += ": " + result.message;
  // A negative time is left out; zero still prints.
  if (result.milliseconds >= 0)
    line += " (" + std::to_string(result.milliseconds) + " ms)";
  return line;
}

} // namespace ocrutil::tool
