// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the strict integer parser and the descriptor panel's number
// boxes. The input is the text, typed, written and keyed into every box.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/number_box_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64) return -1;  // the boxes hold at most 8 characters; longer texts teach nothing new
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const std::string failure = procsim::fuzzcheck::checkNumberText(text); !failure.empty()) {
    std::fprintf(stderr, "number box check failed: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
