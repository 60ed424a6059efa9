// Record look-up in a bank (one division, one remainder, one table
// look-up) against indexing the same records in one flat array.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "ocrutil/frame.h"

namespace {

constexpr int record_size = 56; // a component node on 32-bit builds
constexpr int record_count = 100000;

std::vector<int> random_indices() {
  std::mt19937 rng(42);
  std::vector<int> indices(4096);
  for (int &i : indices)
    i = static_cast<int>(rng() % record_count);
  return indices;
}

void BM_mem_get_bank(benchmark::State &state) {
  mem_init_bank();
  const int h = mem_create_bank("bench", record_size, record_count);
  const std::vector<int> indices = random_indices();
  std::size_t k = 0;
  for (auto _ : state) {
    auto *p = static_cast<unsigned char *>(mem_get_bank(h, indices[k++ & 4095], nullptr, 1));
    benchmark::DoNotOptimize(*p);
  }
  mem_close_bank();
}
BENCHMARK(BM_mem_get_bank);

void BM_flat_array(benchmark::State &state) {
  std::vector<unsigned char> records(static_cast<std::size_t>(record_size) * record_count);
  const std::vector<int> indices = random_indices();
  std::size_t k = 0;
  for (auto _ : state) {
    unsigned char *p = records.data() + static_cast<std::size_t>(indices[k++ & 4095]) * record_size;
    benchmark::DoNotOptimize(*p);
  }
}
BENCHMARK(BM_flat_array);

} // namespace
