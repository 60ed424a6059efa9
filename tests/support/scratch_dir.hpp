// scratch_dir.hpp - a fresh directory under the system's temporary
// directory for the files a test writes, removed with everything in it when
// the object goes.  The name is random, so test programs running at the
// same time never share one.

#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace ocrutil::test {

class scratch_dir {
public:
  explicit scratch_dir(const std::string &tag) {
    std::random_device seed;
    std::mt19937_64 random(seed() ^ (std::uint64_t{seed()} << 32));
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
      char suffix[17];
      std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
      auto candidate = base / ("ocrutil-" + tag + "-" + suffix);
      if (std::filesystem::create_directory(candidate)) {
        path_ = candidate;
        return;
      }
    }
    throw std::runtime_error("scratch_dir: no fresh directory under " + base.string());
  }
  ~scratch_dir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  scratch_dir(const scratch_dir &) = delete;
  scratch_dir &operator=(const scratch_dir &) = delete;

  const std::filesystem::path &path() const { return path_; }
  // The directory as the library takes it: a string ending in a separator.
  std::string prefix() const { return path_.generic_string() + "/"; }
  // The full path of a file in the directory.
  std::string file(const std::string &name) const { return (path_ / name).generic_string(); }

  // Writes `bytes` as the whole content of file `name`; returns its path.
  std::string write(const std::string &name, const std::vector<unsigned char> &bytes) const {
    return write_into(prefix(), name, bytes);
  }

  // The same in any directory given with its trailing separator.
  static std::string write_into(const std::string &directory, const std::string &name,
                                const std::vector<unsigned char> &bytes) {
    const std::string where = directory + name;
    std::ofstream out(where, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out)
      throw std::runtime_error("scratch_dir: cannot write " + where);
    return where;
  }

  // The whole content of file `name`.
  std::vector<unsigned char> read(const std::string &name) const {
    std::ifstream in(file(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

private:
  std::filesystem::path path_;
};

} // namespace ocrutil::test
