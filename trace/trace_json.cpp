// SPDX-License-Identifier: GPL-3.0-or-later
#include "trace/trace_json.h"

#include <optional>
#include <type_traits>
#include <variant>

#include "core/device_table.h"
#include "trace/json_writer.h"
#include "trace/reasons.h"
#include "trace/statistics_columns.h"

namespace procsim {

namespace {

// Writes trace events and process statistics as JSON objects, appended straight to the caller's
// string through a `JsonWriter`, so the order of the calls is the order of the members. An event
// gets a common head and then the members its kind selects in a switch. The statistics line takes
// its process members from the shared column array and adds the averages after them. The two
// functions that return a string only wrap the appending ones around an empty string.
void deviceArray(JsonWriter& w, std::string_view name, unsigned bits) {
  w.key(name).beginArray();
  // Bit d of the mask stands for device d, so 5 (binary 101) names devices 0 and 2, in rising
  // order. Bits from `kRealDevices` up are ignored, and an empty mask gives an empty array.
  for (int d = 0; d < DeviceTable::kRealDevices; ++d)
    if ((bits >> d) & 1u) w.value(DeviceTable::text(d));
  w.endArray();
}

// Tests by exclusion: a kind added to `TraceKind` is taken to concern a process, and gets
// `process` and `id`, unless it is listed here.
bool concernsProcess(TraceKind kind) {
  return kind != TraceKind::Clock && kind != TraceKind::Tick && kind != TraceKind::Map;
}

template <typename T>
void orNull(JsonWriter& w, std::string_view name, const std::optional<T>& value) {
  // The key is written before the value is tested, so a missing average appears as null and the
  // set of members stays the same.
  w.key(name);
  if (value)
    w.value(*value);
  else
    w.null();
}

}  // namespace

void appendTraceLine(std::string& out, const TraceEvent& e, std::uint64_t line,
                     const Edition& edition) {
  // Whatever `out` already holds is kept: the web binding calls this repeatedly on a string that
  // starts with "[" and puts the commas between the objects itself.
  JsonWriter j(out);
  j.beginObject();
  j.member("trace", traceKindName(e.kind));
  j.member("line", line);
  j.member("tick", e.tick);
  if (concernsProcess(e.kind)) {
    j.member("process", e.process.name);
    j.member("id", e.process.id);
  }
  j.member("reason", reason(e, edition));
  // `from` and `to` depend on the kind: list names for moves, numbers for a priority step, texts
  // for a device map. A reader must look at `trace` before it interprets them.
  switch (e.kind) {
    case TraceKind::New:
      j.member("key", e.key);
      j.member("to", listName(e.to));
      break;
    case TraceKind::Edit:
    case TraceKind::Cancel: j.member("list", listName(e.list)); break;
    case TraceKind::Change:
      j.member("was", e.was);
      j.member("key", e.key);
      j.member("from", listName(e.from));
      j.member("to", listName(e.to));
      break;
    case TraceKind::Delete:
    case TraceKind::End: j.member("from", listName(e.from)); break;
    case TraceKind::Priority:
      j.member("list", listName(e.list));
      j.member("from", e.priorityFrom);
      j.member("to", e.priorityTo);
      j.member("key", e.key);
      break;
    case TraceKind::Clock: j.member("running", e.running); break;
    case TraceKind::Tick: break;
    case TraceKind::Admit:
      j.member("from", listName(e.from));
      j.member("to", listName(e.to));
      deviceArray(j, "devices", e.devices);
      deviceArray(j, "took", e.took);
      break;
    case TraceKind::Wait: {
      // The array is written even when no device is busy. `outranked` appears only in editions
      // that preempt devices, so its absence differs from false.
      j.key("busy").beginArray();
      for (const BusyDevice& b : e.busy) {
        j.beginObject();
        j.member("device", DeviceTable::text(b.device));
        j.member("holder", b.holder.name);
        j.member("holder_id", b.holder.id);
        if (edition.preemptsDevices) j.member("outranked", b.outranked);
        j.endObject();
      }
      j.endArray();
      break;
    }
    case TraceKind::Evict:
      j.member("by", e.by.name);
      j.member("by_id", e.by.id);
      j.member("from", listName(e.from));
      j.member("to", listName(e.to));
      deviceArray(j, "devices", e.devices);
      deviceArray(j, "wanted", e.wanted);
      break;
    case TraceKind::Io: j.member("left", e.left); break;
    case TraceKind::Release: deviceArray(j, "devices", e.devices); break;
    case TraceKind::Yield:
    case TraceKind::Run:
      j.member("from", listName(e.from));
      j.member("to", listName(e.to));
      j.member("cause", rotationCauseName(e.cause));
      break;
    case TraceKind::Map:
      j.member("from", e.mapFrom);
      j.member("to", e.mapTo);
      break;
  }
  j.endObject();
}

std::string traceLine(const TraceEvent& event, std::uint64_t line, const Edition& edition) {
  std::string out;
  appendTraceLine(out, event, line, edition);
  return out;
}

void appendStatisticsLine(std::string& out, const Statistics& statistics) {
  JsonWriter j(out);
  j.beginObject().key("stats").beginObject();
  j.member("tick", statistics.tick());
  j.key("processes").beginArray();
  // Each process comes as a snapshot that includes the quanta of its present state up to now, and
  // is written before the next one is made.
  statistics.forEachProcess([&](const ProcessStatistics& s) {
    j.beginObject();
    for (const StatisticsColumn& c : kStatisticsColumns) {
      j.key(c.name);
      std::visit(
          [&](const auto& v) {
            // The lambda is compiled once for every alternative of the variant, so the choice has
            // to be made at compile time: none becomes null, and counts and texts go to the writer
            // as they are.
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
              j.null();
            else
              j.value(v);
          },
          c.value(s));
    }
    j.endObject();
  });
  j.endArray();
  const StatisticsAverages a = statistics.averages();
  j.key("averages").beginObject();
  j.member("ended", static_cast<std::uint64_t>(a.ended));
  orNull(j, "turnaround", a.turnaround);
  orNull(j, "running", a.running);
  orNull(j, "ready", a.ready);
  orNull(j, "waiting", a.waiting);
  j.endObject();
  // Closes the object under `stats`, then the outer one.
  j.endObject().endObject();
}

std::string statisticsLine(const Statistics& statistics) {
  std::string out;
  appendStatisticsLine(out, statistics);
  return out;
}

}  // namespace procsim
