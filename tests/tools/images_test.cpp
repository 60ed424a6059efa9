// images_test.cpp - the tool's image work: the PBM codec of its own, the
// reader of the build (Leptonica on the native build), components both
// ways, the PPM picture and the atomic file writes.
//
// The fixture blobs_*.pbm / blobs.png is 20 x 6 pixels: a 3 x 3 square at
// x 2..4, y 1..3, an L (column 10 from y 1 to 3 and row 3 from x 10 to
// 13), and a lone pixel at (19, 2).

#include <gtest/gtest.h>

#include <filesystem>

#include "cli/output_files.hpp"
#include "cli/tool_error.hpp"
#include "image/bitmap.hpp"
#include "image/components.hpp"
#include "image/picture.hpp"
#include "support/scratch_dir.hpp"
#include "tool_run.hpp"

namespace ocrutil::test {
namespace {

using tool::bitmap;
using tool::rect;

void expect_blobs(const bitmap &image) {
  ASSERT_EQ(image.width, 20);
  ASSERT_EQ(image.height, 6);
  EXPECT_EQ(image.stride, 3);
  int ink = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      ink += image.ink(x, y);
  EXPECT_EQ(ink, 9 + 6 + 1);
  EXPECT_TRUE(image.ink(2, 1));
  EXPECT_TRUE(image.ink(13, 3));
  EXPECT_TRUE(image.ink(19, 2));
  EXPECT_FALSE(image.ink(5, 1));
  // The spare bits after the last pixel of a row stay clear.
  for (int y = 0; y < image.height; ++y)
    EXPECT_EQ(image.row(y)[2] & 0x0F, 0);
}

std::string read_message(const std::string &path) {
  try {
    tool::read_image(path);
  } catch (const tool::tool_error &e) {
    return e.what();
  }
  return "read without complaint";
}

TEST(ToolImages, BothPbmFormsReadAlike) {
  expect_blobs(tool::read_pbm(tool_fixture("blobs_p1.pbm")));
  expect_blobs(tool::read_pbm(tool_fixture("blobs_p4.pbm")));
  expect_blobs(tool::read_image(tool_fixture("blobs_p4.pbm")));
  if (tool::reads_all_formats())
    expect_blobs(tool::read_image(tool_fixture("blobs.png")));
}

TEST(ToolImages, PbmRoundTrip) {
  const bitmap image = tool::read_pbm(tool_fixture("blobs_p1.pbm"));
  const std::string bytes = tool::pbm_bytes(image);
  EXPECT_EQ(bytes.substr(0, 8), "P4\n20 6\n");
  const bitmap again = tool::parse_pbm(bytes, "again");
  EXPECT_EQ(again.bits, image.bits);
}

TEST(ToolImages, BadPbmFilesAreRefusedWithTheReason) {
  struct bad {
    std::string bytes;
    std::string why;
  };
  const bad cases[] = {
      {"P4\n20 6\n\xFF", "truncated PBM: 0 of 6 rows present"},
      {"P1\n2 2\n1 0 1", "truncated PBM: pixels end in row 2 of 2"},
      {"P1\n2 1\n1 2", "bad PBM pixel '2' in row 1"},
      {"P4\n0 6\n", "bad PBM header: width must be 1 to 1048576"},
      {"P4\n20\n", "bad PBM header: no height"},
      {"P4\n20 6", "bad PBM header: no white space before the pixels"},
      {"P4\n99999999 99999999\n", "bad PBM header: width must be 1 to 1048576"},
      {"P4\n1048576 1048576\n", "an image of 1048576 x 1048576 pixels is too large"},
      {"P6\n1 1\n255\n", "not a PBM image (this build reads P1 and P4 only)"},
  };
  for (const bad &c : cases) {
    try {
      tool::parse_pbm(c.bytes, "x.pbm");
      ADD_FAILURE() << "accepted: " << c.why;
    } catch (const tool::tool_error &e) {
      EXPECT_EQ(std::string(e.what()), "cannot read 'x.pbm': " + c.why);
    }
  }
  // 18 bytes of rows cut by 5 leave 4 whole rows of 3 bytes.
  const std::string truncated = tool_fixture("truncated.pbm");
  try {
    tool::read_pbm(truncated);
    ADD_FAILURE() << "read a truncated PBM";
  } catch (const tool::tool_error &e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot read '" + truncated + "': truncated PBM: 4 of 6 rows present");
  }
  if (tool::reads_all_formats()) {
    EXPECT_EQ(read_message(truncated),
              "cannot read '" + truncated + "': a damaged or truncated pnm image");
  }
}

TEST(ToolImages, OtherFormatsByBuild) {
  const std::string png = tool_fixture("truncated.png");
  const std::string text = tool_fixture("not_an_image.pbm");
  if (tool::reads_all_formats()) {
    EXPECT_EQ(read_message(png), "cannot read '" + png + "': a damaged or truncated png image");
    EXPECT_EQ(read_message(text),
              "cannot read '" + text + "': not an image format Leptonica reads");
  } else {
    EXPECT_EQ(read_message(png),
              "cannot read '" + png + "': not a PBM image (this build reads P1 and P4 only)");
  }
  EXPECT_EQ(read_message(tool_fixture("none.pbm")),
            "cannot read '" + tool_fixture("none.pbm") + "': no such file");
}

TEST(ToolImages, ComponentsInRasterOrder) {
  const bitmap image = tool::read_pbm(tool_fixture("blobs_p4.pbm"));
  const std::vector<rect> expected = {{2, 1, 4, 3}, {10, 1, 13, 3}, {19, 2, 19, 2}};
  for (const auto &found : {tool::label_components(image), tool::find_components(image)}) {
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(found[i].x0, expected[i].x0) << i;
      EXPECT_EQ(found[i].y0, expected[i].y0) << i;
      EXPECT_EQ(found[i].x1, expected[i].x1) << i;
      EXPECT_EQ(found[i].y1, expected[i].y1) << i;
    }
  }
}

TEST(ToolImages, DiagonalPixelsJoin) {
  // A staircase and a U whose arms meet only at the bottom row: one
  // component each.
  bitmap image(8, 4);
  for (int i = 0; i < 4; ++i)
    image.set_ink(i, i);
  image.set_ink(5, 0), image.set_ink(5, 1), image.set_ink(7, 0), image.set_ink(7, 1);
  image.set_ink(6, 2);
  const auto found = tool::label_components(image);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].x1, 3);
  EXPECT_EQ(found[1].x0, 5);
  EXPECT_EQ(found[1].y1, 2);
  EXPECT_EQ(tool::find_components(image).size(), 2u);
}

