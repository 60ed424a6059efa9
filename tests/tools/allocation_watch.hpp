// allocation_watch.hpp - the largest single allocation made while a watch
// is open, so a test can show that bad input costs no memory: the program's
// operator new (allocation_watch.cpp) reports to it, and on builds with
// Leptonica so does the allocator of its pixels.
//
//   allocation_watch   opens a watch for its lifetime; largest() reads it

#pragma once

#include <cstddef>

namespace ocrutil::test {

class allocation_watch {
public:
  allocation_watch();
  ~allocation_watch();
  allocation_watch(const allocation_watch &) = delete;
  allocation_watch &operator=(const allocation_watch &) = delete;

  // The largest block asked for since the watch opened, in bytes.
  std::size_t largest() const;
};

} // namespace ocrutil::test
