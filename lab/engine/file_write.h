// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a whole file for the workbench (scripts, protocols, exports) so that
// a failed write leaves the old file as it was.

#include <optional>
#include <string>
#include <string_view>

namespace procsim::lab {

// Writes `bytes` as the whole content of `path`, as posix::writeWholeFile does
// (a symbolic link stays and its target is written; a FIFO without a reader
// refuses at once). Returns none on success, otherwise "cannot write PATH: REASON".
[[nodiscard]] std::optional<std::string> writeWholeFile(const std::string& path,
                                                        std::string_view bytes);

// Reads a regular file whole. Returns its bytes, or sets `error` to
// "cannot read PATH: REASON" and returns none.
std::optional<std::string> readWholeFile(const std::string& path, std::string& error);

}  // namespace procsim::lab
