// SPDX-License-Identifier: GPL-3.0-or-later
// The floor that procsim-script's throughput is measured against: reading a
// script line by line and splitting each line into words, nothing else.
// bench/bench_script.sh builds it and times it on the same script.

#include <cstddef>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: parse_floor SCRIPT\n";
    return 2;
  }
  std::ios::sync_with_stdio(false);
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "parse_floor: cannot read " << argv[1] << '\n';
    return 2;
  }
  std::string line;
  std::vector<std::string_view> words;
  std::size_t lines = 0, total = 0;
  while (std::getline(in, line)) {
    words.clear();
    const std::string_view s = line;
    std::size_t i = 0;
    while (i < s.size()) {
      while (i < s.size() && s[i] == ' ') ++i;
      const std::size_t start = i;
      while (i < s.size() && s[i] != ' ') ++i;
      if (i > start) words.push_back(s.substr(start, i - start));
    }
    ++lines;
    total += words.size();
  }
  // Printed so that the work cannot be optimised away.
  std::cout << lines << " lines, " << total << " words\n";
  return 0;
}
