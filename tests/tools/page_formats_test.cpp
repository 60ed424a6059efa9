// page_formats_test.cpp - the page's files read as their readers read
// them: text.big5 and text.gb against the read-back, a character GB cannot
// hold marked and named in every file, page.hocr through libxml2's HTML
// parser (the elements, their words and every box inside its parent's),
// vertical lines from a hand-built tree, and page.json against
// docs/page.schema.json with Debian's python3-jsonschema.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#if OCRUTIL_TOOL_JSON
#include <nlohmann/json.hpp>
#endif
#if !defined(_WIN32)
#include <sys/wait.h>
#endif

#include "hocr_reader.hpp"
#include "in_process_page.hpp"
#include "pipeline/script_codes.hpp"
#include "report/page_hocr.hpp"
#include "report/page_json.hpp"
#include "report/page_texts.hpp"
#include "report/text_report.hpp"
#include "support/scratch_dir.hpp"
#include "tool_run.hpp"

namespace ocrutil::test {
namespace {

const std::string small_page = tool_fixture("small_page.pbm");
const std::string small_truth = tool_fixture("small_page.truth");

// `ocrutil page` on the small page into dir/out; the folder's path.
std::string page_into(const scratch_dir &dir, const std::string &truth) {
  const std::string out = dir.file("out");
  const tool_result r = run_tool({"page", small_page, "--truth", truth, "--out", out});
  EXPECT_EQ(r.status, 0) << r.err;
  return out;
}

// The small page's truth with 文 (A4E5) turned into 妳 (A970), which GB
// 2312 does not hold.
std::string truth_without_gb_form(const scratch_dir &dir) {
  std::string truth = read_text(small_truth);
  const std::size_t at = truth.find(" A4E5 ");
  EXPECT_NE(at, std::string::npos);
  truth.replace(at, 6, " A970 ");
  return dir.write("nu.truth", std::vector<unsigned char>(truth.begin(), truth.end()));
}

#if OCRUTIL_TEST_LIBXML2
// The characters of a word, as its ocrx_cinfo elements hold them.
std::string characters_of(const hocr_element &word) {
  std::string chars;
  for (const hocr_element *c : word.all("ocrx_cinfo"))
    chars += c->text;
  return chars;
}

std::vector<std::string> words_of(const std::string &line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;)
    words.push_back(w);
  return words;
}
#endif

TEST(ToolPageFormats, TheTextInEveryEncodingIsTheReadBack) {
  scratch_dir dir("tool-formats");
  const std::string out = page_into(dir, small_truth);
  const tool::page_figures f = run_page_life(small_page, small_truth);
  EXPECT_EQ(read_text(out + "/text.txt"), f.text.utf8);
  EXPECT_EQ(read_text(out + "/text.big5"), f.text.big5);
  EXPECT_EQ(read_text(out + "/text.gb"), f.text.gb);
  // 中文字 in GB, as the library's tables give it.
  EXPECT_EQ(read_text(out + "/text.gb").substr(0, 7), "\xD6\xD0\xCE\xC4\xD7\xD6 ");
  // The report shows every text as UTF-8: the GB one with 範 as 范.
  const std::string report = read_text(out + "/report.txt");
  EXPECT_NE(report.find("-- GB (text.gb), shown as UTF-8:\n"
                        "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97 OCR\xE8\x8C\x83\xE4\xBE\x8B\n"),
            std::string::npos)
      << report;
  EXPECT_EQ(report.find(f.text.gb), std::string::npos) << "raw GB in report.txt";
  EXPECT_NE(report.find("-- every character is held by every encoding written\n"),
            std::string::npos);
}

TEST(ToolPageFormats, ACharacterGbCannotHoldIsMarkedAndNamed) {
  scratch_dir dir("tool-formats");
  const std::string out = page_into(dir, truth_without_gb_form(dir));
  // 中妳字: BIG5 keeps it, GB has its mark (A1F2) in its place.
  EXPECT_EQ(read_text(out + "/text.big5").substr(0, 6), "\xA4\xA4\xA9\x70\xA6\x72");
  EXPECT_EQ(read_text(out + "/text.gb").substr(0, 6), "\xD6\xD0\xA1\xF2\xD7\xD6");
  EXPECT_EQ(read_text(out + "/text.txt").substr(0, 9), "\xE4\xB8\xAD\xE5\xA6\xB3\xE5\xAD\x97");
  const std::string report = read_text(out + "/report.txt");
  EXPECT_NE(report.find("-- GB cannot hold 1 character, written as its mark \xE2\x97\x8E (A1F2) in "
                        "text.gb: \xE5\xA6\xB3 (line 1, character 2)\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("-- GB (text.gb), shown as UTF-8:\n\xE4\xB8\xAD\xE2\x97\x8E\xE5\xAD\x97"),
            std::string::npos);
  EXPECT_EQ(report.find("every character is held"), std::string::npos);
#if OCRUTIL_TOOL_JSON
  const auto doc = nlohmann::json::parse(read_text(out + "/page.json"));
  const auto &encodings = doc["text"]["encodings"];
  ASSERT_EQ(encodings.size(), 2u);
  EXPECT_TRUE(encodings[0]["unconvertible"].empty());
  EXPECT_EQ(encodings[1]["file"], "text.gb");
  EXPECT_EQ(encodings[1]["unconvertible"],
            nlohmann::json::parse(R"([{"line":1,"column":2,"text":"妳","code":"A970"}])"));
  const auto &nu = doc["blocks"][0]["subblocks"][0]["lines"][0]["characters"][1];
  EXPECT_EQ(nu["text"], "妳");
  EXPECT_EQ(nu["forms"][1],
            nlohmann::json::parse(R"({"encoding":"gb","code":"A1F2","held":false})"));
#endif
}

#if OCRUTIL_TEST_LIBXML2
// Every box lies inside the box of the nearest element above it that has
// one; a character's x_bboxes is its bbox.
void expect_nested(const hocr_element &e, const std::optional<std::array<int, 4>> &outer) {
  for (const hocr_element &child : e.children) {
    const auto box = child.box();
    if (box && outer) {
      EXPECT_TRUE((*box)[0] >= (*outer)[0] && (*box)[1] >= (*outer)[1] &&
                  (*box)[2] <= (*outer)[2] && (*box)[3] <= (*outer)[3] && (*box)[0] < (*box)[2] &&
                  (*box)[1] < (*box)[3])
          << child.cls << " '" << child.title << "' outside '" << e.title << "'";
    }
    if (child.cls == "ocrx_cinfo") {
      EXPECT_EQ(child.box("x_bboxes"), box) << child.title;
    }
    expect_nested(child, box ? box : outer);
  }
}

// page.hocr of a page read with its truth: one page of the image's size,
// one area and paragraph in the page's language, a line for each line of
// text.txt whose words are the runs between its blanks, each character an
// ocrx_cinfo as sure as the truth is, every box inside its parent's.
void expect_hocr_of(const std::string &image, const std::string &truth, int width, int height) {
  scratch_dir dir("tool-formats");
  const std::string out = dir.file("out");
  const tool_result r = run_tool({"page", image, "--truth", truth, "--out", out});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string hocr = read_text(out + "/page.hocr");
  EXPECT_TRUE(well_formed_xml(hocr));
  const auto root = read_hocr(hocr);
  ASSERT_TRUE(root);
  const auto pages = root->all("ocr_page");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0]->box(), (std::array<int, 4>{0, 0, width, height}));
  const auto areas = pages[0]->all("ocr_carea");
  ASSERT_EQ(areas.size(), 1u);
  const auto pars = areas[0]->all("ocr_par");
  ASSERT_EQ(pars.size(), 1u);
  EXPECT_EQ(pars[0]->lang, "chi_tra");
  expect_nested(*root, std::nullopt);

