// tesseract.hpp - Tesseract as the page's recogniser, through its C API.
//
//   tesseract_built    whether this build has Tesseract at all
//   char_choice        one reading of a character box: its text, confidence
//   tesseract_reader   Tesseract set up for single characters, reading one
//                      box of a page at a time
//
// Only the native build links Tesseract, and only where pkg-config finds
// it at configure time; elsewhere the reader refuses to start.  Nothing
// here calls the library.

#pragma once

#include <string>
#include <vector>

#include "bitmap.hpp"

namespace ocrutil::tool {

bool tesseract_built() noexcept;

struct char_choice {
  std::string utf8;  // as Tesseract gives it (may hold more than one character)
  double confidence; // 0 .. 100, higher is surer
};

class tesseract_reader {
public:
  // Loads the languages' data ("chi_tra", "chi_tra+eng") from Tesseract's
  // own data folder.  Throws tool_error when the build has no Tesseract or
  // the data cannot be loaded.
  explicit tesseract_reader(const std::string &languages);
  ~tesseract_reader();
  tesseract_reader(const tesseract_reader &) = delete;
  tesseract_reader &operator=(const tesseract_reader &) = delete;

  // The choices for the one character inside box, best first (empty when
  // Tesseract sees nothing there).
  std::vector<char_choice> read(const bitmap &page, const rect &box);
  // Tesseract's version, e.g. "5.3.0".
  static std::string version();

private:
  void *api_ = nullptr;
};

} // namespace ocrutil::tool
