// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A workbench session: a script in the language of procsim-script, run through
// the same parser and driver on the window's logic object of one edition, with
// its whole history kept so that any step can be shown at once.
//
// Steps and positions. Every script line that is not empty and not a comment is
// a step; steps are numbered from 1 to stepCount(). The position current() is
// how many steps have been carried out: 0 is the start (an empty window), and
// at position n the state is that after step n, which is "the current step".
//
// A session never writes to disk while it runs: its protocol is kept in
// memory. Only save() and the exports write files, each when asked.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/edition.h"
#include "core/trace.h"
#include "editor/form.h"
#include "lab/engine/stats_table.h"
#include "lab/engine/step.h"
#include "lab/engine/timeline.h"
#include "script/script_driver.h"
#include "script/script_line.h"
#include "trace/statistics.h"

namespace procsim::lab {

class Session {
 public:
  // An empty script under `edition`.
  explicit Session(const Edition& edition = kEdition1);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // ---- The script ---------------------------------------------------------

  // Replaces the script by `text`: lines end at LF, a CR before the LF is
  // dropped (as procsim-script reads a file). Runs it through and goes to
  // the start. Never fails: lines that cannot run become Refused steps.
  void load(std::string_view text);
  void load(std::vector<std::string> lines);
  // The same from a file. When it cannot be read, or holds no text (a
  // picture, a program), returns a message naming the file and the reason,
  // and the session stays as it was.
  [[nodiscard]] std::optional<std::string> loadFile(const std::string& path);
  // Writes the script, one line each ending with LF. Returns a message naming
  // the file on failure; the session is unchanged either way.
  [[nodiscard]] std::optional<std::string> save(const std::string& path) const;

  // Every line of the script, comments and empty lines included.
  const std::vector<std::string>& lines() const { return lines_; }
  std::string text() const;

  const Edition& edition() const { return *edition_; }
  // Runs the same script again under another edition; the position is kept
  // (clamped to the new step count, which is the same).
  void setEdition(const Edition& edition);

  // ---- Steps and the position ---------------------------------------------

  std::size_t stepCount() const { return steps_.size(); }
  // Step n, 1 <= n <= stepCount().
  const Step& step(std::size_t n) const { return steps_[n - 1]; }
  // The position: how many steps are carried out (0 to stepCount()).
  std::size_t current() const { return current_; }
  // Step current(), or nullptr at the start.
  const Step* currentStep() const { return current_ ? &steps_[current_ - 1] : nullptr; }
  // Moves to `position`, clamped to 0..stepCount(). Restores the nearest
  // checkpoint at or before it and runs the steps from there, so that a step
  // back costs at most a checkpoint's interval of steps.
  void seek(std::size_t position);
  // The same without hearing the waits of the step it ends at (then
  // currentEvents() is empty until the next seek()): for walking through
  // every step, as a comparison does.
  void seekQuietly(std::size_t position);
  void forward() { seek(current_ + 1); }
  void back() { seek(current_ > 0 ? current_ - 1 : 0); }
  void toStart() { seek(0); }
  void toEnd() { seek(stepCount()); }
  // The step whose line is `line` (counted from 1), or 0 when that line is no step.
  std::size_t stepOfLine(std::size_t line) const;
  // How many steps are refused lines, and the first of them (nullptr when none).
  struct RefusedSteps {
    std::size_t count = 0;
    const Step* first = nullptr;
  };
  RefusedSteps refusedSteps() const;
  // The comment lines just above step n, the script's own explanation of it:
  // without their '#' and the spaces around the text; a "#!" line is left out.
  std::vector<std::string> notesBefore(std::size_t n) const;

  // ---- The state at the current position ----------------------------------

  // The window's logic object as it stands after step current(): its lists,
  // device map, clock, counters, panel, selected and edited rows. The
  // reference stays valid until the next load() or setEdition(); its content
  // changes with every seek() and append().
  const Form& form() const { return *form_; }
  // Every event of the current step, in order, the waits of its passes
  // included (a step keeps only its changes: see Step::events); empty at the start.
  const std::vector<TraceEvent>& currentEvents() const { return shownEvents_; }
  // The state as procsim-script's `show` prints it (one line of JSON).
  std::string stateJson() const;
  // The protocol as it stands: the text of the in-memory protocol file, empty
  // while no `protocol` line has opened one.
  std::string protocolText() const;
  // Writes protocolText() to `path`; a message naming the file on failure.
  [[nodiscard]] std::optional<std::string> saveProtocol(const std::string& path) const;
  // The date and time texts of every protocol write, as procsim-script's
  // --date and --time; by default those of the moment the session was made.
  // Runs the script again; the position is kept.
  void setDateTime(std::string date, std::string time);

  // The statistics of every process admitted up to the current position, as
  // the `stats` line prints them.
  StatsTable statistics() const;
  // The same as procsim-script's `stats` line prints it (one line of JSON).
  std::string statisticsJson() const;

  // ---- The whole history --------------------------------------------------

  // Every step's lanes, built from the trace events of all steps (not only up
  // to the current position). Rebuilt by load(), setEdition() and append().
  const Timeline& timeline() const { return *timeline_; }

  // ---- Acting -------------------------------------------------------------

  // Inserts `line` as step current()+1, runs it, and moves to it. Later steps
  // are kept and run again after it (call truncateAfter(current()) first to
  // discard them). A line that is no command, or that the window cannot
  // receive at this point, is not inserted: the message ("line K: REASON") is
  // returned and the session is as it was.
  [[nodiscard]] std::optional<std::string> append(std::string_view line);
  // The same for a command (as script::formatLine() spells it).
  [[nodiscard]] std::optional<std::string> append(const script::Command& command);
  // Discards every step after `position`, with the lines (comments too) that
  // follow its line. The position is clamped to the new end.
  void truncateAfter(std::size_t position);

 private:
  struct Checkpoint;
  class Recorder;

  void rebuild();  // parses and runs every line anew: steps, checkpoints, timeline
  void parseSteps();
  void resetForm();  // a fresh window at position 0
  void recordFrom(std::size_t position);
  void capture();
  void applyStep(std::size_t n, bool record, bool show);
  void restore(std::size_t checkpoint);
  bool savesSteps(std::size_t position) const;
  std::vector<Statistics::Entry> statisticsAt(std::size_t checkpoint) const;
  void insertLine(std::size_t at, std::size_t lineIndex, std::optional<std::string> line);

  const Edition* edition_;
  std::vector<std::string> lines_;
  std::vector<Step> steps_;
  std::vector<std::optional<script::Command>> commands_;  // per step; none for a refused line
  std::size_t current_ = 0;

  std::unique_ptr<DateTimeSource> clock_;
  std::unique_ptr<Form> form_;
  std::unique_ptr<script::Driver> driver_;
  std::unique_ptr<Recorder> recorder_;
  std::vector<Checkpoint> checkpoints_;
  std::vector<Statistics::Entry> statisticsBase_;  // those of the last checkpoint
  std::vector<TraceEvent> shownEvents_;            // currentEvents()
  static constexpr std::size_t kNothingShown = static_cast<std::size_t>(-1);
  std::size_t shownPosition_ = 0;  // the step whose events shownEvents_ holds
  std::unique_ptr<Timeline> timeline_;
  std::unique_ptr<TimelineBuilder> timelineBuilder_;  // has the steps recorded so far
  bool closed_ = false;                               // a `close` has run at or before the position
};

}  // namespace procsim::lab
