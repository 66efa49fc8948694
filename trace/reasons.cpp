// SPDX-License-Identifier: GPL-3.0-or-later
#include "trace/reasons.h"

#include <string_view>
#include <vector>

#include "core/device_table.h"

namespace procsim {

namespace {

using std::to_string;

// Built by append: GCC 12 at -O3 takes "text" + std::string&& for an
// overlapping copy (a false -Wrestrict).
std::string quoted(std::string_view s) { return std::string("\"").append(s).append("\""); }

// "DISK0", "DISK0 and PRINT", "DISK0, TAPE0 and PRINT"; bit d for device d.
std::string deviceList(unsigned bits) {
  std::vector<std::string_view> names;
  for (int d = 0; d < DeviceTable::kRealDevices; ++d)
    if ((bits >> d) & 1u) names.push_back(DeviceTable::text(d));
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

bool several(unsigned bits) { return (bits & (bits - 1)) != 0; }

std::string listName(std::string_view list) { return "the " + std::string(list) + " list"; }

// The priorities and memories of a and b, from a's side: "priority 9 over 5",
// "equal priority 4, memory 100 under 300", "equal priority 5 and memory 100".
std::string values(const TracedProcess& a, const TracedProcess& b) {
  if (a.priority != b.priority)
    return "priority " + to_string(a.priority) + (a.priority > b.priority ? " over " : " under ") +
           to_string(b.priority);
  if (a.memory != b.memory)
    return "equal priority " + to_string(a.priority) + ", memory " + to_string(a.memory) +
           (a.memory < b.memory ? " under " : " over ") + to_string(b.memory);
  return "equal priority " + to_string(a.priority) + " and memory " + to_string(a.memory);
}

// The same where memory does not count.
std::string priorities(const TracedProcess& a, const TracedProcess& b) {
  if (a.priority != b.priority)
    return "priority " + to_string(a.priority) + (a.priority > b.priority ? " over " : " under ") +
           to_string(b.priority);
  return "equal priority " + to_string(a.priority);
}

// CompareItem's order: a higher priority, or an equal one and less memory.
bool outranks(const TracedProcess& a, const TracedProcess& b) {
  return a.priority > b.priority || (a.priority == b.priority && a.memory < b.memory);
}

// Why `a` stands ahead of `b` in a list ordered by key, then by the order in
// which rows came to it: `tie` says what decides between equal keys.
std::string ahead(const TracedProcess& a, const TracedProcess& b, const Edition& edition,
                  const std::string& tie) {
  if (a.key == b.key) {
    const std::string equal =
        edition.keyHasMemory ? values(a, b) : priorities(a, b) + " (memory does not count here)";
    return equal + ", and " + tie;
  }
  const bool byNumbers = edition.keyHasMemory ? outranks(a, b) : a.priority > b.priority;
  if (byNumbers == (a.key < b.key)) return edition.keyHasMemory ? values(a, b) : priorities(a, b);
  // Out-of-range numbers make keys that order as text, not as numbers.
  return "key " + a.key + (a.key < b.key ? " sorts before " : " sorts after ") + b.key + " as text";
}

std::string rotationRule(const TracedProcess& a, const TracedProcess& b, const Edition& edition) {
  return edition.runOutrank == RunOutrank::PriorityOnly ? priorities(a, b) : values(a, b);
}

std::string newReason(const TraceEvent& e) {
  const TracedProcess& p = e.process;
  std::string s = p.name + " arrives and joins the away list with key " + e.key + " (priority " +
                  to_string(p.priority) + ", memory " + to_string(p.memory) + "), asking for ";
  s += e.devices != 0 ? deviceList(e.devices) : "no device";
  return s + ".";
}

std::string changeReason(const TraceEvent& e, const Edition& edition) {
  const TracedProcess& p = e.process;
  std::string s = p.name;
  if (e.was != p.name) s += " (until now " + e.was + ")";
  s += " takes the panel's values: priority " + to_string(p.priority) + ", memory " +
       to_string(p.memory) + ", key " + e.key + ", asking for " +
       (e.devices != 0 ? deviceList(e.devices) : std::string("no device"));
  if (!edition.changeMovesToAway) return s + "; it stays in " + listName(e.to) + ".";
  return s +
         "; a changed process goes to the end of its line in the away list, where the dispatcher "
         "places it again.";
}

std::string cancelReason(const TraceEvent& e) {
  const std::string change = "The change of " + e.process.name + " is cancelled: ";
  switch (e.cancelled) {
    case CancelCause::Pass:
      return change +
             "a dispatcher pass ran before \"Ok\", and every pass forgets a pending change.";
    case CancelCause::Tick:
      return change + "a quantum tick came before \"Ok\", and every tick forgets a pending change.";
    case CancelCause::EndProc:
      if (e.list == "run")
        return change + "\"EndProc\" ended " + e.process.name + " before \"Ok\".";
      return change +
             "\"EndProc\" forgets the change of the process that takes the processor next.";
    case CancelCause::OtherChange:
      return change + "\"Ismenit\" started the change of another process.";
    case CancelCause::Deleted: return change + e.process.name + " is deleted.";
  }
  return change;
}

std::string waitReason(const TraceEvent& e, const Edition& edition) {
  const TracedProcess& w = e.process;
  // The busy devices, grouped by holder in device order.
  struct Holder {
    const TracedProcess* process;
    unsigned devices;
    bool outranked;
  };
  std::vector<Holder> holders;
  for (const BusyDevice& b : e.busy) {
    bool found = false;
    for (Holder& h : holders)
      if (h.process->id == b.holder.id && h.process->name == b.holder.name) {
        h.devices |= 1u << b.device;
        found = true;
      }
    if (!found) holders.push_back({&b.holder, 1u << b.device, b.outranked});
  }
  const auto heldBy = [](const Holder& h) {
    return deviceList(h.devices) + (several(h.devices) ? " are" : " is") + " held by " +
           h.process->name;
  };

  std::string s = w.name + " waits: ";
  if (!edition.preemptsDevices) {
    for (std::size_t i = 0; i < holders.size(); ++i)
      s += (i > 0 ? ", and " : "") + heldBy(holders[i]);
    return s + ", and in this edition a busy device stays with its holder whatever the priorities.";
  }
  bool first = true;
  std::string beaten;
  for (const Holder& h : holders) {
    if (h.outranked) {
      beaten += (beaten.empty() ? "" : ", ") + h.process->name;
      continue;
    }
    s += first ? "" : "; ";
    first = false;
    const TracedProcess& x = *h.process;
    if (outranks(x, w))
      s += heldBy(h) + ", and " + x.name + " outranks " + w.name + " (" + values(x, w) + ")";
    else
      s += heldBy(h) + ", and " + w.name + " does not outrank " + x.name + " (" + values(w, x) +
           "; an equal takes nothing)";
  }
  if (!beaten.empty())
    s += "; it outranks " + beaten +
         ", but takes devices only when it outranks the holder of every busy device it wants";
  return s + ".";
}

std::string admitReason(const TraceEvent& e) {
  const std::string& name = e.process.name;
  if (e.devices == 0) return name + " moves to the available list: it asks for no device.";
  const std::string held = deviceList(e.devices);
  if (e.took == 0)
    return name + " moves to the available list and holds " + held +
           (several(e.devices) ? ", which were free." : ", which was free.");
  std::string s = name + " moves to the available list and holds " + held + ": it took " +
                  deviceList(e.took) + " by outranking " +
                  (several(e.took) ? "their holders" : "its holder");
  if (const unsigned free = e.devices & ~e.took; free != 0)
    s += ", and " + deviceList(free) + (several(free) ? " were" : " was") + " free";
  return s + ".";
}

std::string evictReason(const TraceEvent& e) {
  const TracedProcess& x = e.process;
  const TracedProcess& w = e.by;
  std::string s = x.name;
  s += e.from == "run" ? " leaves the processor and goes back to the away list"
                       : " goes back to the away list";
  if (e.wanted == e.devices)
    return s + ": " + w.name + " outranks it (" + values(w, x) + ") and takes " +
           deviceList(e.wanted) + " from it.";
  return s + " and releases " + deviceList(e.devices) + ": " + w.name + " outranks it (" +
         values(w, x) + ") and wants " + deviceList(e.wanted) +
         "; a process that gives up a device gives up all it holds.";
}

std::string yieldReason(const TraceEvent& e, const Edition& edition) {
  const TracedProcess& r = e.process;
  const TracedProcess& next = e.rival;
  const bool comesBack = next.id == r.id && next.name == r.name;
  switch (e.cause) {
    case RotationCause::Outranks:
      return r.name + " leaves the processor for the available list: " + next.name +
             " outranks it (" + rotationRule(next, r, edition) + ").";
    case RotationCause::End:
      return r.name + " goes back to the available list: \"EndProc\" ends with one more rotation.";
    case RotationCause::Quantum:
    case RotationCause::Idle: break;
  }
  if (comesBack)
    return r.name +
           " leaves the processor for the available list at the end of its quantum, and stands "
           "first there again.";
  return r.name + " leaves the processor for the available list at the end of its quantum; " +
         next.name + " stands first there now.";
}

std::string runReason(const TraceEvent& e, const Edition& edition) {
  const TracedProcess& f = e.process;
  const TracedProcess& left = e.rival;
  const TracedProcess& next = e.next;
  const auto firstAvailable = [&] {
    if (next.id == 0 && next.name.empty()) return f.name + " is the only available process";
    return f.name + " is first in the available list, ahead of " + next.name + " (" +
           ahead(f, next, edition, f.name + " came to the available list first") + ")";
  };
  const bool same = left.id == f.id && left.name == f.name;
  const bool noneLeft = left.id == 0 && left.name.empty();

  if (e.cause == RotationCause::Outranks)
    return f.name + " takes the processor: it outranks " + left.name + " (" +
           rotationRule(f, left, edition) + ").";
  if (noneLeft) {
    const std::string why =
        e.cause == RotationCause::End ? "the running process ended" : "the processor was free";
    return f.name + " takes the processor: " + why + ", and " + firstAvailable() + ".";
  }
  const std::string when = e.cause == RotationCause::End ? " in the rotation that ends \"EndProc\""
                                                         : " at the end of the quantum";
  if (same) return f.name + " takes the processor again" + when + ": " + firstAvailable() + ".";
  return f.name + " takes the processor from " + left.name + when + ": it stands ahead of " +
         left.name + " (" +
         ahead(f, left, edition,
               left.name + ", coming back from the processor, lines up behind it") +
         ").";
}

std::string mapReason(const TraceEvent& e) {
  unsigned busy = 0;
  for (std::size_t d = 0; d < e.mapTo.size() && d < DeviceTable::kRealDevices; ++d)
    if (e.mapTo[d] == '1') busy |= 1u << d;
  std::string s = "The device map now reads " + e.mapTo + ": ";
  if (busy == 0) return s + "every device is free.";
  return s + deviceList(busy) + (several(busy) ? " are" : " is") + " busy.";
}

}  // namespace

std::string reason(const TraceEvent& e, const Edition& edition) {
  const std::string& name = e.process.name;
  switch (e.kind) {
    case TraceKind::New: return newReason(e);
    case TraceKind::Edit:
      return "The change of " + name + " (in " + listName(e.list) +
             ") begins: \"Ok\" will give it the panel's values, unless " +
             (edition.hasClock ? "a dispatcher pass or a tick comes" : "a dispatcher pass comes") +
             " first.";
    case TraceKind::Change: return changeReason(e, edition);
    case TraceKind::Cancel: return cancelReason(e);
    case TraceKind::Delete:
      return name + " is deleted from " + listName(e.from) + " by " + quoted("Ydalit") + ".";
    case TraceKind::End:
      return name + " ends: " + quoted("EndProc") + " removes the running process.";
    case TraceKind::Priority:
      return name + "'s priority goes " + (e.priorityTo > e.priorityFrom ? "up" : "down") +
             " from " + to_string(e.priorityFrom) + " to " + to_string(e.priorityTo) +
             ", so its key is now " + e.key + " and it takes its place in " + listName(e.list) +
             " by it.";
    case TraceKind::Clock:
      return e.running ? "The clock runs: one quantum tick every second."
                       : "The clock stops: no quantum tick until " + quoted("RunOs") + ".";
    case TraceKind::Tick:
      return "Quantum tick " + to_string(e.tick) + ": the quantum of the running process is over.";
    case TraceKind::Admit: return admitReason(e);
    case TraceKind::Wait: return waitReason(e, edition);
    case TraceKind::Evict: return evictReason(e);
    case TraceKind::Io:
      if (e.left == 0)
        return name + " does its last input/output operation as it leaves the processor.";
      return name +
             " does one input/output operation as it leaves the processor: " + to_string(e.left) +
             (e.left == 1 ? " is" : " are") + " left.";
    case TraceKind::Release:
      return name + " has no input/output operation left, so it gives up " + deviceList(e.devices) +
             " and the file names with them.";
    case TraceKind::Yield: return yieldReason(e, edition);
    case TraceKind::Run: return runReason(e, edition);
    case TraceKind::Map: return mapReason(e);
  }
  return {};
}

}  // namespace procsim
