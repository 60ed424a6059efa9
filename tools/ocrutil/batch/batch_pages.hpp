// batch_pages.hpp - the pages of a batch: its inputs expanded into pages,
// each with the folder of its outputs and its truth.
//
//   batch_page        one page: its image (and page of a TIFF), the name
//                     of its folder, its truth
//   list_pages        the inputs of `ocrutil batch` as pages, in order
//   is_image_name     whether a file name is an image's, by its extension
//   page_folder_name  a name made unique among those taken
//
// An input is an image, a folder (its images, sorted by name, not
// descending into folders below it), @LIST (a file of inputs, one a line;
// empty lines and lines starting with '#' are skipped) or a multi-page
// TIFF, each of whose pages is a page of the batch.  A page's folder is
// named after its image's stem (and "-N" for page N of a TIFF); names that
// collide, without regard to case (as on the file systems that ignore
// it), take "-2", "-3" and so on.  Names are given over the whole list in
// order, so every shard of a batch and every resumed run names a page
// alike.  A page's truth is <name>.truth beside its image.

#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace ocrutil::tool {

struct batch_page {
  std::string image;      // the image's path
  int image_page = 0;     // the page of a multi-page TIFF, from 1; 0 the image
  std::string label;      // the page in the summary: the path, and [N] for a TIFF page
  std::string name;       // its folder under --out
  std::string truth;      // <stem>.truth beside the image
  bool has_truth = false; // and that file exists
};

// The largest @LIST read: 16 MiB holds a hundred thousand paths of 160
// bytes, far more pages than one batch runs.
inline constexpr std::size_t max_page_list_bytes = std::size_t{16} << 20;

// Throws tool_error for a @LIST that cannot be read, a folder that holds
// no image, and inputs that make no page at all.  A path that names no
// file is a page all the same: it fails when it runs, in the summary.
std::vector<batch_page> list_pages(const std::vector<std::string> &inputs);

bool is_image_name(const std::string &file_name);

// wanted, or wanted-2, wanted-3, ... whichever is not yet in taken (names
// compared as lower case), added to taken.
std::string page_folder_name(const std::string &wanted, std::set<std::string> &taken);

} // namespace ocrutil::tool
