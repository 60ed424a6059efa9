// page_text.cpp - unicode_side, unit_of_class, class_of_unit, tree_text,
// truth_text, score_text, and text_score's three accuracies.
//
// The scoring is make accuracy's own (tools/accuracy/scoring.hpp), so that
// the figures of report.txt and of the accuracy table are the same
// measure.

#include "pipeline/page_text.hpp"

#include "cli/characters.hpp"
#include "ocrutil/codes.h"
#include "pipeline/tree_walk.hpp"
#include "scoring.hpp"

namespace ocrutil::tool {
namespace {

constexpr unsigned char text_code_unicode = 4;

double share(int errors, int chars) {
  return accuracy::character_accuracy(static_cast<std::size_t>(errors),
                                      static_cast<std::size_t>(chars));
}

} // namespace

double text_score::strict() const { return share(strict_errors, chars); }
double text_score::normalised() const { return share(normalised_errors, chars); }
double text_score::spaced() const { return share(spaced_errors, spaced_chars); }

code_setting unicode_side() {
  unsigned char text_code = 0, code_type = 0;
  GetCodeParameter(&text_code, &code_type);
  return {text_code_unicode, code_type};
}

std::uint32_t unit_of_class(page_run &run, int index) {
  const code_phase unicode(run, unicode_side());
  return static_cast<std::uint32_t>(run.library_call([&] { return Index_to_code(index); }));
}

int class_of_unit(page_run &run, std::uint32_t unit) {
  const code_phase unicode(run, unicode_side());
  return run.library_call([&] { return Code_to_index(static_cast<int>(unit)); });
}

std::string tree_text(page_run &run, code_setting setting,
                      void (*put)(std::string &, std::uint32_t)) {
  const code_phase phase(run, setting);
  std::string text;
  for_each_line(run.block, [&](const LINE_NODE *line) {
    for (const CHAR_NODE *ch = line->char_list; ch != nullptr; ch = ch->next)
      if (ch->cand_count >= 1)
        put(text, static_cast<std::uint32_t>(
                      run.library_call([&] { return Index_to_code(ch->cand_code[0]); })));
    text += '\n';
  });
  return text;
}

std::string tree_text(page_run &run) { return tree_text(run, unicode_side(), put_utf8); }

std::string truth_text(page_run &run) {
  std::string text;
  if (!run.request.truth)
    return text;
  std::vector<int> classes;
  for (const truth_char &t : run.request.truth->chars)
    classes.push_back(run.library_call([&] { return Code_to_index(t.code); }));
  const code_phase unicode(run, unicode_side());
  int line = 0;
  for (std::size_t i = 0; i < classes.size(); ++i) {
    for (const int at = run.request.truth->chars[i].line; line < at; ++line)
      if (line > 0)
        text += '\n';
    put_utf8(text, static_cast<std::uint32_t>(
                       run.library_call([&] { return Index_to_code(classes[i]); })));
  }
  return text + '\n';
}

text_score score_text(page_run &run) {
  text_score s;
  if (!run.request.truth)
    return s;
  const std::u32string truth = accuracy::decode_utf8(truth_text(run));
  const std::u32string read = accuracy::decode_utf8(tree_text(run));
  using accuracy::form;
  auto errors = [&](form how, int &chars) {
    const std::u32string t = accuracy::prepare(truth, how);
    chars = static_cast<int>(t.size());
    return static_cast<int>(accuracy::edit_distance(t, accuracy::prepare(read, how)));
  };
  s.strict_errors = errors(form::strict, s.chars);
  s.normalised_errors = errors(form::normalised, s.chars);
  s.spaced_errors = errors(form::spaced, s.spaced_chars);
  return s;
}

} // namespace ocrutil::tool
