// render_options.hpp - render_page's command line.
//
//   page_options   every option, checked and converted
//   parse_options  the arguments after the program's name
//   usage          the text --help prints

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "script.hpp"
#include "text.hpp"

namespace ocrutil::render {

// Bounds of the options, each what a printed page can be.
inline constexpr double least_points = 8, most_points = 36;
inline constexpr int least_dpi = 150, most_dpi = 600;
inline constexpr double most_skew_degrees = 5;
// Beyond half the pixels flipped, noise is a negative, not noise.
inline constexpr double most_noise = 0.5;

struct page_options {
  bool help = false;
  std::string in, image, truth;
  std::string font_file;
  int face = 0;
  text_encoding encoding = text_encoding::utf8;
  const script_info *script = &scripts[0];
  double points = 12;
  int dpi = 300;
  bool vertical = false;
  double skew_degrees = 0;
  double noise = 0;
  std::uint64_t seed = 1;
  std::optional<std::uint64_t> scan_seed;
};

// Throws failure with the one-line message for anything wrong.
page_options parse_options(const std::vector<std::string> &args);

extern const char usage[];

} // namespace ocrutil::render
