// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The script loop: reads lines, parses each, hands it to the driver, reports
// refused lines, and yields the exit status.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "protocol/date_time.h"
#include "script/line_reader.h"
#include "script/script_driver.h"

namespace procsim::script {

// The date and time texts of protocol writes when only one of them is fixed:
// the fixed one, and the system's text for the other.
class PartlyFixedDateTime final : public DateTimeSource {
 public:
  PartlyFixedDateTime(std::optional<std::string> date, std::optional<std::string> time)
      : date_(std::move(date)), time_(std::move(time)) {}
  std::string dateText() override { return date_ ? *date_ : system_.dateText(); }
  std::string timeText() override { return time_ ? *time_ : system_.timeText(); }

 private:
  std::optional<std::string> date_;
  std::optional<std::string> time_;
  SystemDateTime system_;
};

enum ExitStatus { kExitDone = 0, kExitRefused = 1, kExitUnusable = 2 };

// Runs every line of `in` (named `sourceName` in messages) until its end or a
// `close` that closes the window, writing what the driver prints to `out`. kExitDone, kExitRefused
// when a line was refused, kExitUnusable when reading the script or writing `out` failed.
int runScript(LineReader& in, Driver& driver, std::ostream& out, std::ostream& err,
              std::string_view sourceName);

}  // namespace procsim::script
