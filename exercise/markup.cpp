// SPDX-License-Identifier: GPL-3.0-or-later
#include "exercise/markup.h"

namespace procsim::exercise {

// Looks at each character once, so the ampersand of an entity just written is not escaped again.
// Single quotes stay as they are.
std::string markupEscaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace procsim::exercise
