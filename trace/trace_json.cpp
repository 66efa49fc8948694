// SPDX-License-Identifier: GPL-3.0-or-later
#include "trace/trace_json.h"

#include <type_traits>
#include <variant>

#include "core/device_table.h"
#include "trace/reasons.h"
#include "trace/statistics_columns.h"

namespace procsim {

namespace {

using Json = nlohmann::ordered_json;

Json deviceArray(unsigned bits) {
  Json a = Json::array();
  for (int d = 0; d < DeviceTable::kRealDevices; ++d)
    if ((bits >> d) & 1u) a.push_back(DeviceTable::text(d));
  return a;
}

bool concernsProcess(TraceKind kind) {
  return kind != TraceKind::Clock && kind != TraceKind::Tick && kind != TraceKind::Map;
}

template <typename T>
Json orNull(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

}  // namespace

Json traceJson(const TraceEvent& e, std::uint64_t line, const Edition& edition) {
  Json j = Json::object();
  j["trace"] = traceKindName(e.kind);
  j["line"] = line;
  j["tick"] = e.tick;
  if (concernsProcess(e.kind)) {
    j["process"] = e.process.name;
    j["id"] = e.process.id;
  }
  j["reason"] = reason(e, edition);
  switch (e.kind) {
    case TraceKind::New:
      j["key"] = e.key;
      j["to"] = listName(e.to);
      break;
    case TraceKind::Edit:
    case TraceKind::Cancel: j["list"] = listName(e.list); break;
    case TraceKind::Change:
      j["was"] = e.was;
      j["key"] = e.key;
      j["from"] = listName(e.from);
      j["to"] = listName(e.to);
      break;
    case TraceKind::Delete:
    case TraceKind::End: j["from"] = listName(e.from); break;
    case TraceKind::Priority:
      j["list"] = listName(e.list);
      j["from"] = e.priorityFrom;
      j["to"] = e.priorityTo;
      j["key"] = e.key;
      break;
    case TraceKind::Clock: j["running"] = e.running; break;
    case TraceKind::Tick: break;
    case TraceKind::Admit:
      j["from"] = listName(e.from);
      j["to"] = listName(e.to);
      j["devices"] = deviceArray(e.devices);
      j["took"] = deviceArray(e.took);
      break;
    case TraceKind::Wait: {
      Json busy = Json::array();
      for (const BusyDevice& b : e.busy) {
        Json entry = Json::object();
        entry["device"] = DeviceTable::text(b.device);
        entry["holder"] = b.holder.name;
        entry["holder_id"] = b.holder.id;
        if (edition.preemptsDevices) entry["outranked"] = b.outranked;
        busy.push_back(std::move(entry));
      }
      j["busy"] = std::move(busy);
      break;
    }
    case TraceKind::Evict:
      j["by"] = e.by.name;
      j["by_id"] = e.by.id;
      j["from"] = listName(e.from);
      j["to"] = listName(e.to);
      j["devices"] = deviceArray(e.devices);
      j["wanted"] = deviceArray(e.wanted);
      break;
    case TraceKind::Io: j["left"] = e.left; break;
    case TraceKind::Release: j["devices"] = deviceArray(e.devices); break;
    case TraceKind::Yield:
    case TraceKind::Run:
      j["from"] = listName(e.from);
      j["to"] = listName(e.to);
      j["cause"] = rotationCauseName(e.cause);
      break;
    case TraceKind::Map:
      j["from"] = e.mapFrom;
      j["to"] = e.mapTo;
      break;
  }
  return j;
}

Json statisticsJson(const Statistics& statistics) {
  Json processes = Json::array();
  for (const ProcessStatistics& s : statistics.processes()) {
    Json p = Json::object();
    for (const StatisticsColumn& c : kStatisticsColumns)
      std::visit(
          [&](const auto& v) {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
              p[std::string(c.name)] = nullptr;
            else
              p[std::string(c.name)] = v;
          },
          c.value(s));
    processes.push_back(std::move(p));
  }
  const StatisticsAverages a = statistics.averages();
  Json averages = Json::object();
  averages["ended"] = a.ended;
  averages["turnaround"] = orNull(a.turnaround);
  averages["running"] = orNull(a.running);
  averages["ready"] = orNull(a.ready);
  averages["waiting"] = orNull(a.waiting);

  Json body = Json::object();
  body["tick"] = statistics.tick();
  body["processes"] = std::move(processes);
  body["averages"] = std::move(averages);
  Json stats = Json::object();
  stats["stats"] = std::move(body);
  return stats;
}

std::string jsonLine(const nlohmann::ordered_json& value) {
  // Names come through a UTF-8 check; replacing bad bytes only guards against
  // a fault elsewhere turning into an exception here.
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace procsim
