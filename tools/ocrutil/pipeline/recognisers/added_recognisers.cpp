// added_recognisers.cpp - recognisers a program adds by name beside the
// built-in ones.
//
//   add_recogniser, added_recogniser, recogniser_known
//
// The table is the program's own (a test program fills it before it runs
// a page), so nothing locks it.

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "pipeline/recognisers/recogniser.hpp"

namespace ocrutil::tool {
namespace {

std::vector<std::pair<std::string, recogniser_maker>> &added() {
  static std::vector<std::pair<std::string, recogniser_maker>> table;
  return table;
}

} // namespace

void add_recogniser(std::string_view name, recogniser_maker make) {
  for (auto &entry : added())
    if (entry.first == name) {
      entry.second = make;
      return;
    }
  added().emplace_back(std::string(name), make);
}

recogniser_maker added_recogniser(std::string_view name) {
  for (const auto &entry : added())
    if (entry.first == name)
      return entry.second;
  return nullptr;
}

bool recogniser_known(std::string_view name) {
  return added_recogniser(name) != nullptr ||
         std::find(std::begin(recogniser_names), std::end(recogniser_names), name) !=
             std::end(recogniser_names);
}

} // namespace ocrutil::tool
