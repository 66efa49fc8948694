// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Carries out script commands on the window's logic object, each through its
// verb's row of the table in verbs.h, and prints what the window would show:
// the state for `show`, and the error box of a refused protocol write, into
// a text that the caller takes after each command (so that no stream is
// needed where there is no terminal, as in the browser). It follows the form's trace for the
// statistics of `stats` and, when asked, prints every trace line as it happens.

#include <cstdint>
#include <memory>
#include <string>

#include "core/trace.h"
#include "editor/form.h"
#include "script/script_line.h"
#include "trace/statistics.h"

namespace procsim::script {

class Driver {
 public:
  // Becomes the form's trace observer; with `trace`, prints a trace line for
  // every event. Further observers join through traceObservers().
  explicit Driver(Form& form, bool trace = false);
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  struct Result {
    bool refused = false;  // the event is impossible in this window; nothing changed
    std::string reason;    // why, when refused
    bool closed = false;   // the window closed: the script ends here
  };

  // Carries out one command, of script line `line` (which its trace lines
  // name). What it prints waits for takePrinted().
  Result apply(const Command& command, std::uint64_t line = 0);

  // The state as `show` prints it: one line of JSON, without the line end.
  std::string stateJson() const;
  // The statistics as `stats` prints them, in the same form.
  std::string statisticsJson() const;

  // Everything that hears the form's trace: the statistics, the printer of
  // trace lines, and whatever else a caller adds.
  TraceFanOut& traceObservers() { return observers_; }

  // The lines printed since the last call, each with its line end; "" for none.
  std::string takePrinted() {
    std::string p;
    p.swap(printed_);
    return p;
  }

  // What the verbs act on.
  Form& form() { return form_; }
  const Form& form() const { return form_; }
  RowList& list(ListName name);
  const RowList& list(ListName name) const;
  // Prints one line of output.
  void print(const std::string& line);
  // The window closes: the script ends after the current command.
  void close() { closed_ = true; }

 private:
  class TracePrinter;

  Form& form_;
  std::string printed_;
  bool closed_ = false;
  std::uint64_t line_ = 0;
  Statistics statistics_;
  std::unique_ptr<TracePrinter> printer_;
  TraceFanOut observers_;
};

}  // namespace procsim::script
