// The code/index entry points with Unicode text (through the code page)
// against BIG5 text (straight to the map), under the BIG5 layout, over the
// frequently used characters; and the first Index_to_code under Unicode
// text in a fresh process (child/first_index_to_code.cpp), which pays for
// whatever the code page needs before its first character, as a batch
// running a page per process does on every page.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// The time the child reports for its one call, in nanoseconds.
long long first_call_in_child() {
  FILE *child = popen(OCRUTIL_FIRST_CONVERSION_CHILD, "r");
  if (child == nullptr) {
    std::perror(OCRUTIL_FIRST_CONVERSION_CHILD);
    std::abort();
  }
  long long nanoseconds = -1;
  unsigned unit = 0;
  const int read = std::fscanf(child, "%lld %x", &nanoseconds, &unit);
  if (pclose(child) != 0 || read != 2 || unit != 0x4E00) {
    std::fprintf(stderr, "%s failed\n", OCRUTIL_FIRST_CONVERSION_CHILD);
    std::abort();
  }
  return nanoseconds;
}

// Each iteration's time is the median over 20 child processes.
void first_index_to_code_in_fresh_process(benchmark::State &state) {
  constexpr int children = 20;
  for (auto _ : state) {
    std::vector<long long> times;
    for (int i = 0; i < children; ++i)
      times.push_back(first_call_in_child());
    std::nth_element(times.begin(), times.begin() + children / 2, times.end());
    state.SetIterationTime(static_cast<double>(times[children / 2]) * 1e-9);
  }
}
BENCHMARK(first_index_to_code_in_fresh_process)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMicrosecond);

} // namespace
