// truth_file.cpp - read_truth: the truth file, line by line, each line
// refused with its number when it is not one of the three kinds.

#include <sstream>

#include "cli/output_files.hpp"
#include "cli/tool_error.hpp"
#include "pipeline/truth_file.hpp"

namespace ocrutil::tool {

page_truth read_truth(const std::string &path) {
  const std::string text = read_file(path);
  page_truth truth;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream in(line);
    std::string kind;
    // Extraction skips leading whitespace, so a line of spaces alone yields no kind and is passed
    // over, and an indented '#' still starts a comment.
    if (!(in >> kind) || kind[0] == '#')
      continue;
    // Builds the error without throwing it; number has already counted skipped lines too, so it is
    // the line's place in the file.
    auto bad = [&] {
      return tool_error("bad truth file " + in_quotes(path) + ": line " + std::to_string(number));
    };
    if (kind == "page") {
      if (!(in >> truth.width >> truth.height >> truth.dpi))
        throw bad();
    } else if (kind == "char") {
      truth_char c;
      std::string code, boundary;
      if (!(in >> c.line >> code >> c.box.x0 >> c.box.y0 >> c.box.x1 >> c.box.y1 >> boundary))
        throw bad();
      std::size_t used = 0;
      unsigned long value = 0;
      try {
        value = std::stoul(code, &used, 16);
      } catch (const std::exception &) {
        throw bad();
      }
      // stoul stops at the first character that is not hex: "A4G0" gives used 2 of 4 and is
      // refused. The upper bound keeps the cast to 16 bits from dropping digits, as it would for
      // "1A440".
      if (used != code.size() || value > 0xFFFF)
        throw bad();
      c.code = static_cast<std::uint16_t>(value);
      // A "-" leaves boundary at its default of -1.
      if (boundary != "-") {
        try {
          c.boundary = std::stoi(boundary);
        } catch (const std::exception &) {
          throw bad();
        }
      }
      truth.chars.push_back(c);
    } else if (kind == "blank") {
      // A space of the text, in reading order among the chars.
      truth_char c;
      std::string code;
      if (!(in >> c.line >> code >> c.box.x0 >> c.box.y0 >> c.box.x1 >> c.box.y1))
        throw bad();
      c.code = static_cast<std::uint16_t>(std::stoul(code, nullptr, 16));
      if (!is_blank_code(c.code))
        throw bad();
      truth.chars.push_back(c);
    } else if (kind == "script" || kind == "direction") {
      std::string value;
      if (!(in >> value))
        throw bad();
      (kind == "script" ? truth.script : truth.direction) = value;
    } else if (kind != "line" && kind != "encoding" && kind != "skew") {
      // The kinds line, encoding and skew get past this with their fields unread.
      throw bad();
    }
  }
  // Width and height start at 0, so a file that never set them ends here; dpi is not checked.
  if (truth.width <= 0 || truth.height <= 0)
    throw tool_error("bad truth file " + in_quotes(path) + ": no page line");
  return truth;
}

} // namespace ocrutil::tool