  std::istringstream text(read_text(out + "/text.txt"));
  const auto lines = pages[0]->all("ocr_line");
  std::size_t line_count = 0;
  for (std::string expected; std::getline(text, expected);) {
    ASSERT_LT(line_count, lines.size()) << expected;
    const hocr_element *line = lines[line_count++];
    EXPECT_EQ(line->title.find("textangle"), std::string::npos);
    const auto words = line->all("ocrx_word");
    const std::vector<std::string> runs = words_of(expected);
    ASSERT_EQ(words.size(), runs.size()) << expected;
    for (std::size_t i = 0; i < words.size(); ++i) {
      for (const hocr_element *c : words[i]->all("ocrx_cinfo"))
        EXPECT_NE(c->title.find("x_conf 100.00"), std::string::npos) << c->title;
      EXPECT_EQ(characters_of(*words[i]), runs[i]);
      EXPECT_NE(words[i]->title.find("; x_wconf 100"), std::string::npos);
      // A word of ASCII with a letter in it is marked English.
      const bool latin =
          std::all_of(runs[i].begin(), runs[i].end(),
                      [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }) &&
          std::any_of(runs[i].begin(), runs[i].end(),
                      [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)); });
      EXPECT_EQ(words[i]->lang, latin ? "eng" : "") << runs[i];
    }
  }
  EXPECT_EQ(lines.size(), line_count);
}

