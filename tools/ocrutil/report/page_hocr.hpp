// page_hocr.hpp - the page as hOCR, the OCR field's HTML convention, in
// the form Tesseract writes it.
//
//   page_hocr   page.hocr from the snapshot of the page tree
//
// ocr_page carries the image's size; each sub-block is an ocr_carea
// holding one ocr_par (with the page's language, as Tesseract names it);
// each line an ocr_line with its bbox, and "textangle 90" when it runs
// down the page; each word an ocrx_word with its bbox and x_wconf; each
// character an ocrx_cinfo with its box (bbox, and x_bboxes as Tesseract
// writes it) and x_conf.  A word is a run of characters between two
// blanks, so a CJK word is every character from one blank to the next.
// Boxes follow Tesseract: left and top inclusive, right and bottom one
// past the last pixel, so the page's is "bbox 0 0 WIDTH HEIGHT".  x_conf
// is the candidate's score turned back into a confidence, 100 - score /
// 100; x_wconf the mean over the word, rounded.  Characters with no
// reading are not shown (report.txt counts them); a character whose box
// holds no pixel is shown without one.

#pragma once

#include <string>

#include "pipeline/page_figures.hpp"

namespace ocrutil::tool {

std::string page_hocr(const page_figures &figures);

} // namespace ocrutil::tool
