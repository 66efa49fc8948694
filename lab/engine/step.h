// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One step of a session: a script line that is a command, with what it did.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/trace.h"

namespace procsim::lab {

// What became of one step when the session ran.
enum class StepStatus {
  Done,  // carried out (it may still have changed nothing, as a click on "Ok" with an empty name)
  Refused,  // the line is no command, or the window could not receive it: nothing changed
  NotRun,   // the window had closed at an earlier `close` line
};

struct Step {
  std::size_t line = 0;  // its line in the script, counted from 1
  std::string text;      // the line as written
  StepStatus status = StepStatus::Done;
  std::string message;  // Refused, NotRun: "line K: REASON", as procsim-script reports it
  std::vector<std::string> errorBoxes;  // the message of every error box it showed, in order
  // Every change it made, in order. The waits of its passes are not kept (a
  // pass reports one for every waiting process): Session::currentEvents()
  // has them for the step on show.
  std::vector<TraceEvent> events;
  std::uint64_t ticksAfter = 0;  // quantum ticks run once it is done
};

}  // namespace procsim::lab
