// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulation core of one window: the three lists, the row references, the
// event counters, the device map and the run state, with the dispatcher pass,
// the rotation, the quantum tick, "RunOs"/"StopOs" and "EndProc".

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/device_table.h"
#include "core/edition.h"
#include "core/event_counters.h"
#include "core/event_line.h"
#include "core/observer_list.h"
#include "core/row_list.h"
#include "core/trace.h"

namespace procsim {

// Where a row stands: its list and position.
struct RowPlace {
  const RowList* list;
  std::size_t index;
};

// What a view hears from the simulation besides the lists' own events: that
// the device map or the run state (the clock's running flag) has changed.
class SimulationObserver {
 public:
  virtual ~SimulationObserver() = default;
  virtual void deviceMapChanged() {}
  virtual void runStateChanged() {}
};

class Simulation {
 public:
  explicit Simulation(const Edition& edition);
  virtual ~Simulation() = default;
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  const Edition& edition() const { return edition_; }

  // The three lists: ListView1, ListView2 and ListView3 of the window.
  RowList away{"away"};
  RowList available{"available"};
  RowList run{"run"};

  EventCounters counters;
  RowRef selectedRow;
  RowRef editedRow;

  // The busy devices as six '0'/'1' characters, in DeviceTable order; only
  // editions with a device map keep it up to date.
  const std::string& deviceMap() const { return deviceMap_; }
  // Whether the clock runs: each second then brings a quantum tick.
  bool clockRunning() const { return clockRunning_; }

  // ---- Row operations

  // The caption and sort key: 255 minus the priority in upper-case hex, two
  // digits at least, then (but in edition 1) the memory, four digits at least.
  std::string RowKey(std::int64_t priority, std::int64_t memory) const;
  // Gives `target` the caption and every sub-item of `source`; its list sorts
  // it to its place.
  void CopyItem(ProcessRow& target, const ProcessRow& source);
  // True when `b` outranks `a`: a higher priority, or an equal one and less
  // memory. Throws ConvertError for a priority or memory that is no number.
  bool CompareItem(const ProcessRow& a, const ProcessRow& b) const;
  // One input/output operation of `row` (edition 4): a count above 0 goes
  // down by one, then DelDevInOut.
  void InOut(ProcessRow& row);
  // Edition 4: a row whose In\Out count is 0 loses its devices and file names.
  void DelDevInOut(ProcessRow& row);

  // ---- The dispatcher pass, the rotation and the clock

  // The pass, after every command that changes a row: forgets selectedRow and
  // editedRow, admits waiting rows whose devices are free (editions 3 and 4:
  // taken from the holders they outrank), shows the device map, and starts a
  // rotation when the processor is free or the first available row outranks
  // the running one. Writes no event line.
  void _reproc();
  // The rotation: the running row goes back to the available list (edition 4:
  // after one input/output operation) and the first available row takes the
  // processor, counted in process_run. Nothing when both lists are empty.
  // `cause` only tells a trace observer why it ran.
  void _rerun(RotationCause cause = RotationCause::Quantum);
  // One quantum tick, which the caller runs only while the clock runs: the
  // pass and the rotation in the edition's order; nothing in edition 1.
  void Timer1Timer();
  // "RunOs"/"StopOs": starts or stops the clock (editions 2 to 4); no row,
  // line or count changes.
  void Label9Click();
  // "EndProc": needs a running row. Logs it, deletes it, lets the next
  // available row run (editions 3 and 4: through a pass and a rotation) and
  // counts process_end. A refused write deletes nothing.
  void Label11Click();
  // Quantum ticks run so far, and arrival numbers given so far; a captured
  // state puts both back.
  std::uint64_t tickCount() const { return ticks_; }
  std::uint64_t arrivalCount() const { return arrivals_; }
  void restoreTraceCounters(std::uint64_t ticks, std::uint64_t arrivals) {
    passMemo_.valid = false;
    ticks_ = ticks;
    arrivals_ = arrivals;
  }

  // Hands an event line on to the protocol; nothing while none is attached.
  // A refused write throws out of the handler, which stops there.
  void _write_proc(std::string_view tag, const ProcessRow& row);
  void setEventLineWriter(EventLineWriter* writer) { writer_ = writer; }

  // Hears of every change as it happens (one observer; TraceFanOut for more).
  // Without one, no event is built.
  void setTraceObserver(TraceObserver* observer) { trace_ = observer; }

  // Sets the device map caption to one that a captured state had, for a
  // workbench that steps back; observers hear of it as of any change.
  void restoreDeviceMap(std::string map) {
    passMemo_.valid = false;
    setDeviceMap(std::move(map));
  }

