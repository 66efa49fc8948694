// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "core_test_support.h"

namespace procsim {
namespace {

using test::kEditions;

// ---- IntToHex ---------------------------------------------------------------

struct HexCase {
  std::int64_t value;
  int digits;
  const char* text;
};

TEST(IntToHex, PadsUpperCaseAndWritesNegativesAsEightDigitTwosComplement) {
  const HexCase cases[] = {
      {0, 2, "00"},
      {0, 4, "0000"},
      {255, 2, "FF"},
      {250, 2, "FA"},
      {26, 4, "001A"},
      {512, 4, "0200"},
      {32767, 4, "7FFF"},
      {256, 2, "100"},  // longer when the value needs more digits
      {260, 2, "104"},  // 255 - (-5)
      {0x7FFFFFFF, 2, "7FFFFFFF"},
      {0x100000000LL, 2, "100000000"},
      {-1, 2, "FFFFFFFF"},  // always 8 digits for a negative value...
      {-1, 4, "FFFFFFFF"},
      {-1, 12, "FFFFFFFF"},  // ...whatever the minimum asked for
      {-5, 2, "FFFFFFFB"},
      {std::numeric_limits<std::int32_t>::min(), 2, "80000000"},
      {0xABCDEF, 0, "ABCDEF"},
      {7, 0, "7"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IntToHex(c.value, c.digits), c.text) << c.value << " with " << c.digits << " digits";
}

TEST(IntToStr, WritesPlainDecimal) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-5), "-5");
  EXPECT_EQ(IntToStr(32767), "32767");
  EXPECT_EQ(IntToStr(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(IntToStr(std::numeric_limits<std::int64_t>::max()), "9223372036854775807");
}

// ---- StrToInt64 / StrToInt ----------------------------------------------------

struct ParseCase {
  const char* text;
  std::optional<std::int64_t> as64;  // nullopt: the parse fails
  std::optional<std::int32_t> as32;
};

constexpr auto kFails = std::nullopt;

TEST(StrToInt, ParseRules) {
  const ParseCase cases[] = {
      // Plain decimal and what the number boxes rewrite to plain form.
      {"0", 0, 0},
      {"7", 7, 7},
      {"007", 7, 7},
      {" 12", 12, 12},
      {"   12", 12, 12},
      {"+5", 5, 5},
      {"-5", -5, -5},
      {"-0", 0, 0},
      {"+0", 0, 0},
      // Hexadecimal after "$", "0x" or "0X", digits in either case, with a sign.
      {"$1F", 31, 31},
      {"$ff", 255, 255},
      {"$FF", 255, 255},
      {"0x10", 16, 16},
      {"0X1f", 31, 31},
      {"-$10", -16, -16},
      {"+0x10", 16, 16},
      {" $A", 10, 10},
      {"0x0", 0, 0},
      {"00x1", kFails, kFails},  // the prefix is "0x" exactly, not after other zeros
      // Bounds of both ranges.
      {"2147483647", 2147483647, 2147483647},
      {"-2147483648", -2147483648LL, std::numeric_limits<std::int32_t>::min()},
      {"2147483648", 2147483648LL, kFails},
      {"-2147483649", -2147483649LL, kFails},
      {"4294967296", 4294967296LL, kFails},  // would wrap to 0 in 32 bits
      {"$7FFFFFFF", 0x7FFFFFFF, 0x7FFFFFFF},
      {"$80000000", 0x80000000LL, kFails},  // a value, not a bit pattern
      {"$FFFFFFFF", 0xFFFFFFFFLL, kFails},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max(), kFails},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min(), kFails},
      {"9223372036854775808", kFails, kFails},
      {"-9223372036854775809", kFails, kFails},
      {"18446744073709551616", kFails, kFails},  // would wrap to 0 in 64 bits
      {"99999999999999999999999", kFails, kFails},
      {"$7FFFFFFFFFFFFFFF", std::numeric_limits<std::int64_t>::max(), kFails},
      {"$8000000000000000", kFails, kFails},
      {"-$8000000000000000", std::numeric_limits<std::int64_t>::min(), kFails},
      {"$10000000000000000", kFails, kFails},
      // Nothing else is a number.
      {"", kFails, kFails},
      {" ", kFails, kFails},
      {"-", kFails, kFails},
      {"+", kFails, kFails},
      {"$", kFails, kFails},
      {"0x", kFails, kFails},
      {"-$", kFails, kFails},
      {"12a", kFails, kFails},
      {"a12", kFails, kFails},
      {"12 ", kFails, kFails},  // nothing may follow, not even a blank
      {"1 2", kFails, kFails},
      {"\t12", kFails, kFails},  // only blanks are skipped
      {"\n12", kFails, kFails},
      {"- 1", kFails, kFails},  // no blank after the sign
      {"--1", kFails, kFails},
      {"+-1", kFails, kFails},
      {"1.0", kFails, kFails},
      {"1e3", kFails, kFails},
      {"$G", kFails, kFails},
      {"$-1", kFails, kFails},
      {"0x+1", kFails, kFails},
      {"x10", kFails, kFails},
      {"h10", kFails, kFails},
      {"\xEF\xBC\x91", kFails, kFails},  // a full-width digit one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("text '") + c.text + "'");
    EXPECT_EQ(tryStrToInt64(c.text), c.as64);
    EXPECT_EQ(tryStrToInt(c.text), c.as32);
    if (c.as64)
      EXPECT_EQ(StrToInt64(c.text), *c.as64);
    else
      EXPECT_THROW(StrToInt64(c.text), ConvertError);
    if (c.as32)
      EXPECT_EQ(StrToInt(c.text), *c.as32);
    else
      EXPECT_THROW(StrToInt(c.text), ConvertError);
  }
}

