// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/engine/timeline_legend.h"

namespace procsim::lab {

// Supplies the timeline's legend as constant rows, names for the enum values in those rows, and a
// holder's colour computed from its id alone. Nothing here keeps mutable state, so calls may come
// in any order. The row count is part of the type declared in the header, so a new row must change
// both.
const LegendEntry kTimelineLegend[14] = {
    {LegendMark::Swatch, "running", LegendColour::Running},
    {LegendMark::Swatch, "ready", LegendColour::Ready},
    {LegendMark::Swatch, "waiting", LegendColour::Waiting},
    {LegendMark::Swatch, "processor idle", LegendColour::Idle},
    {LegendMark::Holders, "holder, each in its colour", LegendColour::None},
    {LegendMark::TakenOver, "device taken over", LegendColour::None},
    {LegendMark::Arrive, "arrives", LegendColour::None},
    {LegendMark::Change, "changed", LegendColour::None},
    {LegendMark::Io, "input/output", LegendColour::None},
    {LegendMark::Takeover, "takes devices", LegendColour::None},
    {LegendMark::Evict, "evicted", LegendColour::None},
    {LegendMark::End, "ends", LegendColour::None},
    {LegendMark::Delete, "deleted", LegendColour::None},
    {LegendMark::Swatch, "current step", LegendColour::Marker},
};

const char* legendMarkName(LegendMark mark) {
  switch (mark) {
    case LegendMark::Swatch: return "swatch";
    case LegendMark::Holders: return "holders";
    case LegendMark::Arrive: return "arrive";
    case LegendMark::Change: return "change";
    case LegendMark::Io: return "io";
    case LegendMark::Takeover: return "takeover";
    case LegendMark::Evict: return "evict";
    case LegendMark::End: return "end";
    case LegendMark::Delete: return "delete";
    // Distinct from "takeover": this sign marks the device that was taken, that one the process
    // that took it.
    case LegendMark::TakenOver: return "taken-over";
  }
  // Reached only by a value outside the enumerators, since each case returns.
  return "swatch";
}

const char* legendColourName(LegendColour colour) {
  switch (colour) {
    case LegendColour::Running: return "running";
    case LegendColour::Ready: return "ready";
    case LegendColour::Waiting: return "waiting";
    case LegendColour::Idle: return "idle";
    case LegendColour::Marker: return "marker";
    // Shares the empty name below with values outside the enumerators.
    case LegendColour::None: break;
  }
  return "";
}

// Since 37 and 100 share no factor, hues repeat only after 100 ids, and hue with saturation after
// 300. Id 1 gives hue 277, saturation 130; id 3 gives 111 % 100 = 11, so hue 251, saturation 100.
Hsv holderHsv(std::uint64_t id) {
  // Hues from blue over violet to pink (240 to 339 degrees), spread so that
  // neighbours in arrival differ, and more saturated than the grey-blue of waiting.
  return {240 + static_cast<int>((id * 37) % 100), 100 + static_cast<int>(id % 3) * 30, 235};
}

}  // namespace procsim::lab
