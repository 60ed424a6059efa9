// page_results.hpp - what became of each page of a batch, and the summary
// that lists them.
//
//   page_status      ok, failed, timeout, crashed, skipped
//   page_result      a page's status, message and figures
//   summary_csv      the summary: a header and one row a page
//   result_record    a result as a worker sends it to the batch
//   parse_record     and as the batch reads it back
//
// The summary's columns: page (the image, [N] for a page of a TIFF),
// script, direction, characters (read back, blanks and line ends aside),
// accuracy (per cent of the truth's characters read right, when a truth
// lies beside the image), milliseconds (the page's whole run), status and
// message (why a page failed).  Fields are quoted as RFC 4180 has it where
// they hold a comma, a quote or a line end.

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_pages.hpp"

namespace ocrutil::tool {

enum class page_status { ok, failed, timeout, crashed, skipped };

std::string_view status_name(page_status status);
// A page that counts against the batch's success.
inline bool page_failed(page_status s) {
  return s == page_status::failed || s == page_status::timeout || s == page_status::crashed;
}

struct page_result {
  page_status status = page_status::failed;
  std::string message;
  std::string script, direction;
  int characters = -1;        // -1: not known
  int right = -1, total = -1; // the truth's characters read right, of all
  long long milliseconds = -1;
};

std::string summary_csv(const std::vector<const batch_page *> &pages,
                        const std::vector<page_result> &results);

// One field a line, "name<TAB>value", the message on one line, and a last
// line "end" that tells a whole record from one cut short.
std::string result_record(const page_result &result);
// Fields it does not know, or cannot read, are left as they were; whole
// tells whether the record ended with its last line.
page_result parse_record(std::string_view record, bool *whole = nullptr);

} // namespace ocrutil::tool
