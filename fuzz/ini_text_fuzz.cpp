// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the pure text model of a profile. The input is a text followed
// by writes and foreign lines (see decodeIniCase); no file is touched, so this
// target runs far more cases per second than the file writer's.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/ini_file_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 8192) return -1;
  const std::string failure = procsim::fuzzcheck::checkIniTextBytes(data, size);
  if (!failure.empty()) {
    std::fprintf(stderr, "profile text model check failed: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
