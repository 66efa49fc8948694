// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text inside HTML or XML, as the learning platforms' formats carry it.

#include <string>

namespace procsim::exercise {

// `<`, `>`, `&` and `"` as entities: safe in element text and in a quoted
// attribute alike.
std::string markupEscaped(const std::string& text);

}  // namespace procsim::exercise