  // A pass re-examines only the waiting processes that a change since they
  // were last examined can affect (unless a trace observer hears wait events,
  // which name every waiting process). With checking on, each one it passes
  // over is examined all the same, its wait event reported, and a verdict
  // other than "waits" throws std::logic_error, as does a holder found other
  // than a full gathering finds it: the tests' proof that both passes agree.
  void setPassChecking(bool on) { passChecking_ = on; }

  // Who holds each device (DeviceTable index 0 to 5), as the dispatcher pass
  // counts holders: the running row, then every available row in list
  // order, a later one holding a device over an earlier; null for a free one.
  std::array<const ProcessRow*, DeviceTable::kRealDevices> deviceHolders() const;

  // The list and position of a row of the three lists; nothing for a null
  // row or one no list holds.
  std::optional<RowPlace> placeOf(const ProcessRow* row) const;

  void addObserver(SimulationObserver* observer) { observers_.add(observer); }
  void removeObserver(SimulationObserver* observer) { observers_.remove(observer); }

 protected:
  // The next arrival number: 1 for the first process admitted, never given twice.
  std::uint64_t takeArrivalNumber() { return ++arrivals_; }
  // Forgets selectedRow and editedRow; a pending change that ends so is traced.
  void forgetReferences(CancelCause cause);

  // Tracing: whether an observer listens, and an event reported to it with the
  // tick count. Events are built only when tracing() is true.
  bool tracing() const { return trace_ != nullptr; }
  void report(TraceEvent& event) const;
  static TracedProcess traced(const ProcessRow& row);
  // An event of `kind`, about the process of `row` where one is given.
  static TraceEvent traceEvent(TraceKind kind);
  static TraceEvent traceEvent(TraceKind kind, const ProcessRow& row);
  // The pending change ends: a cancel event for editedRow, if any.
  void traceCancel(CancelCause cause) const;
  // The pending change ends: traced, and editedRow forgotten.
  void cancelChange(CancelCause cause);

 private:
  // The steps of the dispatcher pass, over the devices' holders of one pass.
  struct PassState;
  // Hands `visit` every row that holds its devices, with its summary, in the
  // order of deviceHolders().
  template <class Visit>
  void visitHolders(Visit&& visit) const;
  void gatherHolders(PassState& pass);
  // The same from the lists' claimers of each device, without a scan.
  void holdersFromClaims(PassState& pass) const;
  // The devices whose holders differ, in busy, rank or a rank unknown, from
  // those the last pass ended with, and those that changed during that pass:
  // the waiting processes that want none of them, and are not fresh, wait.
  unsigned changedSinceLastPass(const PassState& pass) const;
  void checkHolders(const PassState& pass);
  void checkWaits(PassState& pass, const ProcessRow& waiting, const RowSummary& wants);
  bool outranksEveryHolder(PassState& pass, const ProcessRow& waiting, const RowSummary& wants,
                           unsigned contested) const;
  template <bool Reporting>
  unsigned admitWaiting();
  template <bool Reporting>
  void evictHolders(PassState& pass, const ProcessRow& taker, unsigned wanted);
  template <bool Reporting>
  void admit(PassState& pass, ProcessRow& waiting, const RowSummary& wants, unsigned taken);
  void traceWait(const PassState& pass, const ProcessRow& waiting, const RowSummary& wants,
                 unsigned contested) const;

  bool outranksRunning(const ProcessRow& running, const ProcessRow& first) const;
  // The steps of the rotation and of "EndProc", and the events they report.
  TracedProcess yieldProcessor(ProcessRow& running, RotationCause cause);
  void dispatch(ProcessRow& target, ProcessRow& first, RotationCause cause, TracedProcess yielded);
  void endRunning(ProcessRow& running);
  TracedProcess reportYield(const ProcessRow& back, RotationCause cause) const;
  void reportRun(const ProcessRow& running, RotationCause cause, TracedProcess yielded) const;
  void reportEnd(TracedProcess ended) const;
  void setDeviceMap(std::string map);
  // The pass's map of busy devices, traced where it changes.
  void showDeviceMap(unsigned busy);

  const Edition& edition_;
  std::string deviceMap_;
  bool clockRunning_ = false;
  EventLineWriter* writer_ = nullptr;
  TraceObserver* trace_ = nullptr;
  std::uint64_t ticks_ = 0;
  std::uint64_t arrivals_ = 0;
  ObserverList<SimulationObserver> observers_;
  // What the last pass ended with, for the next one.
  struct PassMemo {
    bool valid = false;
    unsigned busy = 0;
    unsigned rankKnown = 0;
    unsigned changed = 0;  // devices whose holders changed during the pass
    std::array<std::int64_t, 6> rank{};
  } passMemo_;
  bool passChecking_ = false;
};

}  // namespace procsim
