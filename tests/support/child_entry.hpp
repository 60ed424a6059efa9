// child_entry.hpp - how a test program serves as a child process of its
// own tests (the page workers of a batch, where a worker is a new process
// of the program).  A suite that needs it sets the entry before main runs,
// from a static initialiser; main calls it first, and a process it
// answers for (with the status to exit with) runs no test.

#pragma once

#include <optional>

namespace ocrutil::test {

using child_entry = std::optional<int> (*)();

// Null unless a suite set it.
child_entry &process_child_entry();

} // namespace ocrutil::test
