// The code/index entry points with Unicode text (through the code page)
// against BIG5 text (straight to the map), under the BIG5 layout, over the
// frequently used characters.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "ocrutil/codes.h"

namespace {

constexpr int first_class = 1, last_class = 5401; // the frequently used characters

std::vector<int> codes_of(int text_code) {
  SetCodeParameter(text_code, 0);
  std::vector<int> codes;
  for (int index = first_class; index <= last_class; ++index)
    codes.push_back(Index_to_code(index)); // also builds the code page's tables once
  return codes;
}

void code_to_index(benchmark::State &state) {
  const int text_code = static_cast<int>(state.range(0));
  const std::vector<int> codes = codes_of(text_code);
  SetCodeParameter(text_code, 0);
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Code_to_index(codes[k]));
    if (++k == codes.size())
      k = 0;
  }
}
BENCHMARK(code_to_index)->Arg(0)->Arg(4)->ArgName("text_code");

void index_to_code(benchmark::State &state) {
  const int text_code = static_cast<int>(state.range(0));
  codes_of(text_code);
  SetCodeParameter(text_code, 0);
  int index = first_class;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Index_to_code(index));
    if (++index > last_class)
      index = first_class;
  }
}
BENCHMARK(index_to_code)->Arg(0)->Arg(4)->ArgName("text_code");

} // namespace
