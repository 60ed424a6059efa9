// big5_index.cpp - BIG5_to_index against the literal algorithm.
//
// The BIG5 layout lets the Hong Kong code table override the computed
// class of any code it holds, and defines the lookup as a search of its 800
// positions from the front.  The library answers the same question in
// constant time (a bit per BIG5 cell and a rank count).  Both run here over
// every accepted BIG5 double-byte code, in code order; the baseline is the
// literal search followed by the same arithmetic.  Before measuring, the two
// are compared on every 16-bit code.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "codes/class_index.hpp"
#include "ocrutil/codes.h"

namespace {

using namespace ocrutil;

int literal_big5_to_index(int code) {
  code &= 0xFFFF;
  if (code == 0)
    return 0;
  for (int p = 0; p < hong_kong_positions; ++p)
    if (hong_kong_codes[static_cast<unsigned>(p)] == code)
      return hong_kong_first_class + p;
  if (code < 0x100)
    return -code;
  const int cell = big5_cell(code);
  return cell == 0 ? 0 : class_of_cell(big5_runs, cell);
}

const std::vector<int> &accepted_codes() {
  static const std::vector<int> codes = [] {
    std::vector<int> all;
    for (int code = 0x8140; code <= 0xFEFE; ++code)
      if (big5_cell(code) != 0)
        all.push_back(code);
    for (int code = 0; code <= 0xFFFF; ++code)
      if (BIG5_to_index(code) != literal_big5_to_index(code)) {
        std::fprintf(stderr, "BIG5_to_index(0x%04X) differs from the literal search\n",
                     static_cast<unsigned>(code));
        std::abort();
      }
    return all;
  }();
  return codes;
}

void BM_BIG5_to_index_literal_search(benchmark::State &state) {
  const std::vector<int> &codes = accepted_codes();
  for (auto _ : state) {
    long sum = 0;
    for (int code : codes)
      sum += literal_big5_to_index(code);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(codes.size()));
}

void BM_BIG5_to_index(benchmark::State &state) {
  const std::vector<int> &codes = accepted_codes();
  for (auto _ : state) {
    long sum = 0;
    for (int code : codes)
      sum += BIG5_to_index(code);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(codes.size()));
}

BENCHMARK(BM_BIG5_to_index_literal_search);
BENCHMARK(BM_BIG5_to_index);

} // namespace
