// data_tables.hpp - the committed conversion tables (data/big5gb.tbx and
// data/gbbig5.tbx) loaded for a test: init_code_converter on construction,
// close_code_converter until the count is back to 0 on destruction.  A
// source path too long for the library's 127 characters is served from a
// copy in a scratch directory.

#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "codes/converter.hpp"
#include "ocrutil/codes.h"
#include "support/scratch_dir.hpp"

namespace ocrutil::test {

class data_tables {
public:
  data_tables() {
    std::string data = std::string(OCRUTIL_SOURCE_DIR) + "/data/";
    if (data.size() + std::string("big5gb.tbx").size() > 127) {
      copy_ = std::make_unique<scratch_dir>("data-tables");
      for (const char *name : {"big5gb.tbx", "gbbig5.tbx"})
        std::filesystem::copy_file(data + name, copy_->file(name));
      data = copy_->prefix();
    }
    loaded_ = init_code_converter(data.c_str()) == 1;
    EXPECT_TRUE(loaded_) << "tables not loaded from " << data;
  }
  ~data_tables() {
    while (converter_reference_count() > 0)
      close_code_converter();
  }
  data_tables(const data_tables &) = delete;
  data_tables &operator=(const data_tables &) = delete;

  bool loaded() const { return loaded_; }

private:
  std::unique_ptr<scratch_dir> copy_;
  bool loaded_ = false;
};

} // namespace ocrutil::test
