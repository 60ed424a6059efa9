// String alignment: match_two_string against the same alignment with the
// literal search of every assignment (the tests' oracle), on 64-byte
// strings of ASCII (segments of 4 bytes) and of mixed text (double-byte
// characters straddling the fourth byte make segments of 5), and
// match_wordlist over a list of 10,000 words.
//
// The literal search visits (m + n - 1 choose n) assignments a segment:
// 766,480 for 4 bytes and 10,424,128 for 5 against 64 bytes, so its runs
// are few and long; compare the times per iteration.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "matching/alignment.hpp"
#include "matching/literal_search.hpp"
#include "ocrutil/matching.h"

namespace {

using ocrutil::max_string_bytes;

// 64 bytes: ASCII letters, digits and look-alikes, or every third
// character a double-byte one placed so that segments have 5 bytes.
std::string text(std::mt19937 &random, bool mixed) {
  static const std::string ascii = "0Oo1lIAanhZz2Ss5gq8cCxX ,.-abcdefghijklmnopqrstuvwxyz";
  std::string s;
  while (s.size() < max_string_bytes) {
    if (mixed && s.size() % 5 == 3 && s.size() + 2 <= max_string_bytes) {
      s += static_cast<char>(0xA4 + random() % 3);
      s += static_cast<char>(0xA1 + random() % 3);
    } else {
      s += ascii[random() % ascii.size()];
    }
  }
  return s;
}

struct pair_of_strings {
  std::string s, t;
};

pair_of_strings strings(bool mixed) {
  std::mt19937 random(mixed ? 5 : 4);
  pair_of_strings p{text(random, mixed), text(random, mixed)};
  return p;
}

void align_with(benchmark::State &state, bool mixed, ocrutil::segment_search search) {
  const pair_of_strings p = strings(mixed);
  std::int16_t map[max_string_bytes];
  for (auto _ : state) {
    ocrutil::align_strings(reinterpret_cast<const unsigned char *>(p.s.c_str()),
                           static_cast<int>(p.s.size()),
                           reinterpret_cast<const unsigned char *>(p.t.c_str()),
                           static_cast<int>(p.t.size()), false, map, search);
    benchmark::DoNotOptimize(map);
    benchmark::ClobberMemory();
  }
}

void BM_match_two_string_ascii(benchmark::State &state) {
  pair_of_strings p = strings(false);
  std::int16_t map[max_string_bytes];
  for (auto _ : state) {
    benchmark::DoNotOptimize(match_two_string(p.s.data(), p.t.c_str(), map));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_match_two_string_ascii);

void BM_literal_search_ascii(benchmark::State &state) {
  align_with(state, false, ocrutil::test::literal_search);
}
BENCHMARK(BM_literal_search_ascii)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_match_two_string_mixed(benchmark::State &state) {
  pair_of_strings p = strings(true);
  std::int16_t map[max_string_bytes];
  for (auto _ : state) {
    benchmark::DoNotOptimize(match_two_string(p.s.data(), p.t.c_str(), map));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_match_two_string_mixed);

void BM_literal_search_mixed(benchmark::State &state) {
  align_with(state, true, ocrutil::test::literal_search);
}
BENCHMARK(BM_literal_search_mixed)->Unit(benchmark::kMillisecond)->Iterations(1);

// 10,000 words of 3 to 12 letters, one zero between words and now and then
// two; s is a word of the list with one letter changed.
void BM_match_wordlist_10000(benchmark::State &state) {
  constexpr int words = 10000;
  std::mt19937 random(10);
  std::string list;
  std::string picked;
  for (int k = 0; k < words; ++k) {
    std::string word;
    const int size = 3 + static_cast<int>(random() % 10);
    for (int c = 0; c < size; ++c)
      word += static_cast<char>('a' + random() % 26);
    if (k == words / 2)
      picked = word;
    list += word;
    list += '\0';
    if (k % 7 == 0)
      list += '\0';
  }
  picked[1] = picked[1] == 'x' ? 'y' : 'x';
  std::vector<char> s(max_string_bytes + 1, 0);
  std::int16_t map[max_string_bytes];
  for (auto _ : state) {
    std::copy(picked.begin(), picked.end(), s.begin());
    s[picked.size()] = 0;
    benchmark::DoNotOptimize(match_wordlist(s.data(), list.data(), words, map));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_match_wordlist_10000)->Unit(benchmark::kMillisecond);

} // namespace
