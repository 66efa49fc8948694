// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words of trace/reasons.h about an event, as the window's strings.

#include <QString>

#include "core/edition.h"
#include "core/trace.h"

namespace procsim::lab::ui {

// The event's kind as procsim-script --trace names it: "new", "admit", ...
QString kindWord(TraceKind kind);
// One line: what happened.
QString eventSummary(const TraceEvent& event);
// Why it happened: the trace's own sentence.
QString eventReason(const TraceEvent& event, const Edition& edition);

}  // namespace procsim::lab::ui
