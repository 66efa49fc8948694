// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the logic reports to a trace observer: every change it makes, at the
// moment it makes it, with the values that decided it. A view (procsim-script
// --trace, the statistics, the workbench) is built from these events alone;
// nothing is inferred afterwards from two states. With no observer attached
// no event is built, so the logic costs what it costs without a trace.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/list_id.h"

namespace procsim {

enum class TraceKind : std::uint8_t {
  New,       // "Ok" admits a new descriptor into the away list
  Edit,      // "Ismenit" starts the change of a row
  Change,    // "Ok" completes a change
  Cancel,    // a pending change ends without "Ok"
  Delete,    // "Ydalit" deletes a row
  End,       // "EndProc" ends the running process
  Priority,  // "Up" or "Down" steps a priority
  Clock,     // "RunOs"/"StopOs"
  Tick,      // a quantum tick starts
  Admit,     // the pass moves a waiting process to the available list
  Wait,      // the pass examines a waiting process and leaves it waiting
  Evict,     // a waiting process takes devices from a holder (editions 3 and 4)
  Io,        // one input/output operation (edition 4)
  Release,   // an input/output count reaching 0 clears the devices (edition 4)
  Yield,     // the rotation takes the running process off the processor
  Run,       // the rotation puts the first available process on the processor
  Map,       // the device map caption changes
};

// Why the rotation ran.
enum class RotationCause : std::uint8_t {
  Quantum,   // a tick
  Idle,      // the processor was free
  Outranks,  // the first available process outranks the running one
  End,       // after "EndProc"
};

// What ended a pending change without "Ok".
enum class CancelCause : std::uint8_t {
  Pass,         // a dispatcher pass forgets it
  Tick,         // a quantum tick forgets it
  EndProc,      // "EndProc" forgets it, or ends the row under change
  OtherChange,  // "Ismenit" starts the change of another row
  Deleted,      // "Ydalit" deletes the row under change
};

// A process as an event names it: its arrival number and its row's values at
// that moment. The numbers are those of the row's texts (0 where a text is no
// number, which the rows the panel builds never have).
struct TracedProcess {
  std::uint64_t id = 0;  // 0: no process
  std::string name;
  std::int32_t priority = 0;
  std::int32_t memory = 0;
  std::string key{};  // its caption, by which its list is ordered (may be left out of a brace list)
};

// A busy device that a waiting process wants, with its holder.
struct BusyDevice {
  int device = 0;  // DeviceTable index 0 to 5
  TracedProcess holder;
  bool outranked = false;  // editions 3 and 4: the waiting process outranks the holder
  // Editions 1 and 2, where a change in place is not checked: the other
  // running or available processes that name the device too.
  std::vector<TracedProcess> alsoHeldBy{};
};

// Why the first available process stands ahead of another of equal key.
enum class EqualKeyOrder : std::uint8_t {
  CameFirst,   // it came to the list first, and a newcomer lines up behind its equals
  StoodAhead,  // it stood ahead when the list sorted again, and a re-sort keeps that order
};

// One change. Only the members that its kind names are set; device sets are
// bits, bit d for DeviceTable index d.
struct TraceEvent {
  TraceKind kind = TraceKind::Tick;
  std::uint64_t tick = 0;  // ticks run so far; during a tick, the number of that tick

  TracedProcess process;       // the process concerned; none for clock, tick and map
  ListId list = ListId::None;  // edit, cancel, priority: where the row is
  ListId from = ListId::None;  // change, delete, end, admit, evict, yield, run
  ListId to = ListId::None;    // new, change, admit, evict, yield, run
  std::string key;             // new, change, priority: the new key
  std::string was;             // change: the name before

  std::int32_t priorityFrom = 0;  // priority: the old and the new priority
  std::int32_t priorityTo = 0;
  bool running = false;  // clock: the clock runs now

  unsigned devices = 0;          // admit: held now; evict: all released; release: named before;
                                 // new, change: asked for
  unsigned took = 0;             // admit: taken from other processes
  unsigned wanted = 0;           // evict: those of `devices` that the taker wanted
  std::vector<BusyDevice> busy;  // wait: every wanted device that is busy, in device order
  TracedProcess by;              // evict: the taker
  std::int32_t left = 0;         // io: the count after the operation

  RotationCause cause = RotationCause::Quantum;  // yield, run
  // yield: the process that takes the processor next (the first available
  // one, which may be the yielding process itself); run: the process that
  // left the processor in this rotation (none when it was free).
  TracedProcess rival;
  TracedProcess next;  // run: the first available process after the taker (none when none)
  // yield, run: the first available process as the rotation began, before
  // the running one went back (the one that outranked it, for "outranks").
  TracedProcess first;
  // run: why the taker stands ahead of `next` where their keys are equal.
  EqualKeyOrder tie = EqualKeyOrder::CameFirst;
  // yield, run: the process that leaves the processor took it in this tick's
  // own pass, which the edition runs before the rotation, so no quantum of
  // its own has run.
  bool placedThisTick = false;
  CancelCause cancelled = CancelCause::Pass;  // cancel

  // tick: nobody was on the processor as it began, and how many processes
  // waited in the away list.
  bool idle = false;
  std::uint32_t waitingCount = 0;
  // new, change: the devices the panel named that an In\Out count of 0
  // dropped (edition 4). admit: the devices that its last input/output
  // operation cleared, where it asks for none now.
  unsigned dropped = 0;
  // change: editions 1 and 2, the changed row stays in the run or available
  // list: every other process there that names one of its devices.
  std::vector<BusyDevice> shared;
  // end, release: `devices` are those freed (end: those the ended process
  // held that no other process holds). release: `inRotation` when it came in
  // a rotation, then `passFollows` when a pass comes next in the same tick;
  // end: whether the edition runs a pass after "EndProc". `waiters` are the
  // waiting processes that want a freed device, and `mapStill`, where no
  // pass follows, the freed devices that the device map still shows busy.
  bool inRotation = false;
  bool passFollows = true;
  std::vector<TracedProcess> waiters;
  unsigned mapStill = 0;

  std::string mapFrom;  // map: the six-character texts
  std::string mapTo;
};

class TraceObserver {
 public:
  virtual ~TraceObserver() = default;
  virtual void traced(const TraceEvent& event) = 0;
  // Whether it hears events of `kind`; it is handed no others. The logic
  // builds no wait event that nobody hears: a pass makes one for every
  // process that stays waiting.
  virtual bool wants(TraceKind /*kind*/) const { return true; }
  // Whether it reads the facts that only a reason needs (who else waits or
  // holds a device, why equal keys stand in their order, ...); the logic
  // gathers none while no observer does.
  virtual bool wantsReasons() const { return true; }
};

// Hands every event on to several observers, in the order they were added.
class TraceFanOut final : public TraceObserver {
 public:
  void add(TraceObserver* observer) {
    if (observer) observers_.push_back(observer);
  }
  void remove(TraceObserver* observer) { std::erase(observers_, observer); }
  void traced(const TraceEvent& event) override {
    for (TraceObserver* o : observers_)
      if (o->wants(event.kind)) o->traced(event);
  }
  bool wants(TraceKind kind) const override {
    for (const TraceObserver* o : observers_)
      if (o->wants(kind)) return true;
    return false;
  }
  bool wantsReasons() const override {
    for (const TraceObserver* o : observers_)
      if (o->wantsReasons()) return true;
    return false;
  }

 private:
  std::vector<TraceObserver*> observers_;
};

}  // namespace procsim
