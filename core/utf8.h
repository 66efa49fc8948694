// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Well-formed UTF-8, the encoding of every text in the model: no overlong
// forms, no surrogates, nothing above U+10FFFF.

#include <cstddef>
#include <string_view>

namespace procsim {

// The length (1 to 4) of the well-formed sequence at the start of `text`, or 0
// when it is empty or begins with none.
std::size_t utf8SequenceLength(std::string_view text);

// Whether all of `text` is well-formed.
bool isValidUtf8(std::string_view text);

}  // namespace procsim
