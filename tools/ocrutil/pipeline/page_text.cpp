// page_text.cpp - page_lines, truth_lines, text_of, page_utf8, truth_utf8,
// score_text, and text_score's three accuracies.
//
// The scoring is make accuracy's own (tools/accuracy/scoring.hpp), so that
// the figures of report.txt and of the accuracy table are the same
// measure.

#include "pipeline/page_text.hpp"

#include "cli/characters.hpp"
#include "ocrutil/codes.h"
#include "pipeline/script_codes.hpp"
#include "pipeline/tree_walk.hpp"
#include "scoring.hpp"

namespace ocrutil::tool {
namespace {

double share(int errors, int chars) {
  // A truth of no characters: read right when nothing was read.
  if (chars == 0)
    return errors == 0 ? 1.0 : 0.0;
  // Only a truth of at least one character gets this far, so the length handed over is never zero;
  // 3 errors against 20 characters give 0.85.
  return accuracy::character_accuracy(static_cast<std::size_t>(errors),
                                      static_cast<std::size_t>(chars));
}

// The lines' codes of the page's encoding as UTF-8, one conversion a code.
std::string utf8_of_codes(page_run &run, const std::vector<line_codes> &lines) {
  const page_encoding e = run.script.encoding;
  std::string text;
  for (const line_codes &l : lines) {
    for (const std::uint32_t c : l)
      put_utf8(text, run.library_call([&] { return unicode_of_code(c, e); }));
    text += '\n';
  }
  return text;
}

} // namespace

double text_score::strict() const { return share(strict_errors, chars); }
double text_score::normalised() const { return share(normalised_errors, chars); }
double text_score::spaced() const { return share(spaced_errors, spaced_chars); }

std::vector<line_codes> page_lines(page_run &run) {
  std::vector<line_codes> lines;
  for_each_line(run.block, [&](const LINE_NODE *line) {
    line_codes codes;
    // A node without candidates adds no code and leaves no mark, so a position in the codes is not
    // a position in the node list.
    for (const CHAR_NODE *ch = line->char_list; ch != nullptr; ch = ch->next)
      if (ch->cand_count >= 1)
        codes.push_back(static_cast<std::uint32_t>(
            run.library_call([&] { return Index_to_code(ch->cand_code[0]); })));
    lines.push_back(std::move(codes));
  });
  return lines;
}

std::vector<line_codes> truth_lines(const page_truth &truth) {
  std::vector<line_codes> lines;
  int line = 0;
  for (const truth_char &t : truth.chars) {
    // The empty test opens the first line even when its number is 0, the value line starts with.
    // Only a change of number starts a line: numbers 1, 1, 3 give two lines with no empty one
    // between, and a line's characters must stand together in truth.chars.
    if (lines.empty() || t.line != line)
      lines.emplace_back();
    line = t.line;
    lines.back().push_back(t.blank ? ' ' : t.code);
  }
  return lines;
}

std::string text_of(const std::vector<line_codes> &lines,
                    void (*put)(std::string &, std::uint32_t)) {
  std::string text;
  for (const line_codes &l : lines) {
    for (const std::uint32_t c : l)
      put(text, c);
    text += '\n';
  }
  return text;
}

std::string page_utf8(page_run &run, const std::vector<line_codes> &page) {
  const std::optional<code_setting> unicode = unicode_setting(run.script.encoding);
  if (!unicode)
    return utf8_of_codes(run, page);
  // The codes in page belong to the page's own encoding, so they are no use here: the tree is read
  // again while this phase is in force, and the same candidates come out as Unicode. The text is
  // complete before the phase ends, since the return value is built before locals are destroyed.
  const code_phase phase(run, *unicode);
  return text_of(page_lines(run), put_utf8);
}

std::string truth_utf8(page_run &run) {
  return run.request.truth ? utf8_of_codes(run, truth_lines(*run.request.truth)) : std::string();
}

text_score score_text(page_run &run) {
  // Without a truth every count stays 0, which share turns into an accuracy of 1.0, so a caller
  // must know by other means whether anything was compared.
  text_score s;
  if (!run.request.truth)
    return s;
  // Both texts are decoded to code points so that one misread character costs one error, not one
  // for each of its UTF-8 bytes.
  const std::u32string truth = accuracy::decode_utf8(truth_utf8(run));
  const std::u32string read = accuracy::decode_utf8(page_utf8(run, page_lines(run)));
  using accuracy::form;
  auto errors = [&](form how, int &chars) {
    const std::u32string t = accuracy::prepare(truth, how);
    // The length is taken after prepare, so errors and length are counted over the same form of
    // the truth.
    chars = static_cast<int>(t.size());
    return static_cast<int>(accuracy::edit_distance(t, accuracy::prepare(read, how)));
  };
  s.strict_errors = errors(form::strict, s.chars);
  s.normalised_errors = errors(form::normalised, s.chars);
  // Spaces count as characters in this form, hence a length of its own.
  s.spaced_errors = errors(form::spaced, s.spaced_chars);
  return s;
}

} // namespace ocrutil::tool
