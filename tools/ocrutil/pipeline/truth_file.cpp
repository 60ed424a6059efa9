// truth_file.cpp - read_truth: the truth file's records, one a line, each
// checked field by field and refused with its line number.
//
//   read_truth
//
// The codes are checked once the whole file is read, since the encoding
// record may stand anywhere before or after the characters; each keeps
// its line number for the message.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "cli/formatting.hpp"
#include "cli/input_files.hpp"
#include "cli/tool_error.hpp"
#include "pipeline/truth_file.hpp"

namespace ocrutil::tool {
namespace {

// The skew a page can be read with at all.
constexpr double max_skew_degrees = 45;

// The fields of one record, taken one at a time; each refusal names what
// was wanted.
class record {
public:
  record(const std::vector<std::string> &fields, const std::string &where)
      : fields_(fields), where_(where) {}

  tool_error bad(const std::string &why) const { return tool_error(where_ + ": " + why); }

  // what names the field: "width", "code".
  const std::string &word(const char *what) {
    if (next_ >= fields_.size())
      throw bad(std::string("the '") + fields_[0] + "' record ends before its " + what);
    return fields_[next_++];
  }
  int number(const char *what, int low, int high) {
    const std::string &w = word(what);
    int value = 0;
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
    if (ec != std::errc{} || end != w.data() + w.size() || value < low || value > high)
      throw bad(std::string("bad ") + what + " " + in_quotes(w));
    return value;
  }
  rect box() {
    rect r;
    r.x0 = number("x0", -max_image_side, max_image_side);
    r.y0 = number("y0", -max_image_side, max_image_side);
    r.x1 = number("x1", r.x0, max_image_side);
    r.y1 = number("y1", r.y0, max_image_side);
    return r;
  }
  std::uint16_t code() {
    const std::string &w = word("code");
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value, 16);
    if (w.empty() || w.size() > 4 || ec != std::errc{} || end != w.data() + w.size() || value == 0)
      throw bad("bad code " + in_quotes(w) + ": expected 1 to 4 hexadecimal digits");
    return static_cast<std::uint16_t>(value);
  }
  void end() const {
    if (next_ < fields_.size())
      throw bad("unexpected " + in_quotes(fields_[next_]) + " after the '" + fields_[0] +
                "' record");
  }

private:
  const std::vector<std::string> &fields_;
  const std::string &where_;
  std::size_t next_ = 1;
};

std::string hex_code(std::uint16_t code) {
  std::string s;
  appendf(s, "%04X", code);
  return s;
}

// What the records say so far, checked as each comes.
struct reading {
  page_truth truth;
  bool page = false;
  std::optional<page_encoding> encoding_record;
  std::vector<int> char_lines; // the file's line of each char and blank
  std::vector<std::string> seen_once;
};

void once(reading &r, record &rec, const std::string &kind) {
  if (std::find(r.seen_once.begin(), r.seen_once.end(), kind) != r.seen_once.end())
    throw rec.bad("a second '" + kind + "' record");
  r.seen_once.push_back(kind);
}

void page_record(reading &r, record &rec) {
  once(r, rec, "page");
  r.truth.width = rec.number("width", 1, max_image_side);
  r.truth.height = rec.number("height", 1, max_image_side);
  r.truth.dpi = rec.number("resolution", 1, 1 << 16);
  rec.end();
  r.page = true;
}

void needs_page(const reading &r, record &rec, const std::string &kind) {
  if (!r.page)
    throw rec.bad("a '" + kind + "' record before the 'page' record");
}

int line_number(reading &r, record &rec) {
  const int n = rec.number("line number", 1, max_image_side);
  const int last = r.truth.chars.empty() ? 1 : r.truth.chars.back().line;
  if (n < last)
    throw rec.bad("line " + std::to_string(n) + " after line " + std::to_string(last) +
                  ": characters come in reading order");
  return n;
}

void char_record(reading &r, record &rec, bool blank, int file_line) {
  truth_char c;
  c.line = line_number(r, rec);
  c.code = rec.code();
  c.box = rec.box();
  c.blank = blank;
  if (!blank) {
    const std::string &b = rec.word("boundary");
    if (b != "-") {
      int value = 0;
      const auto [end, ec] = std::from_chars(b.data(), b.data() + b.size(), value);
      if (ec != std::errc{} || end != b.data() + b.size() || value < 0 || value > max_image_side)
        throw rec.bad("bad boundary " + in_quotes(b) + ": expected - or a pixel position");
      c.boundary = value;
    }
  }
  rec.end();
  r.truth.chars.push_back(c);
  r.char_lines.push_back(file_line);
}

void read_record(reading &r, record &rec, const std::string &kind, int file_line) {
  if (kind == "page") {
    page_record(r, rec);
  } else if (kind == "script") {
    once(r, rec, kind);
    const std::string &name = rec.word("script");
    const auto known = std::find_if(scripts.begin(), scripts.end(),
                                    [&](const script_info &s) { return s.name == name; });
    if (known == scripts.end())
      throw rec.bad("bad script " + in_quotes(name) + ": expected one of tc, sc, ja, ko");
    r.truth.script_record = known->id;
    rec.end();
  } else if (kind == "encoding") {
    once(r, rec, kind);
    const std::string &name = rec.word("encoding");
    r.encoding_record = encoding_named(name);
    if (!r.encoding_record)
      throw rec.bad("bad encoding " + in_quotes(name) + ": expected one of big5, gb, sjis, ksc");
    rec.end();
  } else if (kind == "direction") {
    once(r, rec, kind);
    const std::string &d = rec.word("direction");
    if (d != "horizontal" && d != "vertical")
      throw rec.bad("bad direction " + in_quotes(d) + ": expected horizontal or vertical");
    r.truth.direction = d == "vertical" ? text_direction::vertical : text_direction::horizontal;
    rec.end();
  } else if (kind == "skew") {
    once(r, rec, kind);
    const std::string &w = rec.word("angle");
    double degrees = 0;
    std::istringstream in(w);
    in >> degrees;
    if (!in || !in.eof() || !std::isfinite(degrees) || std::abs(degrees) > max_skew_degrees)
      throw rec.bad("bad skew " + in_quotes(w) + ": expected degrees from -45 to 45");
    r.truth.skew_degrees = degrees;
    rec.end();
  } else if (kind == "line") {
    needs_page(r, rec, kind);
    truth_line l;
    l.number = rec.number("line number", 1, max_image_side);
    l.box = rec.box();
    rec.end();
    r.truth.lines.push_back(l);
  } else if (kind == "char" || kind == "blank") {
    needs_page(r, rec, kind);
    char_record(r, rec, kind == "blank", file_line);
  } else {
    throw rec.bad("unknown record " + in_quotes(kind));
  }
}

// The script and the encoding, from whichever record gave them.
void settle_script(reading &r, const std::string &where) {
  page_truth &t = r.truth;
  if (t.script_record && r.encoding_record &&
      info_of(*t.script_record).encoding != *r.encoding_record)
    throw tool_error(where + ": the script " + std::string(info_of(*t.script_record).name) +
                     " is read in " +
                     std::string(info_of(info_of(*t.script_record).encoding).name) + ", not " +
                     std::string(info_of(*r.encoding_record).name));
  if (t.script_record)
    t.script = *t.script_record;
  else if (r.encoding_record)
    t.script = script_of(*r.encoding_record).id;
  t.encoding = info_of(t.script).encoding;
}

void check_codes(reading &r, const std::string &path) {
  const page_encoding e = r.truth.encoding;
  for (std::size_t i = 0; i < r.truth.chars.size(); ++i) {
    truth_char &c = r.truth.chars[i];
    const std::string where = "bad truth file " + in_quotes(path) + ": line " +
                              std::to_string(r.char_lines[i]) + ": code " + hex_code(c.code);
    if (!is_code_of(c.code, e))
      throw tool_error(where + " is no " + std::string(info_of(e).title) + " character");
    if (c.blank && !is_blank_code(c.code, e))
      throw tool_error(where + " is no blank: a blank is 0020 or " +
                       hex_code(info_of(e).ideographic_space));
    c.blank = c.blank || is_blank_code(c.code, e);
  }
}

} // namespace

page_truth read_truth(const std::string &path) {
  const std::string text = read_input_file(path, max_truth_bytes, "truth file", "the truth file");
  reading r;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream in(line);
    std::vector<std::string> fields{std::istream_iterator<std::string>(in),
                                    std::istream_iterator<std::string>()};
    if (fields.empty() || fields[0][0] == '#')
      continue;
    const std::string where =
        "bad truth file " + in_quotes(path) + ": line " + std::to_string(number);
    record rec(fields, where);
    read_record(r, rec, fields[0], number);
  }
  if (!r.page)
    throw tool_error("bad truth file " + in_quotes(path) + ": no 'page' record");
  settle_script(r, "bad truth file " + in_quotes(path));
  check_codes(r, path);
  return std::move(r.truth);
}

} // namespace ocrutil::tool
