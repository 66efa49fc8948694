// SPDX-License-Identifier: GPL-3.0-or-later
#include "exercise/rng.h"

namespace procsim::exercise {

std::uint64_t Rng::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

Rng Rng::forValues(std::initializer_list<std::uint64_t> values) {
  Rng mixer(0x70726F6373696DULL);
  std::uint64_t seed = mixer.next();
  for (std::uint64_t v : values) {
    Rng step(seed ^ v);
    seed = step.next();
  }
  return Rng(seed);
}

std::uint64_t Rng::below(std::uint64_t bound) {
  // The largest multiple of bound that fits; draws at or above it are thrown
  // away so that every remainder is equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
  std::uint64_t x = next();
  while (x >= limit) x = next();
  return x % bound;
}

int Rng::between(int lo, int hi) {
  return lo + static_cast<int>(below(static_cast<std::uint64_t>(hi - lo) + 1));
}

}  // namespace procsim::exercise