TEST(ToolImages, PpmPictureDrawsOverTheImage) {
  const bitmap image = tool::read_pbm(tool_fixture("blobs_p4.pbm"));
  const auto rgb = tool::render_rgb(image, {tool::outline({0, 0, 19, 5}, tool::palette::box),
                                            tool::straight_line(7, 0, 7, 5, tool::cut_colour(24))});
  auto pixel = [&](int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * 20 + static_cast<std::size_t>(x)) * 3;
    return tool::colour{rgb[at], rgb[at + 1], rgb[at + 2]};
  };
  auto same = [](tool::colour a, tool::colour b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
  EXPECT_TRUE(same(pixel(0, 0), tool::palette::box));
  EXPECT_TRUE(same(pixel(19, 5), tool::palette::box));
  EXPECT_TRUE(same(pixel(3, 2), tool::palette::ink));
  EXPECT_TRUE(same(pixel(6, 2), tool::palette::paper));
  EXPECT_TRUE(same(pixel(7, 2), tool::palette::cut_sharp));
  const std::string ppm = tool::ppm_bytes(20, 6, rgb);
  EXPECT_EQ(ppm.substr(0, 13), "P6\n20 6\n255\n\xFF");
  EXPECT_EQ(ppm.size(), 12 + rgb.size());
}

TEST(ToolImages, WritesAreWholeOrNothing) {
  scratch_dir dir("tool-images");
  const bitmap image = tool::read_pbm(tool_fixture("blobs_p4.pbm"));
  tool::write_picture(dir.file("a.ppm"), image, {});
  EXPECT_TRUE(std::filesystem::exists(dir.file("a.ppm")));
  if (tool::reads_all_formats()) {
    tool::write_picture(dir.file("a.png"), image,
                        {tool::outline({1, 1, 5, 4}, tool::palette::box)});
    EXPECT_EQ(tool::read_image(dir.file("a.png")).width, 20);
  }
  // A name the build cannot write, and a folder that is not there: no
  // file, and no temporary one left behind.
  EXPECT_THROW(tool::write_picture(dir.file("a.gif"), image, {}), tool::tool_error);
  EXPECT_THROW(tool::write_picture(dir.file("no/such/dir/a.ppm"), image, {}), tool::tool_error);
  {
    tool::output_set never;
    never.add(dir.file("b.txt"), "half");
  }
  for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_NE(entry.path().filename().string().rfind("b.txt", 0), 0u) << entry.path();
  EXPECT_FALSE(std::filesystem::exists(dir.file("a.gif")));
}

} // namespace
} // namespace ocrutil::test
