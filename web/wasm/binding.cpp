// SPDX-License-Identifier: GPL-3.0-or-later
// The workbench's session for the page: every call takes and gives plain
// numbers and strings, most of them JSON in the forms procsim-script prints,
// so that the page needs no knowledge of the C++ types and the binding stays
// a thin layer that follows the engine.

#include <emscripten/bind.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "app/layout.h"
#include "core/edition.h"
#include "lab/engine/compare.h"
#include "lab/engine/session.h"
#include "lab/engine/timeline.h"
#include "lab/engine/timeline_legend.h"
#include "trace/json_writer.h"
#include "trace/reasons.h"
#include "trace/statistics_columns.h"
#include "trace/trace_json.h"

namespace procsim::web {

namespace {

std::uint64_t u64(std::size_t n) { return static_cast<std::uint64_t>(n); }

const Edition& editionOf(int number) {
  const Edition* e = editionByNumber(number);
  return e ? *e : kEdition4;
}

std::string_view statusName(lab::StepStatus s) {
  switch (s) {
    case lab::StepStatus::Done: return "done";
    case lab::StepStatus::Refused: return "refused";
    case lab::StepStatus::NotRun: return "not-run";
  }
  return "done";
}

// The colours of holders `ids` as [hue, saturation, value] each.
void hsvMember(JsonWriter& w, std::string_view name, std::initializer_list<std::uint64_t> ids) {
  w.key(name).beginArray();
  for (const std::uint64_t id : ids) {
    const lab::Hsv c = lab::holderHsv(id);
    w.beginArray().value(c.hue).value(c.saturation).value(c.value).endArray();
  }
  w.endArray();
}

// One lane's cell in column `c` at `position`: the value and marks of the
// column drawn whole, then those of each sub-column when it has more than
// one. A past column's whole cell is its end; the position's column ends at
// the position, and its sub-columns stop there.
void cellOf(JsonWriter& w, const lab::Timeline& t, int lane, std::size_t c, std::size_t position) {
  const std::size_t current = t.columnOfStep(position);
  w.beginArray();
  if (c < current) {
    w.value(t.valueAtEnd(lane, c));
    if (lane >= 0)
      w.value(static_cast<std::uint64_t>(t.processes[static_cast<std::size_t>(lane)].marksAt(c)));
    else if (lane <= lab::LaneChange::kDevice0)
      w.value(
          u64(t.devices[static_cast<std::size_t>(lab::LaneChange::kDevice0 - lane)].takeover[c]));
    else
      w.value(std::uint64_t{0});
  } else {
    w.value(t.valueAt(lane, position)).value(u64(t.marksIn(lane, t.firstStep[c], position)));
  }
  std::vector<std::size_t> subs = t.subColumns(c);
  while (!subs.empty() && subs.back() > position) subs.pop_back();
  if (subs.size() > 1)
    for (std::size_t j = 0; j < subs.size(); ++j)
      w.value(t.valueAt(lane, subs[j]))
          .value(u64(t.marksIn(lane, j == 0 ? t.firstStep[c] : subs[j - 1] + 1, subs[j])));
  w.endArray();
}

// One lane's cells up to `position`, a list per column from 0 to the position's.
void laneCells(JsonWriter& w, const lab::Timeline& t, int lane, std::size_t position) {
  const std::size_t current = t.columnOfStep(position);
  w.key("cells").beginArray();
  for (std::size_t c = 0; c <= current && c < t.columns; ++c) cellOf(w, t, lane, c, position);
  w.endArray();
}

}  // namespace

class Workbench {
 public:
  Workbench() : session_(std::make_unique<lab::Session>(kEdition4)) {}

  void open(const std::string& text, int edition) {
    session_ = std::make_unique<lab::Session>(editionOf(edition));
    if (!date_.empty()) session_->setDateTime(date_, time_);
    session_->load(text);
  }
  void setEdition(int edition) { session_->setEdition(editionOf(edition)); }
  int edition() const { return session_->edition().number; }
  // The date and time texts of every protocol write from now on.
  void setDateTime(const std::string& date, const std::string& time) {
    date_ = date;
    time_ = time;
    session_->setDateTime(date, time);
  }

  unsigned stepCount() const { return static_cast<unsigned>(session_->stepCount()); }
  unsigned current() const { return static_cast<unsigned>(session_->current()); }
  void seek(unsigned position) { session_->seek(position); }
  std::string text() const { return session_->text(); }
  // The step that shows the state after script line `line`.
  unsigned stepOfLine(double line) const {
    return static_cast<unsigned>(session_->stepOfLine(static_cast<std::size_t>(line)));
  }

