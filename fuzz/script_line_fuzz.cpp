// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the procsim-script line parser. The input is one line.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/script_line_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  if (const std::string failure = procsim::fuzzcheck::checkScriptLine(line); !failure.empty()) {
    std::fprintf(stderr, "script line check failed: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
