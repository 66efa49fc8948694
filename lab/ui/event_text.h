// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a trace event says, in words for the window: a short summary ("B
// admitted to the available list") and the reason, the sentence that names
// the rule and the values compared.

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