  // Every step: its line, text, status, the message of a refused one and its error boxes.
  std::string steps() const {
    std::string out;
    JsonWriter w(out);
    w.beginArray();
    for (std::size_t n = 1; n <= session_->stepCount(); ++n) {
      const lab::Step& s = session_->step(n);
      w.beginObject()
          .member("line", u64(s.line))
          .member("text", s.text)
          .member("status", statusName(s.status))
          .member("message", s.message)
          .key("errors")
          .beginArray();
      for (const std::string& box : s.errorBoxes) w.value(box);
      w.endArray().endObject();
    }
    w.endArray();
    return out;
  }

  std::string show() const { return session_->stateJson(); }
  std::string stats() const { return session_->statisticsJson(); }
  std::string statsCsv() const { return statisticsCsv(session_->statistics()); }
  std::string protocol() const { return session_->protocolText(); }

  // The current step's trace lines, as procsim-script --trace prints them, in a JSON array.
  std::string trace() const {
    std::string out = "[";
    if (const lab::Step* step = session_->currentStep())
      for (const TraceEvent& e : session_->currentEvents()) {
        if (out.size() > 1) out += ',';
        appendTraceLine(out, e, step->line, session_->edition());
      }
    return out + "]";
  }

  // Appends `line` at the current step: "" when it ran, else the message why not.
  std::string act(const std::string& line) { return session_->append(line).value_or(""); }
  void truncate(unsigned position) { session_->truncateAfter(position); }

  // The same script under `edition`: the first step where the two part (or
  // null), and the other edition's state at the current position.
  std::string compare(int edition) {
    lab::Session other(editionOf(edition));
    if (!date_.empty()) other.setDateTime(date_, time_);
    other.load(session_->lines());
    const std::optional<lab::Difference> d = lab::firstDifference(*session_, other);
    other.seek(session_->current());
    std::string out;
    JsonWriter w(out);
    w.beginObject().member("edition", other.edition().number).key("difference");
    if (d)
      w.beginObject()
          .member("step", u64(d->step))
          .member("line", u64(d->line))
          .member("sentence", d->sentence)
          .endObject();
    else
      w.null();
    w.key("state");
    // The state is already one line of JSON: it goes in as it is.
    out += other.stateJson();
    out += '}';
    return out;
  }

  // The lanes as the current step knows them: the run's column count (for
  // the axis), the current column, and for the processor, each device and
  // each process that has arrived, its cells up to the current step.
  // The timeline of the whole run, as at its last step: the columns before
  // the current one are the same at every step, so the page draws them once.
  std::string timelineRun() const { return timelineAt(session_->stepCount()); }

  // What changes from step to step: the current column, its last step, how
  // many processes have arrived, and each lane's cell in that column.
  std::string timelineColumn() const {
    const lab::Timeline& t = session_->timeline();
    const std::size_t position = session_->current();
    const std::size_t c = t.columns ? t.columnOfStep(position) : 0;
    const std::size_t arrived = t.arrivedBy(position);
    std::string out;
    JsonWriter w(out);
    w.beginObject().member("current", u64(c)).member("arrived", u64(arrived));
    if (t.columns) w.member("lastStep", u64(std::min(t.lastStep[c], position)));
    // With no column, every cell is an empty list.
    const auto cell = [&](int lane) {
      if (t.columns)
        cellOf(w, t, lane, c, position);
      else
        w.beginArray().endArray();
    };
    w.key("processor");
    cell(lab::LaneChange::kProcessor);
    w.key("devices").beginArray();
    for (std::size_t d = 0; d < t.devices.size(); ++d)
      cell(lab::LaneChange::kDevice0 - static_cast<int>(d));
    w.endArray().key("processes").beginArray();
    for (std::size_t i = 0; i < arrived; ++i) cell(static_cast<int>(i));
    w.endArray().endObject();
    return out;
  }

  unsigned columnOfStep(unsigned position) const {
    return static_cast<unsigned>(session_->timeline().columnOfStep(position));
  }

  // What happened to process `id` in timeline column `column`: "line N: REASON" each.
  std::string reasonsAt(double id, unsigned column) const {
    const lab::Timeline& t = session_->timeline();
    std::string out;
    JsonWriter w(out);
    w.beginArray();
    if (const lab::ProcessLane* lane = t.lane(static_cast<std::uint64_t>(id)))
      for (const lab::EventRef& ref : lane->events) {
        // Nothing after the current step is told.
        if (ref.step == 0 || ref.step > session_->current()) continue;
        const lab::Step& step = session_->step(ref.step);
        if (ref.index >= step.events.size()) continue;
        const TraceEvent& e = step.events[ref.index];
        const std::size_t at =
            t.axis == lab::Timeline::Axis::Quanta ? static_cast<std::size_t>(e.tick) : ref.step;
        if (at == column)
          w.value("line " + std::to_string(step.line) + ": " + reason(e, session_->edition()));
      }
    w.endArray();
    return out;
  }