TEST(StrToInt, ReadsOnlyTheGivenView) {
  // A view into a longer text ends where the view ends.
  const std::string text = "12345";
  EXPECT_EQ(StrToInt(std::string_view(text).substr(0, 2)), 12);
  EXPECT_FALSE(tryStrToInt(std::string_view(text).substr(0, 0)));
}

TEST(StrToInt, RoundTripsThroughIntToStr) {
  for (std::int64_t v : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{255}, std::int64_t{-32768},
                         std::int64_t{std::numeric_limits<std::int64_t>::min()},
                         std::int64_t{std::numeric_limits<std::int64_t>::max()}})
    EXPECT_EQ(StrToInt64(IntToStr(v)), v);
}

// ---- RowKey ------------------------------------------------------------------

struct KeyCase {
  int priority;
  int memory;
  const char* withMemory;    // editions 2 to 4
  const char* priorityOnly;  // edition 1
};

TEST(RowKey, FormsOfEveryEdition) {
  const KeyCase cases[] = {
      {0, 512, "FF0200", "FF"},
      {255, 0, "000000", "00"},
      {10, 32767, "F57FFF", "F5"},
      {5, 100, "FA0064", "FA"},
      {254, 1, "010001", "01"},
      // Out of the range of editions 3 and 4, reachable in editions 1 and 2.
      {-5, 512, "1040200", "104"},
      {0, -1, "FFFFFFFFFF", "FF"},
      {-5, -1, "104FFFFFFFF", "104"},
      {-32768, 0, "80FF0000", "80FF"},
      {std::numeric_limits<std::int32_t>::min(), 0, "800000FF0000", "800000FF"},
      {0, std::numeric_limits<std::int32_t>::min(), "FF80000000", "FF"},
      {0, 70000, "FF11170", "FF"},
  };
  for (const Edition* e : kEditions) {
    const Simulation sim(*e);
    for (const auto& c : cases)
      EXPECT_EQ(sim.RowKey(c.priority, c.memory), e->keyHasMemory ? c.withMemory : c.priorityOnly)
          << test::editionName(*e) << " priority " << c.priority << " memory " << c.memory;
  }
}

TEST(RowKey, EditionOneKeysEqualForEqualPriorityWhateverTheMemory) {
  const Simulation one(kEdition1);
  EXPECT_EQ(one.RowKey(5, 100), one.RowKey(5, 50));
  const Simulation two(kEdition2);
  EXPECT_NE(two.RowKey(5, 100), two.RowKey(5, 50));
}

TEST(RowKey, WithinTheBoundsTextOrderIsRankOrder) {
  // Editions 3 and 4 keep priority 0..255 and memory 0..32767: every key has six
  // characters and sorting keys as text sorts by priority down, then memory up.
  const Simulation sim(kEdition4);
  const int priorities[] = {0, 1, 15, 16, 127, 128, 254, 255};
  const int memories[] = {0, 1, 15, 16, 255, 256, 4095, 4096, 32766, 32767};
  for (int pa : priorities)
    for (int ma : memories) {
      const std::string ka = sim.RowKey(pa, ma);
      ASSERT_EQ(ka.size(), 6u);
      for (int pb : priorities)
        for (int mb : memories) {
          const bool aRanksFirst = pa > pb || (pa == pb && ma < mb);
          EXPECT_EQ(ka < sim.RowKey(pb, mb), aRanksFirst)
              << pa << "/" << ma << " vs " << pb << "/" << mb;
        }
    }
}

}  // namespace
}  // namespace procsim
