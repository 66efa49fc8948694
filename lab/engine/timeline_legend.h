// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the timeline's colours and marks mean, and the holders' colours, as
// plain data: the workbench's painter and the browser edition draw from it.

#include <cstdint>

namespace procsim::lab {

enum class LegendMark {
  Swatch,
  Holders,
  Arrive,
  Change,
  Io,
  Takeover,
  Evict,
  End,
  Delete,
  TakenOver
};
// The colour of a swatch, by its role in the picture's style.
enum class LegendColour { None, Running, Ready, Waiting, Idle, Marker };

struct LegendEntry {
  LegendMark mark;
  const char* text;
  LegendColour colour;  // Swatch only
};
extern const LegendEntry kTimelineLegend[14];

const char* legendMarkName(LegendMark mark);
const char* legendColourName(LegendColour colour);

// The colour of a process in the processor and device lanes, in HSV (hue in
// degrees, saturation and value 0 to 255): blues, purples and pinks, never
// the green, amber or grey of the states.
struct Hsv {
  int hue, saturation, value;
};
Hsv holderHsv(std::uint64_t id);

}  // namespace procsim::lab
