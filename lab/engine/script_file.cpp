// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/engine/script_file.h"

#include <algorithm>

namespace procsim::lab {

namespace {

constexpr std::string_view kOption = "--edition";

bool startsScriptLine(const std::string& line) { return line.rfind("#!", 0) == 0; }

// Where `--edition` stands in a "#!" line, with its value: [begin, end) of the
// whole option, or npos when the line has none.
struct OptionSpan {
  std::size_t begin = std::string::npos;
  std::size_t end = std::string::npos;
  std::size_t value = std::string::npos;
};

OptionSpan editionOption(const std::string& line) {
  OptionSpan span;
  for (std::size_t at = line.find(kOption); at != std::string::npos;
       at = line.find(kOption, at + 1)) {
    // A whole word: "--editions" or "x--edition" is another thing.
    if (at > 0 && line[at - 1] != ' ' && line[at - 1] != '\t' && line[at - 1] != '!') continue;
    std::size_t i = at + kOption.size();
    if (i < line.size() && line[i] != ' ' && line[i] != '=' && line[i] != '\t') continue;
    span.begin = at;
    if (i < line.size()) ++i;
    while (i < line.size() && line[i] == ' ') ++i;
    span.value = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    span.end = i;
    return span;
  }
  return span;
}

}  // namespace

std::vector<std::string> withEditionLine(std::vector<std::string> lines, int edition) {
  const std::string option = std::string(kOption) + ' ' + std::to_string(edition);
  if (lines.empty() || !startsScriptLine(lines.front())) {
    lines.insert(lines.begin(), "#! " + option);
    return lines;
  }
  std::string& first = lines.front();
  const OptionSpan span = editionOption(first);
  if (span.begin != std::string::npos) {
    first.replace(span.begin, span.end - span.begin, option);
  } else {
    // The option goes first, where a reader looks for it.
    const std::size_t after = first.find_first_not_of(" \t", 2);
    first = "#! " + option + (after == std::string::npos ? "" : " " + first.substr(after));
  }
  return lines;
}

bool isScriptText(std::string_view bytes) {
  return std::none_of(bytes.begin(), bytes.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f' && u != '\v' && u != 0x1b;
  });
}

}  // namespace procsim::lab
