// Lines of an EFD file for the tests that read one: the record's fields between bars.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace ordivax::teste {

// A line of n fields (REG first), the given ones set (numbered from 1), the others blank.
inline std::string LinhaEfd(std::size_t n,
                            const std::vector<std::pair<std::size_t, std::string>>& campos) {
  std::vector<std::string> v(n);
  for (const auto& [i, s] : campos) {
    v[i - 1] = s;
  }
  std::string r = "|";
  for (const std::string& s : v) {
    r += s + "|";
  }
  return r;
}

}  // namespace ordivax::teste
