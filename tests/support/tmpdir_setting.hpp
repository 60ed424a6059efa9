// tmpdir_setting.hpp - sets TMPDIR for the life of the object (POSIX
// builds), then puts back what it was: the POSIX layer takes its
// temporary directory, and the volume its disk query names, from TMPDIR.

#pragma once

#ifndef _WIN32

#include <cstdlib>
#include <string>

namespace ocrutil::test {

class tmpdir_setting {
public:
  // `value` null: TMPDIR unset.
  explicit tmpdir_setting(const char *value) {
    if (const char *old = std::getenv("TMPDIR"); old != nullptr) {
      had_ = true;
      old_ = old;
    }
    if (value != nullptr)
      setenv("TMPDIR", value, 1);
    else
      unsetenv("TMPDIR");
  }
  ~tmpdir_setting() {
    if (had_)
      setenv("TMPDIR", old_.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  tmpdir_setting(const tmpdir_setting &) = delete;
  tmpdir_setting &operator=(const tmpdir_setting &) = delete;

private:
  bool had_ = false;
  std::string old_;
};

} // namespace ocrutil::test

#endif // _WIN32
