// SPDX-License-Identifier: GPL-3.0-or-later
// The exercises' random numbers are pinned: a change of the generator (and
// so of every set a teacher has handed out) shows here.

#include <gtest/gtest.h>

#include <map>

#include "exercise/rng.h"

namespace procsim::exercise {
namespace {

TEST(Rng, DrawsThePinnedNumbers) {
  Rng r(1);
  EXPECT_EQ(r.next(), 0x910A2DEC89025CC1ULL);
  EXPECT_EQ(r.next(), 0xBEEB8DA1658EEC67ULL);
  EXPECT_EQ(r.next(), 0xF893A2EEFB32555EULL);
  Rng s = Rng::forValues({7, 1, 1, 3, 0});
  const std::uint64_t first = s.next();
  EXPECT_EQ(first, Rng::forValues({7, 1, 1, 3, 0}).next());
  EXPECT_NE(first, Rng::forValues({7, 1, 2, 3, 0}).next());
  Rng b(42);
  std::vector<std::uint64_t> drawn;
  for (int i = 0; i < 8; ++i) drawn.push_back(b.below(10));
  EXPECT_EQ(drawn, (std::vector<std::uint64_t>{3, 1, 8, 4, 0, 2, 5, 8}));
}

TEST(Rng, BelowStaysInRangeAndReachesEveryValue) {
  Rng r(5);
  std::map<std::uint64_t, int> seen;
  for (int i = 0; i < 7000; ++i) {
    const auto v = r.below(7);
    ASSERT_LT(v, 7u);
    ++seen[v];
  }
  EXPECT_EQ(seen.size(), 7u);
  for (const auto& [v, n] : seen) EXPECT_GT(n, 800) << v;  // about 1000 each
  for (int i = 0; i < 100; ++i) {
    const int x = r.between(-2, 2);
    EXPECT_GE(x, -2);
    EXPECT_LE(x, 2);
  }
  EXPECT_EQ(r.below(1), 0u);
}

}  // namespace
}  // namespace procsim::exercise
