// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Number texts: the strict integer conversions every part of the simulator uses.
// Every field of a process is a text; whoever needs a number parses it again.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace procsim {

// Raised by the throwing conversions when a text is not an integer of the range.
class ConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses a signed 64-bit integer: leading spaces, one optional sign, then decimal
// digits or "$", "0x", "0X" and hexadecimal digits, nothing after; the value must
// lie in the signed 64-bit range.
std::optional<std::int64_t> tryStrToInt64(std::string_view text);

// The same rules with the signed 32-bit range.
std::optional<std::int32_t> tryStrToInt(std::string_view text);

std::int64_t StrToInt64(std::string_view text);  // throws ConvertError
std::int32_t StrToInt(std::string_view text);    // throws ConvertError

std::string IntToStr(std::int64_t value);

// Upper-case hexadecimal, left-padded with "0" to at least `digits` digits.
// A negative value is its 32-bit two's complement, always 8 digits.
std::string IntToHex(std::int64_t value, int digits);

}  // namespace procsim
