// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Trace events in words, for tooltips and for the comparison of two editions.

#include <string>

#include "core/trace.h"

namespace procsim::lab {

// What the window did, as a verb phrase with the window as its subject:
// "admits A", "evicts A for B", "leaves B waiting", "runs A", "ticks".
std::string eventPhrase(const TraceEvent& event);

// Device names of a set of devices as bits: "DISK0 and PRINT"; "no device" for none.
std::string deviceNames(unsigned devices);

}  // namespace procsim::lab
