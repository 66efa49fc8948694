// SPDX-License-Identifier: GPL-3.0-or-later
#include "exercise/replay.h"

#include "core/process_row.h"
#include "editor/form.h"
#include "protocol/date_time.h"
#include "script/script_driver.h"
#include "script/script_line.h"
#include "trace/reasons.h"

namespace procsim::exercise {

namespace {

// Runs a script against a form and keeps what the exercises ask about. The constructor attaches a
// Recorder and a Statistics to the driver and takes the lines in turn; the Recorder appends to
// trace_ as events arrive, and the form's lists and the statistics are copied into a Snapshot.
// Later reads use those copies alone, since the form and the driver end with the constructor.
std::vector<RowView> rowsOf(const RowList& list) {
  std::vector<RowView> rows;
  rows.reserve(list.count());
  for (std::size_t i = 0; i < list.count(); ++i) {
    const ProcessRow& row = *list.item(i);
    rows.push_back({row.subItem(sub::Name), row.deviceBits()});
  }
  return rows;
}

// Keeps every trace line with its reason and the line that caused it.
class Recorder final : public TraceObserver {
 public:
  Recorder(const Edition& edition, std::vector<TraceRecord>& out) : edition_(edition), out_(out) {}
  std::uint64_t line = 0;
  void traced(const TraceEvent& event) override {
    TraceRecord r;
    r.line = line;
    r.kind = event.kind;
    r.id = event.process.id;
    r.process = event.process.name;
    r.byId = event.by.id;
    r.reason = reason(event, edition_);
    out_.push_back(std::move(r));
  }

 private:
  const Edition& edition_;
  std::vector<TraceRecord>& out_;
};

}  // namespace

Lists Snapshot::lists() const {
  Lists l;
  if (!run.empty()) l.run = run.front().name;
  for (const RowView& r : available) l.available.push_back(r.name);
  for (const RowView& r : away) l.away.push_back(r.name);
  return l;
}

std::vector<std::string> scriptLines(std::string_view script) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // A final LF adds no empty line, but an empty line in the middle counts: "a", LF, LF, "b", LF
  // gives three lines. An empty script gives none.
  while (start < script.size()) {
    std::size_t end = script.find('\n', start);
    if (end == std::string_view::npos) end = script.size();
    std::string_view line = script.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

Replay::Replay(const Edition& edition, std::string_view script) : edition_(edition) {
  texts_ = scriptLines(script);
  FixedDateTime clock("", "");
  Form form(edition, clock, ProtocolStore::Memory);
  script::Driver driver(form);
  Recorder recorder(edition, trace_);
  Statistics statistics;
  driver.traceObservers().add(&recorder);
  driver.traceObservers().add(&statistics);

  const auto snapshot = [&] {
    Snapshot s;
    s.run = rowsOf(form.run);
    s.available = rowsOf(form.available);
    s.away = rowsOf(form.away);
    if (edition.hasDeviceMap) s.map = form.Label8Caption();
    s.tick = statistics.tick();
    s.clockRunning = form.Timer1Enabled();
    s.stats = statistics.processes();
    return s;
  };
  snapshots_.reserve(texts_.size() + 1);
  // The state before the first line takes index 0, so the state after line k is at index k.
  snapshots_.push_back(snapshot());
  // Once a command closes the form, later lines are neither parsed nor applied. They still get
  // their entries in refused_ and snapshots_, so that indexes keep matching line numbers.
  bool closed = false;
  for (std::size_t i = 0; i < texts_.size(); ++i) {
    bool refusedLine = false;
    if (!closed) {
      const script::ParsedLine parsed = script::parseLine(texts_[i]);
      if (parsed.kind == script::ParsedLine::Kind::Error) refusedLine = true;
      if (parsed.kind == script::ParsedLine::Kind::Command) {
        // Set before apply, because the events this line causes are stamped with it as they reach
        // the Recorder.
        recorder.line = i + 1;
        const script::Driver::Result result = driver.apply(parsed.command, i + 1);
        driver.takePrinted();  // error boxes; the exercises read the state instead
        refusedLine = result.refused;
        closed = result.closed;
      }
    }
    refused_.push_back(refusedLine);
    snapshots_.push_back(snapshot());
  }
}

const Snapshot& Replay::after(std::uint64_t line) const {
  return snapshots_[std::min<std::uint64_t>(line, snapshots_.size() - 1)];
}

bool Replay::refused(std::uint64_t line) const {
  // There is no entry for the state before the script, so line k is at k - 1 here, unlike in
  // snapshots_.
  return line >= 1 && line <= refused_.size() && refused_[line - 1];
}

}  // namespace procsim::exercise