TEST(ToolPageFormats, HocrReadsBackWordsBetweenBlanksAndNestedBoxes) {
  expect_hocr_of(small_page, small_truth, 576, 360);
#ifdef OCRUTIL_SAMPLE_DIR
  const tool::page_truth truth = tool::read_truth(OCRUTIL_SAMPLE_DIR "page.truth");
  expect_hocr_of(OCRUTIL_SAMPLE_DIR "page.pbm", OCRUTIL_SAMPLE_DIR "page.truth", truth.width,
                 truth.height);
#endif
}
#endif

// A vertical page built by hand: two columns, the first with a blank.
[[maybe_unused]] tool::page_figures vertical_page() {
  using snapshot = tool::page_snapshot;
  tool::page_figures f;
  snapshot &s = f.snapshot;
  s.taken = true;
  s.image = "vertical.png";
  s.width = 300, s.height = 400;
  s.encoding = tool::page_encoding::sjis;
  s.written = {tool::page_encoding::sjis};
  auto ch = [](tool::rect box, std::uint32_t unicode, int type = 1) {
    snapshot::character c;
    c.box = box;
    c.type = type;
    c.candidates.push_back({100, 250, 0x8140, unicode});
    c.forms.push_back({0x8140, true, unicode});
    return c;
  };
  snapshot::line right, left;
  right.direction = left.direction = OCR_DIRECTION_VERTICAL;
  right.chars = {ch({200, 10, 240, 50}, 0x65E5), ch({200, 55, 240, 95}, 0x672C),
                 ch({205, 100, 235, 130}, 0x20, 9), ch({200, 135, 240, 175}, 0x8A9E)};
  left.chars = {ch({140, 10, 180, 50}, 0x4E00), ch({150, 60, 170, 70}, 'A')};
  s.blocks.resize(1);
  s.blocks[0].subblocks.resize(1);
  s.blocks[0].subblocks[0].direction = OCR_DIRECTION_VERTICAL;
  s.blocks[0].subblocks[0].lines = {right, left};
  // As a line reader left it: a pair cut, a node made over lost ink, a
  // symbol left out, a word corrected, each stage scored.
  tool::mapping_figures &m = f.reading.mapping;
  m.lines = 2, m.one_to_one = 4, m.pairs_cut = 1, m.made = 1;
  m.cuts.push_back({1, 96, 97, true});
  m.made_nodes.push_back({2, "A", {150, 60, 170, 70}});
  m.dropped.push_back({2, "\xE3\x81\xA7", {140, 80, 180, 90}});
  tool::correction_figures &c = f.reading.corrections;
  c.scored = true;
  c.stages.push_back({"recognition", true, true, 0, {5, 1, 1, 6, 1}});
  c.stages.push_back({"Hong Kong removal", true, false, 0, {5, 1, 1, 6, 1}});
  c.word_list = "/usr/share/dict/american-english";
  c.listed_words = 74585, c.word_parts = 2;
  c.words.push_back({2, "mou5e", "mouse", 6, 6, true});
  return f;
}

