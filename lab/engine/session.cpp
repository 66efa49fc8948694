// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/engine/session.h"

#include <algorithm>
#include <ctime>
#include <unordered_map>

#include "editor/form_state.h"
#include "lab/engine/file_write.h"
#include "lab/engine/script_file.h"
#include "script/line_reader.h"
#include "script/script_driver.h"
#include "trace/trace_json.h"

namespace procsim::lab {

namespace {

constexpr std::string_view kErrorBox = "error box: ";

// The date and time of every protocol write of a session: those of the moment
// it was made, so that running it again writes the same protocol.
std::unique_ptr<DateTimeSource> sessionClock() {
  SystemDateTime system;
  DateTimeTexts now = system.now();
  return std::make_unique<FixedDateTime>(std::move(now.date), std::move(now.time));
}

std::string lineMessage(std::size_t line, const std::string& reason) {
  return "line " + std::to_string(line) + ": " + reason;
}

}  // namespace

// Every this many steps the session keeps the whole state, so that reaching
// any position runs fewer steps than this from the nearest one before it.
constexpr std::size_t kCheckpointEvery = 64;
// Every this many checkpoints the statistics are kept whole; in between only
// the processes whose counts changed since the checkpoint before.
constexpr std::size_t kFullStatisticsEvery = 32;

// The state of the whole run at a position, from which the steps after it can
// run again. A session keeps one every kCheckpointEvery steps, so what they
// hold must grow with what changed, not with the whole state each time:
// - rows equal to those of the checkpoint before are shared with it;
// - the protocol kept in memory only grows by appends between two rewrites,
//   so checkpoints share one copy of its text and keep their length of it;
// - the statistics keep the entries that changed since the checkpoint before.
struct Session::Checkpoint {
  std::size_t position = 0;
  FormState form;  // without the rows and the protocol's text
  std::array<std::vector<std::shared_ptr<const RowState>>, 3> rows;
  std::shared_ptr<std::string> protocolText;  // none: no protocol kept
  std::size_t protocolLength = 0;
  std::string protocolPath;
  std::uint64_t tick = 0;
  std::size_t statisticsCount = 0;  // entries at this position
  bool fullStatistics = false;      // `changed` holds every entry
  std::vector<std::pair<std::size_t, Statistics::Entry>> changed;
  bool closed = false;
};

// Hears what the logic reports while a step runs: the statistics follow every
// event, and a step being recorded keeps its changes. The waits that every
// pass reports (one per waiting process) are heard only for the step on show.
class Session::Recorder final : public TraceObserver {
 public:
  std::vector<TraceEvent>* target = nullptr;  // the step being recorded, or none
  std::vector<TraceEvent>* shown = nullptr;   // the step on show, waits included, or none
  Statistics statistics;
  void traced(const TraceEvent& event) override {
    if (statistics.wants(event.kind)) statistics.traced(event);
    if (target && event.kind != TraceKind::Wait) target->push_back(event);
    if (shown) shown->push_back(event);
  }
  bool wants(TraceKind kind) const override {
    return kind != TraceKind::Wait || shown != nullptr || statistics.wants(kind);
  }
};

Session::Session(const Edition& edition)
    : edition_(&edition),
      clock_(sessionClock()),
      recorder_(std::make_unique<Recorder>()),
      timeline_(std::make_unique<Timeline>()) {
  rebuild();
}

Session::~Session() = default;

// ---- The script -------------------------------------------------------------

void Session::load(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const auto lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  load(std::move(lines));
}

void Session::load(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  current_ = 0;
  rebuild();
}

std::optional<std::string> Session::loadFile(const std::string& path) {
  std::string error;
  const auto bytes = readWholeFile(path, error);
  if (!bytes) return error;
  if (!isScriptText(*bytes)) return "cannot read " + path + ": not a script (it holds binary data)";
  load(*bytes);
  return std::nullopt;
}

std::optional<std::string> Session::save(const std::string& path) const {
  return writeWholeFile(path, text());
}

std::string Session::text() const {
  std::string out;
  for (const std::string& line : lines_) out.append(line).push_back('\n');
  return out;
}

void Session::setDateTime(std::string date, std::string time) {
  // The window refers to the clock: it goes first.
  driver_.reset();
  form_.reset();
  clock_ = std::make_unique<FixedDateTime>(std::move(date), std::move(time));
  rebuild();
}

void Session::setEdition(const Edition& edition) {
  edition_ = &edition;
  const std::size_t position = current_;
  rebuild();
  seek(position);
}

// ---- Running ----------------------------------------------------------------

void Session::resetForm() {
  recorder_->target = nullptr;
  recorder_->shown = nullptr;
  driver_.reset();
  form_ = std::make_unique<Form>(*edition_, *clock_, ProtocolStore::Memory);
  driver_ = std::make_unique<script::Driver>(*form_);
  driver_->traceObservers().add(recorder_.get());
  recorder_->statistics = Statistics();
  closed_ = false;
  current_ = 0;
  shownEvents_.clear();
  shownPosition_ = 0;
}

// Steps from the lines: what each line stands for, parsed once, and the
// outcome of a line that no window can receive.
void Session::parseSteps() {
  steps_.clear();
  commands_.clear();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const std::string& text = lines_[i];
    Step step;
    step.line = i + 1;
    step.text = text;
    std::optional<script::Command> command;
    if (text.size() > script::LineReader::kMaxLine) {
      step.status = StepStatus::Refused;
      step.message =
          lineMessage(step.line, "the line is longer than " +
                                     std::to_string(script::LineReader::kMaxLine) + " bytes");
    } else {
      script::ParsedLine parsed = script::parseLine(text);
      if (parsed.kind == script::ParsedLine::Kind::Skip) continue;
      if (parsed.kind == script::ParsedLine::Kind::Error) {
        step.status = StepStatus::Refused;
        step.message = lineMessage(step.line, parsed.reason);
      } else {
        command = std::move(parsed.command);
      }
    }
    steps_.push_back(std::move(step));
    commands_.push_back(std::move(command));
  }
}

