// SPDX-License-Identifier: GPL-3.0-or-later
// The short words about an event: its kind's name, its summary and its
// phrase. The reasons, the long sentences, are in reasons.cpp.
#include "core/device_table.h"
#include "trace/reasons.h"

namespace procsim {

namespace {

// Puts trace events into short English and gives the fixed words for event kinds and rotation
// causes. `eventSummary` makes a headline that mostly starts with the process's name, while
// `eventPhrase` makes a predicate that starts with a verb and leaves the subject to its user. Both
// switch on the event's kind, read only the fields that matter for it, and share the helpers that
// word lists and device masks. Nothing here keeps state between calls.
std::string listPhrase(ListId list) { return "the " + std::string(listName(list)) + " list"; }

}  // namespace

std::string deviceNames(unsigned devices) {
  // Two passes are needed: the joining word before a device depends on whether it is the last one,
  // which is known only once the set bits are counted.
  int count = 0;
  for (int d = 0; d < DeviceTable::kRealDevices; ++d)
    if ((devices >> d) & 1u) ++count;
  // Also the answer when the only bits set lie at or above `kRealDevices`, since the count skips
  // them.
  if (count == 0) return "no device";
  std::string out;
  int seen = 0;
  for (int d = 0; d < DeviceTable::kRealDevices; ++d) {
    if (!((devices >> d) & 1u)) continue;
    // With three devices, the second is preceded by ", " (1 + 1 is not 3) and the third by " and "
    // (2 + 1 is 3), giving "A, B and C". With two, only " and " is used.
    if (seen > 0) out += seen + 1 == count ? " and " : ", ";
    out += DeviceTable::text(d);
    ++seen;
  }
  return out;
}

// These words are the `trace` member of the JSON trace line, so changing one changes what readers
// of that output must match.
std::string_view traceKindName(TraceKind kind) {
  switch (kind) {
    case TraceKind::New: return "new";
    case TraceKind::Edit: return "edit";
    case TraceKind::Change: return "change";
    case TraceKind::Cancel: return "cancel";
    case TraceKind::Delete: return "delete";
    case TraceKind::End: return "end";
    case TraceKind::Priority: return "priority";
    case TraceKind::Clock: return "clock";
    case TraceKind::Tick: return "tick";
    case TraceKind::Admit: return "admit";
    case TraceKind::Wait: return "wait";
    case TraceKind::Evict: return "evict";
    case TraceKind::Io: return "io";
    case TraceKind::Release: return "release";
    case TraceKind::Yield: return "yield";
    case TraceKind::Run: return "run";
    case TraceKind::Map: return "map";
  }
  // Reached only by a value that is none of the enumerators; the result is then an empty view.
  // Without a default case, a compiler can warn about an enumerator the switch leaves out.
  return {};
}

// The words go into the `cause` member that the JSON trace writes for yield and run events.
std::string_view rotationCauseName(RotationCause cause) {
  switch (cause) {
    case RotationCause::Quantum: return "quantum";
    case RotationCause::Idle: return "idle";
    case RotationCause::Outranks: return "outranks";
    case RotationCause::End: return "end";
  }
  return {};
}

std::string eventSummary(const TraceEvent& e) {
  const std::string& p = e.process.name;
  const auto arrow = [](const std::string& a, const std::string& b) { return a + " → " + b; };
  using std::to_string;
  switch (e.kind) {
    case TraceKind::New: return p + " enters the away list";
    case TraceKind::Edit:
      return "change of " + p + " begins (" + std::string(listName(e.list)) + " list)";
    case TraceKind::Change:
      // Uses the name from before the change, and shows both lists even when they are the same;
      // the new name is left to `eventPhrase`.
      return e.was + " changed, " +
             arrow(std::string(listName(e.from)), std::string(listName(e.to)));
    case TraceKind::Cancel: return "change of " + p + " forgotten";
    case TraceKind::Delete: return p + " deleted from " + listPhrase(e.from);
    case TraceKind::End: return p + " ended";
    case TraceKind::Priority:
      return p + ": priority " + arrow(to_string(e.priorityFrom), to_string(e.priorityTo));
    case TraceKind::Clock: return e.running ? "the clock starts" : "the clock stops";
    case TraceKind::Tick: return "quantum " + to_string(e.tick) + " begins";
    case TraceKind::Admit: return p + " admitted to the available list";
    case TraceKind::Wait: return p + " keeps waiting";
    case TraceKind::Evict: return p + " evicted by " + e.by.name;
    case TraceKind::Io:
      return p + " does an input/output operation, " + to_string(e.left) + " left";
    case TraceKind::Release: return p + " releases " + deviceNames(e.devices);
    case TraceKind::Yield: return p + " leaves the processor";
    case TraceKind::Run: return p + " takes the processor";
    case TraceKind::Map: return "device map " + arrow(e.mapFrom, e.mapTo);
  }
  return {};
}

std::string eventPhrase(const TraceEvent& e) {
  const std::string& name = e.process.name;
  switch (e.kind) {
    case TraceKind::New: return "admits " + name + " into the away list";
    case TraceKind::Edit: return "starts the change of " + name;
    case TraceKind::Change:
      // The old name is told only when it is known and differs: P1 renamed to P2 gives "changes P1
      // into P2", an unchanged P1 gives "changes P1". The move is added only when the two lists
      // differ.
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
    case TraceKind::Admit:
      // Each mask is tested first because `deviceNames` turns 0 into "no device", which would read
      // "holding no device". With both masks empty the phrase ends after the list.
      return "moves " + name + " to the available list" +
             (e.devices ? " holding " + deviceNames(e.devices) : std::string()) +
             (e.took ? " (taking " + deviceNames(e.took) + ")" : std::string());
    case TraceKind::Wait: {
      std::string text = "leaves " + name + " waiting";
      if (!e.busy.empty()) {
        unsigned devices = 0;
        // Gathering the devices into a mask lets `deviceNames` word them. They come out in device
        // order whatever the order in `busy`, and a repeated device is named once: devices 2, 0
        // and 2 give the mask 5, so device 0 and then device 2. The shift needs a device number
        // that is not negative and is below the width of unsigned.
        for (const BusyDevice& b : e.busy) devices |= 1u << b.device;
        text += " for " + deviceNames(devices);
      }
      return text;
    }
    case TraceKind::Evict:
      // The part about the evicting process is dropped when it has no name. The freed devices are
      // always told, so an empty mask reads "freeing no device".
      return "evicts " + name + (e.by.name.empty() ? std::string() : " for " + e.by.name) +
             ", freeing " + deviceNames(e.devices);
    case TraceKind::Io:
      return "has " + name + " do an input/output operation (" + std::to_string(e.left) + " left)";
    case TraceKind::Release:
      return "clears the devices of " + name + " (" + deviceNames(e.devices) + ")";
    case TraceKind::Yield: return "takes " + name + " off the processor";
    case TraceKind::Run: return "runs " + name;
    // Names only the new map, where the summary shows the old and the new one.
    case TraceKind::Map: return "shows the device map " + e.mapTo;
  }
  return {};
}

}  // namespace procsim