// A BIG5 page built by hand whose second character has no Unicode form
// and no GB one (the library gave 0 for it): both texts hold a mark there,
// and the report names it by its code, as lost to UTF-8 and to GB.
TEST(ToolPageFormats, ACharacterWithoutUnicodeIsNamedByItsCode) {
  using snapshot = tool::page_snapshot;
  tool::page_figures f;
  snapshot &s = f.snapshot;
  s.taken = true;
  s.written = {tool::page_encoding::big5, tool::page_encoding::gb};
  snapshot::line line;
  auto ch = [](std::uint32_t code, std::uint32_t unicode, std::uint32_t gb) {
    snapshot::character c;
    c.type = 1;
    c.candidates.push_back({1, 0, code, unicode});
    c.forms.push_back({code, true, unicode});
    c.forms.push_back({gb == 0 ? 0xA1F2u : gb, gb != 0, gb == 0 ? 0x25CEu : unicode});
    return c;
  };
  line.chars = {ch(0xA440, 0x4E00, 0xD2BB), ch(0xFA40, 0, 0)};
  s.blocks.resize(1);
  s.blocks[0].subblocks.resize(1);
  s.blocks[0].subblocks[0].lines = {line};
  f.text.utf8 = "\xE4\xB8\x80\xEF\xBF\xBD\n";
  const std::string report = tool::text_report(f);
  EXPECT_NE(report.find("-- GB cannot hold 1 character, written as its mark \xE2\x97\x8E (A1F2) in "
                        "text.gb: BIG5 FA40 (line 1, character 2)\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("-- UTF-8: 1 character with no Unicode form, written as U+FFFD in "
                        "text.txt: BIG5 FA40 (line 1, character 2)\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("-- GB (text.gb), shown as UTF-8:\n\xE4\xB8\x80\xE2\x97\x8E\n"),
            std::string::npos);
  EXPECT_EQ(tool::encoded_text(s, 1), "\xD2\xBB\xA1\xF2\n");
}

// The tool's own decoding of Japanese and Korean codes, which the library
// converts only under their own text code.
TEST(ToolPageFormats, ShiftJisAndKscCodesDecodedByTheTool) {
  struct decoding {
    tool::page_encoding encoding;
    std::uint32_t code, unicode;
  };
  const decoding cases[] = {
      {tool::page_encoding::sjis, 0x82A0, 0x3042}, // あ
      {tool::page_encoding::sjis, 0x8140, 0x3000}, // the full-width space
      {tool::page_encoding::sjis, 0x819D, 0x25CE}, // ◎, the mark
      {tool::page_encoding::sjis, 0xB1, 0xFF71},   // half-width katakana a
      {tool::page_encoding::sjis, 0x41, 0x41},
      {tool::page_encoding::sjis, 0x8100, 0},     // no trail byte of Shift-JIS
      {tool::page_encoding::ksc, 0xB0A1, 0xAC00}, // 가
      {tool::page_encoding::ksc, 0xA1DD, 0x25CE}, // ◎, the mark
      {tool::page_encoding::ksc, 0x20, 0x20},
      {tool::page_encoding::ksc, 0xB0, 0},         // a lone lead byte
      {tool::page_encoding::big5, 0xA440, 0x4E00}, // 一, through the library under text code 4
      {tool::page_encoding::sjis, 0, 0},
  };
  for (const decoding &d : cases)
    EXPECT_EQ(tool::unicode_of_code(d.code, d.encoding), d.unicode)
        << static_cast<int>(d.encoding) << " " << std::hex << d.code;
}

#if OCRUTIL_TEST_LIBXML2
TEST(ToolPageFormats, VerticalLinesCarryTheirAngle) {
  const std::string hocr = tool::page_hocr(vertical_page());
  EXPECT_TRUE(well_formed_xml(hocr));
  const auto root = read_hocr(hocr);
  ASSERT_TRUE(root);
  expect_nested(*root, std::nullopt);
  const auto pars = root->all("ocr_par");
  ASSERT_EQ(pars.size(), 1u);
  EXPECT_EQ(pars[0]->lang, "jpn");
  // The area's box is the union of its columns: 140..240 across, 10..175 down.
  EXPECT_EQ(pars[0]->box(), (std::array<int, 4>{140, 10, 241, 176}));
  const auto lines = root->all("ocr_line");
  ASSERT_EQ(lines.size(), 2u);
  for (const hocr_element *l : lines)
    EXPECT_NE(l->title.find("; textangle 90"), std::string::npos) << l->title;
  const auto words = lines[0]->all("ocrx_word");
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(characters_of(*words[0]), "\xE6\x97\xA5\xE6\x9C\xAC"); // 日本
  EXPECT_EQ(characters_of(*words[1]), "\xE8\xAA\x9E");             // 語
  EXPECT_EQ(words[0]->box(), (std::array<int, 4>{200, 10, 241, 96}));
  // A score of 250 is a confidence of 97.5.
  EXPECT_NE(words[0]->all("ocrx_cinfo")[0]->title.find("x_conf 97.50"), std::string::npos);
  EXPECT_NE(words[0]->title.find("x_wconf 98"), std::string::npos);
}
#endif

#if OCRUTIL_TOOL_JSON && !defined(_WIN32)
// The schema's validator over files: 0 all valid, 1 one is not, 2 no
// jsonschema (or no /usr/bin/python3).
int validate(const std::vector<std::string> &files) {
  std::string command = "/usr/bin/python3 '" OCRUTIL_JSON_VALIDATOR "' '" OCRUTIL_PAGE_SCHEMA "'";
  for (const std::string &f : files)
    command += " '" + f + "'";
  const int status = std::system(command.c_str());
  if (status == -1 || !WIFEXITED(status))
    return -1;
  const int code = WEXITSTATUS(status);
  return code == 127 ? 2 : code;
}

TEST(ToolPageFormats, EveryPageJsonFollowsTheSchema) {
  scratch_dir dir("tool-formats");
  std::vector<std::string> files;
  auto run_into = [&](const std::string &name, const std::vector<std::string> &args) {
    std::vector<std::string> all = {"page"};
    all.insert(all.end(), args.begin(), args.end());
    all.insert(all.end(), {"--out", dir.file(name)});
    const tool_result r = run_tool(all);
    ASSERT_EQ(r.status, 0) << r.err;
    files.push_back(dir.file(name + "/page.json"));
  };
  run_into("small", {small_page, "--truth", small_truth});
  run_into("no-gb", {small_page, "--truth", truth_without_gb_form(dir)});
  if (!samples_dir.empty()) {
    const std::string sample = samples_dir + "ja-vertical/page";
    run_into("sample", {sample + ".pbm", "--truth", sample + ".truth"});
    // Read whole columns where Tesseract and its data are there.
    if (tool::tesseract_built()) {
      const std::string out = dir.file("tesseract");
      const tool_result r = run_tool({"page", sample + ".pbm", "--truth", sample + ".truth",
                                      "--recognize", "tesseract", "--out", out});
      if (r.err.find("cannot load Tesseract's data") == std::string::npos) {
        ASSERT_EQ(r.status, 0) << r.err;
        files.push_back(out + "/page.json");
      }
    }
  }
  const std::string vertical = dir.file("vertical.json");
  { std::ofstream(vertical, std::ios::binary) << tool::page_json(vertical_page()); }
  files.push_back(vertical);
  const int valid = validate(files);
  if (valid == 2)
    GTEST_SKIP() << "python3-jsonschema is not installed (scripts/deps.sh demo)";
  EXPECT_EQ(valid, 0);

  // The validator can say no: a document without its tree, and one whose
  // code is not four hexadecimal digits.
  auto doc = nlohmann::json::parse(read_text(files[0]));
  doc.erase("blocks");
  const std::string broken = dir.file("broken.json");
  std::ofstream(broken, std::ios::binary) << doc.dump();
  auto bad_code = nlohmann::json::parse(read_text(files[0]));
  bad_code["blocks"][0]["subblocks"][0]["lines"][0]["characters"][0]["candidates"][0]["code"] =
      "a4a4";
  const std::string lower = dir.file("lower.json");
  std::ofstream(lower, std::ios::binary) << bad_code.dump();
  EXPECT_EQ(validate({broken}), 1);
  EXPECT_EQ(validate({lower}), 1);
}
#endif

} // namespace
} // namespace ocrutil::test
