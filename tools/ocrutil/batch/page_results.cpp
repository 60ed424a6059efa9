// page_results.cpp - page statuses, the summary and the workers' records.
//
//   status_name, summary_csv, result_record, parse_record

#include <algorithm>
#include <charconv>
#include <iterator>

#include "batch/page_results.hpp"
#include "cli/formatting.hpp"

namespace ocrutil::tool {
namespace {

// The order must match page_status: status_name indexes this table by the enumerator, and
// parse_record turns an index back into one.
constexpr std::string_view status_names[] = {"ok", "failed", "timeout", "crashed", "skipped"};

// Text without a special character passes unchanged; otherwise it is wrapped in quotes and each
// inner quote doubled, so say "hi" becomes "say ""hi""".
std::string csv_field(const std::string &text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos)
    return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"')
      quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// A tab or line end inside a value would read as a field or record boundary in parse_record, so
// each becomes a space.
std::string one_line(std::string text) {
  for (char &c : text)
    if (c == '\n' || c == '\r' || c == '\t')
      c = ' ';
  return text;
}

// The number must fill the whole text. Parsing into a local value keeps a partial read such as
// "12x" from reaching the target, which also stays as it was for empty or overflowing text.
template <class T> void read_number(std::string_view text, T &to) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc{} && end == text.data() + text.size())
    to = value;
}

} // namespace

std::string_view status_name(page_status status) {
  return status_names[static_cast<std::size_t>(status)];
}

// results[i] must belong to pages[i]; if the lists differ in length, the rows stop at the shorter.
std::string summary_csv(const std::vector<const batch_page *> &pages,
                        const std::vector<page_result> &results) {
  std::string csv = "page,script,direction,characters,accuracy,milliseconds,status,message\n";
  for (std::size_t i = 0; i < pages.size() && i < results.size(); ++i) {
    const page_result &r = results[i];
    std::string accuracy;
    // A total of 0 or -1 leaves the field empty, which also avoids a division by zero; 47 right of
    // 50 gives 94.0.
    if (r.total > 0)
      appendf(accuracy, "%.1f", 100.0 * r.right / r.total);
    csv += csv_field(pages[i]->label) + "," + csv_field(r.script) + "," + csv_field(r.direction) +
           "," + (r.characters >= 0 ? std::to_string(r.characters) : "") + "," + accuracy + "," +
           (r.milliseconds >= 0 ? std::to_string(r.milliseconds) : "") + "," +
           std::string(status_name(r.status)) + "," + csv_field(r.message) + "\n";
  }
  return csv;
}

// The milliseconds are not part of the record, so a result read back holds -1 there until its
// receiver sets them.
std::string result_record(const page_result &r) {
  return "status\t" + std::string(status_name(r.status)) + "\nmessage\t" + one_line(r.message) +
         "\nscript\t" + one_line(r.script) + "\ndirection\t" + one_line(r.direction) +
         "\ncharacters\t" + std::to_string(r.characters) + "\nright\t" + std::to_string(r.right) +
         "\ntotal\t" + std::to_string(r.total) + "\nend\n";
}

// A record cut short is still parsed for the lines it has; the caller learns of the cut only
// through whole. Without a readable status the result stays failed, the default.
page_result parse_record(std::string_view record, bool *whole) {
  page_result r;
  if (whole)
    *whole = record.size() >= 5 && record.substr(record.size() - 5) == "\nend\n";
  while (!record.empty()) {
    const std::size_t end = std::min(record.find('\n'), record.size());
    const std::string_view line = record.substr(0, end);
    // The last line may lack its line end, and the bound keeps the prefix from running past the
    // text.
    record.remove_prefix(std::min(end + 1, record.size()));
    const std::size_t tab = line.find('\t');
    // The closing "end" line has no tab and is passed over here.
    if (tab == std::string_view::npos)
      continue;
    const std::string_view name = line.substr(0, tab), value = line.substr(tab + 1);
    if (name == "status") {
      // A status name not in the table leaves the status unchanged.
      for (std::size_t k = 0; k < std::size(status_names); ++k)
        if (status_names[k] == value)
          r.status = static_cast<page_status>(k);
    } else if (name == "message") {
      r.message = value;
    } else if (name == "script") {
      r.script = value;
    } else if (name == "direction") {
      r.direction = value;
    } else if (name == "characters") {
      read_number(value, r.characters);
    } else if (name == "right") {
      read_number(value, r.right);
    } else if (name == "total") {
      read_number(value, r.total);
    }
  }
  return r;
}

} // namespace ocrutil::tool
