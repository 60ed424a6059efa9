// Internal header: not part of the public interface.
//
// blanks.hpp - the space width that find_max_tabline_space_num learns for
// Korean text, open to the tests.
//
//   korean_space_unit   the space width from the gap histogram of a line
//                       and the lines after it

#pragma once

#include "ocrutil/types.h"

namespace ocrutil {

// The space width, in pixels, of horizontal Korean text: the smaller of
// the mean gap between neighbouring characters and a two-class threshold
// over the smoothed gap histogram.  The gaps (0 to 99 pixels) come from
// `line` and every line after it whose direction is 0 or
// OCR_DIRECTION_HORIZONTAL and that has characters.  0 when no gap counts.
int korean_space_unit(const LINE_NODE &line) noexcept;

} // namespace ocrutil
