// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/number_text.h"

#include <charconv>

namespace procsim {

namespace {

// Converts between integers and their texts, strictly: a text that is not wholly a number in range
// gives no value. Both ranges share one parser, which strips spaces, sign and prefix and gathers
// an unsigned magnitude; the callers differ in the limit they pass and in how they put the sign
// back. The throwing forms wrap the optional ones.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Magnitude of the digits after sign and prefix, or nullopt beyond `limit`.
std::optional<std::uint64_t> parseMagnitude(std::string_view digits, unsigned base,
                                            std::uint64_t limit) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    const int d = base == 16 ? hexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (d < 0) return std::nullopt;
    // Tested before the multiplication, so that nothing wraps. With limit 2147483647, value
    // 214748364 and digit 8, (limit - 8) / 10 is 214748363, so the text is refused; with the limit
    // one higher, for a negative text, it passes.
    if (value > (limit - static_cast<std::uint64_t>(d)) / base) return std::nullopt;
    value = value * base + static_cast<std::uint64_t>(d);
  }
  return value;
}

struct Parsed {
  bool negative;
  std::uint64_t magnitude;
};

// `maxPositive` is the largest value of the target type; a negative text may reach
// one further. Hexadecimal texts name values too, not bit patterns.
std::optional<Parsed> parse(std::string_view text, std::uint64_t maxPositive) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  bool hex = false;
  // The sign stands before the prefix: "-$10" is -16, while "$-10" fails at the minus, which is no
  // digit.
  if (i < text.size() && text[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  const std::uint64_t limit = maxPositive + (negative ? 1 : 0);
  const auto magnitude = parseMagnitude(text.substr(i), hex ? 16 : 10, limit);
  if (!magnitude) return std::nullopt;
  return Parsed{negative, *magnitude};
}

}  // namespace

std::optional<std::int64_t> tryStrToInt64(std::string_view text) {
  const auto p = parse(text, INT64_MAX);
  if (!p) return std::nullopt;
  // Negated as unsigned, since 2^63, the magnitude of the smallest value, does not fit the signed
  // type.
  const std::uint64_t bits = p->negative ? (~p->magnitude + 1) : p->magnitude;
  return static_cast<std::int64_t>(bits);
}

std::optional<std::int32_t> tryStrToInt(std::string_view text) {
  const auto p = parse(text, INT32_MAX);
  if (!p) return std::nullopt;
  const std::uint32_t m = static_cast<std::uint32_t>(p->magnitude);
  const std::uint32_t bits = p->negative ? (~m + 1) : m;
  return static_cast<std::int32_t>(bits);
}

std::int64_t StrToInt64(std::string_view text) {
  if (auto v = tryStrToInt64(text)) return *v;
  throw ConvertError("'" + std::string(text) + "' is not a valid integer value");
}

std::int32_t StrToInt(std::string_view text) {
  if (auto v = tryStrToInt(text)) return *v;
  throw ConvertError("'" + std::string(text) + "' is not a valid integer value");
}

std::string IntToStr(std::int64_t value) {
  // The longest text, that of INT64_MIN, has 20 characters, so to_chars cannot run out of room.
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string IntToHex(std::int64_t value, int digits) {
  std::uint64_t bits = static_cast<std::uint64_t>(value);
  if (value < 0) {
    bits &= 0xFFFFFFFFu;
    digits = 8;
  }
  char buf[17];
  int n = 0;
  // Digits fill the buffer from its end, lowest first. The body runs once even for 0, which gives
  // "0"; 10 with 4 digits becomes "000A".
  do {
    buf[16 - n] = "0123456789ABCDEF"[bits & 0xF];
    bits >>= 4;
    ++n;
  } while (bits != 0);
  std::string out;
  if (n < digits) out.assign(static_cast<std::size_t>(digits - n), '0');
  out.append(buf + 17 - n, static_cast<std::size_t>(n));
  return out;
}

}  // namespace procsim
