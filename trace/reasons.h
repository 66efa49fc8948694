// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every word about a trace event, in one place: the kind's name, a short
// summary, a phrase with the window as its subject, and the reason, one plain
// English sentence for a student naming the rule that decided the change and
// the values it compared. The trace's JSON, the workbench's panes, its
// timeline and its comparison of two editions all call these, so that another
// language can be added beside this one.

#include <string>
#include <string_view>

#include "core/edition.h"
#include "core/trace.h"

namespace procsim {

// "new", "edit", ..., "map": the `trace` member of a line of that kind.
std::string_view traceKindName(TraceKind kind);
// "quantum", "idle", "outranks", "end": the `cause` of a yield or run line.
std::string_view rotationCauseName(RotationCause cause);

// What happened, in a few words: "B admitted to the available list".
std::string eventSummary(const TraceEvent& event);
// What the window did, as a verb phrase with the window as its subject:
// "admits A into the away list", "evicts A for B, freeing DISK0", "runs A".
std::string eventPhrase(const TraceEvent& event);
// Why it happened.
std::string reason(const TraceEvent& event, const Edition& edition);

// Device names of a set of devices as bits: "DISK0", "DISK0 and PRINT",
// "DISK0, TAPE0 and PRINT"; "no device" for none.
std::string deviceNames(unsigned devices);

}  // namespace procsim