 private:
  std::string timelineAt(std::size_t position) const {
    const lab::Timeline& t = session_->timeline();
    std::string out;
    JsonWriter w(out);
    w.beginObject()
        .member("axis", t.axis == lab::Timeline::Axis::Quanta ? "quanta" : "commands")
        .member("columns", u64(t.columns))
        .member("current", u64(t.columns ? t.columnOfStep(position) : 0));
    w.key("lastStep").beginArray();
    for (std::size_t c = 0; c < t.columns && c <= t.columnOfStep(position); ++c)
      w.value(u64(std::min(t.lastStep[c], position)));
    w.endArray();
    w.key("processor").beginObject();
    laneCells(w, t, lab::LaneChange::kProcessor, position);
    w.endObject().key("devices").beginArray();
    for (std::size_t d = 0; d < t.devices.size(); ++d) {
      w.beginObject().member("device", t.devices[d].device);
      laneCells(w, t, lab::LaneChange::kDevice0 - static_cast<int>(d), position);
      w.endObject();
    }
    w.endArray().key("processes").beginArray();
    const std::size_t arrived = t.arrivedBy(position);
    for (std::size_t i = 0; i < arrived; ++i) {
      w.beginObject().member("id", t.processes[i].id).member("name", t.processes[i].name);
      hsvMember(w, "holder", {t.processes[i].id});
      laneCells(w, t, static_cast<int>(i), position);
      w.endObject();
    }
    w.endArray().endObject();
    return out;
  }

  std::unique_ptr<lab::Session> session_;
  std::string date_, time_;
};

// The timeline's legend, in the order the workbench draws it: each entry's
// sign (a mark's name, "swatch" with its colour's role, "holders" and
// "taken-over" with the holders' colours they show) and its text.
std::string legend() {
  std::string out;
  JsonWriter w(out);
  w.beginArray();
  for (const lab::LegendEntry& e : lab::kTimelineLegend) {
    w.beginObject().member("sign", lab::legendMarkName(e.mark)).member("text", e.text);
    if (e.colour != lab::LegendColour::None) w.member("colour", lab::legendColourName(e.colour));
    if (e.mark == lab::LegendMark::Holders) hsvMember(w, "holders", {1, 2, 3});
    if (e.mark == lab::LegendMark::TakenOver) hsvMember(w, "holders", {2});
    w.endObject();
  }
  w.endArray();
  return out;
}

// The list columns' captions of an edition, as its window heads them.
std::string columns(int edition) {
  std::string out;
  JsonWriter w(out);
  w.beginArray();
  for (const app::ColumnSpec& c : app::layoutFor(editionOf(edition)).columns) w.value(c.caption);
  w.endArray();
  return out;
}

}  // namespace procsim::web

EMSCRIPTEN_BINDINGS(procsim) {
  using procsim::web::Workbench;
  emscripten::class_<Workbench>("Workbench")
      .constructor<>()
      .function("open", &Workbench::open)
      .function("setEdition", &Workbench::setEdition)
      .function("edition", &Workbench::edition)
      .function("setDateTime", &Workbench::setDateTime)
      .function("stepCount", &Workbench::stepCount)
      .function("current", &Workbench::current)
      .function("seek", &Workbench::seek)
      .function("text", &Workbench::text)
      .function("stepOfLine", &Workbench::stepOfLine)
      .function("steps", &Workbench::steps)
      .function("show", &Workbench::show)
      .function("stats", &Workbench::stats)
      .function("statsCsv", &Workbench::statsCsv)
      .function("protocol", &Workbench::protocol)
      .function("trace", &Workbench::trace)
      .function("act", &Workbench::act)
      .function("truncate", &Workbench::truncate)
      .function("compare", &Workbench::compare)
      .function("timelineRun", &Workbench::timelineRun)
      .function("timelineColumn", &Workbench::timelineColumn)
      .function("columnOfStep", &Workbench::columnOfStep)
      .function("reasonsAt", &Workbench::reasonsAt);
  emscripten::function("columns", &procsim::web::columns);
  emscripten::function("legend", &procsim::web::legend);
}