void Session::rebuild() {
  const std::size_t keep = current_;
  parseSteps();
  resetForm();
  checkpoints_.clear();
  recordFrom(0);
  seek(std::min(keep, steps_.size()));
}

// Records every step after the position, which must be current_ with the
// steps before it recorded and the checkpoints up to it valid, and brings the
// timeline up to date. Ends at the last step.
void Session::recordFrom(std::size_t position) {
  std::erase_if(checkpoints_, [&](const Checkpoint& c) { return c.position > position; });
  statisticsBase_ = checkpoints_.empty() ? std::vector<Statistics::Entry>()
                                         : statisticsAt(checkpoints_.size() - 1);
  if (checkpoints_.empty()) capture();  // the start
  // The timeline goes on from the steps before the position where it has
  // them (acting at the end), and is built anew otherwise.
  if (position == 0 || !timelineBuilder_ || timelineBuilder_->steps() != position) {
    timelineBuilder_ =
        std::make_unique<TimelineBuilder>(edition_->hasClock, edition_->hasDeviceMap);
    for (std::size_t n = 1; n <= position; ++n) timelineBuilder_->add(steps_[n - 1]);
  }
  for (std::size_t n = position + 1; n <= steps_.size(); ++n) {
    applyStep(n, true, false);
    if (n % kCheckpointEvery == 0) capture();
    timelineBuilder_->add(steps_[n - 1]);
  }
  *timeline_ = timelineBuilder_->timeline();
  shownPosition_ = kNothingShown;  // the form stands at the end, with no step's waits heard
}

