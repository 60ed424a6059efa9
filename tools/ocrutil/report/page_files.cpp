// page_files.cpp - page_files, page_file_names, write_page_outputs.

#include "report/page_files.hpp"
#include "cli/output_files.hpp"
#include "image/picture.hpp"
#include "report/page_hocr.hpp"
#include "report/page_json.hpp"
#include "report/page_texts.hpp"
#include "report/text_report.hpp"

namespace ocrutil::tool {
namespace {

// Renders a page's outputs and writes them as one set. page_files turns the figures into names and
// bytes; write_page_outputs has the picture drawn, adds the rendered files to an output_set and
// commits once at the end. page_file_names builds the list of names without rendering, so a file
// added to one list has to be added to the other by hand.
constexpr const char *report_name = "report.txt", *text_name = "text.txt", *hocr_name = "page.hocr",
                     *json_name = "page.json";

std::string picture_name() { return std::string("page.") + picture_extension(); }

} // namespace

std::vector<page_file> page_files(const page_figures &f) {
  std::vector<page_file> files;
  files.push_back({report_name, text_report(f)});
  files.push_back({text_name, f.text.utf8});
  const page_snapshot &s = f.snapshot;
  // i is a position in written, not an encoding; encoded_text uses the same position to index each
  // character's forms.
  for (std::size_t i = 0; i < s.written.size(); ++i)
    files.push_back({std::string(info_of(s.written[i]).file), encoded_text(s, i)});
  files.push_back({hocr_name, page_hocr(f)});
  if (json_built())
    files.push_back({json_name, page_json(f)});
  return files;
}

std::vector<std::string> page_file_names(page_encoding page) {
  std::vector<std::string> names = {picture_name(), report_name, text_name};
  for (const page_encoding e : encodings_written(page))
    names.emplace_back(info_of(e).file);
  names.emplace_back(hocr_name);
  if (json_built())
    names.emplace_back(json_name);
  return names;
}

std::vector<std::string>
write_page_outputs(const std::string &dir, const page_figures &f,
                   const std::function<std::string(const std::string &)> &draw) {
  output_set set;
  // "out/" and "out" name one folder, and its files the same way.
  const std::string folder = !dir.empty() && dir.back() == '/' ? dir : dir + "/";
  std::vector<std::string> paths = {folder + picture_name()};
  set.add(paths[0], draw(paths[0]));
  for (const page_file &file : page_files(f)) {
    paths.push_back(folder + file.name);
    set.add(paths.back(), file.bytes);
  }
  // An exception from draw or from a renderer leaves the function before this line, so commit is
  // not reached with part of a set.
  set.commit();
  return paths;
}

} // namespace ocrutil::tool
