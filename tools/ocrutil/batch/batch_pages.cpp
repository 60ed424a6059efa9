// batch_pages.cpp - a batch's inputs as pages.
//
//   list_pages, is_image_name, page_folder_name

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "batch/batch_pages.hpp"
#include "cli/input_files.hpp"
#include "cli/tool_error.hpp"
#include "image/bitmap.hpp"

namespace ocrutil::tool {
namespace {

namespace fs = std::filesystem;

// The extensions of the images a folder offers to a batch: what Leptonica
// reads; a build that reads less refuses such a page when it runs, so no
// image of a folder is left out in silence.
constexpr const char *image_extensions[] = {".png", ".tif",  ".tiff", ".pbm",  ".pgm",
                                            ".ppm", ".pnm",  ".jpg",  ".jpeg", ".bmp",
                                            ".gif", ".webp", ".jp2"};

std::string lower(std::string text) {
  // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
  // above 0x7F have where char is signed. Each byte is folded by itself.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The summary files of a batch share the folder with the pages' folders.
bool summary_name(const std::string &lowered) {
  const bool csv = lowered.size() >= 4 && lowered.compare(lowered.size() - 4, 4, ".csv") == 0;
  // Expects a name already in lower case: "summary.csv" and "summary-2.csv" match, "summary-2"
  // does not.
  return csv && (lowered == "summary.csv" || lowered.rfind("summary-", 0) == 0);
}

// Holds the state shared by all inputs of one batch: the pages in order and the names taken. One
// lister must see every input, or two folders could give their pages the same name.
class page_lister {
public:
  void add_input(const std::string &input) {
    // A lone "@" is taken as a path. The lines of a list go straight to add_folder or add_image,
    // so a line starting with '@' is a path too and lists do not nest.
    if (input.size() > 1 && input[0] == '@')
      return add_list(input.substr(1));
    std::error_code ec;
    // With an error code the test gives false instead of throwing, so a path that does not exist
    // goes on to add_image and becomes a page.
    if (fs::is_directory(input, ec))
      return add_folder(input);
    add_image(input);
  }

  std::vector<batch_page> pages;

private:
  void add_list(const std::string &path) {
    const std::string text = read_input_file(path, max_page_list_bytes, "page list");
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      // A last line without a line end runs to the end of the text; start then passes the size and
      // the loop stops.
      if (end == std::string::npos)
        end = text.size();
      std::string line = text.substr(start, end - start);
      start = end + 1;
      // Lists with CR LF line ends would otherwise keep the CR as part of each path.
      if (!line.empty() && line.back() == '\r')
        line.pop_back();
      if (line.empty() || line[0] == '#')
        continue;
      std::error_code ec;
      if (fs::is_directory(line, ec))
        add_folder(line);
      else
        add_image(line);
    }
  }

  void add_folder(const std::string &folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // A failed increment sets ec and ends the loop, and the test after it turns that into an
    // error, so a half-read folder is not taken for a whole one.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      // A separate error code keeps one entry whose type cannot be read from failing the folder;
      // that entry is skipped.
      std::error_code type_ec;
      const std::string name = it->path().filename().string();
      if (it->is_regular_file(type_ec) && is_image_name(name))
        names.push_back(name);
    }
    if (ec)
      throw tool_error("cannot read the folder " + in_quotes(folder) + ": " + ec.message());
    if (names.empty())
      throw tool_error("the folder " + in_quotes(folder) + " holds no image (.png, .tif, .pbm, " +
                       ".jpg and the like)");
    // Directory iteration has no set order, and the "-2" suffixes depend on order, so sorting
    // keeps the names alike between runs.
    std::sort(names.begin(), names.end());
    for (const std::string &name : names)
      add_image((fs::path(folder) / name).string());
  }

  void add_image(const std::string &path) {
    std::error_code ec;
    // Only a regular file is asked for its page count; anything else counts as one page.
    const int pages_of_file = fs::is_regular_file(path, ec) ? image_pages(path) : 1;
    const fs::path p(path);
    std::string stem = p.stem().string();
    if (stem.empty())
      stem = "page";
    // A file of one page runs once with page 0. A scan.tif of three pages runs 1 to 3, giving
    // scan-1 to scan-3, labels such as scan.tif[1] and truths such as scan-1.truth.
    for (int page = pages_of_file > 1 ? 1 : 0; page <= (pages_of_file > 1 ? pages_of_file : 0);
         ++page) {
      batch_page b;
      b.image = path;
      b.image_page = page;
      const std::string own = page > 0 ? stem + "-" + std::to_string(page) : stem;
      b.label = page > 0 ? path + "[" + std::to_string(page) + "]" : path;
      // Only the folder's name takes a suffix for a collision; the truth keeps the image's own
      // stem. x/p.png and y/p.png get the folders p and p-2, yet each looks for p.truth beside
      // itself.
      b.name = page_folder_name(own, taken_);
      b.truth = (p.parent_path() / (own + ".truth")).string();
      b.has_truth = fs::is_regular_file(b.truth, ec);
      pages.push_back(std::move(b));
    }
  }

  std::set<std::string> taken_;
};

} // namespace

std::vector<batch_page> list_pages(const std::vector<std::string> &inputs) {
  page_lister lister;
  for (const std::string &input : inputs)
    lister.add_input(input);
  if (lister.pages.empty())
    throw tool_error("no page to read in the inputs given");
  // A member is not moved from implicitly on return; without std::move the whole list would be
  // copied.
  return std::move(lister.pages);
}

bool is_image_name(const std::string &file_name) {
  const std::string extension = lower(fs::path(file_name).extension().string());
  return std::find(std::begin(image_extensions), std::end(image_extensions), extension) !=
         std::end(image_extensions);
}

std::string page_folder_name(const std::string &wanted, std::set<std::string> &taken) {
  std::string name = wanted;
  // Each candidate is tested against both the taken names and the summary's: with "scan" taken,
  // "Scan" becomes "Scan-2" and is remembered as "scan-2".
  for (int n = 2; taken.count(lower(name)) != 0 || summary_name(lower(name)); ++n)
    name = wanted + "-" + std::to_string(n);
  taken.insert(lower(name));
  return name;
}

} // namespace ocrutil::tool