void Session::capture() {
  if (!checkpoints_.empty() && checkpoints_.back().position >= current_) return;
  auto state = captureForm(*form_);
  if (!state) return;
  const Checkpoint* before = checkpoints_.empty() ? nullptr : &checkpoints_.back();
  Checkpoint c;
  c.position = current_;
  c.closed = closed_;

  // Rows: those equal to a row of the checkpoint before are shared.
  std::unordered_map<std::uint64_t, const std::shared_ptr<const RowState>*> earlier;
  if (before)
    for (const auto& list : before->rows)
      for (const auto& row : list) earlier.emplace(row->id, &row);
  for (std::size_t l = 0; l < 3; ++l) {
    for (RowState& row : state->lists[l]) {
      const auto it = earlier.find(row.id);
      if (it != earlier.end() && **it->second == row)
        c.rows[l].push_back(*it->second);
      else
        c.rows[l].push_back(std::make_shared<const RowState>(std::move(row)));
    }
    state->lists[l].clear();
  }

  // The protocol's text: the one before's copy when this text goes on from it.
  if (state->protocol.memory) {
    const std::string& text = state->protocol.memory->text();
    c.protocolPath = state->protocol.memory->path();
    if (before && before->protocolText && before->protocolPath == c.protocolPath &&
        text.size() >= before->protocolLength &&
        text.compare(0, before->protocolLength, *before->protocolText, 0, before->protocolLength) ==
            0) {
      // Bytes past the one before's length belong to checkpoints discarded since.
      c.protocolText = before->protocolText;
      c.protocolText->resize(before->protocolLength);
      c.protocolText->append(text, before->protocolLength);
    } else {
      c.protocolText = std::make_shared<std::string>(text);
    }
    c.protocolLength = text.size();
    state->protocol.memory.reset();
  }
  c.form = std::move(*state);

  // The statistics: whole now and then, else what changed since the one before.
  const std::vector<Statistics::Entry>& entries = recorder_->statistics.entries();
  c.tick = recorder_->statistics.tick();
  c.statisticsCount = entries.size();
  c.fullStatistics = checkpoints_.size() % kFullStatisticsEvery == 0;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (c.fullStatistics || i >= statisticsBase_.size() || !(entries[i] == statisticsBase_[i]))
      c.changed.emplace_back(i, entries[i]);
  statisticsBase_ = entries;
  checkpoints_.push_back(std::move(c));
}

// The statistics' entries at checkpoint `index`: the last whole ones at or
// before it, and the changes of every checkpoint after that one.
std::vector<Statistics::Entry> Session::statisticsAt(std::size_t index) const {
  std::size_t full = index;
  while (full > 0 && !checkpoints_[full].fullStatistics) --full;
  std::vector<Statistics::Entry> entries;
  for (std::size_t k = full; k <= index; ++k) {
    const Checkpoint& c = checkpoints_[k];
    entries.resize(c.statisticsCount);
    for (const auto& [i, entry] : c.changed) entries[i] = entry;
  }
  return entries;
}

// Runs step n (current_ must be n - 1). With `record`, its outcome, error
// boxes and events are written into the step; otherwise the step is only
// carried out again, as it was recorded.
void Session::applyStep(std::size_t n, bool record, bool show) {
  Step& step = steps_[n - 1];
  current_ = n;
  if (show) {
    shownEvents_.clear();
    shownPosition_ = n;
  }
  const std::optional<script::Command>& command = commands_[n - 1];
  if (record) {
    step.errorBoxes.clear();
    step.events.clear();
    if (closed_) {
      step.status = StepStatus::NotRun;
      step.message = lineMessage(step.line, "the window closed before this line");
    } else if (command) {
      step.status = StepStatus::Done;
      step.message.clear();
    }
  }
  if (closed_ || !command) {
    if (record) step.ticksAfter = form_->tickCount();
    return;
  }
  recorder_->target = record ? &step.events : nullptr;
  recorder_->shown = show ? &shownEvents_ : nullptr;
  const script::Driver::Result result = driver_->apply(*command, step.line);
  recorder_->target = nullptr;
  recorder_->shown = nullptr;
  if (result.closed) closed_ = true;

  const std::string printed = driver_->takePrinted();
  if (!record) return;
  if (result.refused) {
    step.status = StepStatus::Refused;
    step.message = lineMessage(step.line, result.reason);
  }
  for (std::size_t start = 0, end; start < printed.size(); start = end + 1) {
    end = printed.find('\n', start);
    if (end == std::string::npos) end = printed.size();
    const std::string_view line = std::string_view(printed).substr(start, end - start);
    if (line.starts_with(kErrorBox)) step.errorBoxes.emplace_back(line.substr(kErrorBox.size()));
  }
  step.ticksAfter = form_->tickCount();
}

