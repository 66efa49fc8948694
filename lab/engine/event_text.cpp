// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/engine/event_text.h"

#include "core/device_table.h"

namespace procsim::lab {

namespace {

// A name other than these three is passed through unchanged.
std::string listPhrase(std::string_view list) {
  if (list == "run") return "the run list";
  if (list == "available") return "the available list";
  if (list == "away") return "the away list";
  return std::string(list);
}

}  // namespace

// Bit d stands for device d. Bits from kRealDevices up are ignored, so a set holding only such
// bits also gives "no device".
std::string deviceNames(unsigned devices) {
  std::string out;
  int count = 0;
  // Counted beforehand so that the second loop knows which name is the last and takes "and". For
  // bits 0 and 2 the count is 2, and the name of device 2 follows " and ".
  for (int d = 0; d < DeviceTable::kRealDevices; ++d)
    if ((devices >> d) & 1u) ++count;
  if (count == 0) return "no device";
  int seen = 0;
  for (int d = 0; d < DeviceTable::kRealDevices; ++d) {
    if (!((devices >> d) & 1u)) continue;
    if (seen > 0) out += seen + 1 == count ? " and " : ", ";
    out += DeviceTable::text(d);
    ++seen;
  }
  return out;
}

// The phrases carry no subject: describeDifference() puts "edition N" before them.
std::string eventPhrase(const TraceEvent& e) {
  const std::string& name = e.process.name;
  switch (e.kind) {
    case TraceKind::New: return "admits " + name + " into the away list";
    case TraceKind::Edit: return "starts the change of " + name;
    case TraceKind::Change:
      // The old name appears only when it is known and differs, as in "changes A into B"; the move
      // is told only when the two lists differ.
      return "changes " + (e.was.empty() || e.was == name ? name : e.was + " into " + name) +
             (e.from == e.to ? std::string() : " and moves it to " + listPhrase(e.to));
    case TraceKind::Cancel: return "forgets the change of " + name;
    case TraceKind::Delete: return "deletes " + name + " from " + listPhrase(e.from);
    case TraceKind::End: return "ends " + name;
    case TraceKind::Priority:
      return "steps the priority of " + name + " from " + std::to_string(e.priorityFrom) + " to " +
             std::to_string(e.priorityTo);
    case TraceKind::Clock: return e.running ? "starts the clock" : "stops the clock";
    case TraceKind::Tick: return "ticks (quantum " + std::to_string(e.tick) + ")";
    // Both device parts are optional: an empty set adds nothing, rather than "no device".
    case TraceKind::Admit:
      return "moves " + name + " to the available list" +
             (e.devices ? " holding " + deviceNames(e.devices) : std::string()) +
             (e.took ? " (taking " + deviceNames(e.took) + ")" : std::string());
    case TraceKind::Wait: {
      std::string text = "leaves " + name + " waiting";
      if (!e.busy.empty()) {
        unsigned devices = 0;
        // Gathering the busy devices into bits merges duplicates and puts the names in device
        // order: 2, 0 and 2 give 4 | 1 = 5, so device 0 is named before device 2.
        for (const BusyDevice& b : e.busy) devices |= 1u << b.device;
        text += " for " + deviceNames(devices);
      }
      return text;
    }
    case TraceKind::Evict:
      // Without a name in `by`, the phrase leaves out for whom the process was evicted.
      return "evicts " + name + (e.by.name.empty() ? std::string() : " for " + e.by.name) +
             ", freeing " + deviceNames(e.devices);
    case TraceKind::Io:
      return "has " + name + " do an input/output operation (" + std::to_string(e.left) + " left)";
    case TraceKind::Release:
      return "clears the devices of " + name + " (" + deviceNames(e.devices) + ")";
    case TraceKind::Yield: return "takes " + name + " off the processor";
    case TraceKind::Run: return "runs " + name;
    case TraceKind::Map: return "shows the device map " + e.mapTo;
  }
  // Reached only by a value that is none of the kinds above.
  return {};
}

}  // namespace procsim::lab
