// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/memory_profile.h"

#include <utility>
#include <vector>

namespace procsim {

MemoryProfile::MemoryProfile(std::string path, std::string text)
    : path_(std::move(path)), text_(std::move(text)), tail_(ini::tailOf(text_)) {}

// As IniFile does with a file it knows: an append adds the bytes and brings the
// kept end up to date; any other write rewrites the whole text.
void MemoryProfile::WriteString(std::string_view section, std::string_view key,
                                std::string_view value) {
  const ini::KeyWrite w(section, key, value);
  if (const auto kind = ini::appendBytes(tail_, w, bytes_)) {
    text_ += bytes_;
    ini::applyAppend(tail_, *kind, w);
    return;
  }
  const std::vector<ini::Line> lines = ini::splitLines(text_);
  std::string updated = ini::rewritten(text_, lines, tail_.eol, w);
  text_ = std::move(updated);
  tail_ = ini::tailOf(text_);
}

}  // namespace procsim
