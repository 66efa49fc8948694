// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The trace and the statistics as JSON, the one form that procsim-script
// prints and the workbench reads and exports: a trace line per event, and the
// statistics line of `stats`. Members come in the documented order, written
// straight into the line.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/edition.h"
#include "core/trace.h"
#include "trace/reasons.h"
#include "trace/statistics.h"

namespace procsim {

// One trace line, without its line end, appended to `out`: `trace`, `line`
// (the script line that caused it), `tick`, `process` and `id` where a process
// is concerned, `reason`, then the members of its kind.
void appendTraceLine(std::string& out, const TraceEvent& event, std::uint64_t line,
                     const Edition& edition);
std::string traceLine(const TraceEvent& event, std::uint64_t line, const Edition& edition);

// {"stats": {"tick": T, "processes": [...], "averages": {...}}} as one line,
// without its line end.
void appendStatisticsLine(std::string& out, const Statistics& statistics);
std::string statisticsLine(const Statistics& statistics);

}  // namespace procsim
