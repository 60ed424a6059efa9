// tesseract.cpp - Tesseract through its C API (see tesseract.hpp).
//
// Each character box is copied out of the page as an 8-bit grey image
// (ink 0, paper 255) with a margin of paper round it, and read in the
// single-character page mode.  The choices are those of the first symbol
// Tesseract finds: its choice iterator's alternatives, or the symbol's
// own text when the iterator has none.

#include "tesseract.hpp"

#include <algorithm>

#include "error.hpp"

#ifdef OCRUTIL_TOOL_TESSERACT
#include <tesseract/capi.h>
#endif

namespace ocrutil::tool {

#ifdef OCRUTIL_TOOL_TESSERACT

namespace {

// Paper round the box: Tesseract reads a glyph that touches the image's
// edge poorly.
constexpr int margin = 12;
constexpr int page_dpi = 300;

TessBaseAPI *api_of(void *p) { return static_cast<TessBaseAPI *>(p); }

} // namespace

bool tesseract_built() noexcept { return true; }

std::string tesseract_reader::version() { return TessVersion(); }

tesseract_reader::tesseract_reader(const std::string &languages) {
  TessBaseAPI *api = TessBaseAPICreate();
  if (api == nullptr)
    throw tool_error("cannot start Tesseract");
  if (TessBaseAPIInit3(api, nullptr, languages.c_str()) != 0) {
    TessBaseAPIDelete(api);
    throw tool_error("cannot load Tesseract's data for '" + languages +
                     "' (scripts/deps.sh demo installs it)");
  }
  TessBaseAPISetPageSegMode(api, ::tesseract::PSM_SINGLE_CHAR);
  // The alternatives of each symbol, not only the best reading.
  TessBaseAPISetVariable(api, "lstm_choice_mode", "2");
  api_ = api;
}

tesseract_reader::~tesseract_reader() {
  if (api_ != nullptr) {
    TessBaseAPIEnd(api_of(api_));
    TessBaseAPIDelete(api_of(api_));
  }
}

std::vector<char_choice> tesseract_reader::read(const bitmap &page, const rect &box) {
  const int x0 = std::max(box.x0, 0), y0 = std::max(box.y0, 0);
  const int x1 = std::min(box.x1, page.width - 1), y1 = std::min(box.y1, page.height - 1);
  if (x1 < x0 || y1 < y0)
    return {};
  const int width = x1 - x0 + 1 + 2 * margin, height = y1 - y0 + 1 + 2 * margin;
  std::vector<unsigned char> grey(static_cast<std::size_t>(width) * height, 255);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (page.ink(x, y))
        grey[static_cast<std::size_t>(y - y0 + margin) * width + (x - x0 + margin)] = 0;

  TessBaseAPI *api = api_of(api_);
  TessBaseAPISetImage(api, grey.data(), width, height, 1, width);
  TessBaseAPISetSourceResolution(api, page_dpi);
  std::vector<char_choice> choices;
  if (TessBaseAPIRecognize(api, nullptr) != 0) {
    TessBaseAPIClear(api);
    return choices;
  }
  TessResultIterator *it = TessBaseAPIGetIterator(api);
  if (it != nullptr) {
    if (char *text = TessResultIteratorGetUTF8Text(it, ::tesseract::RIL_SYMBOL)) {
      const double confidence = TessResultIteratorConfidence(it, ::tesseract::RIL_SYMBOL);
      if (TessChoiceIterator *ci = TessResultIteratorGetChoiceIterator(it)) {
        do {
          if (const char *alt = TessChoiceIteratorGetUTF8Text(ci))
            choices.push_back({alt, TessChoiceIteratorConfidence(ci)});
        } while (TessChoiceIteratorNext(ci));
        TessChoiceIteratorDelete(ci);
      }
      if (choices.empty())
        choices.push_back({text, confidence});
      TessDeleteText(text);
    }
    TessResultIteratorDelete(it);
  }
  TessBaseAPIClear(api);
  std::stable_sort(choices.begin(), choices.end(), [](const char_choice &a, const char_choice &b) {
    return a.confidence > b.confidence;
  });
  return choices;
}

#else

bool tesseract_built() noexcept { return false; }

std::string tesseract_reader::version() { return {}; }

tesseract_reader::tesseract_reader(const std::string &) {
  throw tool_error("this build has no Tesseract");
}

tesseract_reader::~tesseract_reader() = default;

std::vector<char_choice> tesseract_reader::read(const bitmap &, const rect &) { return {}; }

#endif

} // namespace ocrutil::tool
