// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A set of names, held as 64-bit hashes of their lower-case form: what the
// profile writers keep of the keys of the section that ends a text, so that
// telling a new key from an old one costs no look at the text. Two names that
// share a hash make `mayContain` true for both: the write then takes the
// rewrite, which looks at the text itself, so a collision costs time, never a
// lost or doubled key.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace procsim::ini {

// FNV-1a of the name in lower case (ASCII), then a final mix.
inline std::uint64_t nameHash(std::string_view s) {
  std::uint64_t h = 1469598103934665603ull;
  for (char c : s) {
    const char low = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    h ^= static_cast<unsigned char>(low);
    h *= 1099511628211ull;
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

// Open addressing with linear probing; the slot value 0 marks a free slot, so
// the hash 0 is kept as 1.
class NameHashSet {
 public:
  bool mayContain(std::uint64_t h) const {
    if (slots_.empty()) return false;
    h = h ? h : 1;
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
      if (slots_[i] == h) return true;
      if (slots_[i] == 0) return false;
    }
  }
  void insert(std::uint64_t h) {
    h = h ? h : 1;
    if ((count_ + 1) * 2 > slots_.size()) grow();
    place(h);
  }
  void clear() {
    slots_.clear();
    mask_ = 0;
    count_ = 0;
  }

 private:
  void place(std::uint64_t h) {
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
      if (slots_[i] == h) return;
      if (slots_[i] == 0) {
        slots_[i] = h;
        ++count_;
        return;
      }
    }
  }
  void grow() {
    std::vector<std::uint64_t> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, 0);
    mask_ = slots_.size() - 1;
    count_ = 0;
    for (std::uint64_t h : old)
      if (h) place(h);
  }

  std::vector<std::uint64_t> slots_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

}  // namespace procsim::ini
