// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/ui/event_text.h"

#include "lab/ui/text.h"
#include "trace/reasons.h"

namespace procsim::lab::ui {

// Wraps the trace's own wording functions and turns their text into Qt strings with qstr(), adding
// no words of its own.
QString kindWord(TraceKind kind) { return qstr(traceKindName(kind)); }

QString eventSummary(const TraceEvent& e) { return qstr(procsim::eventSummary(e)); }

QString eventReason(const TraceEvent& e, const Edition& edition) {
  return qstr(reason(e, edition));
}

}  // namespace procsim::lab::ui
