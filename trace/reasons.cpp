// SPDX-License-Identifier: GPL-3.0-or-later
// The reasons: one sentence per event, built only from what the event
// carries, so that it says what the logic knew at that moment. The same words
// stand for the same ideas in every sentence and in the glossary (key,
// outrank, pass, rotation, quantum, takeover, In\Out).
#include <algorithm>
#include <string_view>
#include <vector>

#include "core/device_table.h"
#include "core/number_text.h"
#include "core/process_row.h"
#include "trace/reasons.h"

namespace procsim {

namespace {

using std::to_string;

// Built by append: GCC 12 at -O3 takes "text" + std::string&& for an
// overlapping copy (a false -Wrestrict).
std::string quoted(std::string_view s) { return std::string("\"").append(s).append("\""); }

// Clearing the lowest set bit leaves something only when two or more were set: 6 & 5 is 4, so
// true; 4 & 3 is 0, so false. An empty set wraps to 0 & all ones, which is 0, and so counts as
// singular.
bool several(unsigned bits) { return (bits & (bits - 1)) != 0; }
std::string isAre(unsigned bits) { return several(bits) ? " are" : " is"; }

std::string listPhrase(ListId list) { return "the " + std::string(listName(list)) + " list"; }

// Compares records by id and name, not by address or by the values that change, so two records of
// one process match even when their priority, memory or key differ.
bool same(const TracedProcess& a, const TracedProcess& b) {
  return a.id == b.id && a.name == b.name;
}
// Both parts must be blank: a process whose id is 0 but which has a name is still a process.
// runReason relies on this to tell a free processor and a list with no second row.
bool none(const TracedProcess& p) { return p.id == 0 && p.name.empty(); }

// "A", "A and B", "A, B and C".
std::string names(const std::vector<const TracedProcess*>& processes) {
  // No processes give empty text, so callers test the list before they build a clause around it.
  std::string text;
  for (std::size_t i = 0; i < processes.size(); ++i) {
    if (i > 0) text += i + 1 == processes.size() ? " and " : ", ";
    text += processes[i]->name;
  }
  return text;
}
std::string names(const std::vector<TracedProcess>& processes) {
  std::vector<const TracedProcess*> all;
  // The loop variable has to be a reference: the pointers must lead to the caller's elements,
  // which outlive this call, and not to a copy that ends with each turn of the loop.
  for (const TracedProcess& p : processes) all.push_back(&p);
  return names(all);
}

// The storage devices of a set have a file name each, which goes with them.
std::string fileNamesCleared(unsigned devices) {
  int files = 0;
  // Bits at or above kRealDevices are not looked at. & binds tighter than &&, so the condition is
  // "bit d is set, and d is a storage device".
  for (int d = 0; d < DeviceTable::kRealDevices; ++d)
    if ((devices >> d) & 1u && DeviceTable::isStorage(d)) ++files;
  // Empty text lets releaseReason append the result without a test of its own.
  if (files == 0) return {};
  return files == 1 ? ", and its file name is cleared" : ", and its file names are cleared";
}

// The key, explained where a process gets it: 255 minus the priority, then
// (but in edition 1) the memory, in hexadecimal.
std::string keyParts(const TracedProcess& p, const Edition& edition) {
  // Priority 4 gives 255 - 4 = 251, hexadecimal FB, and priority 9 gives 246, F6: the higher the
  // priority, the smaller the key and the earlier its place. The subtraction is done in 64 bits,
  // so that a far negative priority cannot overflow an int.
  std::string s = IntToHex(kPriorityMax - static_cast<std::int64_t>(p.priority), 2) +
                  " is 255 minus the priority " + to_string(p.priority);
  if (!edition.keyHasMemory)
    return s +
           ", in hexadecimal; memory does not count in this edition, and lists are ordered by "
           "key, compared as text";
  return s + ", then " + IntToHex(p.memory, 4) + " is the memory " + to_string(p.memory) +
         ", in hexadecimal; lists are ordered by key, compared as text";
}

// CompareItem's order: a higher priority, or an equal one and less memory.
bool outranks(const TracedProcess& a, const TracedProcess& b) {
  // The order is strict: with equal priority and equal memory neither process outranks the other.
  // waitReason needs that third outcome for its "does not outrank" sentence.
  return a.priority > b.priority || (a.priority == b.priority && a.memory < b.memory);
}

// The values that decide between a and b, from a's side: "priority 9 over
// 5", "equal priority 4, and A needs less memory, 100 against 300", "equal
// priority 5 and equal memory 512".
std::string values(const TracedProcess& a, const TracedProcess& b) {
  // Tests the fields in the same order as outranks, so the phrase quotes the pair that decided and
  // leaves out memory when the priorities already differ.
  if (a.priority != b.priority)
    return "priority " + to_string(a.priority) + (a.priority > b.priority ? " over " : " under ") +
           to_string(b.priority);
  if (a.memory != b.memory)
    return "equal priority " + to_string(a.priority) + ", and " + a.name + " needs " +
           (a.memory < b.memory ? "less" : "more") + " memory, " + to_string(a.memory) +
           " against " + to_string(b.memory);
  return "equal priority " + to_string(a.priority) + " and equal memory " + to_string(a.memory);
}

// The same where memory does not count.
std::string priorities(const TracedProcess& a, const TracedProcess& b) {
  if (a.priority != b.priority)
    return "priority " + to_string(a.priority) + (a.priority > b.priority ? " over " : " under ") +
           to_string(b.priority);
  return "equal priority " + to_string(a.priority) + "; memory does not count in this edition";
}

// The rule by which the pass lets the first available process replace the
// running one.
bool rotationOutranks(const TracedProcess& a, const TracedProcess& b, const Edition& edition) {
  // This rule comes from runOutrank, while the order within a list (see standsAhead) follows
  // keyHasMemory. They are separate fields of the edition, so the two kinds of sentence must each
  // ask their own.
  return edition.runOutrank == RunOutrank::PriorityOnly ? a.priority > b.priority : outranks(a, b);
}
std::string rotationValues(const TracedProcess& a, const TracedProcess& b, const Edition& edition) {
  // Has to branch on the same field as rotationOutranks, or the sentence would quote values that
  // the rule did not compare.
  return edition.runOutrank == RunOutrank::PriorityOnly ? priorities(a, b) : values(a, b);
}

// Keys order a list as text: a key made from a negative priority or memory
// is longer and no longer follows the numbers.
std::string textOrder(const TracedProcess& a, const TracedProcess& b) {
  // Compares nothing itself: the caller passes the process that stands ahead as `a`. For example,
  // priority -1 gives 255 + 1 = 256, hexadecimal 100, and as text that sorts before the FB of
  // priority 4, since "1" comes before "F", although 4 is the higher priority.
  return "keys are compared as text, and " + a.name + "'s key " + a.key + " sorts before " +
         b.name + "'s " + b.key;
}

// Why `a` stands ahead of `b` in a list, as a clause that follows a's name:
// what the keys say, and for equal keys what kept the order (`tie`).
std::string standsAhead(const TracedProcess& a, const TracedProcess& b, const std::string& tie,
                        const Edition& edition) {
  // Equal keys come first because the numbers cannot explain the order there. Without memory in
  // the key, two processes of different memory can share a key, so that wording leaves the amounts
  // out.
  if (a.key == b.key) {
    const std::string equal =
        edition.keyHasMemory
            ? "equal priority " + to_string(a.priority) + " and equal memory " + to_string(a.memory)
            : "equal priority " + to_string(a.priority) + "; memory does not count in this edition";
    return ", since their keys are equal (" + a.key + ", from " + equal + ") and " + tie;
  }
  // Must follow the rule by which the key was made: memory may speak for the order only if the key
  // contains it.
  const bool byNumbers = edition.keyHasMemory ? outranks(a, b) : a.priority > b.priority;
  if (byNumbers) {
    return ", which it outranks (" + (edition.keyHasMemory ? values(a, b) : priorities(a, b)) + ")";
  }
  // Reached when the keys put `a` ahead but the numbers do not. The arguments are swapped to give
  // b's advantage: with `a` at priority -1 and `b` at 4 the clause ends "although B has priority 4
  // over -1".
  return ", since " + textOrder(a, b) + ", although " + b.name + " has " +
         (edition.keyHasMemory ? values(b, a) : priorities(b, a));
}

std::string equalKeyTie(const TracedProcess& a, const TracedProcess& b, EqualKeyOrder tie) {
  // Rows of equal key have two possible histories: they were inserted one after the other, or a
  // later sort left them as they stood. The event's `tie` says which one to tell.
  if (tie == EqualKeyOrder::CameFirst)
    return a.name + " came to the available list before " + b.name +
           " (a newcomer lines up behind the rows of its key)";
  return a.name + " already stood ahead of " + b.name +
         " when the list sorted again (a re-sort keeps rows of equal key in the order they stood "
         "in)";
}

// A clause that starts with its own colon, to follow the words "no device". newReason and
// changeReason add it only when the set of devices is empty and something was dropped.
std::string droppedByInOut(unsigned dropped) {
  return ": its In\\Out count of 0 dropped " + deviceNames(dropped) +
         " (a process with no input/output operation left holds no device)";
}

std::string newReason(const TraceEvent& e, const Edition& edition) {
  const TracedProcess& p = e.process;
  std::string s = p.name + " arrives and joins the away list with key " + e.key + " (" +
                  keyParts(p, edition) + "), asking for ";
  if (e.devices != 0) return s + deviceNames(e.devices) + ".";
  return s + "no device" + (e.dropped != 0 ? droppedByInOut(e.dropped) : std::string()) + ".";
}

std::string editReason(const TraceEvent& e, const Edition& edition) {
  const std::string& name = e.process.name;
  // Every way the pending change can end before "Ok".
  std::vector<std::string> ends;
  // Decides two things below: whether "EndProc" is named among the buttons that run a pass, or
  // gets a clause of its own that depends on the list where the row stands.
  const bool endProcRunsPass = edition.endProc == EndProcForm::PassThenRotation;
  ends.push_back(std::string(endProcRunsPass ? "\"Ydalit\", \"Up\", \"Down\" or \"EndProc\""
                                             : "\"Ydalit\", \"Up\" or \"Down\"") +
                 " runs a dispatcher pass (every pass forgets a pending change)");
  if (edition.hasClock) ends.push_back("a quantum tick comes while the clock runs");
  ends.push_back("\"Ismenit\" starts the change of another row");
  if (!endProcRunsPass) {
    // Without a pass, "EndProc" touches the running process and the one that takes the processor
    // next, so a row in the away list gets no clause about it.
    if (e.list == ListId::Run)
      ends.push_back("\"EndProc\" ends " + name);
    else if (e.list == ListId::Available)
      ends.push_back("\"EndProc\" comes while " + name + " stands first in the available list");
  }
  std::string s = "The change of " + name + " (in " + listPhrase(e.list) +
                  ") begins: \"Ok\" will give it the panel's values, unless before that ";
  // At least two clauses are present, the pass and "Ismenit", so the last one can take ", or " in
  // front. Three clauses read "X, Y, or Z".
  for (std::size_t i = 0; i < ends.size(); ++i) {
    if (i > 0) s += i + 1 == ends.size() ? ", or " : ", ";
    s += ends[i];
  }
  return s + ".";
}

std::string changeReason(const TraceEvent& e, const Edition& edition) {
  const TracedProcess& p = e.process;
  std::string s = p.name;
  if (e.was != p.name) s += " (until now " + e.was + ")";
  s += " takes the panel's values: priority " + to_string(p.priority) + ", memory " +
       to_string(p.memory) + ", key " + e.key;
  // The verb depends on the list: a process in the run or available list has its devices already,
  // while one in the away list only asks for them.
  const bool holds = e.to == ListId::Run || e.to == ListId::Available;
  if (e.devices == 0)
    s += ", asking for no device" + (e.dropped != 0 ? droppedByInOut(e.dropped) : std::string());
  else
    s += (holds ? ", holding " : ", asking for ") + deviceNames(e.devices);
  // Returns before e.shared is looked at: a process sent to the away list holds nothing there, so
  // only a change in place can leave a device with several holders.
  if (edition.changeMovesToAway)
    return s +
           "; a changed process goes to the away list, behind the waiting processes of its key, "
           "and the dispatcher places it again.";
  s += "; a change is made where the row stands, so it stays in " + listPhrase(e.to) +
       (e.to == ListId::Run ? "" : ", at its place by the new key");
  if (!e.shared.empty()) {
    // Grouped by device, in device order.
    s += "; a change in place is not checked against what others hold, so ";
    // e.shared can name one device several times, once for each other holder. The first entry
    // collects all holders and marks the device in `done`, and later entries for it are skipped.
    // With A changed and the entries (0, B), (0, C), (2, D), device 0 is told as held by A, B and
    // C, then device 2 by A and D.
    unsigned done = 0;
    bool first = true;
    for (const BusyDevice& b : e.shared) {
      if ((done >> b.device) & 1u) continue;
      done |= 1u << b.device;
      // The changed process heads the list, since e.shared names just the others. The pointers
      // lead into the event, so `o` below must stay a reference.
      std::vector<const TracedProcess*> holders{&p};
      for (const BusyDevice& o : e.shared)
        if (o.device == b.device) holders.push_back(&o.holder);
      s += (first ? "" : ", and ") + std::string(DeviceTable::text(b.device)) + " is held by " +
           names(holders);
      first = false;
    }
  }
  return s + ".";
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
      // "EndProc" can cancel a change in two ways: the changed process was running and is gone, or
      // it was available and is about to take the processor. The list of the event tells them
      // apart.
      if (e.list == ListId::Run)
        return change + "\"EndProc\" ended " + e.process.name + " before \"Ok\".";
      return change +
             "\"EndProc\" forgets the change of the process that takes the processor next.";
    case CancelCause::OtherChange:
      return change + "\"Ismenit\" started the change of another process.";
    case CancelCause::Deleted: return change + e.process.name + " is deleted.";
  }
  return change;
}

std::string endReason(const TraceEvent& e, const Edition& edition) {
  std::string s = e.process.name + " ends: " + quoted("EndProc") + " removes the running process";
  // With no device freed, nobody's wait can change, so the sentence needs no part about a pass.
  if (e.devices == 0) return s + ".";
  s += " and frees " + deviceNames(e.devices);
  if (e.passFollows) {
    if (e.waiters.empty()) return s + ".";
    return s + ", and the dispatcher pass that follows looks at " + names(e.waiters) + " again.";
  }
  // Neither a process left waiting nor a map out of date: the absence of a pass has no effect
  // worth telling.
  if (e.waiters.empty() && e.mapStill == 0) return s + ".";
  s += "; in this edition no dispatcher pass follows \"EndProc\", so ";
  if (!e.waiters.empty())
    s += names(e.waiters) + (e.waiters.size() > 1 ? " keep" : " keeps") +
         " waiting until the next pass";
  if (e.mapStill != 0 && edition.hasDeviceMap)
    s += std::string(e.waiters.empty() ? "" : ", and ") + "the device map still reads " +
         deviceNames(e.mapStill) + " busy until the next pass";
  return s + ".";
}

std::string priorityReason(const TraceEvent& e) {
  std::string s = e.process.name + "'s priority goes " +
                  (e.priorityTo > e.priorityFrom ? "up" : "down") + " from " +
                  to_string(e.priorityFrom) + " to " + to_string(e.priorityTo) +
                  ", so its key is now " + e.key;
  if (e.list == ListId::Run) return s + "; it stays in the run list, which holds one process.";
  return s + ", and " + listPhrase(e.list) +
         " sorts again by key, keeping rows of equal key in the order they stood in.";
}

std::string tickReason(const TraceEvent& e, const Edition& edition) {
  std::string s = "Quantum tick " + to_string(e.tick) + ": ";
  // With a count of 0 this would read "the 0 waiting processes"; the idle branch returns before
  // using it in that case, and the busy branch does not use it.
  const std::string waiting = e.waitingCount == 1
                                  ? "the waiting process"
                                  : "the " + to_string(e.waitingCount) + " waiting processes";
  if (e.idle) {
    if (e.waitingCount == 0)
      return s + "nobody is on the processor and no process waits, so nothing happens.";
    s += "nobody is on the processor, so no quantum ends; ";
    // Both orders end with the pass looking at the waiting processes. They differ in whether the
    // rotation, which finds nobody to move, is mentioned before it.
    if (edition.tickOrder == TickOrder::PassThenRotation)
      return s + "the tick runs its dispatcher pass, which looks at " + waiting + " again.";
    return s + "the rotation has nothing to do, and the dispatcher pass then looks at " + waiting +
           " again.";
  }
  s += "the quantum of the running process is over";
  if (edition.tickOrder == TickOrder::PassThenRotation)
    return s + "; this edition runs a dispatcher pass first, then the rotation.";
  return s + "; the rotation comes first, then a dispatcher pass.";
}

std::string waitReason(const TraceEvent& e, const Edition& edition) {
  const TracedProcess& w = e.process;
  // The busy devices, grouped by holder in device order.
  struct Holder {
    // Points into e.busy, so a Holder is valid only as long as the event.
    const TracedProcess* process;
    unsigned devices;
    bool outranked;
  };
  std::vector<Holder> holders;
  // A holder's devices become one bit set, and holders stand in the order of their first busy
  // device. Device 0 with B, 1 with C and 2 with B give B the set 5 and C the set 2. `outranked`
  // is taken from the first entry, since ranking compares processes and not devices.
  for (const BusyDevice& b : e.busy) {
    bool found = false;
    for (Holder& h : holders)
      if (same(*h.process, b.holder)) {
        h.devices |= 1u << b.device;
        found = true;
      }
    if (!found) holders.push_back({&b.holder, 1u << b.device, b.outranked});
  }
  const auto heldBy = [](const Holder& h) {
    return deviceNames(h.devices) + isAre(h.devices) + " held by " + h.process->name;
  };

  std::string s = w.name + " waits: ";
  if (!edition.preemptsDevices) {
    // Grouping by the main holder alone would lose the others of a shared device, so one such
    // device is enough to send the whole sentence through the longer form below.
    const bool shared = std::any_of(e.busy.begin(), e.busy.end(),
                                    [](const BusyDevice& b) { return !b.alsoHeldBy.empty(); });
    if (!shared) {
      for (std::size_t i = 0; i < holders.size(); ++i)
        s += (i > 0 ? ", and " : "") + heldBy(holders[i]);
      return s +
             ", and in this edition a busy device stays with its holder whatever the priorities.";
    }
    // Devices with the same holders together, in device order.
    const auto sameHolders = [](const BusyDevice& a, const BusyDevice& b) {
      // The form of std::equal with both ends also compares lengths, so "B" does not match "B and
      // C". The order of the other holders counts as well.
      return same(a.holder, b.holder) && std::equal(a.alsoHeldBy.begin(), a.alsoHeldBy.end(),
                                                    b.alsoHeldBy.begin(), b.alsoHeldBy.end(), same);
    };
    unsigned told = 0;
    bool first = true;
    // Each turn tells one group of devices and marks it in `told`. If devices 0 and 2 are held by
    // B and C and device 1 by B alone, the first turn covers the set 5, the second the set 2, and
    // the third is skipped.
    for (const BusyDevice& b : e.busy) {
      if ((told >> b.device) & 1u) continue;
      unsigned devices = 0;
      for (const BusyDevice& o : e.busy)
        if (sameHolders(b, o)) devices |= 1u << o.device;
      told |= devices;
      s += (first ? "" : ", and ") + deviceNames(devices) + isAre(devices) + " held by ";
      // The holder is joined by hand to what names() returns: with C and D also holding, names()
      // gives "C and D", so a comma after B makes "B, C and D"; with only C an "and" is needed.
      if (b.alsoHeldBy.empty())
        s += b.holder.name;
      else
        s += b.holder.name + (b.alsoHeldBy.size() > 1 ? ", " : " and ") + names(b.alsoHeldBy);
      first = false;
    }
    return s + ", and in this edition a busy device stays with its holder whatever the priorities.";
  }
  bool first = true;
  std::vector<const TracedProcess*> beaten;
  // Holders that the waiting process outranks are not what stops it, so they are put aside and
  // told last, after the ones that do.
  for (const Holder& h : holders) {
    if (h.outranked) {
      beaten.push_back(h.process);
      continue;
    }
    s += first ? "" : "; ";
    first = false;
    const TracedProcess& x = *h.process;
    // If x does not outrank w either, they are level, for instance both at priority 5 and memory
    // 512. That too keeps w waiting, since a takeover needs a strict advantage, and the sentence
    // gives that rule.
    if (outranks(x, w))
      s += heldBy(h) + ", and " + x.name + " outranks " + w.name + " (" + values(x, w) + ")";
    else
      s += heldBy(h) + ", and " + w.name + " does not outrank " + x.name + " (" + values(w, x) +
           "): a process takes a device only from a holder that it strictly outranks";
  }
  // Starts with a semicolon because it expects a blocking holder before it: if every holder were
  // outranked, the process could take the devices and would not wait.
  if (!beaten.empty())
    s += "; it outranks " + names(beaten) +
         ", but takes devices only when it outranks the holder of every busy device it wants";
  return s + ".";
}

std::string admitReason(const TraceEvent& e) {
  const std::string& name = e.process.name;
  if (e.devices == 0) {
    // Tells a process that never asked for a device from one whose request went away with its last
    // operation.
    if (e.dropped != 0)
      return name +
             " moves to the available list: it asks for no device, since its last "
             "input/output operation cleared " +
             deviceNames(e.dropped) + ".";
    return name + " moves to the available list: it asks for no device.";
  }
  const std::string held = deviceNames(e.devices);
  if (e.took == 0)
    return name + " moves to the available list and holds " + held +
           (several(e.devices) ? ", which were free." : ", which was free.");
  std::string s = name + " moves to the available list and holds " + held + ": it took " +
                  deviceNames(e.took) + " from " +
                  (several(e.took) ? "holders that it outranks" : "a holder that it outranks") +
                  " (a takeover)";
  // The devices held but not taken over were free before. Holding 7 and having taken 2 leaves 5,
  // so devices 0 and 2 are named as free.
  if (const unsigned free = e.devices & ~e.took; free != 0)
    s += ", and " + deviceNames(free) + (several(free) ? " were" : " was") + " free";
  return s + ".";
}

std::string evictReason(const TraceEvent& e) {
  const TracedProcess& x = e.process;
  const TracedProcess& w = e.by;
  std::string s = x.name;
  const bool running = e.from == ListId::Run;
  // When the winner wants exactly what the loser holds, the takeover explains the whole loss.
  // Otherwise, say holding 5 with only 1 wanted, the longer sentence below must also say why
  // device 2 is released.
  if (e.wanted == e.devices)
    return s + (running ? " leaves the processor and goes back" : " goes back") +
           " to the away list: " + w.name + " outranks it (" + values(w, x) + ") and takes " +
           deviceNames(e.wanted) + " from it (a takeover).";
  return s + (running ? " leaves the processor, goes back" : " goes back") +
         " to the away list and releases " + deviceNames(e.devices) + ": " + w.name +
         " outranks it (" + values(w, x) + ") and wants " + deviceNames(e.wanted) +
         "; a process that gives up a device gives up all it holds.";
}

std::string ioReason(const TraceEvent& e) {
  const std::string& name = e.process.name;
  // Zero gets its own sentence, because "0 are left" would hide that this operation was the last
  // one.
  if (e.left == 0)
    return name + " does its last input/output operation as it leaves the processor.";
  return name +
         " does one input/output operation as it leaves the processor: " + to_string(e.left) +
         (e.left == 1 ? " is" : " are") + " left.";
}

std::string releaseReason(const TraceEvent& e, const Edition& edition) {
  std::string s = e.process.name + " has no input/output operation left, so it gives up " +
                  deviceNames(e.devices) + fileNamesCleared(e.devices);
  // Outside a rotation there is no pass before or after it in the tick to relate the release to.
  if (!e.inRotation) return s + ".";
  if (e.passFollows) {
    if (e.waiters.empty())
      return s + ", and the dispatcher pass that follows in this tick sees them free.";
    return s + "; the dispatcher pass that follows in this tick looks at " + names(e.waiters) +
           " again.";
  }
  // The pass of this tick is already over, so the freed devices help nobody yet. The two optional
  // parts below each end in a comma, and the closing clause completes the sentence with both, one
  // or neither of them.
  s += "; this comes in a rotation after the dispatcher pass, so ";
  if (!e.waiters.empty())
    s += names(e.waiters) + (e.waiters.size() > 1 ? " keep" : " keeps") + " waiting, ";
  if (e.mapStill != 0 && edition.hasDeviceMap)
    s += "the device map still reads " + deviceNames(e.mapStill) + " busy, ";
  return s + "and the next pass will look again.";
}

std::string yieldReason(const TraceEvent& e, const Edition& edition) {
  const TracedProcess& r = e.process;
  const TracedProcess& next = e.rival;
  // The rival is whoever stands first once r is back in the available list, and that may be r
  // itself. Nearly every phrase below has one form for that case and one for another process.
  const bool comesBack = same(next, r);
  const std::string standing =
      comesBack ? "stands first there again" : next.name + " stands first there now";
  switch (e.cause) {
    case RotationCause::Outranks: {
      const TracedProcess& f = e.first;
      std::string s = r.name + " leaves the processor for the available list: " + f.name +
                      ", the first available process, outranks it (" +
                      rotationValues(f, r, edition) + ")";
      // Outranked by f and still first: the numbers favour f but the keys favour r. With r at
      // priority -1 and f at 4, r's key starts with 100 and f's with FB, so r sorts ahead and will
      // run again.
      if (comesBack)
        s += "; but " + textOrder(r, f) + ", so " + r.name + " stands first there again";
      return s + ".";
    }
    case RotationCause::End:
      return r.name + " goes back to the available list, where it " +
             (comesBack ? "" : "no longer ") +
             "stands first: in this edition \"EndProc\" runs a dispatcher pass and then one more "
             "rotation (the running process goes back to the available list and the first "
             "available one takes the processor)" +
             (comesBack ? "" : ", and " + next.name + " stands first there now") + ".";
    case RotationCause::Quantum:
    case RotationCause::Idle: break;
  }
  // The ordinary ending speaks of a finished quantum, which would be untrue for a process placed
  // on the processor moments before in the same tick, so this case is tested first.
  if (e.placedThisTick)
    return r.name +
           " leaves the processor for the available list in this tick's rotation, although it "
           "took the processor only in this tick's dispatcher pass, which this edition runs "
           "before the rotation: no quantum of its own has run; it " +
           (comesBack ? standing : "and " + standing) + ".";
  return r.name + " leaves the processor for the available list at the end of its quantum" +
         (comesBack ? ", and " + standing : "; " + standing) + ".";
}

std::string runReason(const TraceEvent& e, const Edition& edition) {
  const TracedProcess& f = e.process;
  const TracedProcess& left = e.rival;
  const TracedProcess& next = e.next;
  // Shared by the sentences in which the process that left plays no part in the comparison: f is
  // then explained against the row behind it, or as the only one.
  const auto firstAvailable = [&] {
    if (none(next)) return f.name + " is the only available process";
    return f.name + " is first in the available list, ahead of " + next.name +
           standsAhead(f, next, equalKeyTie(f, next, e.tie), edition);
  };

  // Three outcomes of a pass that replaced the running process: the same one comes back by the
  // text of its key, a process that outranks it takes over, or one that does not outrank it is
  // ahead by key order alone.
  if (e.cause == RotationCause::Outranks) {
    if (same(f, left)) {
      const TracedProcess& rival = e.first;
      return f.name + " takes the processor again: " + rival.name + " outranks it (" +
             rotationValues(rival, f, edition) + "), but " + textOrder(f, rival) + ", so " +
             f.name + " stands first in the available list.";
    }
    if (rotationOutranks(f, left, edition))
      return f.name + " takes the processor: it outranks " + left.name + " (" +
             rotationValues(f, left, edition) + ").";
    return f.name + " takes the processor: it stands first in the available list, ahead of " +
           left.name + standsAhead(f, left, left.name + " lines up behind it", edition) + ".";
  }
  // Must come before the sentences that name `left`, whose name is empty when nobody was on the
  // processor.
  if (none(left)) {
    const std::string why = e.cause == RotationCause::End
                                ? "the processor was free after \"EndProc\""
                                : "the processor was free";
    return f.name + " takes the processor: " + why + ", and " + firstAvailable() + ".";
  }
  const std::string when = e.cause == RotationCause::End
                               ? " in the rotation that follows \"EndProc\""
                           : e.placedThisTick ? " in this tick's rotation"
                                              : " at the end of the quantum";
  // Comparing f with itself would explain nothing, so the row behind it in the list serves as the
  // reason.
  if (same(left, f))
    return f.name + " takes the processor again" + when + ": " + firstAvailable() + ".";
  return f.name + " takes the processor from " + left.name + when + ": it stands ahead of " +
         left.name + " in the available list" +
         standsAhead(f, left, left.name + ", coming back from the processor, lines up behind it",
                     edition) +
         ".";
}

std::string mapReason(const TraceEvent& e) {
  unsigned busy = 0;
  // Character d of the text stands for device d, with '1' for busy: a map that begins 1001 sets
  // bits 0 and 3, the set 9. Both bounds are needed, one for a short text and one to keep to real
  // devices.
  for (std::size_t d = 0; d < e.mapTo.size() && d < DeviceTable::kRealDevices; ++d)
    if (e.mapTo[d] == '1') busy |= 1u << d;
  std::string s = "The device map now reads " + e.mapTo + ": ";
  if (busy == 0) return s + "every device is free.";
  return s + deviceNames(busy) + isAre(busy) + " busy.";
}

}  // namespace

