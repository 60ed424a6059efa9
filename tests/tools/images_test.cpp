// images_test.cpp - the tool's image work: the PBM codec of its own, the
// reader of the build (Leptonica on the native build), components both
// ways, the PPM picture and the atomic file writes.
//
// The fixture blobs_*.pbm / blobs.png is 20 x 6 pixels: a 3 x 3 square at
// x 2..4, y 1..3, an L (column 10 from y 1 to 3 and row 3 from x 10 to
// 13), and a lone pixel at (19, 2).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "allocation_watch.hpp"
#include "cli/output_files.hpp"
#include "cli/tool_error.hpp"
#include "image/bitmap.hpp"
#include "image/components.hpp"
#include "image/picture.hpp"
#include "support/scratch_dir.hpp"
#include "tool_run.hpp"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace ocrutil::test {
namespace {

using tool::bitmap;
using tool::rect;

// Holds an image to the fixture's known pixels, whichever reader made it. The ASSERTs return from
// this helper alone, not from the calling test. They keep the pixel loops from running on an image
// of the wrong size.
void expect_blobs(const bitmap &image) {
  ASSERT_EQ(image.width, 20);
  ASSERT_EQ(image.height, 6);
  // 20 pixels at one bit each take 2.5 bytes, rounded up to 3. Rows are not padded to 4 bytes.
  EXPECT_EQ(image.stride, 3);
  int ink = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      ink += image.ink(x, y);
  // The square has 9 pixels. The L has 3 in its column and 4 in its row with the corner shared, so
  // 6. The lone pixel adds 1.
  EXPECT_EQ(ink, 9 + 6 + 1);
  // The total alone would also pass for a mirrored or shifted image. These points fix the square's
  // corner, the end of the L's foot, the last column and the blank just right of the square.
  EXPECT_TRUE(image.ink(2, 1));
  EXPECT_TRUE(image.ink(13, 3));
  EXPECT_TRUE(image.ink(19, 2));
  EXPECT_FALSE(image.ink(5, 1));
  // The spare bits after the last pixel of a row stay clear.
  for (int y = 0; y < image.height; ++y)
    EXPECT_EQ(image.row(y)[2] & 0x0F, 0);
}

// Turns a refusal into a string to compare. A read that succeeds gives a phrase that equals none
// of the expected messages, so the comparison fails with readable text.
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
  // The PNG is tried only where the build's reader takes more than PBM.
  if (tool::reads_all_formats())
    expect_blobs(tool::read_image(tool_fixture("blobs.png")));
}

TEST(ToolImages, PbmRoundTrip) {
  const bitmap image = tool::read_pbm(tool_fixture("blobs_p1.pbm"));
  const std::string bytes = tool::pbm_bytes(image);
  // The header is 8 bytes long, line feeds included. The image came from the text form P1 but is
  // written in the packed form P4.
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
              "cannot read " + tool::in_quotes(truncated) + ": truncated PBM: 4 of 6 rows present");
  }
  if (tool::reads_all_formats()) {
    EXPECT_EQ(read_message(truncated),
              "cannot read " + tool::in_quotes(truncated) + ": a damaged or truncated pnm image");
  }
}

TEST(ToolImages, OtherFormatsByBuild) {
  const std::string png = tool_fixture("truncated.png");
  const std::string text = tool_fixture("not_an_image.pbm");
  if (tool::reads_all_formats()) {
    EXPECT_EQ(read_message(png),
              "cannot read " + tool::in_quotes(png) + ": a damaged or truncated png image");
    EXPECT_EQ(read_message(text),
              "cannot read " + tool::in_quotes(text) + ": not an image format Leptonica reads");
  } else {
    EXPECT_EQ(read_message(png), "cannot read " + tool::in_quotes(png) +
                                     ": not a PBM image (this build reads P1 and P4 only)");
  }
  EXPECT_EQ(read_message(tool_fixture("none.pbm")),
            "cannot read " + tool::in_quotes(tool_fixture("none.pbm")) + ": no such file");
}

