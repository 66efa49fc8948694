// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why each traced change happened, as one plain English sentence for a
// student: the rule that decided it and the values it compared. Every
// sentence of the trace is written here and nowhere else, so that another
// language can be added beside this one.

#include <string>

#include "core/edition.h"
#include "core/trace.h"

namespace procsim {

std::string reason(const TraceEvent& event, const Edition& edition);

}  // namespace procsim
