// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The seven event tags of the protocol: the word, a colon, two backslashes and
// blanks up to 18 characters.

#include <string_view>

namespace procsim::tags {

inline constexpr std::string_view NewProc = "NewProc:\\\\        ";
inline constexpr std::string_view EndEditProc = "EndEditProc:\\\\    ";
inline constexpr std::string_view StartEditProc = "StartEditProc:\\\\  ";
inline constexpr std::string_view DelProc = "DelProc:\\\\        ";
inline constexpr std::string_view UpPriotitet = "UpPriotitet:\\\\    ";
inline constexpr std::string_view DownPriotitet = "DownPriotitet:\\\\  ";
inline constexpr std::string_view EndProc = "EndProc:\\\\        ";

inline constexpr std::size_t kLength = 18;
static_assert(NewProc.size() == kLength && EndEditProc.size() == kLength &&
              StartEditProc.size() == kLength && DelProc.size() == kLength &&
              UpPriotitet.size() == kLength && DownPriotitet.size() == kLength &&
              EndProc.size() == kLength);

}  // namespace procsim::tags
