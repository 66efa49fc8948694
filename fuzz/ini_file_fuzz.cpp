// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the profile writer. The input is an existing file's content
// followed by writes, foreign changes and reopenings (see decodeIniCase).

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/ini_file_check.h"

namespace {

// One folder for the whole run, on a memory file system where there is one.
const std::filesystem::path& folder() {
  static const std::filesystem::path dir = [] {
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string templ = base + "/procsim-ini-fuzz-XXXXXX";
    if (!::mkdtemp(templ.data())) std::abort();
    return std::filesystem::path(templ);
  }();
  return dir;
}

struct Cleanup {
  ~Cleanup() {
    std::error_code ec;
    std::filesystem::remove_all(folder(), ec);
  }
} cleanup;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 8192) return -1;
  const std::string failure = procsim::fuzzcheck::checkIniBytes(data, size, folder());
  if (!failure.empty()) {
    std::fprintf(stderr, "profile writer check failed: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