void Session::restore(std::size_t index) {
  const Checkpoint& c = checkpoints_[index];
  FormState state = c.form;
  for (std::size_t l = 0; l < 3; ++l) {
    state.lists[l].reserve(c.rows[l].size());
    for (const auto& row : c.rows[l]) state.lists[l].push_back(*row);
  }
  if (c.protocolText)
    state.protocol.memory.emplace(c.protocolPath, c.protocolText->substr(0, c.protocolLength));
  restoreForm(*form_, state);
  recorder_->statistics.restore(c.tick, statisticsAt(index));
  closed_ = c.closed;
  current_ = c.position;
  shownPosition_ = kNothingShown;
}

// Going forward, whether restoring the checkpoint at `position` beats running
// the steps up to it: a restore costs about what a few steps do.
bool Session::savesSteps(std::size_t position) const {
  return position > current_ + kCheckpointEvery / 8;
}

void Session::seek(std::size_t position) {
  position = std::min(position, steps_.size());
  if (position == current_ && shownPosition_ == position) return;
  if (position == 0) {
    if (current_ != 0) restore(0);
    shownEvents_.clear();
    shownPosition_ = 0;
    return;
  }
  // The form must stand just before the step, which then runs once more
  // with every event heard (its waits too) for the view of the current step.
  const std::size_t before = position - 1;
  // The nearest checkpoint at or before that; restored when going back, or
  // when it saves running steps going forward.
  const auto after =
      std::upper_bound(checkpoints_.begin(), checkpoints_.end(), before,
                       [](std::size_t p, const Checkpoint& c) { return p < c.position; });
  if (after != checkpoints_.begin()) {
    const auto nearest = static_cast<std::size_t>(after - checkpoints_.begin()) - 1;
    if (before < current_ || savesSteps(checkpoints_[nearest].position)) restore(nearest);
  }
  while (current_ < before) applyStep(current_ + 1, false, false);
  applyStep(position, false, true);
}

void Session::seekQuietly(std::size_t position) {
  position = std::min(position, steps_.size());
  if (position != current_ || shownPosition_ != position) {
    const auto after =
        std::upper_bound(checkpoints_.begin(), checkpoints_.end(), position,
                         [](std::size_t p, const Checkpoint& c) { return p < c.position; });
    if (after != checkpoints_.begin()) {
      const auto nearest = static_cast<std::size_t>(after - checkpoints_.begin()) - 1;
      if (position < current_ || savesSteps(checkpoints_[nearest].position)) restore(nearest);
    }
    while (current_ < position) applyStep(current_ + 1, false, false);
  }
  shownEvents_.clear();
  shownPosition_ = kNothingShown;
}

std::size_t Session::stepOfLine(std::size_t line) const {
  const auto it = std::lower_bound(steps_.begin(), steps_.end(), line,
                                   [](const Step& s, std::size_t l) { return s.line < l; });
  if (it == steps_.end() || it->line != line) return 0;
  return static_cast<std::size_t>(it - steps_.begin()) + 1;
}

Session::RefusedSteps Session::refusedSteps() const {
  RefusedSteps refused;
  for (const Step& step : steps_)
    if (step.status == StepStatus::Refused && refused.count++ == 0) refused.first = &step;
  return refused;
}

std::vector<std::string> Session::notesBefore(std::size_t n) const {
  const std::size_t line = steps_[n - 1].line;  // from 1
  std::size_t first = line - 1;
  while (first > 0 && !lines_[first - 1].empty() && lines_[first - 1][0] == '#') --first;
  std::vector<std::string> notes;
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  for (std::size_t i = first; i + 1 < line; ++i) {
    const std::string_view l = lines_[i];
    if (l.starts_with("#!")) continue;
    const std::string_view text = l.substr(1);
    const std::size_t from = text.find_first_not_of(kSpace);
    if (from == std::string_view::npos) {
      notes.emplace_back();
      continue;
    }
    notes.emplace_back(text.substr(from, text.find_last_not_of(kSpace) + 1 - from));
  }
  return notes;
}

