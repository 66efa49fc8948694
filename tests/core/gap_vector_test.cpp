// SPDX-License-Identifier: GPL-3.0-or-later
// The gap vector holds what a plain vector holds after the same random
// removals, insertions and moves, wherever they fall, through many
// re-layouts of its front room.

#include "core/gap_vector.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace procsim {
namespace {

TEST(GapVector, FollowsAPlainVectorThroughRandomEdits) {
  std::mt19937 rng(7);
  GapVector<int> gap;
  std::vector<int> plain;
  const auto pick = [&](std::size_t n) {
    return static_cast<std::size_t>(std::uniform_int_distribution<std::size_t>(0, n - 1)(rng));
  };
  int next = 0;
  for (int step = 0; step < 20000; ++step) {
    const std::size_t n = plain.size();
    // insert, append twice, erase twice, move: the vector grows to thousands
    const std::size_t op = pick(n < 20 ? 3 : 6);
    // Ends are favoured, as the lists' work is.
    const auto place = [&](std::size_t size) {
      const std::size_t r = pick(4);
      return r == 0 ? 0 : r == 1 ? size - 1 : pick(size);
    };
    if (op <= 2 || n == 0) {
      const std::size_t i = n == 0 ? 0 : (op == 0 ? place(n + 1) : n);
      plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(i), next);
      if (i == n)
        gap.push_back(next);
      else
        gap.insert(i, next);
      ++next;
    } else if (op == 3 || op == 4) {
      const std::size_t i = place(n);
      plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(i));
      gap.erase(i);
    } else {
      const std::size_t from = place(n), to = place(n);
      const int moving = plain[from];
      plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(from));
      plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(to), moving);
      if (from != to) gap.move(from, to);
    }
    ASSERT_EQ(std::vector<int>(gap.begin(), gap.end()), plain) << "step " << step;
  }
}

}  // namespace
}  // namespace procsim