std::string reason(const TraceEvent& e, const Edition& edition) {
  const std::string& name = e.process.name;
  // There is no default label, so a compiler that checks switches over enums can point out a kind
  // added without a sentence. The edition goes only to the helpers whose wording depends on its
  // rules.
  switch (e.kind) {
    case TraceKind::New: return newReason(e, edition);
    case TraceKind::Edit: return editReason(e, edition);
    case TraceKind::Change: return changeReason(e, edition);
    case TraceKind::Cancel: return cancelReason(e);
    case TraceKind::Delete:
      return name + " is deleted from " + listPhrase(e.from) + " by " + quoted("Ydalit") + ".";
    case TraceKind::End: return endReason(e, edition);
    case TraceKind::Priority: return priorityReason(e);
    case TraceKind::Clock:
      return e.running ? "The clock runs: one quantum tick every second."
                       : "The clock stops: no quantum tick until " + quoted("RunOs") + ".";
    case TraceKind::Tick: return tickReason(e, edition);
    case TraceKind::Admit: return admitReason(e);
    case TraceKind::Wait: return waitReason(e, edition);
    case TraceKind::Evict: return evictReason(e);
    case TraceKind::Io: return ioReason(e);
    case TraceKind::Release: return releaseReason(e, edition);
    case TraceKind::Yield: return yieldReason(e, edition);
    case TraceKind::Run: return runReason(e, edition);
    case TraceKind::Map: return mapReason(e);
  }
  return {};
}

}  // namespace procsim