TEST(ToolImages, ComponentsInRasterOrder) {
  const bitmap image = tool::read_pbm(tool_fixture("blobs_p4.pbm"));
  // Corners are inclusive, so the lone pixel has x0 = x1 = 19. The order follows the first pixel
  // met going row by row: the square and the L both start in row 1, the lone pixel in row 2.
  const std::vector<rect> expected = {{2, 1, 4, 3}, {10, 1, 13, 3}, {19, 2, 19, 2}};
  // Both routines must give the same boxes in the same order. The size is asserted first because
  // the loop indexes found by the length of expected.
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
  // These four pixels touch only at their corners. Joining by edges alone would make four
  // components of them.
  for (int i = 0; i < 4; ++i)
    image.set_ink(i, i);
  // The arms stand in columns 5 and 7, and (6, 2) touches both only diagonally. Going row by row,
  // they look like two components until row 2 joins them. Column 4 stays blank, which keeps the U
  // apart from the staircase.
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
  // The outline runs along the image's outermost pixels and the line down column 7, which holds no
  // ink.
  const auto rgb = tool::render_rgb(image, {tool::outline({0, 0, 19, 5}, tool::palette::box),
                                            tool::straight_line(7, 0, 7, 5, tool::cut_colour(24))});
  auto pixel = [&](int x, int y) {
    // Three bytes a pixel, rows without padding: (7, 2) starts at (2 * 20 + 7) * 3 = 141.
    const std::size_t at = (static_cast<std::size_t>(y) * 20 + static_cast<std::size_t>(x)) * 3;
    return tool::colour{rgb[at], rgb[at + 1], rgb[at + 2]};
  };
  auto same = [](tool::colour a, tool::colour b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
  EXPECT_TRUE(same(pixel(0, 0), tool::palette::box));
  EXPECT_TRUE(same(pixel(19, 5), tool::palette::box));
  EXPECT_TRUE(same(pixel(3, 2), tool::palette::ink));
  // Column 6 lies next to the line, so paper here shows that the line does not spread to its left.
  EXPECT_TRUE(same(pixel(6, 2), tool::palette::paper));
  EXPECT_TRUE(same(pixel(7, 2), tool::palette::cut_sharp));
  const std::string ppm = tool::ppm_bytes(20, 6, rgb);
  // The header takes 12 bytes. The 13th is the red of pixel (0, 0), which the outline has painted.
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

// Header-only images: files of a few dozen bytes whose headers claim
// vast pictures.
std::uint32_t crc32(const std::string &bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int k = 0; k < 8; ++k)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string big_endian(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// The PNG signature, its IHDR chunk (bit depth 8, colour type 0, grey)
// and IEND: no pixel data at all.
std::string png_header_only(std::uint32_t width, std::uint32_t height) {
  const std::string chunk =
      "IHDR" + big_endian(width) + big_endian(height) + std::string("\x08\x00\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1A\n", 8) + big_endian(13) + chunk + big_endian(crc32(chunk)) +
         big_endian(0) + "IEND" + big_endian(crc32("IEND"));
}

std::string little_endian(std::uint32_t v, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i)
    out += static_cast<char>(v >> (8 * i));
  return out;
}

// A one-bit uncompressed TIFF whose tags claim width x height pixels, with
// one byte of strip data.
std::string tiff_header_only(std::uint32_t width, std::uint32_t height) {
  struct tag {
    std::uint16_t id, type; // type 3 SHORT, 4 LONG
    std::uint32_t value;
  };
  const std::uint32_t entries = 9, data_at = 8 + 2 + entries * 12 + 4;
  const tag tags[] = {{256, 4, width}, {257, 4, height}, {258, 3, 1},
                      {259, 3, 1},     {262, 3, 0},      {273, 4, data_at},
                      {277, 3, 1},     {278, 4, height}, {279, 4, 1}};
  std::string out = "II*" + std::string(1, '\0') + little_endian(8, 4) + little_endian(entries, 2);
  for (const tag &t : tags)
    out += little_endian(t.id, 2) + little_endian(t.type, 2) + little_endian(1, 4) +
           little_endian(t.value, t.type == 3 ? 2 : 4) + (t.type == 3 ? std::string(2, '\0') : "");
  return out + little_endian(0, 4) + std::string(1, '\0');
}

std::vector<unsigned char> bytes_of(const std::string &text) { return {text.begin(), text.end()}; }

// A file whose header claims more than the tool takes is refused from its
// header, before any pixel memory; one whose header claims less than that
// but whose pixels are missing costs none either.  Without the header
// checks each of these takes from 32 MB to gigabytes before it fails.
TEST(ToolImages, HeaderOnlyImagesCostNoPixelMemory) {
  scratch_dir dir("header-only");
  // Far less than the 32 MB that any of these claims.
  constexpr std::size_t little = std::size_t{1} << 20;
  struct header_only {
    std::string name, bytes, why;
    bool every_build; // read by the PBM reader too
  };
  const header_only cases[] = {
      {"vast.pbm", "P4\n100000 100000\n", "an image of 100000 x 100000 pixels is too large", true},
      {"vast.png", png_header_only(30000, 30000), "an image of 30000 x 30000 pixels is too large",
       false},
      {"vast.tif", tiff_header_only(100000, 100000),
       "an image of 100000 x 100000 pixels is too large", false},
      // 16000 x 16000 one-bit pixels fit the limit (32 MB) but the file
      // holds none of them.
      {"empty.pbm", "P4\n16000 16000\n",
       tool::reads_all_formats() ? "a damaged or truncated pnm image"
                                 : "truncated PBM: 0 of 16000 rows present",
       true},
  };
  for (const header_only &c : cases) {
    if (!c.every_build && !tool::reads_all_formats())
      continue;
    const std::string path = dir.write(c.name, bytes_of(c.bytes));
    std::string message;
    std::size_t largest = 0;
    {
      const allocation_watch watch;
      message = read_message(path);
      largest = watch.largest();
    }
    EXPECT_EQ(message, "cannot read " + tool::in_quotes(path) + ": " + c.why);
    EXPECT_LT(largest, little) << c.name;
  }
  // The tool's own reader on every build: P4 rows are counted before the
  // image is made, P1 rows made as their pixels are read.
  const std::pair<std::string, std::string> own[] = {
      {"P4\n16000 16000\n", "truncated PBM: 0 of 16000 rows present"},
      {"P1\n16000 16000\n1 0 1", "truncated PBM: pixels end in row 1 of 16000"},
  };
  for (const auto &[bytes, why] : own) {
    const allocation_watch watch;
    try {
      tool::parse_pbm(bytes, "x.pbm");
      ADD_FAILURE() << "accepted: " << why;
    } catch (const tool::tool_error &e) {
      EXPECT_EQ(std::string(e.what()), "cannot read 'x.pbm': " + why);
    }
    EXPECT_LT(watch.largest(), little) << why;
  }
}

#if !defined(_WIN32)
// An image is a regular file: a device never ends and a FIFO would block
// the open.
TEST(ToolImages, OnlyRegularFilesAreRead) {
  scratch_dir dir("image-fifo");
  const std::string fifo = dir.file("page.pbm");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string &path : {std::string("/dev/zero"), fifo})
    EXPECT_EQ(read_message(path), "cannot read " + tool::in_quotes(path) +
                                      ": not a regular file (a pipe or a device is not read)");
}
#endif

} // namespace
} // namespace ocrutil::test
