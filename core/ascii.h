// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Comparisons of ASCII letters without regard to case, as file-name endings
// are compared.

#include <cstddef>
#include <string_view>

namespace procsim {

constexpr char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `s` ends with `tail`, which is written in lower case (".svg").
constexpr bool endsWithNoCase(std::string_view s, std::string_view tail) {
  if (s.size() < tail.size()) return false;
  s = s.substr(s.size() - tail.size());
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (asciiLower(s[i]) != tail[i]) return false;
  return true;
}

}  // namespace procsim
