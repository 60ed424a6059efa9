// profile_command.cpp - `ocrutil profile`: the cuts of one box of an image, as the
// engine asks for them on a run of touching characters.
//
//   profile_command   the subcommand
//
// The image is laid over a special bank (TransferImageBufferToBank) and
// cut by binimg_profile, or with --raw by img_profile on the tool's own
// buffer (projection runs only: method 1).  The cuts are printed one a line
// with their kinds, and --out draws the box and each cut in its kind's
// colour over the image.

#include <string>
#include <vector>

#include "cli/formatting.hpp"
#include "cli/tool.hpp"
#include "cli/tool_error.hpp"
#include "image/bitmap.hpp"
#include "image/image_bank.hpp"
#include "image/picture.hpp"
#include "ocrutil/frame.h"
#include "ocrutil/profiles.h"

namespace ocrutil::tool {
namespace {

// Turns the command's options into one library call, and the cuts it returns into text and, with
// --out, a picture. run_profile settles every option before it reads the image, since the box can
// be tested against the image's size only after that. The raw and the bank path fill the same
// cut_arrays, so a single loop afterwards prints the cuts and collects their lines for the
// picture. profile_command ties run_profile to its syntax table.
constexpr const char *image_bank_name = "PROFILE_IMAGE";
constexpr int direction_h = OCR_DIRECTION_HORIZONTAL, direction_v = OCR_DIRECTION_VERTICAL;
// The order matters: run_profile takes entry 1, "v", as vertical.
const std::vector<std::string_view> direction_names = {"h", "v"};

// What a cut's kind says, by method.
const char *kind_meaning(int method, int kind) {
  // Only kinds from methods 2 and 3 get here; 24 is the one whose wording depends on the method.
  switch (kind) {
  case 32: return "no ink at the cut";
  case 24: return method == 3 ? "ink at the cut" : "ink, cost well above the ink";
  case 16: return "ink, a shallow valley or little ink";
  default: return "unknown kind";
  }
}

void run_profile(session &s) {
  const std::string path = s.args.positionals()[0];
  const auto box_text = s.args.value("box");
  if (!box_text)
    throw tool_error("missing --box x0,y0,x1,y1");
  const BOX box = parse_box(*box_text, "--box");
  const auto dir_text = s.args.value("dir");
  if (!dir_text)
    throw tool_error("missing --dir (h or v)");
  // parse_choice gives the position in direction_names, so "v" yields 1 and "h" yields 0.
  const bool vertical = parse_choice(*dir_text, "--dir", direction_names) == 1;
  const int direction = vertical ? direction_v : direction_h;
  const bool raw = s.args.has("raw");
  const auto method_text = s.args.value("method");
  if (!method_text && !raw)
    throw tool_error("missing --method (1, 2 or 3)");
  // --raw alone falls back to method 1, while --raw with --method 2 or 3 is refused just below.
  const int method = method_text ? parse_int(*method_text, "--method", 1, 3) : 1;
  if (raw && method != 1)
    throw tool_error("--raw profiles by projection runs only (--method 1)");
  const auto param_text = s.args.value("param");
  if (!param_text)
    throw tool_error("missing --param N");
  // The bounds are those of a signed 16-bit integer.
  const int param = parse_int(*param_text, "--param", -32768, 32767);
  const auto out_path = s.args.value("out");

  bitmap image = read_image(path);
  check_fits_a_bank(image, path);
  // Box corners are inclusive, so in an image 100 pixels wide x1 may be 99 at most; 100 is already
  // outside.
  if (box.x0 < 0 || box.y0 < 0 || box.x1 >= image.width || box.y1 >= image.height)
    throw tool_error("bad --box " + in_quotes(*box_text) + ": it leaves the " +
                     std::to_string(image.width) + " x " + std::to_string(image.height) + " image");

  cut_arrays cuts;
  std::string &out = s.io.out;
  int ok = 0;
  if (raw) {
    // No method is passed here, and --param serves directly as the threshold.
    ok = img_profile(image.bits.data(), image.stride, box, direction, &cuts.list, param, 0);
    appendf(out, "img_profile(box %d,%d,%d,%d, %s, threshold %d): %d\n", box.x0, box.y0, box.x1,
            box.y1, dir_text->c_str(), param, ok);
  } else {
    const IMAGE_INFO info = lay_over_bank(image, image_bank_name);
    ok = binimg_profile(&info, box, direction, method, &cuts.list, param);
    appendf(out, "binimg_profile(box %d,%d,%d,%d, %s, method %d, param %d) over bank %d: %d\n",
            box.x0, box.y0, box.x1, box.y1, dir_text->c_str(), method, param, info.bank, ok);
  }
  // The line with the returned value is already in out at this point; the throw keeps the cut list
  // of a refused call from being read.
  if (ok != 1)
    throw tool_error(std::string("the library refused the box ") + in_quotes(*box_text) + " (" +
                     (raw ? "img_profile" : "binimg_profile") + " returned 0)");

  const int count = cuts.list.cut_count;
  appendf(out, "%d cut%s\n", count, count == 1 ? "" : "s");
  // Method 1, and so every --raw run, leaves cut_type unread: kind stays 0, is not printed, and
  // the cut is drawn in cut_other.
  const bool kinds = method != 1;
  std::vector<annotation> picture = {outline(rect{box.x0, box.y0, box.x1, box.y1}, palette::box)};
  for (int i = 0; i < count; ++i) {
    // The position is printed and drawn as an image coordinate, without adding the box's corner.
    const int pos = cuts.list.cut_pos[i];
    const int kind = kinds ? cuts.list.cut_type[i] : 0;
    if (kinds)
      appendf(out, "%c %d kind %d (%s)\n", vertical ? 'x' : 'y', pos, kind,
              kind_meaning(method, kind));
    else
      appendf(out, "%c %d\n", vertical ? 'x' : 'y', pos);
    const colour paint = kinds ? cut_colour(kind) : palette::cut_other;
    // A cut spans the whole box across its direction: in box 10,20,50,60 a cut at 30 runs from
    // (30,20) to (30,60) with v, and from (10,30) to (50,30) with h.
    picture.push_back(vertical ? straight_line(pos, box.y0, pos, box.y1, paint)
                               : straight_line(box.x0, pos, box.x1, pos, paint));
  }
  if (out_path) {
    write_picture(*out_path, image, picture);
    appendf(out, "wrote %s\n", out_path->c_str());
  }
}

// The option names must match the strings run_profile looks up; that box, dir and param are
// required is enforced there, not in this table.
const command_syntax profile_syntax{
    "profile",
    "IMAGE",
    1,
    1,
    "the cuts of a box of an image (binimg_profile, img_profile)",
    "Lays the image over a special bank and asks binimg_profile for the cuts of the\n"
    "box: x positions with --dir v, y positions with --dir h.  Method 1 cuts in the\n"
    "valleys between projection runs (--param is the run threshold in per cent of\n"
    "the profile's reference level); method 2 gives every good cut with its kind;\n"
    "method 3 the one best cut near the middle (for both, --param / 5 bounds the\n"
    "empty margin skipped at each end).  Kinds: 32 no ink at the cut, 24 ink but a\n"
    "sharp valley (method 3: ink), 16 a shallow valley or little ink.  --raw calls\n"
    "img_profile on the image buffer itself (projection runs only).  --out draws the\n"
    "box and each cut in its kind's colour (.png with Leptonica, else .ppm).",
    {
        {"box", "X0,Y0,X1,Y1", "the box to cut, inclusive pixel coordinates"},
        {"dir", "h|v", "v: cuts between columns (x); h: cuts between rows (y)"},
        {"method", "1|2|3", "projection runs, every good cut, or the best middle cut"},
        {"param", "N", "the method's parameter (see below)"},
        {"raw", "", "img_profile on the buffer instead of binimg_profile on the bank"},
        {"out", "FILE", "write the annotated picture to FILE (.png or .ppm)"},
    }};

} // namespace

// Keeps a pointer to profile_syntax, which therefore has to stay an object of static lifetime.
const command profile_command{&profile_syntax, run_profile};

} // namespace ocrutil::tool
