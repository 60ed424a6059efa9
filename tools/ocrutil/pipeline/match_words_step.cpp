// match_words_step.cpp - the Latin words of the text read back, each
// matched against the tool's word list (match_wordlist), which corrects a
// misread word into the list's word it resembles most.
//
//   match_words_step

#include <iterator>

#include "ocrutil/matching.h"
#include "pipeline/page_steps.hpp"

namespace ocrutil::tool {
namespace {

// The Latin words the tool corrects the page's words against.
constexpr const char *word_list[] = {"OCR", "dpi", "Tesseract", "the", "end", "BIG5", "Unicode"};
// The longest word the library matches, in bytes.
constexpr std::size_t max_word_bytes = 64;

bool latin(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

} // namespace

void match_words_step(page_run &run) {
  page_figures::word_figures &f = run.figures.words;
  std::string list;
  for (const char *w : word_list) {
    list.append(w).push_back('\0');
    f.list.emplace_back(w);
  }
  constexpr auto count = static_cast<std::int16_t>(std::size(word_list));
  const std::string &text = run.figures.text.in(run.script.encoding);
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) {
      i += 2;
      continue;
    }
    if (!latin(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && latin(text[end]))
      ++end;
    const std::string word = text.substr(i, end - i);
    i = end;
    if (word.size() > max_word_bytes)
      continue;
    char buffer[max_word_bytes + 2] = {};
    word.copy(buffer, word.size());
    std::int16_t map[max_word_bytes] = {};
    page_figures::word_figures::word w;
    w.text = word;
    w.chosen = run.library_call([&] { return match_wordlist(buffer, list.data(), count, map); });
    if (w.chosen >= 0)
      w.matched = buffer;
    f.words.push_back(w);
  }
}

} // namespace ocrutil::tool
