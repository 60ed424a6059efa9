// Internal header: not part of the public interface.
//
// counter_choice.hpp - the forms of a counter this processor can run, in
// the order they are added (the portable one first), of which the last is
// the one to use.  Each counter keeps its list in a function-local static,
// so that it is made on first use, not when the library is loaded (which
// does no work of its own).
//
//   counter_choice

#pragma once

#include <array>
#include <cstddef>
#include <span>

namespace ocrutil {

template <class Counter, std::size_t capacity> class counter_choice {
public:
  void add(Counter counter) noexcept { all_[size_++] = counter; }
  // Every form, for the tests to hold them to the same answers.
  std::span<const Counter> all() const noexcept { return {all_.data(), size_}; }
  Counter chosen() const noexcept { return all_[size_ - 1]; }

private:
  std::array<Counter, capacity> all_{};
  std::size_t size_ = 0;
};

} // namespace ocrutil
