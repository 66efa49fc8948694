// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exercises' random numbers, written out so that a seed draws the same
// numbers with every compiler and standard library (their distributions
// differ) and in the browser build: SplitMix64, and a draw below a bound by
// rejection, so that no value is favoured.

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace procsim::exercise {

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  // A stream of its own for every tuple of values (seed, topic, edition,
  // exercise number): exercise k of a set is the same whatever the count.
  static Rng forValues(std::initializer_list<std::uint64_t> values);

  std::uint64_t next();
  // Uniform in 0 .. bound-1; bound must be at least 1.
  std::uint64_t below(std::uint64_t bound);
  // Uniform in lo .. hi (inclusive).
  int between(int lo, int hi);
  // True with probability percent/100.
  bool chance(int percent) { return below(100) < static_cast<std::uint64_t>(percent); }
  template <class T>
  const T& pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(below(items.size()))];
  }

 private:
  std::uint64_t state_;
};

}  // namespace procsim::exercise
