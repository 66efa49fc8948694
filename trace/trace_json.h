// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The trace and the statistics as JSON, the one form that procsim-script
// prints and the workbench reads and exports: a trace line per event, and the
// statistics line of `stats`. Members come in the documented order.

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/edition.h"
#include "core/trace.h"
#include "trace/reasons.h"
#include "trace/statistics.h"

namespace procsim {

// One trace line: `trace`, `line` (the script line that caused it), `tick`,
// `process` and `id` where a process is concerned, `reason`, then the
// members of its kind.
nlohmann::ordered_json traceJson(const TraceEvent& event, std::uint64_t line,
                                 const Edition& edition);

// {"stats": {"tick": T, "processes": [...], "averages": {...}}}
nlohmann::ordered_json statisticsJson(const Statistics& statistics);

// A JSON value as one line without its line end.
std::string jsonLine(const nlohmann::ordered_json& value);

}  // namespace procsim
