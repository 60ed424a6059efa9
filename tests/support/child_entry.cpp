// child_entry.cpp - the test program's child entry, as a suite sets it.
//
//   process_child_entry

#include "support/child_entry.hpp"

namespace ocrutil::test {

child_entry &process_child_entry() {
  static child_entry entry = nullptr;
  return entry;
}

} // namespace ocrutil::test