// ---- State ------------------------------------------------------------------

std::string Session::stateJson() const { return driver_->stateJson(); }

std::string Session::protocolText() const {
  const MemoryProfile* memory = form_->protocol.memoryProfile();
  return memory ? memory->text() : std::string();
}

std::optional<std::string> Session::saveProtocol(const std::string& path) const {
  return writeWholeFile(path, protocolText());
}

StatsTable Session::statistics() const {
  const Statistics& stats = recorder_->statistics;
  StatsTable table;
  table.tick = stats.tick();
  for (const ProcessStatistics& p : stats.processes())
    table.processes.push_back(StatsRow{p.id, p.name, std::string(stateName(p.state)), p.arrived,
                                       p.left, p.running, p.ready, p.waiting, p.dispatched,
                                       p.yields, p.evictions, p.io, p.turnaround()});
  const StatisticsAverages averages = stats.averages();
  table.averages = StatsAverages{averages.ended, averages.turnaround, averages.running,
                                 averages.ready, averages.waiting};
  return table;
}

std::string Session::statisticsJson() const { return statisticsLine(recorder_->statistics); }

// ---- Acting -----------------------------------------------------------------

std::optional<std::string> Session::append(std::string_view line) {
  const std::size_t at = current_;
  const std::size_t lineIndex =
      at == 0 ? 0 : steps_[at - 1].line;  // the new line's index in lines_
  const std::size_t number = lineIndex + 1;
  if (line.find_first_of("\n\r") != std::string_view::npos)
    return lineMessage(number, "a step is one line");
  const script::ParsedLine parsed = script::parseLine(line);
  if (parsed.kind == script::ParsedLine::Kind::Skip)
    return lineMessage(number, "the line holds no command");
  if (parsed.kind == script::ParsedLine::Kind::Error) return lineMessage(number, parsed.reason);
  if (closed_) return lineMessage(number, "the window closed before this line");

  insertLine(at, lineIndex, std::string(line));
  if (const Step& added = steps_[at]; added.status != StepStatus::Done) {
    // The window could not receive it here: take it out, and the later steps
    // record again what they recorded before.
    std::string message = added.message;
    seek(at);
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(lineIndex));
    insertLine(at, lineIndex, std::nullopt);
    seek(at);
    return message;
  }
  seek(at + 1);
  return std::nullopt;
}

// Puts `line` (if any) before lines_[lineIndex], parses the steps anew and
// records those after position `at`, which is the form's position; the steps
// up to it keep what they recorded.
void Session::insertLine(std::size_t at, std::size_t lineIndex, std::optional<std::string> line) {
  std::vector<Step> kept(std::make_move_iterator(steps_.begin()),
                         std::make_move_iterator(steps_.begin() + static_cast<std::ptrdiff_t>(at)));
  if (line)
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(lineIndex), std::move(*line));
  parseSteps();
  for (std::size_t i = 0; i < at; ++i) steps_[i] = std::move(kept[i]);
  recordFrom(at);
}

std::optional<std::string> Session::append(const script::Command& command) {
  return append(script::formatLine(command));
}

void Session::truncateAfter(std::size_t position) {
  position = std::min(position, steps_.size());
  const std::size_t keepLines = position == 0 ? 0 : steps_[position - 1].line;
  if (keepLines >= lines_.size()) return;
  lines_.resize(keepLines);
  steps_.resize(position);
  commands_.resize(position);
  const std::size_t target = std::min(current_, position);
  std::erase_if(checkpoints_, [&](const Checkpoint& c) { return c.position > position; });
  timelineBuilder_ = std::make_unique<TimelineBuilder>(edition_->hasClock, edition_->hasDeviceMap);
  for (const Step& step : steps_) timelineBuilder_->add(step);
  *timeline_ = timelineBuilder_->timeline();
  // The form may stand beyond the new end: go back through a checkpoint.
  restore(0);
  seek(target);
}

}  // namespace procsim::lab
