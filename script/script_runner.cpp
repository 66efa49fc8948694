// SPDX-License-Identifier: GPL-3.0-or-later
#include "script/script_runner.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace procsim::script {

int runScript(LineReader& in, Driver& driver, std::ostream& out, std::ostream& err,
              std::string_view sourceName) {
  std::string line;
  std::uint64_t number = 0;
  bool refused = false;
  const auto refuse = [&](const std::string& reason) {
    err << "line " << number << ": " << reason << '\n' << std::flush;
    refused = true;
  };

  for (;;) {
    const LineReader::Status status = in.next(line);
    if (status == LineReader::Status::End) break;
    if (status == LineReader::Status::Error) {
      out.flush();
      err << "procsim-script: " << sourceName << ": " << std::strerror(in.error()) << '\n'
          << std::flush;
      return kExitUnusable;
    }
    ++number;
    if (status == LineReader::Status::TooLong) {
      refuse("the line is longer than " + std::to_string(LineReader::kMaxLine) + " bytes");
      continue;
    }

    ParsedLine parsed = parseLine(line);
    if (parsed.kind == ParsedLine::Kind::Skip) continue;
    if (parsed.kind == ParsedLine::Kind::Error) {
      refuse(parsed.reason);
      continue;
    }
    Driver::Result result;
    try {
      result = driver.apply(parsed.command, number);
    } catch (...) {
      out << driver.takePrinted();  // what the line printed before it failed
      throw;
    }
    // Whoever drives us through a pipe sees a line's output before we read on.
    if (const std::string printed = driver.takePrinted(); !printed.empty())
      out << printed << std::flush;
    if (result.refused) refuse(result.reason);
    if (result.closed) break;
  }
  out.flush();
  if (!out) {
    // Nobody saw what the script printed; the protocol file was still written.
    err << "procsim-script: standard output: write error\n" << std::flush;
    return kExitUnusable;
  }
  return refused ? kExitRefused : kExitDone;
}

}  // namespace procsim::script
